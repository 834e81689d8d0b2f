/*
 * Draws one list cell from its item record and its state flags (current, selected, hot,
 * highlighted). It turns mouse, key and drop input into cell events for its parent list, and
 * renames the item in place through a hidden label. Each event is stored under eventLock as a
 * single code and value and then announced through the change broadcaster, so a listener calls
 * getLastCellEvent and sees only the latest one. Drags start and continue through the parent
 * BvsScrollableListCtrl, found by walking up the component parents; without that parent most drag
 * handling does nothing.
 */
#include "skin/lists/ScrollableListCell.h"

#include "engine/PromptService.h"
#include "skin/core/ControlHelpers.h"
#include "skin/lists/BvsScrollableListCtrl.h"

namespace kx
{
namespace
{
/** The area shrunk by one pixel on each side, never negative. */
juce::Rectangle<float> boxArea (juce::Rectangle<int> area)
{
    // For example, (10, 5, 40, 20) gives (11, 6, 38, 18), and a width of 1 gives 0 rather than -1.
    return { (float) area.getX() + 1.0f, (float) area.getY() + 1.0f, (float) juce::jmax (0, area.getWidth() - 2),
             (float) juce::jmax (0, area.getHeight() - 2) };
}
} // namespace

ScrollableListCell::ScrollableListCell (int rowIndex, int columnIndex)
    : row (rowIndex), column (columnIndex)
{
    // Focus is needed for Return to activate the cell and for mouseUp, which only posts releases
    // while the cell has focus.
    setWantsKeyboardFocus (true);
    // The name label is the rename editor: hidden until editing starts, with the cell listening
    // for its text change.
    nameLabel.setVisible (false);
    nameLabel.addListener (this);
    nameLabel.setColour (juce::Label::backgroundColourId, juce::Colours::white);
    addChildComponent (nameLabel);
}

ScrollableListCell::~ScrollableListCell()
{
    nameLabel.removeListener (this);
}

void ScrollableListCell::setItem (const ListItemRecord* record)
{
    item = record != nullptr ? *record : ListItemRecord();
    repaint();
}

void ScrollableListCell::getGridPosition (int& rowOut, int& columnOut) const noexcept
{
    rowOut = row;
    columnOut = column;
}

bool ScrollableListCell::hitTestIcon (int x, int y) const noexcept
{
    return item.icon != nullptr && iconArea.contains (x, y);
}

void ScrollableListCell::setAreas (juce::Rectangle<int> icon, juce::Rectangle<int> number, juce::Rectangle<int> name)
{
    iconArea = icon;
    numberArea = number;
    nameArea = name;
    repaint();
}

void ScrollableListCell::setCurrent (bool value) { storeAndRepaint (*this, current, value); }
void ScrollableListCell::setSelected (bool value) { storeAndRepaint (*this, selected, value); }
void ScrollableListCell::setHot (bool value) { storeAndRepaint (*this, hot, value); }
void ScrollableListCell::setHighlighted (bool value) { storeAndRepaint (*this, highlighted, value); }
void ScrollableListCell::setUnderlineCurrent (bool value) { storeAndRepaint (*this, underlineCurrent, value); }

void ScrollableListCell::setRenameLimits (int maxLength, const juce::String& allowedCharacters)
{
    nameLabel.maxLength = maxLength;
    nameLabel.allowedCharacters = allowedCharacters;
}

void ScrollableListCell::setColours (juce::Colour hover, juce::Colour selectedBackground, juce::Colour selectedHot)
{
    hoverColour = hover;
    selectedColour = selectedBackground;
    selectedHotColour = selectedHot;
    repaint();
}

void ScrollableListCell::setNumberFont (const juce::Font* font, float height, juce::Colour colour, juce::Colour selectedText)
{
    text.setNumberFont (font, height, colour, selectedText);
    repaint();
}

void ScrollableListCell::setNameFonts (const juce::Font* normal, const juce::Font* bold, const juce::Font* italic,
                                       const juce::Font* boldItalic, float height, juce::Colour colour,
                                       juce::Colour selectedText, juce::Colour hotText)
{
    text.setNameFonts (normal, bold, italic, boldItalic, height, colour, selectedText);
    nameHotColour = colourOr (hotText, colour);
    // Keeps the rename editor in the normal face at the new height and colour.
    updateEditorFont();
    repaint();
}

void ScrollableListCell::setNameColour (juce::Colour colour)
{
    text.nameColour = colour;
    // A selected name colour still at 0 takes the new colour as well; one that was set is kept.
    if (text.nameSelectedColour.getARGB() == 0)
        text.nameSelectedColour = colour;
    repaint();
}

void ScrollableListCell::setEditorOutlineColour (juce::Colour colour)
{
    nameLabel.setColour (juce::TextEditor::focusedOutlineColourId, colour);
}

void ScrollableListCell::setIcon (const juce::Drawable* drawable, int columnWidth, int size)
{
    item.icon = DrawableCopy (drawable);
    item.iconColumnWidth = columnWidth;
    // A 32-wide drawable with size -1 gives iconSize 32; with a null drawable the -1 is stored as
    // is.
    item.iconSize = (size == -1 && drawable != nullptr) ? drawable->getWidth() : size;
    repaint();
}

void ScrollableListCell::updateEditorFont()
{
    const auto font = text.nameFontNormal.withHeight (text.nameHeight);
    // The font is only set when it differs, so a resize with an unchanged style does not repaint
    // the label.
    if (nameLabel.getFont() != font)
    {
        nameLabel.setFont (font);
        nameLabel.repaint();
    }
    nameLabel.setColour (juce::Label::textColourId, text.nameColour);
}

int ScrollableListCell::getDropMode() const
{
    const auto keys = juce::ModifierKeys::currentModifiers;
    const bool ctrl = keys.isCtrlDown(), shift = keys.isShiftDown();

    // With plain drops allowed, Ctrl without Shift gives 1 if Ctrl drops are allowed, Shift
    // without Ctrl gives 2 if Shift drops are allowed, and anything else falls back to 3. Without
    // plain drops, an item allowing Ctrl gives 2 for Shift without Ctrl when Shift is allowed and
    // 1 otherwise. Failing both, the result is 2 if Shift drops are allowed, whatever keys are
    // held, and 0 otherwise.
    if (item.allowPlainDrop)
    {
        if (ctrl)
            return (! shift && item.allowCtrlDrop) ? 1 : 3;
        return (shift && item.allowShiftDrop) ? 2 : 3;
    }
    if (item.allowCtrlDrop)
        return (! ctrl && shift && item.allowShiftDrop) ? 2 : 1;
    return item.allowShiftDrop ? 2 : 0;
}

void ScrollableListCell::updateDragCursor()
{
    const auto mode = getDropMode();
    // The cursor is looked up only when the mode changes; cursorMode is updated even when the list
    // has no cursor for that mode, so the lookup is not repeated.
    if (mode == cursorMode)
        return;

    if (auto* list = findParentListCtrl())
        if (auto* cursor = list->getDragCursor (mode))
            setMouseCursor (*cursor);
    cursorMode = mode;
}

void ScrollableListCell::updateDropPosition (juce::Point<int> pointer)
{
    int position = 0;
    // An insert position is shown only for Ctrl drops on items that ask for it, and only while a
    // drag is active.
    if (getDropMode() == 1 && item.showInsertPosition && getHeight() > 0)
    {
        auto* list = findParentListCtrl();
        juce::Component* from = list != nullptr ? static_cast<juce::Component*> (list) : this;
        auto* container = juce::DragAndDropContainer::findParentDragContainerFor (from);
        // With no ancestor container, the list itself serves as the container.
        if (container == nullptr && list != nullptr)
            container = list;

        if (container != nullptr && container->isDragAndDropActive())
        {
            // The top third gives 1 (line on the top edge), the bottom third gives 2 (line on the
            // bottom edge) and the middle gives 0. For example, y = 5 in a 30-high cell gives r =
            // 0.17 and position 1.
            const auto r = (float) pointer.y / (float) getHeight();
            position = r < 0.33f ? 1 : (r > 0.66f ? 2 : 0);
        }
    }

    if (position != dropPosition)
    {
        dropPosition = position;
        repaint();
    }
}

void ScrollableListCell::postCellEvent (int code, bool value)
{
    {
        // Code and value are written together under the lock, so getLastCellEvent never pairs one
        // event's code with another's value. The change message is sent after the lock is
        // released.
        const juce::ScopedLock lock (eventLock);
        lastEventCode = code;
        lastEventValue = value;
    }
    sendChangeMessage();
}

int ScrollableListCell::getLastCellEvent (bool& value) const
{
    const juce::ScopedLock lock (eventLock);
    value = lastEventValue;
    return lastEventCode;
}

BvsScrollableListCtrl* ScrollableListCell::findParentListCtrl() const
{
    return findParentComponentOfClass<BvsScrollableListCtrl>();
}

juce::Font ScrollableListCell::nameFontForState() const
{
    // Being current forces a bold face; italic then picks the italic variant of whichever weight
    // applies.
    auto font = (current || item.bold) ? (item.italic ? text.nameFontBoldItalic : text.nameFontBold)
                                       : (item.italic ? text.nameFontItalic : text.nameFontNormal);
    font.setHeight (text.nameHeight);
    font.setUnderline (current && underlineCurrent);
    return font;
}

void ScrollableListCell::paint (juce::Graphics& g)
{
    // While renaming, the editor covers the cell, so nothing else is drawn.
    if (nameLabel.isBeingEdited())
        return;

    // Background priority: a selected cell gets the hot shade when it is hot or highlighted. A
    // cell with content then falls back to hover, drop highlight and finally the item's own
    // background. An empty, unselected cell stays transparent.
    juce::Colour background { 0x00000000 };
    juce::Colour numberText = text.numberColour, nameText = text.nameColour;
    if (selected)
    {
        background = (hot || highlighted) ? selectedHotColour : selectedColour;
        numberText = text.numberSelectedColour;
        nameText = text.nameSelectedColour;
    }
    else if (hasContent())
    {
        if (hot)
        {
            background = hoverColour;
            nameText = nameHotColour;
        }
        else if (highlighted)
            background = hoverColour;
        else if (item.hasBackground)
            background = item.backgroundColour;
    }

    g.setColour (background);
    // One pixel is left clear on each side.
    g.fillRect (1, 0, juce::jmax (0, getWidth() - 2), getHeight());

    // An item number colour overrides the selected number colour too.
    if (item.hasNumberColour)
        numberText = item.numberColour;

    paintTexts (g, numberText, nameText);

    // The insert line is drawn only on a highlighted drop target whose position is 1 (top edge) or
    // 2 (bottom edge).
    if (highlighted && hasContent() && (dropPosition == 1 || dropPosition == 2) && getWidth() != 0)
    {
        const auto y = dropPosition == 1 ? 1.0f : (float) getHeight() - 1.0f;
        g.setColour (juce::Colour (0xFF000000));
        g.drawLine (0.0f, y, (float) getWidth(), y, 1.0f);
    }

    // The icon and the overlay are painted after the texts, so the overlay tints the icon as well.
    paintIcon (g);

    if (item.hasOverlay)
    {
        g.setColour (item.overlayColour);
        g.fillRect (getLocalBounds());
    }
}

void ScrollableListCell::paintTexts (juce::Graphics& g, juce::Colour numberText, juce::Colour nameText)
{
    if (item.hasNumberBox)
    {
        g.setColour (item.numberBoxColour);
        g.fillRoundedRectangle (boxArea (numberArea), item.numberBoxCorner);
    }
    g.setColour (numberText);
    g.setFont (text.numberFont.withHeight (text.numberHeight));
    g.drawText (item.numberText, numberArea, juce::Justification (item.numberJustification), true);

    if (item.hasNameBox)
    {
        g.setColour (item.nameBoxColour);
        g.fillRoundedRectangle (boxArea (nameArea), item.nameBoxCorner);
    }
    g.setColour (nameText);
    g.setFont (nameFontForState());
    g.drawText (item.nameText, nameArea, juce::Justification (item.nameJustification), true);
}

void ScrollableListCell::paintIcon (juce::Graphics& g)
{
    if (! item.showIcon || item.icon == nullptr)
        return;

    const auto size = item.iconSize;
    // Centres a size-by-size square horizontally in the icon column and vertically in the cell,
    // clamped at 0. For example, column 40, height 30 and size 16 give (12, 7, 16, 16).
    const juce::Rectangle<float> square ((float) juce::jmax (0, item.iconColumnWidth / 2 - size / 2),
                                         (float) juce::jmax (0, getHeight() / 2 - size / 2), (float) size, (float) size);
    item.icon->drawWithin (g, square, juce::RectanglePlacement::stretchToFit, getAlpha());
}

void ScrollableListCell::resized()
{
    // The rename editor always covers the whole cell.
    nameLabel.setBounds (getLocalBounds());
    updateEditorFont();
}

void ScrollableListCell::mouseEnter (const juce::MouseEvent&)
{
    if (! isEnabled())
        return;
    setHot (true);
    if (auto* list = findParentListCtrl())
        list->cellMouseEnter (this);
}

void ScrollableListCell::mouseExit (const juce::MouseEvent&)
{
    // Leaving clears hot even on a disabled cell, so a cell disabled while hovered does not stay
    // hot.
    setHot (false);
    if (auto* list = findParentListCtrl())
        list->cellMouseExit (this);
}

void ScrollableListCell::focusGained (FocusChangeType)
{
    // Hot follows the focus of the cell or any child, so focusing the rename editor keeps the cell
    // hot.
    setHot (hasKeyboardFocus (true));
}

void ScrollableListCell::focusLost (FocusChangeType)
{
    setHot (hasKeyboardFocus (true));
}

void ScrollableListCell::mouseDown (const juce::MouseEvent& event)
{
    // Disabled or empty cells post nothing and do not arm drag tracking.
    if (! takesInput())
        return;

    // Each press lets the next drag decide anew whether it starts a drag.
    dragDecided = false;
    const bool onIcon = hitTestIcon (event.x, event.y);
    // A right press posts 6 and a repeated click posts 3 instead of 1; the value says whether the
    // press hit the icon.
    if (event.mods.isRightButtonDown())
        postCellEvent (rightPressed, onIcon);
    else
        postCellEvent (event.getNumberOfClicks() > 1 ? activated : pressed, onIcon);

    // Repeated drag events keep the list scrolling while the pointer rests near an edge.
    juce::Desktop::getInstance().beginDragAutoRepeat (250);
}

void ScrollableListCell::mouseDrag (const juce::MouseEvent& event)
{
    if (! isEnabled() || event.mods.isRightButtonDown() || ! item.draggable || ! event.mouseWasDraggedSinceMouseDown()
        || ! hasContent())
        return;

    auto* list = findParentListCtrl();
    // A drag needs both the parent list and some ancestor drag container.
    if (list == nullptr || juce::DragAndDropContainer::findParentDragContainerFor (this) == nullptr)
        return;

    // A pointer outside the list neither starts nor continues a drag.
    if (! list->getLocalBounds().toFloat().contains (event.getEventRelativeTo (list).position))
        return;

    // beginDragOfSelection is asked once per press, and its answer holds for the rest of the
    // gesture.
    if (! dragDecided)
    {
        dragDecided = true;
        dragging = list->beginDragOfSelection();
    }
    if (! dragging)
        return;

    // Holding Ctrl during the drag scrolls at full speed.
    list->autoScroll (this, event.getPosition(), event.mods.isCtrlDown());
    updateDragCursor();
}

void ScrollableListCell::mouseUp (const juce::MouseEvent& event)
{
    // Ending a drag resets the cursor state so the next drag looks its cursor up again, and no
    // release event is posted.
    if (dragging)
    {
        dragging = false;
        cursorMode = 0;
        setMouseCursor (juce::MouseCursor::NormalCursor);
        repaint();
    }
    else if (hasKeyboardFocus (false) && takesInput())
    {
        // Releases are posted only while the cell has focus. A release ending a double-click posts
        // nothing, since the press already posted activated.
        const bool onIcon = hitTestIcon (event.x, event.y);
        if (event.mods.isRightButtonDown())
            postCellEvent (rightReleased, onIcon);
        else if (event.getNumberOfClicks() == 1)
            postCellEvent (released, onIcon);
    }
    // Stops the repeated drag events started in mouseDown.
    juce::Desktop::getInstance().beginDragAutoRepeat (0);
}

bool ScrollableListCell::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() == juce::KeyPress::returnKey && takesInput())
    {
        postCellEvent (activated, false);
        return true;
    }
    return false;
}

bool ScrollableListCell::isInterestedInDragSource (const SourceDetails& details)
{
    auto* list = findParentListCtrl();
    // Refuses drags onto itself, onto empty or disabled cells, and onto cells outside a list.
    if (! item.draggable || ! takesInput() || details.sourceComponent == nullptr || details.sourceComponent == this
        || list == nullptr)
        return false;

    const auto description = details.description.toString();
    // The list's own description is accepted only from cells of any list. Any other description
    // must appear in the list's accepted set, compared with letter case.
    if (description == list->dragDescription)
        return dynamic_cast<ScrollableListCell*> (details.sourceComponent.get()) != nullptr;
    return list->acceptedDescriptions.contains (description, false);
}

void ScrollableListCell::itemDragEnter (const SourceDetails& details)
{
    setHighlighted (true);
    updateDropPosition (details.localPosition);
}

void ScrollableListCell::itemDragMove (const SourceDetails& details)
{
    setHighlighted (true);
    updateDropPosition (details.localPosition);

    // The highlighted range spans as many cells as the source list has selected. A drag from
    // another component counts as one, which highlightDropRange leaves to the cell's own
    // highlight.
    int count = 1;
    if (auto* sourceCell = dynamic_cast<ScrollableListCell*> (details.sourceComponent.get()))
        if (auto* sourceList = sourceCell->findParentListCtrl())
            count = sourceList->getNumSelectedItems();

    if (auto* list = findParentListCtrl())
    {
        list->highlightDropRange (this, count, true);
        list->autoScroll (this, details.localPosition, juce::ModifierKeys::currentModifiers.isCtrlDown());
    }
}

void ScrollableListCell::itemDragExit (const SourceDetails& details)
{
    setHighlighted (false);
    updateDropPosition (details.localPosition);
    if (auto* list = findParentListCtrl())
        list->highlightDropRange (this, 0, false);
}

void ScrollableListCell::itemDropped (const SourceDetails& details)
{
    // The drop mode is read from the keys held at the moment of the drop. The highlight is then
    // removed and the insert position recomputed.
    if (details.sourceComponent != nullptr)
        if (auto* list = findParentListCtrl())
            list->cellItemDropped (this, details.sourceComponent.get(), getDropMode(), dropPosition);

    setHighlighted (false);
    updateDropPosition (details.localPosition);
}

bool ScrollableListCell::isInterestedInFileDrag (const juce::StringArray& files)
{
    return acceptsFileDrops && takesInput() && ! files.isEmpty();
}

void ScrollableListCell::fileDragEnter (const juce::StringArray&, int, int)
{
    if (acceptsFileDrops && ! highlighted)
        setHighlighted (true);
}

void ScrollableListCell::fileDragMove (const juce::StringArray& files, int x, int y)
{
    // Reuses fileDragEnter to restore the highlight, then highlights one cell per file; 3 files
    // over cell 2 highlight cells 2 to 4 when those exist.
    fileDragEnter (files, x, y);
    if (auto* list = findParentListCtrl())
    {
        list->highlightDropRange (this, files.size(), true);
        list->autoScroll (this, { x, y }, juce::ModifierKeys::currentModifiers.isCtrlDown());
    }
}

void ScrollableListCell::fileDragExit (const juce::StringArray&)
{
    if (acceptsFileDrops && highlighted)
        setHighlighted (false);
    if (auto* list = findParentListCtrl())
        list->highlightDropRange (this, 0, false);
}

void ScrollableListCell::filesDropped (const juce::StringArray& files, int, int)
{
    // The highlight is cleared on every drop, even one the cell refuses.
    setHighlighted (false);
    if (acceptsFileDrops && ! files.isEmpty())
    {
        // The paths are stored before the event is posted, so a listener reading droppedFiles on
        // that event finds the new ones.
        droppedFiles = files;
        postCellEvent (filesDroppedEvent, false);
    }
}

void ScrollableListCell::labelTextChanged (juce::Label* label)
{
    if (label != &nameLabel)
        return;

    const auto text = nameLabel.getText();
    // Reserved names are matched ignoring letter case; an accepted name replaces the item's name
    // and posts 5.
    if (! reservedNames.contains (text, true))
    {
        item.nameText = text;
        postCellEvent (renamed, false);
    }
    else
    {
        PromptService::get().showAlert (PromptService::Icon::warning, "Warning",
                                        "This name is reserved.\nPlease enter a different name.");
        // On refusal the editor reopens with the refused text, and dontSendNotification keeps this
        // listener from being called again.
        nameLabel.setText (text, juce::dontSendNotification);
        nameLabel.showEditor();
    }
    repaint();
}
} // namespace kx
