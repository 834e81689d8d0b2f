/*
 * Draws the round modifier glyph and fills its properties from a skin element. draw picks the on
 * or off colour, then fills or outlines the ellipse by that state's fill flag. The reader sets
 * every field from the element's attributes; a missing fill flag or line thickness becomes false
 * or 0.
 */
#include "skin/values/ModifierGlyph.h"

#include "skin/core/SkinAttributes.h"

namespace kx
{
void ModifierGlyph::draw (juce::Graphics& g, const ModifierGlyphProperties& p, bool on)
{
    if (on)
    {
        g.setColour (p.onColour);
        if (! p.onFill)
        {
            g.drawEllipse (p.bounds, p.onLineThickness);
            return;
        }
        // The outline under the filled on glyph uses the off thickness, so the on glyph reaches
        // exactly as far as the outlined off glyph.
        if (! p.offFill)
            g.drawEllipse (p.bounds, p.offLineThickness);
        g.fillEllipse (p.bounds);
        return;
    }

    g.setColour (p.offColour);
    if (p.offFill)
        g.fillEllipse (p.bounds);
    else
        g.drawEllipse (p.bounds, p.offLineThickness);
}

void readModifierGlyphProperties (const juce::XmlElement* element, ModifierGlyphProperties& out)
{
    // A null element leaves out unchanged, so the caller's defaults stay.
    if (element == nullptr)
        return;

    const auto& e = *element;
    out.onColour = juce::Colour (parseSkinColour (e.getStringAttribute ("onColor")));
    out.onFill = e.getBoolAttribute ("onFill", false);
    out.onLineThickness = (float) e.getDoubleAttribute ("onLineThickness", 0.0);
    out.offColour = juce::Colour (parseSkinColour (e.getStringAttribute ("offColor")));
    out.offFill = e.getBoolAttribute ("offFill", false);
    out.offLineThickness = (float) e.getDoubleAttribute ("offLineThickness", 0.0);
    readSkinRectangle (e, "bounds", out.bounds);
}
} // namespace kx
