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

    /** The file named by the first token of a command line (quotes removed); an empty file
        when there is no token. */
    static juce::File firstFileOnCommandLine (const juce::String& commandLine);

    /** Opens that file when it exists and the user lets the current session go. */
    static void openSessionFromCommandLine (KXDialogActions* dialog, const juce::String& commandLine);

    /** A second launch: its file, or a warning that another instance tried to start. */
    static void handleAnotherInstance (KXDialogActions* dialog, const juce::String& commandLine);

    /** The editor's part of quitting; false when the user kept the unsaved session. */
    static bool closeEditorForQuit (KXDialogActions& dialog);

private:
    void handleAsyncUpdate() override;
    KXDialogActions* findDialog() const;
    void loadSkinIfNeeded();

    std::unique_ptr<Standalone_mainWindow> mainWindow;
    std::unique_ptr<AppContext> appContext;
    std::unique_ptr<SingleInstanceGuard> instanceGuard;

    JUCE_DECLARE_NON_COPYABLE (Standalone_main)
};
} // namespace kx
