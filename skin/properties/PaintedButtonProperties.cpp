/*
 * Reads a painted-button widget's attributes into a `PaintedButtonProperties` record, and builds a
 * `BVSPaintedButton` from a loaded record. Border, first fill, second fill and label colours go
 * through one helper. For each group, the normal colour is copied to the over and down states
 * before those are read. Gradient flags cascade in the same way. `loaded` is set only when reading
 * finishes, and the builder returns null for any record without it.
 */
#include "skin/properties/PaintedButtonProperties.h"

#include "skin/buttons/BVSPaintedButton.h"
#include "skin/core/SkinAttributes.h"
#include "skin/core/SkinManager.h"

namespace kx
{
namespace
{
/** A normal colour sets all three states; an over colour also switches the over colours on. */
void readStateColours (const juce::XmlElement& w, const char* normal, const char* over, const char* down,
                       juce::uint32& normalColour, juce::uint32& overColour, juce::uint32& downColour,
                       bool& hasOverColours)
{
    // Normal is read first so that over and down attributes, read after it, can replace the
    // copies. `hasOverColours` is shared by every group, so an over colour in any group sets it.
    if (readSkinColour (w, normal, normalColour))
        overColour = downColour = normalColour;
    if (readSkinColour (w, over, overColour))
        hasOverColours = true;
    readSkinColour (w, down, downColour);
}

float readNumber (const juce::XmlElement& w, const char* attribute, double fallback)
{
    return (float) w.getDoubleAttribute (attribute, fallback);
}
} // namespace

void readPaintedButtonProperties (const SkinManager* skin, const juce::XmlElement* widget, PaintedButtonProperties& p)
{
    p = PaintedButtonProperties();
    // These hold even when the early return below leaves everything else at its reset value.
    // `opacityOver` stays 0 there.
    p.opacityNormal = p.opacityDown = 1.0f;
    p.alphaEnabled = p.alphaDisabled = 1.0f;
    if (skin == nullptr || widget == nullptr)
        return;

    const auto& w = *widget;
    juce::String text;

    p.bounds = readSkinBoundsWithFallback (w);
    p.toggleMode = w.getBoolAttribute ("toggleMode", false);
    p.toolTip = w.getStringAttribute ("toolTip");
    p.accessibilityLabel = w.getStringAttribute ("accessibilityLabel");

    // `buttonCornerSize` is read only when `radius` is absent, because the `||` stops at the first
    // attribute found.
    if (readSkinText (w, "radius", text) || readSkinText (w, "buttonCornerSize", text))
        p.cornerSize = text.getFloatValue();
    p.borderThickness = readNumber (w, "borderThickness", 0.0);

    readStateColours (w, "borderNormalColor", "borderOverColor", "borderDownColor", p.borderNormalColour,
                      p.borderOverColour, p.borderDownColour, p.hasOverColours);

    // `readSkinText` only checks that the attribute exists; the value comes from
    // `getBoolAttribute`. Normal is copied to all three states before down and over may override
    // it, so the order of these three reads matters.
    if (readSkinText (w, "fillNormalGradient", text))
        p.fillNormalGradient = p.fillOverGradient = p.fillDownGradient = w.getBoolAttribute ("fillNormalGradient");
    if (readSkinText (w, "fillDownGradient", text))
        p.fillDownGradient = w.getBoolAttribute ("fillDownGradient");
    if (readSkinText (w, "fillOverGradient", text))
        p.fillOverGradient = w.getBoolAttribute ("fillOverGradient");

    readStateColours (w, "fillNormalColor1", "fillOverColor1", "fillDownColor1", p.fillNormalColour1,
                      p.fillOverColour1, p.fillDownColour1, p.hasOverColours);
    readStateColours (w, "fillNormalColor2", "fillOverColor2", "fillDownColor2", p.fillNormalColour2,
                      p.fillOverColour2, p.fillDownColour2, p.hasOverColours);
    readStateColours (w, "labelNormalColor", "labelOverColor", "labelDownColor", p.labelNormalColour,
                      p.labelOverColour, p.labelDownColour, p.hasOverColours);

    p.labelText = w.getStringAttribute ("labelText");
    p.labelFont = readSkinFont (skin, w, "labelFont", p.labelFont);
    // Without `labelJustify` the justification keeps the record's default, centred.
    if (readSkinText (w, "labelJustify", text))
        p.labelJustify = parseSkinJustification (text);
    p.labelFontSize = readNumber (w, "labelFontSize", 0.0);
    readSkinRectangle (w, "labelBounds", p.labelBounds);
    if (readSkinText (w, "labelLineCount", text))
        p.labelLineCount = text.getIntValue();

    // These pointers refer to the skin's drawables and are not owned by the record.
    p.imageNormal = readSkinDrawable (*skin, w, "imageNormal");
    p.imageOver = readSkinDrawable (*skin, w, "imageOver");
    p.imageDown = readSkinDrawable (*skin, w, "imageDown");
    readSkinRectangle (w, "imageBounds", p.imageBounds);

    p.useOpacity = w.getBoolAttribute ("useOpacity", false);
    // Once the widget is read, an absent `opacityOver` becomes 1.0, not the 0 of the reset record.
    p.opacityNormal = readNumber (w, "opacityNormal", 1.0);
    p.opacityDown = readNumber (w, "opacityDown", 1.0);
    p.opacityOver = readNumber (w, "opacityOver", 1.0);
    p.useAlpha = w.getBoolAttribute ("useAlpha", false);
    // Here the fallback is 0.0, so a widget without these attributes ends with both alphas at 0,
    // replacing the 1 set during the reset.
    p.alphaEnabled = readNumber (w, "alphaEnabled", 0.0);
    p.alphaDisabled = readNumber (w, "alphaDisabled", 0.0);
    p.useFocusRect = w.getBoolAttribute ("useFocusRect", false);
    p.mouseOverChangesLabelOnly = w.getBoolAttribute ("mouseOverChangesLabelOnly", false);
    p.loaded = true;
}

std::unique_ptr<BVSPaintedButton> buildPaintedButton (const PaintedButtonProperties& p)
{
    if (! p.loaded)
        return nullptr;

    // The bounds go to the constructor; the full record is then passed to `setProperties`.
    auto button = std::make_unique<BVSPaintedButton> (p.bounds.getX(), p.bounds.getY(), p.bounds.getWidth(),
                                                      p.bounds.getHeight());
    button->setProperties (p);
    // Called after `setProperties`, so it runs with the label text and accessibility label just
    // set.
    button->updateAccessibilityTitle();
    return button;
}
} // namespace kx
