/*
 * Reads a shape record from a skin widget element and paints it. readShapeProperties resets the
 * record before reading, so an attribute the widget lacks keeps the struct default rather than a
 * value from an earlier read. paintShape draws its layers in a fixed order (fill, gradient,
 * outline, divider bars), so each later layer covers the earlier ones. An optional alpha replaces
 * the opacity of the plain colours but leaves the gradient colours as they are.
 */
#include "skin/properties/ShapeProperties.h"

#include "skin/core/SkinAttributes.h"

namespace kx
{
void readShapeProperties (const juce::XmlElement* widget, ShapeProperties& out)
{
    // The reset comes before the null check, so a null widget yields a default record whose zero
    // colours draw nothing.
    out = ShapeProperties();
    if (widget == nullptr)
        return;

    const auto& w = *widget;
    // A missing numeric attribute reads as 0.0, the default of getDoubleAttribute; for example, no
    // "radius" gives square corners.
    const auto number = [&w] (const char* attribute) { return (float) w.getDoubleAttribute (attribute); };

    out.radius = number ("radius");
    readSkinColour (w, "fillColor", out.fillColor);
    out.gradientValid = w.getBoolAttribute ("gradient_valid");
    out.gradientVertical = w.getBoolAttribute ("gradient_vertical");
    readSkinColour (w, "gradient_clr1", out.gradientColour1);
    readSkinColour (w, "gradient_clr2", out.gradientColour2);
    out.gradientOffset1 = number ("gradient_offset1");
    out.gradientOffset2 = number ("gradient_offset2");
    out.stroke = number ("stroke");
    readSkinColour (w, "strokeColor", out.strokeColor);
    readSkinRectangle (w, "bounds", out.bounds);
    readSkinRectangle (w, "boundsDivider1", out.boundsDivider1);
    readSkinRectangle (w, "boundsDivider2", out.boundsDivider2);
    readSkinColour (w, "dividerColor", out.dividerColor);
    out.dividerRadius = number ("dividerRadius");
}

void paintShape (juce::Graphics& g, const ShapeProperties& s, std::optional<float> dimmedAlpha)
{
    // withAlpha replaces the colour's own alpha rather than scaling it, so a half-transparent
    // colour dimmed with 0.66 draws at 0.66, not 0.33.
    const auto colourOf = [&dimmedAlpha] (juce::uint32 argb)
    {
        const juce::Colour colour (argb);
        return dimmedAlpha.has_value() ? colour.withAlpha (*dimmedAlpha) : colour;
    };

    // Only the exact value 0 skips a part; any other colour is drawn, even one whose alpha is
    // zero.
    if (s.fillColor != 0)
    {
        g.setColour (colourOf (s.fillColor));
        g.fillRoundedRectangle (s.bounds, s.radius);
    }

    if (s.gradientValid)
    {
        // The gradient runs along one axis only: when vertical, offsets 10 and 40 put colour 1 at
        // y=10 and colour 2 at y=40, relative to the component origin rather than to bounds.
        const auto p1 = s.gradientVertical ? juce::Point<float> (0.0f, s.gradientOffset1)
                                           : juce::Point<float> (s.gradientOffset1, 0.0f);
        const auto p2 = s.gradientVertical ? juce::Point<float> (0.0f, s.gradientOffset2)
                                           : juce::Point<float> (s.gradientOffset2, 0.0f);
        g.setGradientFill (juce::ColourGradient (juce::Colour (s.gradientColour1), p1,
                                                 juce::Colour (s.gradientColour2), p2, false));
        g.fillRoundedRectangle (s.bounds, s.radius);
    }

    if (s.strokeColor != 0)
    {
        g.setColour (colourOf (s.strokeColor));
        g.drawRoundedRectangle (s.bounds, s.radius, s.stroke);
    }

    if (s.dividerColor != 0)
    {
        g.setColour (colourOf (s.dividerColor));
        // Both bars share one colour and one corner radius, and an empty bar rectangle produces no
        // visible fill.
        g.fillRoundedRectangle (s.boundsDivider1, s.dividerRadius);
        g.fillRoundedRectangle (s.boundsDivider2, s.dividerRadius);
    }
}
} // namespace kx
