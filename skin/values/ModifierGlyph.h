#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kx
{
/** The on/off circle with which knobs and drop-downs show a parameter's modifier state. */
struct ModifierGlyphProperties
{
    juce::Colour onColour;
    bool onFill = false;
    float onLineThickness = 0.0f;
    juce::Colour offColour;
    bool offFill = false;
    float offLineThickness = 0.0f;
    juce::Rectangle<float> bounds; // in the owning control's coordinates
};

struct ModifierGlyph
{
    /** Draws the glyph in its on or off state. A filled on glyph that has an outlined off
        glyph is outlined too, so that it covers the same area. */
    static void draw (juce::Graphics& g, const ModifierGlyphProperties& glyph, bool on);
};

/** Fills out from the element's attributes when the element is given; bounds only when its
    attribute is not empty. */
void readModifierGlyphProperties (const juce::XmlElement* element, ModifierGlyphProperties& out);
} // namespace kx
