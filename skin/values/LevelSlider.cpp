/*
 * Implements a vertical level slider that draws only a filled bar and an optional head drawable
 * over an optional background drawable, using its own LookAndFeel. paint recomputes the bar's top
 * and the head's position from the current value on every repaint, then the base class paint calls
 * drawLinearSlider, which fills that bar. A value typed into a ZentorReadout is mapped to a slider
 * position and set with a synchronous notification.
 */
#include "skin/values/LevelSlider.h"

#include "skin/values/SessionControlMappings.h"
#include "skin/values/ZentorReadout.h"

namespace kx
{
juce::Rectangle<float> LevelSlider::LnF::getBarRectangle() const noexcept
{
    const auto& t = trackRect;
    const auto hi = juce::jmax (barFrom, barTo);
    const auto lo = juce::jmin (barFrom, barTo);
    // barFrom and barTo are fractions of the track height measured up from the bottom. For
    // example, a track at y 10 with height 100, barFrom 0 and barTo 0.25 gives a bar from y 85
    // with height 25.
    return { t.getX(), t.getY() + t.getHeight() * (1.0f - hi), t.getWidth(), t.getHeight() * (hi - lo) };
}

juce::Slider::SliderLayout LevelSlider::LnF::getSliderLayout (juce::Slider&)
{
    juce::Slider::SliderLayout layout;
    layout.sliderBounds = trackRect.toNearestInt();
    return layout;
}

void LevelSlider::LnF::drawLinearSlider (juce::Graphics& g, int, int, int, int, float, float, float,
                                         juce::Slider::SliderStyle, juce::Slider&)
{
    // The bar is always drawn fully opaque, whatever alpha barColour carries.
    g.setColour (barColour.withAlpha ((juce::uint8) 255));
    g.fillRoundedRectangle (getBarRectangle(), barCornerSize);
}

LevelSlider::LevelSlider() : lnf (std::make_unique<LnF>())
{
    lnf->setColour (juce::TextEditor::textColourId, juce::Colour (0xFF000000));
    lnf->setColour (juce::TextEditor::highlightColourId, juce::Colour (0xFF000000));
    lnf->setColour (juce::TextEditor::highlightedTextColourId, juce::Colour (0xFFFFFFFF));
    setLookAndFeel (lnf.get());
}

LevelSlider::~LevelSlider()
{
    // The component stops using the LookAndFeel before the member that owns it is destroyed, so it
    // never points to a deleted LookAndFeel.
    setLookAndFeel (nullptr);
    backgroundDrawable.reset();
    headDrawable.reset();
    label.reset();
    readout.reset();
}

float LevelSlider::getNormalisedValue() const
{
    const auto top = juce::jmax (getMaximum(), getMinimum());
    // The value is divided by the larger range end rather than offset from the minimum: a value of
    // 5 on 0..10 gives 0.5. A top of 0 gives 0.
    return top == 0.0 ? 0.0f : (float) (getValue() / top);
}

void LevelSlider::mouseDown (const juce::MouseEvent& event)
{
    // Presses outside a non-empty background rectangle are dropped, so they never start a slider
    // gesture.
    if (! backgroundRect.isEmpty() && ! backgroundRect.contains (event.getPosition()))
        return;

    juce::Slider::mouseDown (event);
}

void LevelSlider::enablementChanged()
{
    const auto alpha = isEnabled() ? 1.0f : 0.6f;
    if (getAlpha() != alpha)
        setAlpha (alpha);
}

void LevelSlider::paint (juce::Graphics& g)
{
    const auto d = getNormalisedValue();
    // The LookAndFeel reads barTo when the base paint below calls drawLinearSlider, so it has to
    // be set first.
    lnf->barTo = d;

    const auto& track = lnf->trackRect;
    if (headDrawable != nullptr)
    {
        // The head's centre runs from a quarter head height below the track's top (d = 1)
        // to a quarter head height above its bottom (d = 0).
        const auto headW = (float) headRect.getWidth(), headH = (float) headRect.getHeight();
        const auto x = track.getX() + track.getWidth() / 2.0f - headW / 2.0f;
        // For a track at y 0 with height 200 and a 40 px head, d = 1 puts the head's top at -10,
        // centre 10, and d = 0 puts it at 170, centre 190.
        const auto y = (track.getHeight() - headH / 2.0f) * (1.0f - d) + headH / 4.0f + track.getY() - headH / 2.0f;
        headRect.setPosition (juce::roundToInt (x), juce::roundToInt (y));
    }

    // Drawing order is background, then the bar, then the head, so the head sits on top.
    if (backgroundDrawable != nullptr)
        backgroundDrawable->drawWithin (g, backgroundRect.toFloat(), juce::RectanglePlacement::stretchToFit, 1.0f);
    juce::Slider::paint (g);
    if (headDrawable != nullptr)
        headDrawable->drawWithin (g, headRect.toFloat(), juce::RectanglePlacement::stretchToFit, 1.0f);
}

void LevelSlider::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* typed = dynamic_cast<ZentorReadout*> (readout.get());
    if (typed == nullptr || source != static_cast<juce::ChangeBroadcaster*> (typed)
        || typed->getLastEventCode() != ControlEvent::valueTyped)
        return;

    const auto top = juce::jmax (getMaximum(), getMinimum());
    // The typed level goes through levelToPosition and is scaled by the larger range end.
    // sendNotificationSync makes the slider's listeners hear the change before setValue returns.
    setValue ((double) mapping::levelToPosition ((double) typed->getFloatValue()) * top, juce::sendNotificationSync);
}
} // namespace kx
