/*
 * Opens an Audio/MIDI settings window whose channel limits come from the processor's main buses.
 * showAudioSettingsDialog asks getMaximumChannels for the limits, builds a SettingsComponent and
 * hands it to an asynchronous dialog that owns it. The component puts an optional input-mute row
 * above the hover-lighting device selector. It keeps its own height equal to the selector's height
 * plus that row, and follows the selector whenever the selector resizes itself outside this
 * component's own layout pass.
 */
#include "shell/BVSStandalonePluginHolder.h"

#include "shell/AudioDeviceSelectorComponent.h"

namespace kx
{
BVSStandalonePluginHolder::BVSStandalonePluginHolder (juce::PropertySet* settings,
                                                      const juce::String& preferredDefaultDeviceName,
                                                      const juce::Array<PluginInOuts>& channels)
    : juce::StandalonePluginHolder (settings, false, preferredDefaultDeviceName, nullptr, channels, false)
{
}

BVSStandalonePluginHolder::~BVSStandalonePluginHolder() = default;

void BVSStandalonePluginHolder::getMaximumChannels (int& inputs, int& outputs) const
{
    // Starts from the first configured channel pair and clamps each count at zero; with an empty
    // configuration both counts are 0.
    inputs = channelConfiguration.isEmpty() ? 0 : juce::jmax (0, (int) channelConfiguration[0].numIns);
    outputs = channelConfiguration.isEmpty() ? 0 : juce::jmax (0, (int) channelConfiguration[0].numOuts);
    // With no processor the configured counts stand. Otherwise each main bus that exists overrides
    // its count with its default layout's size, e.g. a stereo default output bus gives outputs = 2
    // whatever the configuration says.
    if (processor == nullptr)
        return;
    if (auto* bus = processor->getBus (true, 0))
        inputs = bus->getDefaultLayout().size();
    if (auto* bus = processor->getBus (false, 0))
        outputs = bus->getDefaultLayout().size();
}

void BVSStandalonePluginHolder::showAudioSettingsDialog (const juce::Image& background)
{
    int maxInputs = 0, maxOutputs = 0;
    getMaximumChannels (maxInputs, maxOutputs);

    auto content = std::make_unique<SettingsComponent> (*this, maxInputs, maxOutputs);
    content->setBackgroundImage (background);

    juce::DialogWindow::LaunchOptions options;
    // release hands the component to the launch options, so the dialog window deletes it when it
    // closes; the unique_ptr only guarded it until here.
    options.content.setOwned (content.release());
    options.dialogTitle = TRANS ("Audio/MIDI Settings");
    options.dialogBackgroundColour = juce::Colour (0xff888888);
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = false;
    options.resizable = false;
    options.launchAsync();
}

BVSStandalonePluginHolder::SettingsComponent::SettingsComponent (BVSStandalonePluginHolder& holder, int maxInputs,
                                                                 int maxOutputs)
    : owner (holder)
{
    setOpaque (true);

    // Minimums of 0 let the user turn off every channel. The flags show MIDI inputs, hide the MIDI
    // output choice, offer stereo pairs and keep the advanced options.
    selector = std::make_unique<BVS::AudioDeviceSelectorComponent> (owner.deviceManager, 0, maxInputs, 0, maxOutputs,
                                                                     true, false, true, false);
    addAndMakeVisible (*selector);

    muteLabel.setName ("Feedback Loop:");
    muteLabel.setText ("Feedback Loop:", juce::dontSendNotification);
    muteToggle.setButtonText ("Mute audio input");
    muteToggle.setClickingTogglesState (true);
    // referTo shares the holder's Value, so a click changes shouldMuteInput directly and any
    // outside change moves the toggle.
    muteToggle.getToggleStateValue().referTo (owner.shouldMuteInput);
    if (owner.getProcessorHasPotentialFeedbackLoop())
    {
        addAndMakeVisible (muteToggle);
        addAndMakeVisible (muteLabel);
        muteLabel.attachToComponent (&muteToggle, true);
    }

    setSize (500, 550);
    applyRecommendedHeight();
}

int BVSStandalonePluginHolder::SettingsComponent::muteRowHeight() const
{
    const int h = selector->getItemHeight();
    // With an item height of 24 the row is 24 + 12 = 36 pixels: a half-item gap plus the toggle.
    // This matches what resized removes from the top.
    return owner.getProcessorHasPotentialFeedbackLoop() ? h + h / 2 : 0;
}

void BVSStandalonePluginHolder::SettingsComponent::applyRecommendedHeight()
{
    setSize (getWidth(), selector->getHeight() + muteRowHeight());
}

void BVSStandalonePluginHolder::SettingsComponent::paint (juce::Graphics& g)
{
    // With no background image the window colour fills everything and the toggle gets no framed
    // backing.
    if (! background.isValid())
    {
        g.fillAll (getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
        return;
    }

    g.setTiledImageFill (background, 0, 0, 1.0f);
    g.fillAll();

    if (muteToggle.isVisible())
    {
        const auto backing = muteToggle.getBounds();
        g.setColour (findColour (juce::ListBox::backgroundColourId));
        g.fillRect (backing);
        g.setColour (findColour (juce::ListBox::outlineColourId));
        g.drawRect (backing.expanded (1), 1);
    }
}

void BVSStandalonePluginHolder::SettingsComponent::resized()
{
    // Marks this layout pass so that childBoundsChanged ignores the selector move it causes; the
    // setter restores false on return.
    const juce::ScopedValueSetter<bool> guard (resizing, true);
    auto area = getLocalBounds();

    if (owner.getProcessorHasPotentialFeedbackLoop())
    {
        const int h = selector->getItemHeight();
        // The toggle starts at 35% of the width and spans 60%, half an item below the top. At
        // width 500 and h 24 that is x 175, y 12, 300 by 24.
        muteToggle.setBounds (juce::roundToInt ((float) area.getWidth() * 0.35f), h / 2,
                              juce::roundToInt ((float) area.getWidth() * 0.6f), h);
        area.removeFromTop (h + h / 2);
    }
    selector->setBounds (area);
}

// Without the resizing check, setting the selector's bounds in resized would land here and resize
// this component again in the middle of its own layout.
void BVSStandalonePluginHolder::SettingsComponent::childBoundsChanged (juce::Component* child)
{
    // The selector sizes itself to its controls; follow it unless this is our own layout.
    if (! resizing && child == selector.get())
        applyRecommendedHeight();
}
} // namespace kx
