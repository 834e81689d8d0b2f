/*
 * A skinned drop-down that does not change its shown choice in answer to the user. Pop-up choices,
 * arrow keys and clicks only set pendingIndex or the numeric text and post a control event through
 * postControlEvent. The client confirms with setSelectedId, also reached from setValueFromDevice.
 * That call moves selectedIndex, calls valueChanged when it moved, and refreshes the value label
 * and the accessible title through updateText. In numeric mode the list is bypassed: the value
 * label opens as an inline editor, and its edits are parsed and posted.
 */
#include "skin/lists/BVSPaintedDropDown.h"

#include "engine/PromptService.h"
#include "engine/irformats/TextUtilities.h"

namespace kx
{
BVSPaintedDropDown::BVSPaintedDropDown()
{
    setWantsKeyboardFocus (true);
}

BVSPaintedDropDown::~BVSPaintedDropDown()
{
    // The timer is stopped first so a queued pop-up cannot open while members are being destroyed.
    stopTimer();
    items.clear();
    captionLabel.reset();
    valueLabel.reset();
}

const DropDownItem* BVSPaintedDropDown::getItem (int index) const noexcept
{
    return juce::isPositiveAndBelow (index, (int) items.size()) ? &items[(size_t) index] : nullptr;
}

bool BVSPaintedDropDown::setItems (const juce::StringArray& shortTexts, const juce::StringArray& texts,
                                   const juce::Array<juce::int32>& ids)
{
    // The list is emptied before the count check, so mismatched counts leave no entries; a missing
    // short text reads as an empty string.
    items.clear();
    if (texts.size() != ids.size())
        return false;

    for (int i = 0; i < texts.size(); ++i)
        items.push_back ({ shortTexts[i], texts[i], ids[i] });
    // Selecting entry 0 of an empty list clears the selection and shows empty text.
    setSelectedIndex (0);
    return true;
}

void BVSPaintedDropDown::setNumberedItems (const juce::StringArray& texts)
{
    juce::StringArray shortTexts;
    makeNumberedName (1, texts.size(), {}, "  ", shortTexts);
    juce::Array<juce::int32> ids;
    // Ids equal positions, so setSelectedId (2) picks the third text.
    for (int i = 0; i < texts.size(); ++i)
        ids.add (i);
    setItems (shortTexts, texts, ids);
}

bool BVSPaintedDropDown::addItem (const juce::String& shortText, const juce::String& text, juce::int32 id)
{
    // Entries without a short text do not clash with each other on it.
    for (const auto& item : items)
        if ((shortText.isNotEmpty() && item.shortText == shortText) || item.text == text || item.id == id)
            return false;

    // Adding does not change the selection or the shown text.
    items.push_back ({ shortText, text, id });
    return true;
}

void BVSPaintedDropDown::clear()
{
    items.clear();
}

bool BVSPaintedDropDown::setSelectedIndex (int index)
{
    const auto previous = selectedIndex;
    juce::String display;
    bool found = false;

    // Any index outside the list, including -1, clears the selection and shows empty text.
    if (! juce::isPositiveAndBelow (index, (int) items.size()))
    {
        selectedIndex = -1;
    }
    else
    {
        selectedIndex = index;
        found = true;
        const auto& item = items[(size_t) index];
        // With tooltips, the short text is shown and the full text becomes the tooltip. Otherwise,
        // for short text "02" and text "Hall", the prefix option shows "02: Hall" and without it
        // "Hall".
        if (shortTextWithTooltip)
        {
            setTooltip (item.text);
            display = item.shortText;
        }
        else
        {
            display = prefixShortText ? item.shortText + ": " + item.text : item.text;
        }
    }

    // valueChanged fires only when the index moved, but the text is refreshed every time, which
    // lets enablementChanged redraw the same choice.
    if (selectedIndex != previous)
        valueChanged();
    updateText (display);
    return found;
}

bool BVSPaintedDropDown::setSelectedId (juce::int32 id)
{
    // Numeric mode shows the id as decimal text and stores it as the confirmed number without
    // looking at the list.
    if (numericMode)
    {
        const auto text = juce::String (id);
        updateText (text);
        numericText = text;
        numericValue = id;
        return true;
    }

    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].id == id)
            return setSelectedIndex ((int) i);

    setSelectedIndex (-1);
    return false;
}

void BVSPaintedDropDown::updateText (const juce::String& text)
{
    // With the display turned off, neither the label nor the accessible title changes.
    if (! displayEnabled)
        return;

    const auto shown = (! isEnabled() && disabledText.isNotEmpty()) ? disabledText : text;
    // Text being typed into the open editor is not overwritten.
    if (valueLabel != nullptr && ! valueLabel->juce::Label::isBeingEdited())
        valueLabel->setText (shown, juce::dontSendNotification);

    // The accessibility title is refreshed only when the shown text differs from the last one.
    if (shown != accessibleValueText)
    {
        accessibleValueText = shown;
        updateAccessibilityTitle();
    }
}

juce::int32 BVSPaintedDropDown::getSelectedItemId() const
{
    const auto* item = getItem (selectedIndex);
    return item != nullptr ? item->id : 0;
}

float BVSPaintedDropDown::getPendingValue() const
{
    // Numeric mode reports the number; otherwise it reports the id of the pending entry, or 0 when
    // nothing valid is pending.
    if (numericMode)
        return (float) numericValue;
    const auto* item = getItem (pendingIndex);
    return item != nullptr ? (float) item->id : 0.0f;
}

void BVSPaintedDropDown::setPendingIndex (int index)
{
    // The index is not checked here; getPendingValue and getValue16 yield 0 for one outside the
    // list.
    pendingIndex = index;
    post (ControlEvent::valueChanged);
}

void BVSPaintedDropDown::setNumericText (const juce::String& text, bool shouldPost)
{
    numericText = text;
    // getIntValue reads the leading integer of the text; text without a leading number gives 0.
    numericValue = text.getIntValue();
    if (shouldPost)
        post (ControlEvent::valueChanged);
}

//==============================================================================
void BVSPaintedDropDown::getItemText (juce::String& out)
{
    const auto* item = getItem (selectedIndex);
    out = item != nullptr ? item->text : juce::String();
}

juce::uint16 BVSPaintedDropDown::getValue16()
{
    // The device reads the pending entry, not the confirmed one, truncated to 16 bits.
    const auto* item = getItem (pendingIndex);
    return item != nullptr ? (juce::uint16) item->id : 0;
}

float BVSPaintedDropDown::getFloatValue()
{
    return getPendingValue();
}

void BVSPaintedDropDown::setValueFromDevice (juce::uint16 newValue, juce::uint16, const juce::String&)
{
    setSelectedId (newValue);
}

void BVSPaintedDropDown::labelTextChanged()
{
    if (captionLabel != nullptr)
        captionLabel->setText (labelText, juce::dontSendNotification);
}

//==============================================================================
void BVSPaintedDropDown::openPopup()
{
    // Disabled or non-editable fields ignore the request; in numeric mode the value label's inline
    // editor opens instead of the menu.
    if (! isEnabled() || ! isEditable())
        return;

    if (numericMode)
    {
        if (valueLabel != nullptr)
            valueLabel->showEditor();
        return;
    }
    showPopup();
}

void BVSPaintedDropDown::showPopup()
{
    juce::PopupMenu menu;
    // Menu item ids are index + 1 because JUCE menus reserve id 0; with no selection, the item
    // asked to be visible is 0, which matches no entry.
    for (size_t i = 0; i < items.size(); ++i)
        menu.addItem ((int) i + 1, items[i].text, true, (int) i == selectedIndex);

    auto options = juce::PopupMenu::Options().withItemThatMustBeVisible (selectedIndex + 1);
    if (valueLabel != nullptr)
        options = options.withTargetComponent (valueLabel.get());

    const auto result = PromptService::get().showMenu (menu, options);
    // Only a chosen entry is posted; the selection itself waits for the client.
    if (result > 0)
    {
        pendingIndex = result - 1;
        post (ControlEvent::valueChanged);
    }
}

void BVSPaintedDropDown::selectNext()
{
    // Numeric mode posts a step event. A list wraps, so from the last of 5 entries (index 4), or
    // from -1, the next is 0.
    if (numericMode)
        post (stepEventCode (false));
    else
        setPendingIndex (selectedIndex + 1 < (int) items.size() ? selectedIndex + 1 : 0);
}

void BVSPaintedDropDown::selectPrevious()
{
    // From index 0 or -1, the previous entry is the last one; with no entries this requests -1.
    if (numericMode)
        post (stepEventCode (true));
    else
        setPendingIndex (selectedIndex - 1 >= 0 ? selectedIndex - 1 : (int) items.size() - 1);
}

void BVSPaintedDropDown::timerCallback()
{
    stopTimer();
    openPopup();
}

bool BVSPaintedDropDown::isFrom (const juce::MouseEvent& event, const juce::Component* label) const
{
    // Labels also listen to their nested children, so a press on a child of the label counts as a
    // press on it.
    return label != nullptr && event.eventComponent != nullptr
           && (event.eventComponent == label || label->isParentOf (event.eventComponent));
}

void BVSPaintedDropDown::mouseDown (const juce::MouseEvent& event)
{
    if (! isEnabled())
        return;

    if (event.mods.isRightButtonDown())
    {
        // A right click toggles the modifier only when both flags allow it; otherwise it asks for
        // a context menu.
        post (rightClickTogglesModifier && hasModifier ? ControlEvent::toggleModifier : ControlEvent::contextClick);
        return;
    }

    // The press is handled first; the pop-up opens just after it.
    if (isFrom (event, valueLabel.get()))
        startTimer (1);
    else if (isFrom (event, captionLabel.get()))
        post (event.getNumberOfClicks() > 1 ? ControlEvent::resetToDefault : ControlEvent::selected);
}

void BVSPaintedDropDown::focusGained (FocusChangeType cause)
{
    // Only focus from a mouse click or the Tab key selects the control.
    if (isEnabled() && (cause == focusChangedByMouseClick || cause == focusChangedByTabKey))
        post (ControlEvent::selected);
}

bool BVSPaintedDropDown::keyPressed (const juce::KeyPress& key)
{
    if (! isEnabled())
        return false;

    const auto code = key.getKeyCode();
    if (code == juce::KeyPress::upKey)
    {
        selectPrevious();
        return true;
    }
    if (code == juce::KeyPress::downKey)
    {
        selectNext();
        return true;
    }
    if (isModifierToggleKey (key))
    {
        // The modifier key is consumed only when the control has a modifier; otherwise it passes
        // on to other handlers.
        if (! hasModifier)
            return false;
        post (ControlEvent::toggleModifier);
        return true;
    }
    if (code == juce::KeyPress::returnKey)
        openPopup();
    return false;
}

void BVSPaintedDropDown::labelTextChanged (juce::Label* label)
{
    // Only edits of the value label count; its text is parsed as a number and posted at once.
    if (label == nullptr || label != valueLabel.get())
        return;
    setNumericText (label->getText(), true);
}

void BVSPaintedDropDown::enablementChanged()
{
    // Refresh what is shown from the confirmed choice, not from a request still pending.
    if (disabledText.isNotEmpty())
    {
        if (numericMode)
            setSelectedId (numericValue);
        else
            setSelectedIndex (selectedIndex);
    }
    // Only a disabled shape with an area changes what paint draws, so only then is a repaint
    // needed.
    if (hasArea (fieldDisabledShape))
        repaint();
}

bool BVSPaintedDropDown::hasArea (const ShapeProperties& shape) noexcept
{
    return shape.bounds.getWidth() > 0 && shape.bounds.getHeight() > 0;
}

void BVSPaintedDropDown::paint (juce::Graphics& g)
{
    // The disabled shape is used only when the control is disabled and the shape has an area;
    // otherwise the normal field is painted.
    paintShape (g, (! isEnabled() && hasArea (fieldDisabledShape)) ? fieldDisabledShape : fieldShape);
}

void BVSPaintedDropDown::setFieldShape (const ShapeProperties& shape, bool normal)
{
    (normal ? fieldShape : fieldDisabledShape) = shape;
    repaint();
}

//==============================================================================
std::unique_ptr<BVSLabelComponent> BVSPaintedDropDown::makeLabel (std::unique_ptr<BVSLabelComponent> previous,
                                                                  const LabelProperties& properties)
{
    if (previous != nullptr)
    {
        previous->removeMouseListener (this);
        removeChildComponent (previous.get());
        previous.reset();
    }

    auto label = createLabelComponent (properties);
    // The true flag also delivers presses on the label's children, which isFrom relies on.
    label->addMouseListener (this, true);
    addAndMakeVisible (*label);
    return label;
}

void BVSPaintedDropDown::createCaptionLabel (const LabelProperties& properties)
{
    captionLabel = makeLabel (std::move (captionLabel), properties);
}

void BVSPaintedDropDown::createValueLabel (const LabelProperties& properties)
{
    // The old label stops reporting text edits before it is replaced; the new one reports them to
    // labelTextChanged (juce::Label*).
    if (valueLabel != nullptr)
        valueLabel->removeListener (this);
    valueLabel = makeLabel (std::move (valueLabel), properties);
    valueLabel->addListener (this);

    // Editor colours are copied from the current look-and-feel once, when the label is made.
    auto& lnf = getLookAndFeel();
    valueLabel->setColour (juce::Label::backgroundWhenEditingColourId, lnf.findColour (juce::TextEditor::backgroundColourId));
    valueLabel->setColour (juce::Label::textWhenEditingColourId, lnf.findColour (juce::TextEditor::textColourId));
    valueLabel->setColour (juce::Label::outlineWhenEditingColourId, lnf.findColour (juce::TextEditor::highlightColourId));
}

void BVSPaintedDropDown::setTooltip (const juce::String& text)
{
    // The tooltip is set on the value label as well, so hovering the label shows it too.
    if (valueLabel != nullptr)
        valueLabel->setTooltip (text);
    juce::SettableTooltipClient::setTooltip (text);
}

std::unique_ptr<juce::AccessibilityHandler> BVSPaintedDropDown::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::comboBox);
}

void BVSPaintedDropDown::applyScale (bool apply)
{
    applyScaleTo (*this, apply);
    for (auto* label : { captionLabel.get(), valueLabel.get() })
        if (label != nullptr)
            label->setScale (scale, apply);
}
} // namespace kx
