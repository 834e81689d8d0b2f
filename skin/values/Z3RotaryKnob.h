#pragma once

#include "skin/values/BVSRotaryKnob.h"
#include "skin/values/ModifierGlyph.h"

namespace kx
{
/** The knob the panels show: the rotary knob with a value arc around its dial and, while its
    binding shows a modifier, the modifier glyph. The track arc runs 3 degrees past each
    pointer stop; the value arc runs from the start (left stop, right stop or 12 o'clock by
    the direction) to the pointer. */
class Z3RotaryKnob : public BVSRotaryKnob
{
public:
    enum ArcDirection
    {
        forward = 0,
        reverse = 1,
        bipolar = 2,
    };

    Z3RotaryKnob() = default;

    /** Pointer stops as the plain knob; the arc ends lie 6 degrees further out. */
    void setSweepAngle (float degrees) override;
    /** Also moves the value arc's end to the angle, held inside the arc ends. */
    void setAngle (float radians) override;

    void setArcDirection (int direction);
    void setArcProperties (juce::Rectangle<float> bounds, juce::Colour valueColour, juce::Colour trackColour,
                           float valueOpacity, float width, int direction);
    void setModifierGlyph (const ModifierGlyphProperties& glyph);

    float getArcMinAngle() const noexcept { return arcMinAngle; }
    float getArcMaxAngle() const noexcept { return arcMaxAngle; }
    float getArcStartAngle() const noexcept { return arcStartAngle; }
    float getArcEndAngle() const noexcept { return arcEndAngle; }
    juce::Rectangle<float> getArcBounds() const noexcept { return arcBounds; }
    float getArcWidth() const noexcept { return arcWidth; }
    juce::Colour getArcValueColour() const noexcept { return arcValueColour; }
    juce::Colour getArcTrackColour() const noexcept { return arcTrackColour; }

    /** The arc from a to b (radians clockwise from 12 o'clock) on the circle the arcs share:
        centred in the arc bounds, radius (bounds width - arc width) / 2. */
    juce::Path arcPath (float from, float to) const;
    /** The value colour with its alpha byte taken from the value opacity. */
    juce::Colour arcValueStrokeColour() const;

    void paint (juce::Graphics& g) override;

private:
    void drawArc (juce::Graphics& g) const;

    ModifierGlyphProperties modifierGlyph;
    juce::Rectangle<float> arcBounds;
    juce::Colour arcValueColour;
    juce::Colour arcTrackColour;
    float arcValueOpacity = 1.0f;
    float arcWidth = 0.0f;
    int arcDirection = forward;
    float arcMinAngle = juce::degreesToRadians (-138.0f);
    float arcMaxAngle = juce::degreesToRadians (138.0f);
    float arcStartAngle = arcMinAngle;
    float arcEndAngle = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Z3RotaryKnob)
};
} // namespace kx
