#pragma once

#include "skin/values/BVSRotaryKnob.h"
#include "skin/values/ModifierGlyph.h"

#include <memory>

namespace kx
{
class SkinManager;
class Z3RotaryKnob;

/** Everything a skin widget says about a knob. The drawables are the skin's own (shared);
    the knob takes copies. */
struct KnobProperties
{
    bool valid = false;
    juce::Rectangle<int> bounds;
    juce::Image backgroundImage;
    juce::Rectangle<float> backgroundRect;
    const juce::Drawable* knobBase = nullptr;
    juce::Rectangle<float> knobBaseRect;
    const juce::Drawable* knobTop = nullptr;
    juce::Rectangle<float> knobTopRect;
    juce::Point<float> knobCenter;
    juce::Font labelFont;
    juce::uint32 labelColour = 0;
    float labelFontSize = 0.0f;
    juce::int32 labelJustification = 0;
    juce::Rectangle<int> labelRect;
    KnobPartProperties field;
    ModifierGlyphProperties modifierGlyph;
    juce::Rectangle<float> arcBounds;
    juce::uint32 arcValueColour = 0;
    juce::uint32 arcTrackColour = 0;
    float arcValueOpacity = 1.0f;
    float arcWidth = 0.0f;
    juce::int32 arcDirection = 0;
};

/** Resets out, then fills it from the widget when both a skin and a widget are given. A
    `knobCenter` centres the base, pointer and arc rectangles on that point. */
void readKnobProperties (const SkinManager* skin, const juce::XmlElement* widget, KnobProperties& out);

/** A knob built from the record, with the label text; null for a record no reader filled.
    The sweep is left alone: pointer stops at +-135 degrees, arc ends at +-138. */
std::unique_ptr<Z3RotaryKnob> buildRotaryKnob (const KnobProperties& properties, const juce::String& labelText);
} // namespace kx
