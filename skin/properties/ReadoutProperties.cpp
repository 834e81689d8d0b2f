/*
 * Reads a readout widget's attributes into a `ReadoutProperties` record and builds a
 * `ZentorReadout` from it. The reader resets the record and returns early without a skin or
 * widget. The record has no loaded flag, and `buildReadout` always builds a readout, even from a
 * reset record. `printableAscii` gives the character set running from space to tilde.
 */
#include "skin/properties/ReadoutProperties.h"

#include "skin/core/SkinAttributes.h"
#include "skin/values/ZentorReadout.h"

namespace kx
{
juce::String ReadoutProperties::printableAscii()
{
    juce::String characters;
    // The loop covers 0x20 to 0x7E inclusive, which is 95 characters.
    for (juce::juce_wchar c = 0x20; c <= 0x7E; ++c)
        characters += c;
    return characters;
}

void readReadoutProperties (const SkinManager* skin, const juce::XmlElement* widget, ReadoutProperties& p)
{
    p = ReadoutProperties();
    if (skin == nullptr || widget == nullptr)
        return;

    const auto& w = *widget;
    // Reads a double attribute as float, with the given fallback when it is absent.
    const auto number = [&w] (const char* attribute, double fallback) { return (float) w.getDoubleAttribute (attribute, fallback); };

    readSkinRectangle (w, "bounds", p.bounds);
    readSkinColour (w, "backgroundColor", p.backgroundColour);
    p.strokeWidth = number ("strokeWidth", 0.0);
    readSkinColour (w, "strokeColor", p.strokeColour);
    // The focus stroke starts as a copy of the normal stroke, so without `strokeColorFocus` both
    // colours are the same.
    p.strokeColourFocus = p.strokeColour;
    readSkinColour (w, "strokeColorFocus", p.strokeColourFocus);
    readSkinRectangle (w, "textRect", p.textRect);
    p.font = readSkinFont (skin, w, "font", p.font);
    p.fontSize = number ("fontSize", 0.0);
    readSkinColour (w, "fontColor", p.fontColour);
    p.justification = parseSkinJustification (w.getStringAttribute ("textJustify"));
    p.minHorzScaling = number ("minHorzScaling", 1.0);
    p.toolTip = w.getStringAttribute ("toolTip");
    p.accessibilityLabel = w.getStringAttribute ("accessibilityLabel");
    p.useAlpha = w.getBoolAttribute ("useAlpha", false);
    p.alpha = number ("alpha", 1.0);
    p.useCharMask = w.getBoolAttribute ("useCharMask", false);
    p.charMaskIndex = w.getIntAttribute ("charMaskIndex", 0);
    p.charMaskAlpha = number ("charMaskAlpha", 1.0);
    // Unlike the other flags, editing defaults to on.
    p.editable = w.getBoolAttribute ("editable", true);

    juce::String length;
    // The presence of the length attribute alone switches restrictions on. `allowedCharacters` is
    // not read from the widget, so it keeps the reset record's value.
    if (readSkinText (w, "input_restrictions_length", length))
    {
        p.inputRestrictionLength = length.getIntValue();
        p.hasInputRestrictions = true;
    }
}

std::unique_ptr<ZentorReadout> buildReadout (const ReadoutProperties& p)
{
    // Builds with an empty text and no image; font, colour, justification and text area come from
    // the record.
    auto readout = std::make_unique<ZentorReadout> (p.bounds.getX(), p.bounds.getY(), p.bounds.getWidth(),
                                                    p.bounds.getHeight(), juce::String(), juce::Image(), &p.font,
                                                    p.fontSize, p.fontColour, p.justification, p.textRect);
    readout->setBackgroundColour (p.backgroundColour);
    // The same colour is passed for both text colours.
    readout->setTextColours (p.fontColour, p.fontColour);
    readout->setStroke (p.strokeWidth, p.strokeColour, p.strokeColourFocus);
    readout->setMinHorizontalScale (p.minHorzScaling);

    if (p.useAlpha)
    {
        readout->setUseDisabledAlpha (true);
        readout->setDisabledAlpha (p.alpha);
    }

    readout->setCharMask (p.useCharMask, p.charMaskIndex, p.charMaskAlpha);
    // The tooltip is set only when non-empty, while the accessibility label below is passed even
    // when empty.
    if (p.toolTip.isNotEmpty())
        readout->setTooltip (p.toolTip);

    readout->setEditOnClick (p.editable);
    if (p.hasInputRestrictions)
        readout->setInputRestrictions (p.inputRestrictionLength, p.allowedCharacters);

    readout->setTooltipText (p.accessibilityLabel);
    return readout;
}
} // namespace kx
