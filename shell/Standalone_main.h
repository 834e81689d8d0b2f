#pragma once

#include "engine/context/AppContext.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace kx
{
class KXDialogActions;
class SingleInstanceGuard;
class Standalone_mainWindow;

/** The application object of the standalone program. It owns the process's one context and
    the main window, runs once per user (a later launch hands its command line over and
    ends), opens the session named first on the command line once the window shows, and
    closes the device link and the session before the message loop ends. */
class Standalone_main : public juce::JUCEApplication, private juce::AsyncUpdater, public AppContextOwner
{
public:
    static constexpr const char* applicationName = "Kestrix 4";

    Standalone_main();
    ~Standalone_main() override;

    AppContext* getAppContext() override { return appContext.get(); }
    Standalone_mainWindow* getMainWindow() const noexcept { return mainWindow.get(); }

    const juce::String getApplicationName() override { return applicationName; }
    const juce::String getApplicationVersion() override { return "1.02.00"; }
    /** The framework's own single-instance check does nothing useful here (its lock is shared
        by every user, its hand-over is empty); SingleInstanceGuard does the work instead. */
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void anotherInstanceStarted (const juce::String& commandLine) override;
    void systemRequestedQuit() override;

    Standalone_mainWindow* createWindow();
    void openFileFromCommandLine (const juce::String& commandLine);

    // The steps themselves, given the editor to act on (null when there is none).

    /** The path named by the first token of a command line (quotes removed), as written;
        empty when there is no token. */
    static juce::String firstPathOnCommandLine (const juce::String& commandLine);

    /** The command line with its first path made absolute against `folder`, quoted, so that
        an instance running in another folder finds the same file; a line without a path is
        returned as it is. */
    static juce::String withAbsoluteFirstPath (const juce::String& commandLine, const juce::File& folder);

    /** Opens the first file of a command line when the user lets the current session go. The
        path must be absolute: a relative one, or one that names nothing, gets a warning that
        names it; a folder is ignored. */
    static void openSessionFromCommandLine (KXDialogActions* dialog, const juce::String& commandLine);

    /** A second launch: its file, or a warning that another instance tried to start. */
    static void handleAnotherInstance (KXDialogActions* dialog, const juce::String& commandLine);

    /** The editor's part of quitting; false when the user kept the unsaved session. */
    static bool closeEditorForQuit (KXDialogActions& dialog);

    /** Loads the built-in skin into the context (unless it holds one) and makes its
        look-and-feel, skinned, the desktop's: the window and its title bar are built with it. */
    static void loadBuiltInSkin (AppContext& context);

private:
    void handleAsyncUpdate() override;
    KXDialogActions* findDialog() const;

    std::unique_ptr<Standalone_mainWindow> mainWindow;
    std::unique_ptr<AppContext> appContext;
    std::unique_ptr<SingleInstanceGuard> instanceGuard;
    juce::String ownCommandLine; // this launch's, its path made absolute

    JUCE_DECLARE_NON_COPYABLE (Standalone_main)
};
} // namespace kx
