#pragma once

#include "skin/shapes/BVSLabelComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace kx
{
/** The vertical level fader of the slot strips: it draws the level as a bar between two
    proportions of a track rectangle and takes presses only inside its background picture.
    The panels' builder fills the pictures and children and sets the bar before drawing. */
class LevelSlider : public juce::Slider,
                    public juce::ChangeListener
{
public:
    /** The fader's own look: the bar and the layout that puts the slider on the track. */
    class LnF : public juce::LookAndFeel_V4
    {
    public:
        /** The level bar inside the track: from barFrom to barTo (0 bottom, 1 top). */
        juce::Rectangle<float> getBarRectangle() const noexcept;

        juce::Slider::SliderLayout getSliderLayout (juce::Slider& slider) override;
        void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                               float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                               juce::Slider& slider) override;

        juce::Rectangle<float> trackRect;
        float barCornerSize = 1.0f;
        juce::Colour barColour { 0xFF000000 };
        float barFrom = 0.5f;
        float barTo = 0.0f;
    };

    LevelSlider();
    ~LevelSlider() override;

    /** The value over the larger end of the range; 0 when that end is 0. */
    float getNormalisedValue() const;

    LnF& getLevelLookAndFeel() noexcept { return *lnf; }

    void mouseDown (const juce::MouseEvent& event) override;
    void enablementChanged() override;

    /** Moves the head to the value, then draws the background, the level bar and the head. */
    void paint (juce::Graphics& g) override;

    /** A level typed into the readout (in dB) moves the fader there and tells the slider's
        listeners at once, which store it and rewrite the readout. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    std::unique_ptr<juce::Drawable> backgroundDrawable;
    juce::Rectangle<int> backgroundRect; // presses count only inside it (when not empty)
    std::unique_ptr<juce::Drawable> headDrawable;
    juce::Rectangle<int> headRect;
    std::unique_ptr<BVSLabelComponent> label;
    std::unique_ptr<juce::Component> readout; // a ZentorReadout when the skin gives one

private:
    std::unique_ptr<LnF> lnf;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LevelSlider)
};
} // namespace kx
