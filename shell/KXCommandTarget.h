#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kx
{
class AppContext;
class KXDialogActions;
class Standalone_mainWindow;

/** Where every numbered command ends: the menus, the default keys, the standalone title-bar
    buttons and the panels that invoke commands directly. The command texts, keys and menu
    layout come from the static tables in CommandTables; most commands forward to the main
    editor through KXDialogActions. The same target shows the panels' help texts and the
    standalone title bar's connection status. Message thread only.

    The links are not owned and are set by their owners: the context when it creates the
    target, the dialog and the standalone main window in their constructors. */
class KXCommandTarget : public juce::ApplicationCommandTarget
{
public:
    KXCommandTarget();
    ~KXCommandTarget() override;

    void setAppContext (AppContext* context) noexcept { appContext = context; }
    void setDialog (KXDialogActions* dialogToUse) noexcept { dialog = dialogToUse; }
    void setMainWindow (Standalone_mainWindow* window) noexcept { mainWindow = window; }
    AppContext* getAppContext() const noexcept { return appContext; }
    KXDialogActions* getDialog() const noexcept { return dialog; }
    Standalone_mainWindow* getMainWindow() const noexcept { return mainWindow; }

    juce::ApplicationCommandTarget* getNextCommandTarget() override;
    void getAllCommands (juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result) override;
    /** Runs the command; always true, also when a link it needs is missing. */
    bool perform (const InvocationInfo& info) override;

    /** Runs a command directly, as if chosen from a menu. */
    bool invokeCommand (int commandId);

    /** The help texts of the panels' help buttons. */
    static constexpr int helpSession = 0, helpSaveAndExport = 1, helpFavorites = 2, helpLevelControls = 3,
                         helpAlignment = 4;

    /** An information alert with the help text of a panel's help button. */
    void showHelp (int helpId);
    static juce::String getHelpText (int helpId);

    /** The alert that tells plug-in users the tools live in the standalone program. */
    void showToolsNotice();

    /** The keys currently mapped to a command, each in square brackets; empty when none. */
    void getKeyPressText (int commandId, juce::String& text) const;

    /** Forwards to the standalone main window; does nothing without one. Always false. */
    bool getCurrentAudioInputName (bool input, juce::String& deviceName, juce::String& channelName);

    /** The standalone title bar's status text; the connected icon shows while it is not empty. */
    void setConnectedStatusText (const juce::String& text);

private:
    bool isStandalone() const;
    void getCommandTexts (int commandId, juce::ApplicationCommandInfo& result) const;
    void performDialogCommand (int commandId);
    void showAudioSettings();

    AppContext* appContext = nullptr;
    KXDialogActions* dialog = nullptr;
    Standalone_mainWindow* mainWindow = nullptr;

    JUCE_DECLARE_NON_COPYABLE (KXCommandTarget)
};
} // namespace kx
