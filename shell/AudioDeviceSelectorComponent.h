#pragma once

#include <juce_audio_utils/juce_audio_utils.h>

namespace BVS
{
/** A drop-down that lights its outline and arrow while the mouse is over it. */
class BvsComboBox : public juce::ComboBox
{
public:
    using juce::ComboBox::ComboBox;

    static constexpr juce::uint32 hoverColour = 0xff00ccff;
    static constexpr juce::uint32 outlineColour = 0xff4d4d4d;
    static constexpr juce::uint32 arrowColour = 0xff666666;

    /** The colours of any drop-down, hovered or not. */
    static void applyHoverColours (juce::ComboBox& box, bool hovered);

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
};

/** A text button whose text lights while the mouse is over it. */
class BvsTextButton : public juce::TextButton
{
public:
    using juce::TextButton::TextButton;

    static constexpr juce::uint32 hoverColour = 0xff00ccff;
    static constexpr juce::uint32 textColour = 0xffbebebe;

    /** The colours of any text button, hovered or not. */
    static void applyHoverColours (juce::TextButton& button, bool hovered);

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
};

/** The framework's audio and MIDI device selector whose drop-downs and text buttons light up
    under the mouse. The selector rebuilds its controls whenever the devices change, so one
    listener on the whole tree hears every nested drop-down and button, old and new, and
    gives it the colours of BvsComboBox and BvsTextButton. */
class AudioDeviceSelectorComponent : public juce::AudioDeviceSelectorComponent
{
public:
    AudioDeviceSelectorComponent (juce::AudioDeviceManager& manager, int minInputs, int maxInputs, int minOutputs,
                                  int maxOutputs, bool showMidiInputs, bool showMidiOutput, bool stereoPairs,
                                  bool hideAdvancedOptions);
    ~AudioDeviceSelectorComponent() override;

    /** Hears the mouse over every nested control; the event may come from a part of one. */
    class HoverListener : public juce::MouseListener
    {
    public:
        void mouseEnter (const juce::MouseEvent& e) override { update (e); }
        void mouseExit (const juce::MouseEvent& e) override { update (e); }
        void mouseMove (const juce::MouseEvent& e) override { update (e); }

    private:
        static void update (const juce::MouseEvent& e);
    };

private:
    HoverListener hoverListener;
};
} // namespace BVS
