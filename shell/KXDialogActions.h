#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kx
{
/** What the application shell asks of the main editor controller: the operations the numbered
    commands, the command line and the quit sequence run, and the few states the menu items
    show. `KestrixDialog` implements it;
    the command tests use a recording fake. Message thread only. */
class KXDialogActions
{
public:
    virtual ~KXDialogActions() = default;

    /** The component alerts and tool windows are attached to. */
    virtual juce::Component& getDialogComponent() = 0;
    /** The current background shade, handed to the audio settings window. */
    virtual juce::Image getBackgroundImage() const = 0;

    // States of the Connect menu.
    virtual bool hasConnectedDevice() const = 0;
    virtual bool isDeviceThreadRunning() const = 0;

    // Session.
    virtual bool confirmDiscardChanges() = 0;
    virtual void resetSession() = 0;
    virtual void chooseAndOpenSession() = 0;
    virtual void saveSession (bool saveAs) = 0;
    /** Opens a session file; reports a file that is not a session itself. */
    virtual void openSessionFile (const juce::File& file) = 0;

    // Connect: a model byte, or 0xFE to disconnect.
    virtual void connectToDevice (int modelByte) = 0;

    // Settings.
    virtual void showPreferences() = 0;
    virtual void refuseFullScreen() = 0;
    virtual void setEditorScale (double scale) = 0;
    virtual void setBackgroundShade (int index) = 0;

    // Tools and panels.
    virtual void showConversionTool (int mode) = 0;
    virtual void showRenameIrDialog() = 0;
    virtual void showCopyFileNameDialog() = 0;
    virtual void requestPanel (int panelId) = 0;

    // Help.
    virtual bool showUpdateCheckResult() = 0;
    virtual void showReleaseNotes() = 0;
    virtual void showAboutBox() = 0;

    // Control settings, changed by the preferences.
    virtual void restartFluxaScan() = 0;
    virtual void applyKnobModeSetting() = 0;
    virtual void applyMouseWheelSetting() = 0;
    virtual void applyUnitsSetting() = 0;
    virtual void applyTimeViewSetting() = 0;

    // Requests the editor's timer carries out.
    virtual void refreshUserCabs() = 0;
    virtual void refreshPresetNames() = 0;
    virtual void requestPauseToggle() = 0;

    /** Closes the device link before the standalone program quits; waits a bounded time. */
    virtual void shutdownDeviceLink() = 0;
};
} // namespace kx
