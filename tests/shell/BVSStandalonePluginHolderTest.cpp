/*
 * Tests the standalone holder that sits between the sound card and the audio processor, and the
 * hover colouring of the device selector's controls. Each test gets its own temporary home, and a
 * properties file in it stands in for the holder's saved settings. The holder writes the mute
 * value and the audio setup there and reads them back when built again. A fake device type is put
 * into the holder's device manager, so the test can drive the audio callback itself and read back
 * what the processor produced. The settings component and the hover listener are checked through
 * their colours and a rendered snapshot.
 */
#include "shell/BVSStandalonePluginHolder.h"

#include "shell/AudioDeviceSelectorComponent.h"
#include "engine/processor/Kestrix4AudioProcessor.h"
#include "tests/shell/support/FakeAudioDevices.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

namespace kx
{
namespace
{
// Points the properties options at the temporary folder; the tests also pass an explicit file
// inside that same folder.
juce::PropertiesFile::Options settingsOptions (const juce::File& folder)
{
    juce::PropertiesFile::Options options;
    options.applicationName = "holder";
    options.filenameSuffix = ".settings";
    options.folderName = folder.getFullPathName();
    return options;
}

// The inner block's closing brace destroys the holder, and the checks after it find the unmuted
// value and an audio setup in the settings file, so both are written by that point.
TEST (BVSStandalonePluginHolder, TheInputStartsMutedAndAnUnmuteIsKept)
{
    test::TempHome home;
    juce::PropertiesFile settings (home.path().getChildFile ("holder.settings"), settingsOptions (home.path()));
    {
        BVSStandalonePluginHolder holder (&settings);
        EXPECT_TRUE ((bool) holder.shouldMuteInput.getValue());
        ASSERT_NE (holder.processor, nullptr);
        EXPECT_EQ (holder.processor->wrapperType, juce::AudioProcessor::wrapperType_Standalone);
        EXPECT_TRUE (holder.getProcessorHasPotentialFeedbackLoop());
        holder.shouldMuteInput = false;
    }
    EXPECT_FALSE (settings.getBoolValue ("shouldMuteInput", true));
    EXPECT_TRUE (settings.containsKey ("audioSetup"));

    // A second holder built on the same settings reads the unmute back.
    BVSStandalonePluginHolder restarted (&settings);
    EXPECT_FALSE ((bool) restarted.shouldMuteInput.getValue());
}

TEST (BVSStandalonePluginHolder, DamagedStoredStateOpensTheDefaults)
{
    test::TempHome home;
    juce::PropertiesFile settings (home.path().getChildFile ("holder.settings"), settingsOptions (home.path()));
    // Neither value parses, as XML or as base64, yet the holder below still builds a processor and
    // starts with the input muted.
    settings.setValue ("audioSetup", "not xml <<");
    settings.setValue ("filterState", "%%% not base64 %%%");
    BVSStandalonePluginHolder holder (&settings);
    EXPECT_NE (holder.processor, nullptr);
    EXPECT_TRUE ((bool) holder.shouldMuteInput.getValue());

    // With no settings at all the holder still builds and falls back to a muted input.
    BVSStandalonePluginHolder withoutSettings (nullptr);
    EXPECT_TRUE ((bool) withoutSettings.shouldMuteInput.getValue());
}

// The holder stands between the sound card and the processor: a muted input reaches the
// processor as silence, and a callback longer than the block the card announced is played in
// pieces the processor was prepared for, none of it lost.
TEST (BVSStandalonePluginHolder, TheCallbackMutesTheInputAndPlaysLongBlocksWhole)
{
    test::TempHome home;
    BVSStandalonePluginHolder holder (nullptr);
    auto type = std::make_unique<test::FakeDeviceType>();
    auto* fake = type.get();
    // The manager takes ownership of the type, so the raw pointer taken above is the only way left
    // to reach the device it creates.
    holder.deviceManager.addAudioDeviceType (std::move (type));
    holder.deviceManager.setCurrentAudioDeviceType ("Fake", true);
    juce::AudioDeviceManager::AudioDeviceSetup setup;
    holder.deviceManager.getAudioDeviceSetup (setup);
    setup.useDefaultInputChannels = setup.useDefaultOutputChannels = true;
    // In the device manager an empty string means the setup was applied without error.
    ASSERT_EQ (holder.deviceManager.setAudioDeviceSetup (setup, true), "");
    // The device the manager opened last; its callback must already be set for the play calls
    // below to reach the processor.
    auto* device = fake->lastCreated;
    ASSERT_NE (device, nullptr);
    ASSERT_NE (device->callback, nullptr);

    // With the cabinet off the processor passes its input through at a fixed gain.
    auto* processor = dynamic_cast<Kestrix4AudioProcessor*> (holder.processor.get());
    ASSERT_NE (processor, nullptr);
    // With the cabinet off and the volume at 1, each output sample should equal its input sample
    // times the gain read below.
    ASSERT_TRUE (processor->setParameterByName ("Cabinet Enable", 0.0f));
    ASSERT_TRUE (processor->setParameterByName ("Volume Level", 1.0f));
    const float gain = processor->getOutputGain();
    ASSERT_GT (gain, 0.0f);

    juce::Random random (7);
    // A length that is no whole number of announced blocks; with a block of 512 it would be 2065
    // samples, four full pieces and a 17-sample tail, so the last piece is a partial one.
    std::vector<float> input (4 * test::FakeDevice::announcedBlock + 17);
    for (auto& x : input)
        x = random.nextFloat() - 0.5f;

    // The holder hears of its mute value asynchronously.
    holder.shouldMuteInput = true;
    test::pumpMessages (20);
    // play returns what the callback wrote for the whole input; a muted input must come out as
    // silence throughout.
    for (const auto s : device->play (input))
        ASSERT_EQ (s, 0.0f);

    holder.shouldMuteInput = false;
    test::pumpMessages (20);
    const auto output = device->play (input);
    // Checking every index, not just the total, shows that no piece of the long callback was lost,
    // repeated or shifted.
    for (size_t i = 0; i < input.size(); ++i)
        ASSERT_NEAR (output[i], input[i] * gain, 1.0e-5f) << "sample " << i;
}

TEST (BVSStandalonePluginHolder, TheSettingsShowTheSelectorAndTheMuteToggle)
{
    test::TempHome home;
    BVSStandalonePluginHolder holder (nullptr);
    int inputs = -1, outputs = -1;
    // Both counts start at -1, so the 2 and 2 below can only come from the holder.
    holder.getMaximumChannels (inputs, outputs);
    EXPECT_EQ (inputs, 2);
    EXPECT_EQ (outputs, 2);

    BVSStandalonePluginHolder::SettingsComponent settings (holder, inputs, outputs);
    EXPECT_EQ (settings.getWidth(), 500);
    auto& toggle = settings.getMuteToggle();
    EXPECT_TRUE (toggle.isVisible());
    EXPECT_EQ (toggle.getButtonText(), "Mute audio input");
    EXPECT_TRUE (toggle.getToggleState());
    // A synchronous notification updates the holder's value at once, so no message pump is needed
    // before the check.
    toggle.setToggleState (false, juce::sendNotificationSync);
    EXPECT_FALSE ((bool) holder.shouldMuteInput.getValue());

    // With a background the toggle sits on an outlined list-box backing.
    juce::Image background (juce::Image::RGB, 8, 8, true);
    juce::Graphics (background).fillAll (juce::Colours::darkred);
    settings.setBackgroundImage (background);
    settings.setColour (juce::ListBox::backgroundColourId, juce::Colours::white);
    settings.setColour (juce::ListBox::outlineColourId, juce::Colours::blue);
    // The bottom-left pixel is the background image, the pixel just above the toggle is the
    // outline colour, and two pixels higher it is the background again, so the outline is drawn
    // tight around the toggle's backing.
    const auto shot = settings.createComponentSnapshot (settings.getLocalBounds());
    const auto t = toggle.getBounds();
    EXPECT_EQ (shot.getPixelAt (2, settings.getHeight() - 2), juce::Colours::darkred);
    EXPECT_EQ (shot.getPixelAt (t.getCentreX(), t.getY() - 1), juce::Colours::blue);
    EXPECT_EQ (shot.getPixelAt (t.getCentreX(), t.getY() - 3), juce::Colours::darkred);
}

// Hovering sets one colour on both the outline and the arrow, while leaving sets a different
// colour on each; for the text button, leaving also resets the "on" text colour.
TEST (AudioDeviceSelector, ControlsLightUpUnderTheMouse)
{
    juce::ComboBox box;
    BVS::BvsComboBox::applyHoverColours (box, true);
    EXPECT_EQ (box.findColour (juce::ComboBox::outlineColourId), juce::Colour (0xff00ccff));
    EXPECT_EQ (box.findColour (juce::ComboBox::arrowColourId), juce::Colour (0xff00ccff));
    BVS::BvsComboBox::applyHoverColours (box, false);
    EXPECT_EQ (box.findColour (juce::ComboBox::outlineColourId), juce::Colour (0xff4d4d4d));
    EXPECT_EQ (box.findColour (juce::ComboBox::arrowColourId), juce::Colour (0xff666666));

    juce::TextButton button ("Test");
    BVS::BvsTextButton::applyHoverColours (button, true);
    EXPECT_EQ (button.findColour (juce::TextButton::textColourOffId), juce::Colour (0xff00ccff));
    BVS::BvsTextButton::applyHoverColours (button, false);
    EXPECT_EQ (button.findColour (juce::TextButton::textColourOffId), juce::Colour (0xffbebebe));
    EXPECT_EQ (button.findColour (juce::TextButton::textColourOnId), juce::Colour (0xffbebebe));
}

// A drop-down's text is a label inside it: the pointer over the label lights the drop-down,
// and leaving it lights it down again.
TEST (AudioDeviceSelector, HoverOverAPartOfADropDownLightsTheDropDown)
{
    juce::AudioDeviceManager manager;
    BVS::AudioDeviceSelectorComponent selector (manager, 0, 2, 0, 2, true, false, true, false);
    EXPECT_EQ (selector.getItemHeight(), 24);
    // The box is added after the selector already exists, so the listener must find the drop-down
    // through the label it is hovering over.
    juce::ComboBox box; // added later, as the framework's own rebuilds do
    selector.addAndMakeVisible (box);
    box.setBounds (10, 10, 200, 24);
    ASSERT_NE (box.getChildComponent (0), nullptr);

    // A colour change makes the drop-down rebuild its label, so each event takes the current one.
    auto event = [&] (juce::Point<float> where) {
        auto* part = box.getChildComponent (0);
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (source, where, {}, 1.0f, 0, 0, 0, 0, part, part, now, where, now, 0, false);
    };
    // The listener is called directly here rather than attached to the box, so only its own
    // handling of the event is tested.
    BVS::AudioDeviceSelectorComponent::HoverListener listener;
    listener.mouseEnter (event ({ 5.0f, 5.0f }));
    EXPECT_EQ (box.findColour (juce::ComboBox::outlineColourId), juce::Colour (0xff00ccff));
    // The exit point lies far below the box; after it, the arrow has its non-hover colour again.
    listener.mouseExit (event ({ 5.0f, 300.0f }));
    EXPECT_EQ (box.findColour (juce::ComboBox::arrowColourId), juce::Colour (0xff666666));
}
} // namespace
} // namespace kx
