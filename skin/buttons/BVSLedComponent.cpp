/*
 * Draws an indicator that is lit while the component is enabled. Image mode stretches the on or
 * off image across the bounds; colour mode fills an ellipse in the on or off colour and outlines
 * it in the stroke colour. Enable changes only trigger a repaint.
 */
#include "skin/buttons/BVSLedComponent.h"

namespace kx
{
BVSLedComponent::BVSLedComponent (int x, int y, const juce::String& name, const juce::Image& on, const juce::Image& off)
    : juce::Component (name), imageMode (true), imageOn (on), imageOff (off)
{
    // Only the on image sets the size; an invalid on image gives 0 x 0, so neither image is then
    // visible.
    setBounds (x, y, on.isValid() ? on.getWidth() : 0, on.isValid() ? on.getHeight() : 0);
}

BVSLedComponent::BVSLedComponent (int x, int y, int width, int height, float stroke, juce::uint32 strokeArgb,
                                  juce::uint32 fillOn, juce::uint32 fillOff)
    : strokeWidth (stroke), strokeColour (strokeArgb), fillColourOn (fillOn), fillColourOff (fillOff)
{
    setBounds (x, y, width, height);
}

void BVSLedComponent::paint (juce::Graphics& g)
{
    const bool lit = isEnabled();
    if (imageMode)
    {
        const auto& image = lit ? imageOn : imageOff;
        if (image.isValid())
            g.drawImage (image, getLocalBounds().toFloat());
        // An invalid image draws nothing; image mode never falls back to the ellipse.
        return;
    }

    const auto area = getLocalBounds().toFloat();
    g.setColour (juce::Colour (lit ? fillColourOn : fillColourOff));
    g.fillEllipse (area);
    g.setColour (juce::Colour (strokeColour));
    g.drawEllipse (area, strokeWidth);
}

void BVSLedComponent::enablementChanged()
{
    repaint();
}

void BVSLedComponent::applyScale (bool apply)
{
    applyScaleTo (*this, apply);
}
} // namespace kx
