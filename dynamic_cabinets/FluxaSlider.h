#pragma once

#include "skin/properties/ShapeProperties.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace kx
{
class SkinManager;

/** The horizontal slider of the microphone-position panel (angle, position, distance): a
    skinned track that fills up to the value, a round thumb that lets clicks through to the
    slider, and optional snapping to a list of allowed proportions of the range. */
class FluxaSlider : public juce::Slider
{
public:
    /** The slider's own look: the skin's track, filled up to the value. */
    class LnF : public juce::LookAndFeel_V4
    {
    public:
        juce::Slider::SliderLayout getSliderLayout (juce::Slider& slider) override;
        void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                               float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                               juce::Slider& slider) override;

        /** The filled part of the track for a thumb at sliderPos, inside the outline. */
        juce::Rectangle<float> getValueBar (float sliderPos) const;

        ShapeProperties track;
    };

    FluxaSlider();
    ~FluxaSlider() override;

    /** The value as a proportion of the larger end of the range (0 when that is 0), and the
        value set from one, without notification. */
    double getProportion() const;
    void setProportion (double proportion);

    /** Ascending proportions the value snaps to; empty = free. */
    void setAllowedProportions (const juce::Array<double>& proportions) { allowedProportions = proportions; }
    const juce::Array<double>& getAllowedProportions() const noexcept { return allowedProportions; }

    /** The allowed proportion nearest to p; of two equally near the later wins; p itself with
        an empty list. */
    double nearestAllowed (double p) const;

    /** Replaces the thumb; it becomes a child that ignores clicks, so the slider gets them. */
    void setThumb (std::unique_ptr<juce::Component> newThumb);
    juce::Component* getThumb() const noexcept { return thumb.get(); }

    LnF& getTrackLook() noexcept { return look; }

    void enablementChanged() override;
    void paint (juce::Graphics& g) override;
    double snapValue (double attemptedValue, juce::Slider::DragMode dragMode) override;

private:
    void placeThumb();

    juce::Array<double> allowedProportions;
    LnF look;
    std::unique_ptr<juce::Component> thumb;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FluxaSlider)
};

/** A slider from a skin Widget: its "track" child, its "btn" child (the round thumb) and its
    bounds; null without a skin or widget. */
std::unique_ptr<FluxaSlider> createFluxaSliderFromSkin (const SkinManager* skin, const juce::XmlElement* widget);
} // namespace kx
