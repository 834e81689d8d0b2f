/*
 * A text readout that paints labelText itself and uses a hidden juce::Label only as its editor. A
 * click opens the editor; editorShown styles it and records the start text; a commit arrives in
 * labelTextChanged, which checks and clamps the text, stores it as enteredText, shows it and posts
 * valueTyped. editorHidden reports Escape, forwards unchanged commits and does nothing when
 * hideEditor is discarding. While the editor is open, setValueText ignores incoming values so they
 * cannot overwrite typing.
 */
#include "skin/values/ZentorReadout.h"

#include "engine/irformats/TextUtilities.h"
#include "skin/core/ControlHelpers.h"

#include <cstdio>

namespace kx
{
namespace
{
/** A number in general form with up to six significant digits: 100 prints as "100", 2.5 as "2.5". */
juce::String printGeneral (float value)
{
    // Large or tiny values switch to exponent form: 1234567 prints as "1.23457e+06".
    char buffer[32];
    std::snprintf (buffer, sizeof (buffer), "%g", (double) value);
    return buffer;
}

float clampTo (float value, float minimum, float maximum)
{
    return value < minimum ? minimum : juce::jmin (value, maximum);
}

} // namespace

// The hover colour starts as the text colour until setTextColours gives another.
ZentorReadout::ZentorReadout (int x, int y, int width, int height, const juce::String& componentName,
                              const juce::Image& image, const juce::Font* textFont, float fontSize,
                              juce::uint32 colour, int textJustification, juce::Rectangle<int> textArea)
    : textColour (colour), hoverTextColour (colour), justification (textJustification)
{
    setName (componentName);

    if (textFont != nullptr)
        font = *textFont;
    // The height is set even when no font is given, on the default font.
    font.setHeight (fontSize);

    if (image.isValid())
    {
        backgroundImage = image;
        backgroundImageBounds = image.getBounds();
        // Without a valid image a width or height of 0 stays 0.
        if (width == 0)
            width = image.getWidth();
        if (height == 0)
            height = image.getHeight();
    }

    textRect = textArea;
    if (textRect.getWidth() == 0)
        textRect.setWidth (width);
    if (textRect.getHeight() == 0)
        textRect.setHeight (height);

    // The editor label covers the whole readout and is added hidden; it is shown only while
    // editing.
    editorLabel = std::make_unique<juce::Label>();
    editorBounds = { 0, 0, width, height };
    editorLabel->setBounds (editorBounds);
    editorLabel->addListener (this);
    editorLabel->setFont (font);
    addChildComponent (*editorLabel);

    setSize (width, height);
    setTopLeftPosition (x, y);
}

ZentorReadout::~ZentorReadout()
{
    // Closing here discards any typing, so destruction posts no commit or cancel event.
    hideEditor();
    editorLabel->removeListener (this);
}

void ZentorReadout::setValueText (const juce::String& text)
{
    if (isEditorOpen())
        return;

    auto shown = text;
    // A word without a digit ("MUTE") may stand alone, without the unit.
    const bool word = unitOnNumbersOnly && text.retainCharacters ("0123456789").isEmpty();
    if (shown.isNotEmpty() && unitName.isNotEmpty() && ! word)
    {
        // For unit id 14 the unit word is taken out of the text instead of appended.
        if (unitId == 14)
            shown = shown.replace (unitName, {}).trim();
        else if (! shown.endsWith (unitName))
            shown << " " << unitName;
    }

    // An unchanged text skips the accessibility update and the repaint.
    if (shown == labelText)
        return;

    labelText = shown;
    updateAccessibilityTitle();
    // This no-argument overload is the parameter's hook, which repaints; the label listener
    // overload takes a label.
    labelTextChanged();
}

void ZentorReadout::setUnitsFromName (const juce::String& name)
{
    const auto id = findUnitIdByName (name);
    if (id < 0)
    {
        unitName = name;
        return;
    }

    unitName = {};
    setUnitsById (id);
}

void ZentorReadout::setInputRestrictions (int maximumLength, const juce::String& allowed)
{
    maxInputLength = maximumLength;
    allowedCharacters = allowed;
    // An editor already open takes the new limits now; later editors get them in editorShown.
    if (auto* editor = editorLabel->getCurrentTextEditor())
        editor->setInputRestrictions (maxInputLength, allowedCharacters);
}

void ZentorReadout::setInputRange (bool clamp, float minimum, float maximum)
{
    // Sign and decimal point are always allowed again here, whatever they were before.
    checkInput = allowDecimal = allowSign = true;
    clampInput = clamp;
    inputMin = minimum;
    inputMax = maximum;
}

void ZentorReadout::showEditor()
{
    if (editorLabel == nullptr || editorLabel->isVisible())
        return;

    auto text = labelText.trimEnd();
    if (numericMode)
    {
        // In numeric mode the editor opens on the bare number: "-3.50 dB" opens as "-3.50"; a text
        // with none of these characters, such as "MUTE", opens unchanged.
        const auto digits = text.retainCharacters ("0123456789.-");
        if (digits.isNotEmpty())
            text = digits;
    }

    editorLabel->setText (text, juce::dontSendNotification);
    // The label must be visible before its editor is opened, or the editor would not show.
    editorLabel->setVisible (true);
    editorLabel->showEditor();
}

void ZentorReadout::hideEditor()
{
    if (isEditorOpen())
    {
        // Closing from here discards: the close must not count as a commit of the unchanged text.
        const juce::ScopedValueSetter<bool> discarding (discardingEdit, true);
        // true discards the typed text; the resulting editorHidden sees discardingEdit and returns
        // early.
        editorLabel->hideEditor (true);
    }

    // Runs even with no editor open, so the label, and with autoHide the readout, always end
    // hidden.
    editorLabel->setVisible (false);
    if (autoHide)
        setVisible (false);
    repaint();
}

bool ZentorReadout::isEditorOpen() const
{
    // Open means the label holds a live text editor, not merely that it is visible.
    return editorLabel != nullptr && editorLabel->getCurrentTextEditor() != nullptr;
}

float ZentorReadout::getTextAsFloat() const
{
    // Reads the shown text, unit included: "-3.50 dB" gives -3.5; getFloatValue reads the last
    // entered text instead.
    return labelText.trimEnd().getFloatValue();
}

float ZentorReadout::getFloatValue()
{
    return enteredText.trimEnd().getFloatValue();
}

void ZentorReadout::setBackgroundColour (juce::uint32 argb)
{
    storeAndRepaint (*this, backgroundColour, argb);
}

void ZentorReadout::setMinHorizontalScale (float scale)
{
    storeAndRepaint (*this, minHorizontalScale, scale);
}

void ZentorReadout::setUseDisabledAlpha (bool use)
{
    storeAndRepaint (*this, useDisabledAlpha, use);
}

void ZentorReadout::setDisabledAlpha (float alpha)
{
    storeAndRepaint (*this, disabledAlpha, alpha);
}

void ZentorReadout::setTextColours (juce::uint32 normal, juce::uint32 hoverColour)
{
    textColour = normal;
    hoverTextColour = hoverColour;
    repaint();
}

void ZentorReadout::setStroke (float width, juce::uint32 colour, juce::uint32 hoverColour)
{
    strokeWidth = width;
    strokeColour = colour;
    hoverStrokeColour = hoverColour;
    repaint();
}

void ZentorReadout::setCharMask (bool use, int index, float alpha) noexcept
{
    useCharMask = use;
    charMaskIndex = index;
    // No repaint here; the mask shows on the next paint.
    charMaskAlpha = alpha;
}

void ZentorReadout::mouseEnter (const juce::MouseEvent&)
{
    storeAndRepaint (*this, hover, true);
}

void ZentorReadout::mouseExit (const juce::MouseEvent&)
{
    storeAndRepaint (*this, hover, false);
}

void ZentorReadout::mouseDown (const juce::MouseEvent& e)
{
    // Only a press on the readout itself counts, not one on its editor, and only while enabled,
    // editable and set to edit on click.
    if (e.eventComponent != this || ! isEnabled() || ! editOnClick || ! editable)
        return;

    showEditor();
    postControlEvent (ControlEvent::selected, false, 0);
}

void ZentorReadout::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    auto* editor = editorLabel->getCurrentTextEditor();
    // The wheel steps the number only while the editor is open.
    if (wheelEditing && wheelEnabled && e.eventComponent == this && editOnClick && editor != nullptr)
    {
        const auto text = editor->getText();
        // With input checks off a sign is always accepted.
        if (isNumericText (text, checkInput ? allowSign : true, allowDecimal))
        {
            // Each wheel event steps by exactly 1, whatever its delta; wheelReversed swaps the
            // direction.
            const bool up = (wheel.deltaY > 0.0f) != wheelReversed;
            auto number = text.getFloatValue() + (up ? 1.0f : -1.0f);
            if (checkInput && clampInput)
                number = clampTo (number, inputMin, inputMax);
            // This only changes the editor's text; the value is committed when the editor closes.
            editor->setText (printGeneral (number), true);
        }
    }

    // The event always goes on to the default handling as well.
    juce::Component::mouseWheelMove (e, wheel);
}

void ZentorReadout::editorShown (juce::Label*, juce::TextEditor& editor)
{
    // A white box with black text and no border or focus outline over the readout.
    editor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0x00000000));
    editor.setColour (juce::TextEditor::textColourId, juce::Colour (0xFF000000));
    editor.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xFFFFFFFF));
    editor.setBorder (juce::BorderSize<int> (0));
    // The restrictions are set on each newly shown editor.
    editor.setInputRestrictions (maxInputLength, allowedCharacters);
    editor.addListener (this);
    // Kept to recognise a commit of unchanged text in editorHidden.
    editStartText = editor.getText();
    escapePressed = false;
}

void ZentorReadout::editorHidden (juce::Label*, juce::TextEditor& editor)
{
    // The text is read before the listener is removed and the label hidden.
    const auto text = editor.getText();
    editor.removeListener (this);
    editorLabel->setVisible (false);
    if (autoHide)
        setVisible (false);

    if (discardingEdit)
        return;

    if (escapePressed)
        postControlEvent (ControlEvent::editingCancelled, false, 0);
    else if (text == editStartText)
        labelTextChanged (editorLabel.get()); // an unchanged edit still commits
}

void ZentorReadout::labelTextChanged (juce::Label* label)
{
    // Without a label nothing is committed.
    if (label == nullptr)
        return;

    auto text = label->getText();
    if (checkInput)
    {
        // Non-numeric input is dropped: no event, and the readout keeps its old text.
        if (! isNumericText (text, allowSign, allowDecimal))
            return;
        if (clampInput)
            text = printGeneral (clampTo (text.getFloatValue(), inputMin, inputMax));
    }

    enteredText = text;
    setValueText (text);
    // Posted after the text is stored, so a handler reading getValueText gets the new value.
    postControlEvent (ControlEvent::valueTyped, false, 0);
}

void ZentorReadout::updateAccessibilityTitle()
{
    // Line breaks become spaces so the title stays on one line.
    const auto value = labelText.trim().replaceCharacters ("\r\n", "  ");
    // For example "Gain: -3.50 dB, Modifier Enabled", or only the value without a tooltip.
    auto title = tooltipText.isNotEmpty() ? tooltipText + ": " + value : value;
    if (hasModifier)
        title << ", " << (modifierOn ? "Modifier Enabled" : "Modifier Disabled");
    setTitle (title);
}

void ZentorReadout::applyScale (bool apply)
{
    // The bounds are captured even when the scale is not applied.
    captureBounds (getBounds());
    if (! apply)
        return;

    setTransform (juce::AffineTransform::scale ((float) scale));
    // Scaled from the stored editorBounds each time, so repeated calls do not compound.
    editorLabel->setBounds (editorBounds.toDouble().transformedBy (juce::AffineTransform::scale (scale))
                                .toNearestInt());
}

std::unique_ptr<juce::AccessibilityHandler> ZentorReadout::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::editableText);
}

void ZentorReadout::paint (juce::Graphics& g)
{
    const bool enabled = isEnabled();
    auto text = labelText;
    float alpha = 1.0f;
    if (! enabled)
    {
        // When disabled, disabledText replaces the value if set, and the disabled alpha dims it if
        // enabled.
        if (disabledText.isNotEmpty())
            text = disabledText;
        if (useDisabledAlpha)
            alpha = disabledAlpha;
    }

    const auto area = getLocalBounds().toFloat();
    // A fully transparent background colour skips the fill.
    if (juce::Colour (backgroundColour).getAlpha() != 0)
    {
        g.setColour (juce::Colour (backgroundColour));
        g.fillRoundedRectangle (area, 1.0f);
    }

    if (backgroundImage.isValid())
        g.drawImage (backgroundImage, area, juce::RectanglePlacement::stretchToFit);

    // Hover colours apply only while enabled.
    const bool hovered = hover && enabled;
    if (strokeWidth != 0.0f)
    {
        g.setColour (juce::Colour (hovered ? hoverStrokeColour : strokeColour));
        g.drawRoundedRectangle (area, 1.0f, strokeWidth);
    }

    g.setFont (font);
    const auto colour = hovered ? hoverTextColour : textColour;
    if (! useCharMask)
    {
        g.setColour (withOpacityByte (juce::Colour (colour), alpha));
        // One line, squeezed down to minHorizontalScale before it is cut.
        g.drawFittedText (text, textRect, juce::Justification (justification), 1, minHorizontalScale);
    }
    else
    {
        const auto r = textRect.toFloat();
        // The first charMaskIndex characters draw at the text alpha and the rest at charMaskAlpha:
        // "12.50" with index 2 draws "12" normally and ".50" masked; an index below 1 masks all.
        const auto head = charMaskIndex < 1 ? juce::String() : text.substring (0, charMaskIndex);
        const auto tail = text.substring (head.length());
        g.setColour (withOpacityByte (juce::Colour (colour), alpha));
        g.drawText (head, r, juce::Justification (justification), false);
        const auto headWidth = textWidth (font, head);
        g.setColour (withOpacityByte (juce::Colour (colour), charMaskAlpha));
        // The tail starts where the head's measured width ends.
        g.drawText (tail, r.translated (headWidth, 0.0f), juce::Justification (justification), false);
    }

    // The overlay is drawn last, over the text.
    if (overlayImage.isValid())
        g.drawImage (overlayImage, overlayBounds.toFloat());
}
} // namespace kx
