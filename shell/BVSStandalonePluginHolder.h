#pragma once

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

namespace kx
{
/** Runs the processor on the audio devices of the standalone program: the framework's holder
    with settings it never owns, no preferred set-up and no MIDI devices opened on its own. It
    keeps "audioSetup", "shouldMuteInput" and "filterState" in the given settings, starts with
    the input muted, and shows the Audio/MIDI settings over the editor's background. With no
    sound card it simply has no device open. */
class BVSStandalonePluginHolder : public juce::StandalonePluginHolder
{
public:
    BVSStandalonePluginHolder (juce::PropertySet* settings, const juce::String& preferredDefaultDeviceName = {},
                               const juce::Array<PluginInOuts>& channels = {});
    ~BVSStandalonePluginHolder() override;

    /** Opens the Audio/MIDI settings window (not modal to the caller, closed by Escape). */
    void showAudioSettingsDialog (const juce::Image& background);

    /** The content of that window: the device selector and, when the processor could feed its
        output back into its input, the input mute toggle on a framed backing. */
    class SettingsComponent : public juce::Component
    {
    public:
        SettingsComponent (BVSStandalonePluginHolder& owner, int maxInputs, int maxOutputs);

        void setBackgroundImage (const juce::Image& image) { background = image; repaint(); }
        juce::ToggleButton& getMuteToggle() noexcept { return muteToggle; }

        void paint (juce::Graphics&) override;
        void resized() override;
        void childBoundsChanged (juce::Component*) override;

    private:
        void applyRecommendedHeight();
        int muteRowHeight() const;

        BVSStandalonePluginHolder& owner;
        std::unique_ptr<juce::AudioDeviceSelectorComponent> selector;
        juce::Label muteLabel;
        juce::ToggleButton muteToggle;
        bool resizing = false;
        juce::Image background;
    };

    /** The channel counts the settings window offers: the processor's main buses. */
    void getMaximumChannels (int& inputs, int& outputs) const;

private:
    JUCE_DECLARE_NON_COPYABLE (BVSStandalonePluginHolder)
};
} // namespace kx
