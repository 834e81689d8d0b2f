/*
 * Extends the rotary knob with a track arc, a value arc and a modifier glyph. setSweepAngle sets
 * the arc ends, setArcDirection picks the value arc's start from those ends, and setAngle moves
 * its end. The start is only recomputed by setArcDirection, so the sweep must be set before the
 * arc properties or direction. paint layers the image, base, pointer, arcs and glyph in that
 * order.
 */
#include "skin/values/Z3RotaryKnob.h"

#include "skin/core/ControlHelpers.h"

namespace kx
{
void Z3RotaryKnob::setSweepAngle (float degrees)
{
    BVSRotaryKnob::setSweepAngle (degrees);
    // Half the clamped sweep plus 6 degrees, in radians: a sweep of 264 gives 132 + 6 = 138
    // degrees, the default arc ends.
    const auto arcEnd = (juce::jlimit (0.0f, 360.0f, degrees) / 2.0f + 6.0f) * 0.017453292f;
    arcMinAngle = -arcEnd;
    arcMaxAngle = arcEnd;
}

void Z3RotaryKnob::setAngle (float radians)
{
    angle = radians;
    // The pointer keeps the raw angle; only the arc's end is held between the arc ends.
    arcEndAngle = juce::jlimit (arcMinAngle, arcMaxAngle, radians);
}

void Z3RotaryKnob::setArcDirection (int direction)
{
    arcDirection = direction;
    // Any direction other than reverse or bipolar, forward included, starts at the left end.
    arcStartAngle = direction == reverse ? arcMaxAngle : (direction == bipolar ? 0.0f : arcMinAngle);
    repaint();
}

void Z3RotaryKnob::setArcProperties (juce::Rectangle<float> bounds, juce::Colour valueColour,
                                     juce::Colour trackColour, float valueOpacity, float width, int direction)
{
    arcBounds = bounds;
    arcValueColour = valueColour;
    arcTrackColour = trackColour;
    arcValueOpacity = valueOpacity;
    arcWidth = width;
    // Set last, so the start angle uses the current ends and the change is repainted.
    setArcDirection (direction);
}

void Z3RotaryKnob::setModifierGlyph (const ModifierGlyphProperties& glyph)
{
    modifierGlyph = glyph;
    repaint();
}

juce::Path Z3RotaryKnob::arcPath (float from, float to) const
{
    const auto centre = arcBounds.getCentre();
    // The stroke is centred on the path, so taking off the arc width keeps it inside the bounds:
    // width 40 and arc width 4 give radius 18, a stroke from 16 to 20.
    const auto radius = (arcBounds.getWidth() - arcWidth) / 2.0f;
    juce::Path path;
    path.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, from, to, true);
    return path;
}

juce::Colour Z3RotaryKnob::arcValueStrokeColour() const
{
    return withOpacityByte (arcValueColour, arcValueOpacity);
}

void Z3RotaryKnob::drawArc (juce::Graphics& g) const
{
    // With empty arc bounds neither arc is drawn.
    if (arcBounds.getWidth() <= 0.0f || arcBounds.getHeight() <= 0.0f)
        return;

    // Butt ends stop the strokes exactly at their angles, so the value arc never overshoots the
    // track.
    const juce::PathStrokeType stroke (arcWidth, juce::PathStrokeType::curved, juce::PathStrokeType::butt);

    g.setColour (arcTrackColour);
    // The full track is drawn first so that the value arc paints over it.
    g.strokePath (arcPath (arcMinAngle, arcMaxAngle), stroke);

    g.setColour (arcValueStrokeColour());
    g.strokePath (arcPath (arcStartAngle, arcEndAngle), stroke);
}

void Z3RotaryKnob::paint (juce::Graphics& g)
{
    if (backgroundImage.isValid())
        g.drawImage (backgroundImage, backgroundRect, juce::RectanglePlacement::stretchToFit);

    if (baseDrawable != nullptr)
        baseDrawable->drawWithin (g, baseRect, juce::RectanglePlacement::stretchToFit, getAlpha());

    if (pointerDrawable != nullptr)
        pointerDrawable->draw (g, getAlpha(), pointerTransform (pointerDrawable->getDrawableBounds(), angle, pointerRect));

    drawArc (g);

    if (hasModifier)
        ModifierGlyph::draw (g, modifierGlyph, modifierOn);
}
} // namespace kx
