/*
 * A horizontal slider whose look-and-feel draws a skinned track, filled from the inner left edge
 * up to the thumb position, with a separate thumb component repositioned on every paint. Values
 * are read and written as proportions of the larger end of the range. When a list of allowed
 * proportions is set, snapValue pulls each drag onto the nearest one. createFluxaSliderFromSkin
 * fills in the track shape and thumb from a skin widget's children, then applies the widget's
 * bounds.
 */
#include "dynamic_cabinets/FluxaSlider.h"

#include "editor/controls/SlotControlBuilders.h"
#include "skin/buttons/RectTextButton.h"
#include "skin/core/SkinAttributes.h"

namespace kx
{
namespace
{
double largerEnd (const juce::Slider& slider)
{
    // Taking the larger end means a reversed range still gives a positive divisor.
    return juce::jmax (slider.getMaximum(), slider.getMinimum());
}

/** The round handle of the slot-control builders; the slider as a whole dims, not the handle. */
std::unique_ptr<juce::Component> makeFluxaSliderThumb (const SkinManager& skin, const juce::XmlElement& widget)
{
    auto handle = createSliderHandleFromSkin (&skin, &widget);
    handle->setAlphaLevels (1.0f, 1.0f);
    return handle;
}
} // namespace

//==============================================================================
juce::Slider::SliderLayout FluxaSlider::LnF::getSliderLayout (juce::Slider&)
{
    // The usable slider area is the track inset by its stroke, with negative sizes clamped to
    // zero.
    const auto inner = track.bounds.reduced (track.stroke);
    juce::Slider::SliderLayout layout;
    layout.sliderBounds = juce::Rectangle<float> (inner.getX(), inner.getY(), juce::jmax (0.0f, inner.getWidth()),
                                                  juce::jmax (0.0f, inner.getHeight()))
                              .toNearestInt();
    return layout;
}

juce::Rectangle<float> FluxaSlider::LnF::getValueBar (float sliderPos) const
{
    // The fill reaches the thumb position. For a track at x 0, 104 wide with stroke 2, the inner
    // width is 100, and sliderPos 52 gives e 0.5, a 50-wide bar starting at x 2.
    const auto innerWidth = track.bounds.getWidth() - 2.0f * track.stroke;
    const auto e = innerWidth != 0.0f
                       ? juce::jlimit (0.0f, 1.0f, (sliderPos - (track.bounds.getX() + track.stroke)) / innerWidth)
                       : 0.0f;
    return { track.bounds.getX() + track.stroke, track.bounds.getY() + track.stroke, e * innerWidth,
             track.bounds.getHeight() - 2.0f * track.stroke };
}

void FluxaSlider::LnF::drawLinearSlider (juce::Graphics& g, int, int, int, int, float sliderPos, float, float,
                                         juce::Slider::SliderStyle, juce::Slider&)
{
    // A colour of 0 skips that layer. Layers are drawn in order: fill, outline, value bar, second
    // divider.
    if (track.fillColor != 0)
    {
        g.setColour (juce::Colour (track.fillColor));
        g.fillRoundedRectangle (track.bounds, track.radius);
    }
    if (track.strokeColor != 0)
    {
        g.setColour (juce::Colour (track.strokeColor));
        g.drawRoundedRectangle (track.bounds, track.radius, track.stroke);
    }
    if (track.dividerColor != 0)
    {
        g.setColour (juce::Colour (track.dividerColor));
        g.fillRoundedRectangle (getValueBar (sliderPos), track.dividerRadius);
        g.fillRoundedRectangle (track.boundsDivider2, track.dividerRadius);
    }
}

//==============================================================================
FluxaSlider::FluxaSlider()
{
    setLookAndFeel (&look);
}

FluxaSlider::~FluxaSlider()
{
    // The look is a member destroyed before the Slider base, so the base must stop pointing at it
    // first.
    setLookAndFeel (nullptr);
}

double FluxaSlider::getProportion() const
{
    const auto end = largerEnd (*this);
    return end != 0.0 ? getValue() / end : 0.0;
}

void FluxaSlider::setProportion (double proportion)
{
    // Sent without notification, so setting the value does not call back into listeners such as
    // sliderValueChanged.
    setValue (proportion * largerEnd (*this), juce::dontSendNotification);
}

double FluxaSlider::nearestAllowed (double p) const
{
    if (allowedProportions.isEmpty())
        return p;

    // With {0, 0.5, 1} and p 0.25, both 0 and 0.5 are 0.25 away, and the later one, 0.5, is
    // returned.
    auto best = allowedProportions.getFirst();
    for (auto candidate : allowedProportions)
        if (std::abs (candidate - p) <= std::abs (best - p))
            best = candidate;
    return best;
}

double FluxaSlider::snapValue (double attemptedValue, juce::Slider::DragMode)
{
    if (allowedProportions.isEmpty())
        return attemptedValue;
    // For range 0..360 with quarters allowed, an attempted 100 gives 0.278, then 0.25, then 90. A
    // zero span or an empty list leaves the value as it was.
    const auto span = largerEnd (*this) - getMinimum();
    if (span == 0.0)
        return attemptedValue;
    return nearestAllowed (attemptedValue / span) * span + getMinimum();
}

void FluxaSlider::setThumb (std::unique_ptr<juce::Component> newThumb)
{
    thumb = std::move (newThumb);
    if (thumb == nullptr)
        return;
    // The thumb lets clicks fall through so the slider receives drags.
    thumb->setInterceptsMouseClicks (false, false);
    thumb->setVisible (true);
    addChildComponent (*thumb);
}

void FluxaSlider::enablementChanged()
{
    const auto* parent = getParentComponent();
    const auto alpha = isEnabled() && (parent == nullptr || parent->isEnabled()) ? 1.0f : 0.6f;
    if (getAlpha() != alpha)
        setAlpha (alpha);
    juce::Slider::enablementChanged();
}

void FluxaSlider::placeThumb()
{
    if (thumb == nullptr)
        return;

    const auto& track = look.track;
    const auto end = largerEnd (*this);
    const auto p = end != 0.0 ? getValue() / end : 0.0;
    const int thumbWidth = thumb->getWidth();
    // The thumb moves across the inner width minus half its width. For a 104-wide track at x 0,
    // stroke 2 and a 20-wide thumb, p 0 gives x 7, p 0.5 gives 52 and p 1 gives 97. It is
    // vertically centred on the track.
    const auto x = juce::roundToInt ((track.bounds.getWidth() - 2.0f * track.stroke - (float) (thumbWidth / 2)) * p
                                     + track.stroke + track.bounds.getX() + (float) (thumbWidth / 4));
    const auto y = juce::roundToInt (track.bounds.getHeight() * 0.5f + track.bounds.getY());
    thumb->setCentrePosition (x, y);
}

void FluxaSlider::paint (juce::Graphics& g)
{
    juce::Slider::paint (g);
    // The thumb is placed after the base paint, so any value change that repaints also moves it.
    placeThumb();
}

//==============================================================================
std::unique_ptr<FluxaSlider> createFluxaSliderFromSkin (const SkinManager* skin, const juce::XmlElement* widget)
{
    // Returns null without a skin or widget. Child widgets named "track" and "btn" supply the
    // track look and the thumb, and bounds are set last.
    if (skin == nullptr || widget == nullptr)
        return nullptr;

    auto slider = std::make_unique<FluxaSlider>();
    for (auto* child : widget->getChildWithTagNameIterator ("Widget"))
    {
        const auto name = child->getStringAttribute ("name");
        if (name == "track")
            readShapeProperties (child, slider->getTrackLook().track);
        else if (name == "btn")
            slider->setThumb (makeFluxaSliderThumb (*skin, *child));
    }
    slider->setBounds (readSkinBoundsWithFallback (*widget));
    return slider;
}
} // namespace kx
