#include "skin/values/LevelSlider.h"

namespace kx
{
juce::Rectangle<float> LevelSlider::LnF::getBarRectangle() const noexcept
{
    const auto& t = trackRect;
    const auto hi = juce::jmax (barFrom, barTo);
    const auto lo = juce::jmin (barFrom, barTo);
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
    setLookAndFeel (nullptr);
    backgroundDrawable.reset();
    headDrawable.reset();
    label.reset();
    readout.reset();
}

float LevelSlider::getNormalisedValue() const
{
    const auto top = juce::jmax (getMaximum(), getMinimum());
    return top == 0.0 ? 0.0f : (float) (getValue() / top);
}

void LevelSlider::mouseDown (const juce::MouseEvent& event)
{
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
} // namespace kx
