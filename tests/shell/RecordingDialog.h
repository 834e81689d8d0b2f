/*
 * Provides a KXDialogActions whose operations append their name, and any argument, to calls. Tests
 * use this to check which editor operations the command target or the standalone functions ran,
 * and in what order. The public flags set the answers the queries give back.
 */
#pragma once

#include "shell/KXDialogActions.h"

#include <string>
#include <vector>

namespace kx::test
{
/** A stand-in for the main editor that records each operation the command target calls, as
    "name" or "name(argument)". */
class RecordingDialog final : public KXDialogActions
{
public:
    // Holds one entry per call, in call order, as "name" or "name(argument)". For example,
    // saveSession (true) adds "saveSession(true)".
    std::vector<std::string> calls;
    // discardAnswer starts true, so confirmDiscardChanges lets the caller go on. Tests set it to
    // false to see the caller stop after the question.
    bool connected = false, threadRunning = false, discardAnswer = true;
    juce::Component component;
    juce::Image background;

    juce::Component& getDialogComponent() override { return component; }
    juce::Image getBackgroundImage() const override { return background; }
    bool hasConnectedDevice() const override { return connected; }
    bool isDeviceThreadRunning() const override { return threadRunning; }

    // Records the question before answering, so a refusal still shows up as the only call.
    bool confirmDiscardChanges() override { record ("confirmDiscardChanges"); return discardAnswer; }
    void resetSession() override { record ("resetSession"); }
    void chooseAndOpenSession() override { record ("chooseAndOpenSession"); }
    void saveSession (bool saveAs) override { record ("saveSession", saveAs ? "true" : "false"); }
    void openSessionFile (const juce::File& file) override { record ("openSessionFile", file.getFullPathName()); }
    void shutdownDeviceLink() override { record ("shutdownDeviceLink"); }
    // Records the model in hexadecimal, so 0xfe is written as connectToDevice(fe).
    void connectToDevice (int model) override { record ("connectToDevice", juce::String::toHexString (model)); }
    void showPreferences() override { record ("showPreferences"); }
    void refuseFullScreen() override { record ("refuseFullScreen"); }
    void setEditorScale (double scale) override { record ("setEditorScale", juce::String (scale)); }
    void setBackgroundShade (int index) override { record ("setBackgroundShade", juce::String (index)); }
    void showConversionTool (int mode) override { record ("showConversionTool", juce::String (mode)); }
    void showRenameIrDialog() override { record ("showRenameIrDialog"); }
    void showCopyFileNameDialog() override { record ("showCopyFileNameDialog"); }
    void requestPanel (int id) override { record ("requestPanel", juce::String (id)); }
    // Always answers false after recording.
    bool showUpdateCheckResult() override { record ("showUpdateCheckResult"); return false; }
    void showReleaseNotes() override { record ("showReleaseNotes"); }
    void showAboutBox() override { record ("showAboutBox"); }
    void restartFluxaScan() override { record ("restartFluxaScan"); }
    void applyKnobModeSetting() override { record ("applyKnobModeSetting"); }
    void applyMouseWheelSetting() override { record ("applyMouseWheelSetting"); }
    void applyUnitsSetting() override { record ("applyUnitsSetting"); }
    void applyTimeViewSetting() override { record ("applyTimeViewSetting"); }
    void refreshUserCabs() override { record ("refreshUserCabs"); }
    void refreshPresetNames() override { record ("refreshPresetNames"); }
    void requestPauseToggle() override { record ("requestPauseToggle"); }

private:
    void record (const char* name, const juce::String& argument = {})
    {
        // An empty argument, such as the default, records the bare name with no parentheses.
        calls.push_back (argument.isEmpty() ? std::string (name)
                                            : std::string (name) + "(" + argument.toStdString() + ")");
    }
};
} // namespace kx::test
