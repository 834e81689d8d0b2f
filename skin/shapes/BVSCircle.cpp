/*
 * Reads a circle's bounds and colour from a skin widget, then sizes a BVSCircle component to those
 * bounds and paints the ellipse so that it fills the component.
 */
#include "skin/shapes/BVSCircle.h"

#include "skin/core/SkinAttributes.h"

#include <cmath>

namespace kx
{
void readCircleProperties (const juce::XmlElement* widget, CircleProperties& out)
{
    // Unlike the other readers, this one does not reset out first, so a null widget leaves the
    // earlier values in place.
    if (widget == nullptr)
        return;

    readSkinRectangle (*widget, "bounds", out.bounds);
    readSkinColour (*widget, "color", out.colour);
}

void drawCircle (juce::Graphics& g, const CircleProperties& properties)
{
    g.setColour (juce::Colour (properties.colour));
    g.fillEllipse (properties.bounds);
}

void applyCircleProperties (BVSCircle& circle, const CircleProperties& properties)
{
    // nearbyint uses the current rounding mode, which is half-to-even by default. Both edges are
    // rounded, rather than the width, so x 0.5 and right 10.5 give left 0 and width 10.
    const auto round = [] (float v) { return (int) std::nearbyint (v); };
    const auto& r = properties.bounds;
    const auto left = round (r.getX()), top = round (r.getY());

    circle.circle = properties;
    circle.setBounds (left, top, round (r.getRight()) - left, round (r.getBottom()) - top);
    // paint draws in component coordinates, so the stored ellipse moves to the origin while
    // keeping its unrounded float size.
    circle.circle.bounds.setPosition (0.0f, 0.0f);
    circle.repaint();
}

void BVSCircle::paint (juce::Graphics& g)
{
    drawCircle (g, circle);
}
} // namespace kx
