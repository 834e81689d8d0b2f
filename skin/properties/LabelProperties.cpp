/*
 * Reads label widgets into a `LabelProperties` record and puts that record onto a
 * `BVSLabelComponent`. The reader resets the record, then fills position, text, font, colours,
 * group lines, per-state colours, backgrounds and drop shadow. It sets `valid` only as its last
 * step. `applyLabelProperties` does nothing for a record that is not valid. It also gives a zero
 * width or height the label's natural size. `buildLabelFromSkin` chains read, create and apply, so
 * a missing skin still yields a label, just with its default state.
 */
#include "skin/properties/LabelProperties.h"

#include "skin/shapes/BVSLabelComponent.h"
#include "skin/core/SkinAttributes.h"
#include "skin/core/SkinManager.h"

#include <cmath>

namespace kx
{
namespace
{
// Words take priority and are matched case-insensitively; any other text is parsed as a number, so
// "1" gives 1 and a missing attribute gives 0.
int readGroupLinesStyle (const juce::XmlElement& widget)
{
    const auto style = widget.getStringAttribute ("groupLinesStyle");
    if (style.equalsIgnoreCase ("none"))
        return 2;
    if (style.equalsIgnoreCase ("up"))
        return 1;
    if (style.equalsIgnoreCase ("down"))
        return 0;
    return widget.getIntAttribute ("groupLinesStyle", 0);
}

// Any one of these attributes switches the per-state colours on. The normal colours are read first
// and copied into the other states, so the selected and mouse-over attributes read afterwards can
// override those copies.
void readStateColours (const juce::XmlElement& widget, LabelProperties& p)
{
    juce::uint32 colour = 0;
    const auto read = [&] (const char* attribute)
    {
        const bool present = readSkinColour (widget, attribute, colour);
        p.useStateColours = p.useStateColours || present;
        return present;
    };

    if (read ("normalTextColor"))
        p.normalTextColour = p.fontColour = p.selectedTextColour = p.mouseOverTextColour = colour;
    if (read ("selectedTextColor"))
        p.selectedTextColour = colour;
    if (read ("mouseOverTextColor"))
        p.mouseOverTextColour = colour;
    if (read ("normalBgColor"))
        p.normalBgColour = p.selectedBgColour = p.mouseOverBgColour = colour;
    if (read ("selectedBgColor"))
        p.selectedBgColour = colour;
    if (read ("mouseOverBgColor"))
        p.mouseOverBgColour = colour;
}

// A drawable and an image may both be set; they share one placement rectangle.
void readBackground (const SkinManager& skin, const juce::XmlElement& widget, LabelProperties& p)
{
    juce::String name;
    if (readSkinText (widget, "backgroundSvg", name))
        p.backgroundSvg = skin.getDrawable (name);
    readSkinRectangle (widget, "backgroundSvgPlacement", p.backgroundPlacement);

    if (readSkinText (widget, "backgroundImage", name))
        p.backgroundImage = findSkinImage (name);
    // Read second, so it wins over the drawable's placement.
    readSkinRectangle (widget, "backgroundImagePlacement", p.backgroundPlacement);
}

// The image's size wins when there is an image. Otherwise the text width is rounded up and the
// font height rounded, each plus 4 pixels. For example, a text width of 37.2 and a height of 14
// give 42x18; empty text gives width 4.
juce::Rectangle<int> naturalSize (const LabelProperties& p)
{
    if (p.backgroundImage.isValid())
        return p.backgroundImage.getBounds();

    const auto textWidth = p.text.isEmpty() ? 0 : (int) std::ceil (p.font.getStringWidthFloat (p.text));
    return { textWidth + 4, juce::roundToInt (p.font.getHeight()) + 4 };
}
} // namespace

void readLabelProperties (const SkinManager* skin, const juce::XmlElement* widget, LabelProperties& p)
{
    p = LabelProperties();
    if (skin == nullptr || widget == nullptr)
        return;

    const auto& w = *widget;
    const auto bounds = readSkinBoundsWithFallback (w);
    p.x = bounds.getX();
    p.y = bounds.getY();
    p.width = bounds.getWidth();
    p.height = bounds.getHeight();

    p.text = w.getStringAttribute ("text");
    p.tooltip = w.getStringAttribute ("tooltip");
    p.accessibilityLabel = w.getStringAttribute ("accessibilityLabel");

    p.font = readSkinFont (skin, w, "font", p.font);
    juce::String text;
    // Applied after the font is read, so `fontSize` overrides the skin font's own height; without
    // it the font keeps its height and `fontSize` stays 0.
    if (readSkinText (w, "fontSize", text))
    {
        p.fontSize = text.getFloatValue();
        p.font.setHeight (p.fontSize);
    }

    // Copies the font colour into all three text states; `readStateColours` later may override
    // these.
    if (readSkinColour (w, "fontColor", p.fontColour))
        p.normalTextColour = p.selectedTextColour = p.mouseOverTextColour = p.fontColour;

    p.justification = parseSkinJustification (w.getStringAttribute ("textJustify"));
    p.minHorzScale = w.getDoubleAttribute ("minHorzScale", 0.7);

    // Width and style are read only when a group lines colour exists; without it, they keep their
    // defaults and no lines are drawn.
    if (readSkinColour (w, "groupLinesColor", p.groupLinesColour))
    {
        p.hasGroupLines = true;
        p.groupLinesWidth = (float) w.getDoubleAttribute ("groupLinesWidth", 0.0);
        p.groupLinesStyle = readGroupLinesStyle (w);
    }

    p.maxLineCount = w.getIntAttribute ("maxLineCount", -1);
    p.borderSize = w.getIntAttribute ("borderSize", -1);

    p.hasBackgroundColour = readSkinColour (w, "backgroundColor", p.backgroundColour);
    readStateColours (w, p);

    p.hasBgField = readSkinRectangle (w, "bgField", p.bgField);
    p.bgFieldRadius = (float) w.getDoubleAttribute ("bgFieldRadius", 0.0);

    p.useAlpha = w.getBoolAttribute ("useAlpha", false);
    p.alpha = (float) w.getDoubleAttribute ("alpha", 1.0);
    p.useCharMask = w.getBoolAttribute ("useCharMask", false);
    p.charMaskIndex = w.getIntAttribute ("charMaskIndex", 0);
    p.charMaskAlpha = (float) w.getDoubleAttribute ("charMaskAlpha", 1.0);
    p.emptyText = w.getStringAttribute ("emptyText");
    p.emptyTextAlpha = (float) w.getDoubleAttribute ("emptyTextAlpha", 1.0);

    readBackground (*skin, w, p);

    p.useDropshadow = w.getBoolAttribute ("useDropshadow", false);
    p.dropshadowRadius = w.getIntAttribute ("dropshadowRadius", 0);
    readSkinColour (w, "dropshadowColor", p.dropshadowColour);
    // Only the top-left of the rectangle is used, as an x/y shadow offset; the width and height
    // are ignored.
    juce::Rectangle<int> offset;
    if (readSkinRectangle (w, "dropshadowOffset", offset))
        p.dropshadowOffset = offset.getPosition();

    // Set last, so the early return above leaves the record invalid and `applyLabelProperties`
    // will skip it.
    p.valid = true;
}

void applyLabelProperties (BVSLabelComponent& label, const LabelProperties& p)
{
    if (! p.valid)
        return;

    const auto natural = naturalSize (p);
    // Each axis falls back on its own: width 0 with height 20 takes the natural width but keeps
    // 20.
    label.setBounds (p.x, p.y, p.width != 0 ? p.width : natural.getWidth(),
                     p.height != 0 ? p.height : natural.getHeight());

    label.setName (p.text);
    label.setText (p.text, juce::dontSendNotification);
    if (label.getFont() != p.font)
        label.setFont (p.font);

    label.setJustificationType (juce::Justification (p.justification));
    label.setColour (juce::Label::textColourId, juce::Colour (p.fontColour));
    label.setMinimumHorizontalScale ((float) p.minHorzScale);
    label.setMaxLineCount (p.maxLineCount);

    // The border is changed only for a `borderSize` of 0 or more; -1 leaves the label's current
    // border.
    if (p.borderSize >= 0)
        label.setBorderSize (juce::BorderSize<int> (p.borderSize));

    // If both are present, both setters are called with the same placement.
    if (p.backgroundImage.isValid())
        label.setBackgroundImage (p.backgroundImage, p.backgroundPlacement);
    if (p.backgroundSvg != nullptr)
        label.setBackgroundDrawable (p.backgroundSvg, p.backgroundPlacement);
    if (p.hasBackgroundColour)
        label.setColour (juce::Label::backgroundColourId, juce::Colour (p.backgroundColour));

    if (p.hasGroupLines)
        label.setGroupLines (true, p.groupLinesStyle, juce::Colour (p.groupLinesColour), p.groupLinesWidth);

    if (p.useAlpha)
    {
        label.setUseAlpha (true);
        label.setDisabledAlpha (p.alpha);
    }

    if (p.useStateColours)
        label.setStateColours (p.normalTextColour, p.normalBgColour, p.selectedTextColour,
                               p.selectedBgColour, p.mouseOverTextColour, p.mouseOverBgColour);

    if (p.hasBgField)
        label.setBgField (p.bgField, p.bgFieldRadius);

    // A record without a shadow removes any existing one, so reapplying a record to a label clears
    // a shadow set before.
    if (p.useDropshadow)
        label.setDropShadow (juce::Colour (p.dropshadowColour), p.dropshadowRadius, p.dropshadowOffset);
    else
        label.removeDropShadow();

    // Char mask and empty text are always set, even when unused, so that values from an earlier
    // record are replaced.
    label.setCharMask (p.useCharMask, p.charMaskIndex, p.charMaskAlpha);
    label.setEmptyText (p.emptyText, p.emptyTextAlpha);

    // The tooltip gets `tooltip`, while `setTooltipText` gets the accessibility label; both are
    // set even when empty.
    label.setTooltip (p.tooltip);
    label.setTooltipText (p.accessibilityLabel);
}

std::unique_ptr<BVSLabelComponent> createLabelComponent (const LabelProperties& properties)
{
    // Always returns a label; an invalid record leaves it in the component's default state.
    auto label = std::make_unique<BVSLabelComponent>();
    applyLabelProperties (*label, properties);
    return label;
}

std::unique_ptr<BVSLabelComponent> buildLabelFromSkin (const SkinManager* skin, const juce::XmlElement& widget)
{
    LabelProperties properties;
    readLabelProperties (skin, &widget, properties);
    return createLabelComponent (properties);
}
} // namespace kx
