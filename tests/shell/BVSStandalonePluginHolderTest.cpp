#include "shell/BVSStandalonePluginHolder.h"

#include "shell/AudioDeviceSelectorComponent.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

namespace kx
{
namespace
{
juce::PropertiesFile::Options settingsOptions (const juce::File& folder)
{
    juce::PropertiesFile::Options options;
    options.applicationName = "holder";
    options.filenameSuffix = ".settings";
    options.folderName = folder.getFullPathName();
    return options;
}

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

    BVSStandalonePluginHolder restarted (&settings);
    EXPECT_FALSE ((bool) restarted.shouldMuteInput.getValue());
}

TEST (BVSStandalonePluginHolder, DamagedStoredStateOpensTheDefaults)
{
    test::TempHome home;
    juce::PropertiesFile settings (home.path().getChildFile ("holder.settings"), settingsOptions (home.path()));
    settings.setValue ("audioSetup", "not xml <<");
    settings.setValue ("filterState", "%%% not base64 %%%");
    BVSStandalonePluginHolder holder (&settings);
    EXPECT_NE (holder.processor, nullptr);
    EXPECT_TRUE ((bool) holder.shouldMuteInput.getValue());

    BVSStandalonePluginHolder withoutSettings (nullptr);
    EXPECT_TRUE ((bool) withoutSettings.shouldMuteInput.getValue());
}

TEST (BVSStandalonePluginHolder, TheSettingsShowTheSelectorAndTheMuteToggle)
{
    test::TempHome home;
    BVSStandalonePluginHolder holder (nullptr);
    int inputs = -1, outputs = -1;
    holder.getMaximumChannels (inputs, outputs);
    EXPECT_EQ (inputs, 2);
    EXPECT_EQ (outputs, 2);

    BVSStandalonePluginHolder::SettingsComponent settings (holder, inputs, outputs);
    EXPECT_EQ (settings.getWidth(), 500);
    auto& toggle = settings.getMuteToggle();
    EXPECT_TRUE (toggle.isVisible());
    EXPECT_EQ (toggle.getButtonText(), "Mute audio input");
    EXPECT_TRUE (toggle.getToggleState());
    toggle.setToggleState (false, juce::sendNotificationSync);
    EXPECT_FALSE ((bool) holder.shouldMuteInput.getValue());

    // With a background the toggle sits on an outlined list-box backing.
    juce::Image background (juce::Image::RGB, 8, 8, true);
    juce::Graphics (background).fillAll (juce::Colours::darkred);
    settings.setBackgroundImage (background);
    settings.setColour (juce::ListBox::backgroundColourId, juce::Colours::white);
    settings.setColour (juce::ListBox::outlineColourId, juce::Colours::blue);
    const auto shot = settings.createComponentSnapshot (settings.getLocalBounds());
    const auto t = toggle.getBounds();
    EXPECT_EQ (shot.getPixelAt (2, settings.getHeight() - 2), juce::Colours::darkred);
    EXPECT_EQ (shot.getPixelAt (t.getCentreX(), t.getY() - 1), juce::Colours::blue);
    EXPECT_EQ (shot.getPixelAt (t.getCentreX(), t.getY() - 3), juce::Colours::darkred);
}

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
    BVS::AudioDeviceSelectorComponent::HoverListener listener;
    listener.mouseEnter (event ({ 5.0f, 5.0f }));
    EXPECT_EQ (box.findColour (juce::ComboBox::outlineColourId), juce::Colour (0xff00ccff));
    listener.mouseExit (event ({ 5.0f, 300.0f }));
    EXPECT_EQ (box.findColour (juce::ComboBox::arrowColourId), juce::Colour (0xff666666));
}
} // namespace
} // namespace kx
