/*
 * Reads a check box's skin attributes into CheckBoxProperties and draws a ToggleButton with its
 * own layout of tick box and caption. The constructor applies bounds, colours and tooltip, and
 * fits the width to the text when the skin gives none. layoutBoxAndText is the single source of
 * box and caption positions, used by both fitting and painting. Painting draws a square tick box
 * itself and hands a round one to the look-and-feel.
 */
#include "skin/buttons/BVSCheckBox.h"

#include "skin/core/SkinAttributes.h"

namespace kx
{
void readCheckBoxProperties (const SkinManager* skin, const juce::XmlElement* widget, CheckBoxProperties& out)
{
    if (skin == nullptr || widget == nullptr)
        return;

    readSkinRectangle (*widget, "bounds", out.bounds);
    out.text = widget->getStringAttribute ("text");
    out.toolTip = widget->getStringAttribute ("toolTip");
    // A missing fontSize gives 0, not the struct's 10.
    out.maxLines = widget->getIntAttribute ("maxLines", 1);
    out.font = readSkinFont (skin, *widget, "font", out.font);
    out.fontSize = widget->getIntAttribute ("fontSize", 0);
    readSkinColour (*widget, "focusedOutlineColor", out.focusedOutlineColor);
    readSkinColour (*widget, "textColor", out.textColor);
    readSkinColour (*widget, "buttonColor", out.buttonColor);
    readSkinColour (*widget, "tickDisabledColor", out.tickDisabledColor);
    // Seeded with the text colour before tickColor is read, so the tick takes the text colour
    // unless the next call replaces it.
    out.tickColor = out.textColor;
    readSkinColour (*widget, "tickColor", out.tickColor);
    out.squareTickBox = widget->getBoolAttribute ("squareTickBox", false);
    out.leftTickBox = widget->getBoolAttribute ("leftTickBox", true);
    juce::String justification;
    // Gives 0 when the attribute is absent or unreadable, replacing the struct's centredLeft.
    out.textJustify = readSkinText (*widget, "textJustify", justification) ? parseSkinJustification (justification) : 0;
}

BVSCheckBox::BVSCheckBox (const juce::String& caption, const CheckBoxProperties& p)
    : juce::ToggleButton (caption), properties (p)
{
    setBounds (p.bounds);
    // A skin width of 0 means the box is sized to its caption, keeping the skin's height.
    if (p.bounds.getWidth() == 0)
        fitToText();

    setColour (juce::ToggleButton::textColourId, juce::Colour (p.textColor));
    setColour (juce::ToggleButton::tickColourId, juce::Colour (p.tickColor));
    setColour (juce::ToggleButton::tickDisabledColourId, juce::Colour (p.tickDisabledColor));
    setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (p.focusedOutlineColor));
    setColour (juce::TextButton::buttonColourId, juce::Colour (p.buttonColor));
    setTooltip (p.toolTip);
}

juce::Font BVSCheckBox::captionFont() const
{
    auto font = properties.font;
    // The height comes from fontSize alone, so any height carried by the skin font is replaced.
    font.setHeight ((float) properties.fontSize);
    return font;
}

int BVSCheckBox::captionWidth() const
{
    const auto caption = getButtonText();
    if (caption.isEmpty())
        return 0;
    // Three trailing spaces pad the measured width. An empty caption gives 0, so fitting leaves
    // only the box.
    return (int) std::ceil (captionFont().getStringWidthFloat (caption + "   "));
}

void BVSCheckBox::layoutBoxAndText (juce::Rectangle<float>& box, juce::Rectangle<int>& caption) const
{
    const auto size = (float) properties.fontSize;
    const auto height = getHeight();
    // Example with fontSize 10: a square box is 10 px with an 8 px gap, so the caption starts at x
    // = 18. A round box is 11 px with a 5 px gap, so the caption starts at x = 16.
    const float boxSize = properties.squareTickBox ? size : 1.1f * size;
    const float gap = properties.squareTickBox ? 8.0f : 5.0f;
    const float leftBoxX = properties.squareTickBox ? 2.0f : 4.0f;
    const auto textWidth = captionWidth();
    const float boxY = ((float) height - boxSize) / 2.0f;

    if (properties.leftTickBox)
    {
        box = { leftBoxX, boxY, boxSize, boxSize };
        // leftBoxX is not added to the caption's x.
        caption = { (int) (boxSize + gap), 0, textWidth, height };
    }
    else
    {
        caption = { 0, 0, textWidth, height };
        // The box sits 2 px from the right edge, and the caption starts at 0.
        box = { (float) getWidth() - boxSize - 2.0f, boxY, boxSize, boxSize };
    }
}

int BVSCheckBox::getFittedWidth() const
{
    juce::Rectangle<float> box;
    juce::Rectangle<int> caption;
    layoutBoxAndText (box, caption);
    // Example: a round box at fontSize 10 is 11 px wide; with a 40 px caption this gives 51.
    return juce::roundToInt (box.getWidth()) + caption.getWidth();
}

void BVSCheckBox::fitToText()
{
    setSize (getFittedWidth(), getHeight());
}

void BVSCheckBox::paintButton (juce::Graphics& g, bool mouseOver, bool buttonDown)
{
    juce::Rectangle<float> box;
    juce::Rectangle<int> caption;
    layoutBoxAndText (box, caption);
    const bool enabled = isEnabled();

    // The outline is drawn when this button or one of its children has focus.
    if (hasKeyboardFocus (true))
    {
        g.setColour (juce::Colour (properties.focusedOutlineColor));
        g.drawRect (getLocalBounds(), 1);
    }

    if (properties.squareTickBox)
    {
        auto fill = juce::Colour (properties.buttonColor);
        if (! enabled)
            fill = fill.withAlpha ((juce::uint8) 0x99);
        // The outline is thinnest when disabled and thickest on hover or press.
        const float outline = ! enabled ? 0.3f : (mouseOver || buttonDown) ? 1.1f : 0.5f;

        // A colour value of 0 is treated as no fill, and likewise as no outline below.
        if (fill.getARGB() != 0)
        {
            g.setColour (fill);
            g.fillRoundedRectangle (box, 2.0f);
        }
        if (properties.textColor != 0)
        {
            g.setColour (juce::Colour (properties.textColor));
            g.drawRoundedRectangle (box, 2.0f, outline);
        }
        if (getToggleState())
        {
            juce::Path tick;
            // The tick is built in a 9×9 unit space, then scaled to the box and moved onto it.
            // Example: a 10 px box scales it by 10/9.
            tick.startNewSubPath (1.5f, 3.0f);
            tick.lineTo (3.0f, 7.0f);
            tick.lineTo (7.0f, 1.0f);
            juce::Path stroked;
            juce::PathStrokeType (2.5f).createStrokedPath (stroked, tick);
            stroked.applyTransform (juce::AffineTransform::scale (box.getWidth() / 9.0f, box.getHeight() / 9.0f)
                                        .translated (box.getX(), box.getY()));
            g.setColour (juce::Colour (enabled ? properties.tickColor : properties.tickDisabledColor));
            g.fillPath (stroked);
        }
    }
    else
    {
        getLookAndFeel().drawTickBox (g, *this, box.getX(), box.getY(), box.getWidth(), box.getHeight(),
                                      getToggleState(), enabled, mouseOver, buttonDown);
    }

    auto textColour = juce::Colour (properties.textColor);
    // disabledTextAlpha is not read from the skin, so it keeps the struct's 0.5 unless set in
    // code.
    if (! enabled)
        textColour = textColour.withMultipliedAlpha (properties.disabledTextAlpha);
    g.setColour (textColour);
    g.setFont (captionFont());
    g.drawFittedText (getButtonText(), caption, juce::Justification (properties.textJustify), properties.maxLines, 1.0f);
}

void BVSCheckBox::applyScale (bool apply)
{
    applyScaleTo (*this, apply);
}

BVSCheckBox* buildCheckBox (const CheckBoxProperties& properties)
{
    // The caller owns the returned pointer.
    auto* box = new BVSCheckBox (properties.text, properties);
    box->setWantsKeyboardFocus (true);
    return box;
}
} // namespace kx
