/*
 * Reads a knob widget's attributes into a `KnobProperties` record and builds a `Z3RotaryKnob` from
 * that record. `readKnobProperties` first resets the record. It marks the record valid once both a
 * skin and a widget exist, then fills the bounds, background, drawables, label, value field,
 * modifier glyph and arc. A `knobCenter` point, read early, moves the rectangles only at the very
 * end. `buildRotaryKnob` passes each group of fields to the knob's setters.
 */
#include "skin/properties/KnobProperties.h"

#include "skin/core/SkinAttributes.h"
#include "skin/core/SkinManager.h"
#include "skin/values/Z3RotaryKnob.h"

namespace kx
{
namespace
{
// The comparison is case-sensitive, so any text other than exactly reverse or bipolar, including a
// missing attribute, gives forward.
int readArcDirection (const juce::String& text)
{
    if (text == "reverse")
        return Z3RotaryKnob::reverse;
    if (text == "bipolar")
        return Z3RotaryKnob::bipolar;
    return Z3RotaryKnob::forward;
}

// The current `field.font` is passed as the fallback for `fieldFont`. An unset
// `fieldMinHorzScaling` defaults to 1.0, so the readout text is not squeezed.
void readField (const SkinManager& skin, const juce::XmlElement& w, KnobPartProperties& field)
{
    readSkinRectangle (w, "fieldRect", field.bounds);
    field.backgroundColour = parseSkinColour (w.getStringAttribute ("fieldColor"));
    field.font = readSkinFont (&skin, w, "fieldFont", field.font);
    field.fontSize = (float) w.getDoubleAttribute ("fieldFontSize", 0.0);
    field.justification = parseSkinJustification (w.getStringAttribute ("fieldTextJustify"));
    field.fontColour = parseSkinColour (w.getStringAttribute ("fieldFontColor"));
    field.minHorizontalScale = (float) w.getDoubleAttribute ("fieldMinHorzScaling", 1.0);
    readSkinRectangle (w, "fieldTextRect", field.textRect);
    field.hidden = w.getBoolAttribute ("fieldHide", false);
}

// Keeps the size and moves the rectangle so that its middle lands on centre; a 40x20 rectangle
// centred on (100, 50) gets the position (80, 40).
juce::Rectangle<float> centredOn (juce::Rectangle<float> r, juce::Point<float> centre)
{
    return r.withPosition (centre.x - r.getWidth() / 2.0f, centre.y - r.getHeight() / 2.0f);
}
} // namespace

void readKnobProperties (const SkinManager* skin, const juce::XmlElement* widget, KnobProperties& p)
{
    p = KnobProperties();
    if (skin == nullptr || widget == nullptr)
        return;

    const auto& w = *widget;
    // Set before any attribute is read, so a widget with no attributes at all still gives a record
    // that `buildRotaryKnob` will build.
    p.valid = true;

    // Without a `bounds` attribute the knob sits at the origin with the size given by
    // `controlWidth` and `controlHeight`, each 0 when absent.
    if (! readSkinRectangle (w, "bounds", p.bounds))
        p.bounds = { 0, 0, w.getIntAttribute ("controlWidth", 0), w.getIntAttribute ("controlHeight", 0) };

    p.backgroundImage = findSkinImage (w.getStringAttribute ("background"));
    readSkinRectangle (w, "backgroundRect", p.backgroundRect);
    // Each zero side takes the image's side, so an unset `backgroundRect` becomes the image's full
    // size; with no image both sides stay 0.
    if (p.backgroundRect.getWidth() == 0.0f)
        p.backgroundRect.setWidth ((float) p.backgroundImage.getWidth());
    if (p.backgroundRect.getHeight() == 0.0f)
        p.backgroundRect.setHeight ((float) p.backgroundImage.getHeight());

    p.knobBase = readSkinDrawable (*skin, w, "knobBase");
    readSkinRectangle (w, "knobBaseRect", p.knobBaseRect);
    p.knobTop = readSkinDrawable (*skin, w, "knobTop");
    readSkinRectangle (w, "knobTopRect", p.knobTopRect);

    juce::String text;
    // Kept in a flag because the centring step at the end needs to know whether a centre was
    // given.
    const bool hasCentre = readSkinText (w, "knobCenter", text);
    if (hasCentre)
    {
        const auto numbers = juce::StringArray::fromTokens (text, ", ", {});
        // A single number sets both coordinates: "40" gives (40, 40), since index 1 falls back to
        // index 0 when there is only one token.
        p.knobCenter = { numbers[0].getFloatValue(), numbers[numbers.size() > 1 ? 1 : 0].getFloatValue() };
    }

    p.labelFont = readSkinFont (skin, w, "labelFont", p.labelFont);
    p.labelColour = parseSkinColour (w.getStringAttribute ("labelFontColor"));
    p.labelFontSize = (float) w.getDoubleAttribute ("labelFontSize", 0.0);
    p.labelJustification = parseSkinJustification (w.getStringAttribute ("labelTextJustify"));
    readSkinRectangle (w, "labelTextRect", p.labelRect);

    readField (*skin, w, p.field);

    forEachWidget (&w, [&p] (const juce::String& name, const juce::XmlElement& child)
    {
        // Only a child widget named modifier is read; all other children are passed over.
        if (name == "modifier")
            readModifierGlyphProperties (&child, p.modifierGlyph);
    });

    readSkinRectangle (w, "arcBounds", p.arcBounds);
    p.arcValueColour = parseSkinColour (w.getStringAttribute ("arcValueColor"));
    p.arcTrackColour = parseSkinColour (w.getStringAttribute ("arcTrackColor"));
    p.arcWidth = (float) w.getDoubleAttribute ("arcWidth", 0.0);
    p.arcDirection = readArcDirection (w.getStringAttribute ("arcDirection"));

    // Runs after `arcBounds` has been read, so all three rectangles are moved; a rectangle the
    // skin left unset keeps its size and is still moved onto the centre.
    if (hasCentre)
    {
        p.knobBaseRect = centredOn (p.knobBaseRect, p.knobCenter);
        p.knobTopRect = centredOn (p.knobTopRect, p.knobCenter);
        p.arcBounds = centredOn (p.arcBounds, p.knobCenter);
    }
}

std::unique_ptr<Z3RotaryKnob> buildRotaryKnob (const KnobProperties& p, const juce::String& labelText)
{
    // A record left unfilled (no skin or no widget) gives no knob.
    if (! p.valid)
        return nullptr;

    auto knob = std::make_unique<Z3RotaryKnob>();
    knob->setBounds (p.bounds);
    knob->setKnobDrawables (p.knobBase, p.knobBaseRect, p.knobTop, p.knobTopRect);
    knob->createValueReadout (p.field);
    knob->setModifierGlyph (p.modifierGlyph);
    // `arcValueOpacity` is never read from the widget, so it is the record's default of 1 unless
    // code changes it before building.
    knob->setArcProperties (p.arcBounds, juce::Colour (p.arcValueColour), juce::Colour (p.arcTrackColour),
                            p.arcValueOpacity, p.arcWidth, p.arcDirection);
    knob->setBackgroundImage (p.backgroundImage, p.backgroundRect);
    knob->setLabel (p.labelRect, p.labelJustification, p.labelFont, p.labelColour, p.labelFontSize);
    knob->setLabelText (labelText);
    knob->setWantsKeyboardFocus (true);
    return knob;
}
} // namespace kx
