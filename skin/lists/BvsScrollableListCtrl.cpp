/*
 * Shows a list of item cells as a grid inside a viewport and keeps its selection in flags on the
 * cells. setItems removes the old cells, measures the items' text to size one cell and picks rows
 * and columns from the layout mode. It then creates one cell per grid slot in column-major order
 * and fills the first ones with items. Each cell reports presses, renames and drops by change
 * message; changeListenerCallback routes them to the cell handlers, which update selection flags
 * and the anchor and post a list event code stored under eventLock. Key steps and scrolling use
 * the same index, row + column * rows, and the view only stops on whole columns.
 */
#include "skin/lists/BvsScrollableListCtrl.h"

#include "engine/irformats/TextUtilities.h"

namespace kx
{
BvsScrollableListCtrl::BvsScrollableListCtrl (int x, int y, int width, int height)
    : editorOutlineColour (juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::Label::outlineColourId))
{
    setBounds (x, y, width, height);
    setUnscaledBounds (x, y, width, height);

    viewport.setBounds (0, 0, width, height);
    // The viewport is told not to delete the content, because content is a member of this control;
    // the destructor detaches it again.
    viewport.setViewedComponent (&content, false);
    // The viewport and its children take no focus, so key presses reach this control's keyPressed.
    viewport.setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);
    viewport.setWantsKeyboardFocus (false);
    viewport.setMouseClickGrabsKeyboardFocus (false);
    addAndMakeVisible (viewport);

    setWantsKeyboardFocus (true);
    setMouseClickGrabsKeyboardFocus (true);
}

BvsScrollableListCtrl::~BvsScrollableListCtrl()
{
    // Cells are removed from content before their unique_ptrs destroy them, and the viewport is
    // detached only afterwards.
    clearCells();
    viewport.setViewedComponent (nullptr, false);
}

//==============================================================================
void BvsScrollableListCtrl::setItems (const std::vector<ListItemRecord>& items)
{
    clearCells();
    buildCells (items);
    viewport.setViewPosition (0, 0);
    // Old indices mean nothing in the new grid, so the Shift-range anchor goes back to the first
    // cell.
    anchor = 0;
    selectionHandledOnDown = false;
    // Only a showing component can take the keyboard focus.
    if (isShowing())
        grabKeyboardFocus();
    repaint();
}

void BvsScrollableListCtrl::clearCells()
{
    // Each cell is taken off content first, so content holds no pointer to a cell after
    // cells.clear() deletes it.
    for (auto& cell : cells)
        content.removeChildComponent (cell.get());
    cells.clear();
}

void BvsScrollableListCtrl::measureItems (const std::vector<ListItemRecord>& items, int& widestNumber,
                                          int& widestName) const
{
    const auto numbers = text.numberFont.withHeight (text.numberHeight);
    const auto names = text.nameFontNormal.withHeight (text.nameHeight);
    widestNumber = 0;
    widestName = 0;
    for (const auto& item : items)
    {
        widestNumber = juce::jmax (widestNumber, textWidthCeil (numbers, item.numberText));
        // Each name is measured with one extra "W", so the name column has one wide glyph of room
        // beyond the longest name.
        widestName = juce::jmax (widestName, textWidthCeil (names, item.nameText + "W"));
    }
}

void BvsScrollableListCtrl::layoutGrid (int width, int height, int count)
{
    // Rounds up, e.g. 7 items in 3 rows gives 7 / 3 + 1 = 3 columns.
    auto divideUp = [] (int n, int by) { return n / by + (n % by != 0 ? 1 : 0); };

    // Mode 1 fixes the column count and mode 2 the row count. setLayoutMode keeps layoutCount at
    // least 1, so neither division sees zero.
    if (layoutMode == 1)
    {
        columns = layoutCount;
        rows = divideUp (count, columns);
    }
    else if (layoutMode == 2)
    {
        rows = layoutCount;
        columns = divideUp (count, rows);
    }
    else
    {
        // Otherwise as many rows fit as the view height allows above the scroll bar, at least one.
        // For example, height 200, bar 16 and cells 20 high give 184 / 20 = 9 rows, so 30 items
        // need 4 columns.
        rows = juce::jmax (1, juce::jmax (0, viewport.getHeight() - viewport.getScrollBarThickness()) / height);
        columns = divideUp (count, rows);
    }

    content.setBounds (0, 0, (width + columnSpacer) * columns, height * rows);
    fitContentToWholeColumns();
    viewport.getHorizontalScrollBar().setWantsKeyboardFocus (false);
    viewport.getVerticalScrollBar().setWantsKeyboardFocus (false);
}

void BvsScrollableListCtrl::buildCells (const std::vector<ListItemRecord>& items)
{
    int widestNumber = 0, widestName = 0;
    measureItems (items, widestNumber, widestName);

    // For example, number 30, name 80, minimum 100 and icon column 16 give a cell width of 126.
    cellWidth = juce::jmax (minCellWidth, widestNumber + widestName) + iconColumnWidth;
    cellHeight = juce::jmax (minCellHeight, juce::roundToInt (juce::jmax (text.numberHeight, text.nameHeight)));
    // Keeps the row count in layoutGrid from dividing by zero.
    cellHeight = juce::jmax (1, cellHeight);
    layoutGrid (cellWidth, cellHeight, (int) items.size());

    // Column-outer loops make the cells vector column-major, matching getCellIndex and step. Every
    // grid slot gets a cell, so 7 items in 3 rows yield 9 cells and the last two get no item.
    for (int column = 0; column < columns; ++column)
    {
        for (int row = 0; row < rows; ++row)
        {
            auto& cell = *cells.emplace_back (std::make_unique<ScrollableListCell> (row, column));
            cell.setBounds (column * (cellWidth + columnSpacer), row * cellHeight + 1, cellWidth, cellHeight);
            // This subscription is how every cell event reaches changeListenerCallback.
            cell.addChangeListener (this);
            cell.setScale (scale, false);
            styleCell (cell);
            cell.setColours (hoverColour, selectedColour, selectedHotColour);
            cell.setEditorOutlineColour (editorOutlineColour);
            cell.setUnderlineCurrent (underlineCurrent);
            cell.setRenameOnClick (renameOnClick);
            cell.setRenameLimits (renameMaxLength, renameAllowedCharacters);
            content.addAndMakeVisible (cell);
        }
    }

    // The grid always has at least as many slots as items, so every item is placed.
    for (size_t i = 0; i < items.size() && i < cells.size(); ++i)
        placeItem (*cells[i], items[i], widestNumber);
}

void BvsScrollableListCtrl::placeItem (ScrollableListCell& cell, const ListItemRecord& item, int widestNumber)
{
    cell.setItem (&item);

    // An item's own icon uses its own column width unless that width is -1; without an item icon,
    // the default icon is used when one is set.
    if (item.icon != nullptr)
        cell.setIcon (item.icon.get(), item.iconColumnWidth == -1 ? iconColumnWidth : item.iconColumnWidth,
                      item.iconSize);
    else if (defaultIcon != nullptr)
        cell.setIcon (defaultIcon.get(), iconColumnWidth, -1);

    // Icon, number and name areas side by side. Every number area is widestNumber wide, so the
    // names line up across cells; the name area gets the rest, clamped at zero.
    cell.setAreas ({ 0, 0, iconColumnWidth, cellHeight }, { iconColumnWidth, 0, widestNumber, cellHeight },
                   { iconColumnWidth + widestNumber, 0, juce::jmax (0, cellWidth - iconColumnWidth - widestNumber), cellHeight });

    // These per-item values override the list-wide colour and rename limits given to the cell in
    // buildCells.
    if (item.hasNameColour)
        cell.setNameColour (item.nameColour);
    if (item.hasRenameLimits)
        cell.setRenameLimits (item.renameMaxLength, item.renameAllowedCharacters);
}

//==============================================================================
ScrollableListCell* BvsScrollableListCtrl::getCell (int index) const noexcept
{
    // Any index outside the cells, including -1, yields null; step relies on this when no cell is
    // current.
    return juce::isPositiveAndBelow (index, (int) cells.size()) ? cells[(size_t) index].get() : nullptr;
}

int BvsScrollableListCtrl::indexOf (const ScrollableListCell* cell) const noexcept
{
    for (size_t i = 0; i < cells.size(); ++i)
        if (cells[i].get() == cell)
            return (int) i;
    return -1;
}

bool BvsScrollableListCtrl::getCellIndex (int row, int column, int& index) const noexcept
{
    if (! juce::isPositiveAndBelow (row, rows) || ! juce::isPositiveAndBelow (column, columns))
        return false;
    // Column-major: with 4 rows, row 2 of column 3 is index 14.
    index = row + column * rows;
    return true;
}

int BvsScrollableListCtrl::getCurrentIndex() const
{
    for (size_t i = 0; i < cells.size(); ++i)
        if (cells[i]->isCurrent())
            return (int) i;
    return -1;
}

int BvsScrollableListCtrl::getNumSelectedItems() const
{
    int count = 0;
    for (auto& cell : cells)
        count += cell->isSelected() ? 1 : 0;
    return count;
}

ScrollableListCell* BvsScrollableListCtrl::getFirstSelectedCell() const
{
    for (auto& cell : cells)
        if (cell->isSelected())
            return cell.get();
    return nullptr;
}

void BvsScrollableListCtrl::getSelectedCells (juce::Array<ScrollableListCell*>& out) const
{
    for (auto& cell : cells)
        if (cell->isSelected())
            out.add (cell.get());
}

int BvsScrollableListCtrl::getNumItems() const
{
    // Counts cells with content, whereas getNumCells counts every grid slot.
    int count = 0;
    for (auto& cell : cells)
        count += cell->hasContent() ? 1 : 0;
    return count;
}

void BvsScrollableListCtrl::setItemSelected (int index, bool selected, bool exclusive, bool notify)
{
    // Index -1 applies the flag to every cell. An out-of-range index changes nothing and posts
    // nothing.
    if (index == -1)
    {
        for (auto& cell : cells)
            cell->setSelected (selected);
    }
    else if (auto* target = getCell (index))
    {
        target->setSelected (selected);
        if (exclusive)
            for (auto& cell : cells)
                if (cell.get() != target)
                    cell->setSelected (false);
    }
    else
    {
        return;
    }

    // Posts even when no flag actually changed.
    if (notify)
        postListEvent (selectionChanged);
}

void BvsScrollableListCtrl::setItemHighlighted (int index, bool on)
{
    if (index == -1)
    {
        for (auto& cell : cells)
            cell->setHighlighted (on);
    }
    else if (auto* cell = getCell (index))
    {
        cell->setHighlighted (on);
    }
}

void BvsScrollableListCtrl::selectAllItems()
{
    for (auto& cell : cells)
        cell->setSelected (cell->hasContent());
    postListEvent (selectionChanged);
}

bool BvsScrollableListCtrl::selectItemById (juce::int32 id)
{
    // Stored whether or not a cell matches.
    requestedId = id;
    ScrollableListCell* found = nullptr;
    for (size_t i = 0; i < cells.size(); ++i)
    {
        auto& cell = *cells[i];
        // Once a match is found, every later cell is cleared too, so at most one cell is current
        // and selected; empty cells never match.
        const bool match = found == nullptr && cell.hasContent() && cell.getItem().id == id;
        cell.setCurrent (match);
        cell.setSelected (match);
        if (match)
        {
            found = &cell;
            anchor = (int) i;
        }
    }

    if (found != nullptr)
        scrollToCell (found);
    return found != nullptr;
}

int BvsScrollableListCtrl::getNumWholeColumnsInView() const
{
    const auto pitch = cellWidth + columnSpacer;
    const auto v = viewport.getMaximumVisibleWidth();
    if (pitch <= 0 || v < cellWidth)
        return 1;
    // For example, cells 100 wide with a 10 spacer in a 320 view give (320 - 100) / 110 + 1 = 3
    // whole columns. A view narrower than one cell still counts as 1.
    return (v - cellWidth) / pitch + 1;
}

void BvsScrollableListCtrl::fitContentToWholeColumns()
{
    // The view scrolls in whole columns, so the last stop must also start on a column: pad the
    // content on the right by what the last columns leave of the view.
    const auto pitch = cellWidth + columnSpacer;
    auto width = pitch * columns;
    const auto wholeColumns = getNumWholeColumnsInView();
    // For example, pitch 110, 10 columns and a 300 view (2 whole columns) widen the content from
    // 1100 to 8 * 110 + 300 = 1180. The last stop is then x = 880, the start of column 8.
    if (pitch > 0 && columns > wholeColumns)
        width = juce::jmax (width, (columns - wholeColumns) * pitch + viewport.getMaximumVisibleWidth());
    if (width != content.getWidth())
        content.setSize (width, content.getHeight());
}

void BvsScrollableListCtrl::scrollToCell (ScrollableListCell* cell)
{
    if (cell == nullptr)
        return;

    const auto view = viewport.getViewPosition();
    auto x = view.x;
    auto y = view.y;

    // Sideways the view moves by whole columns, so that no column is cut at the left edge: the
    // cell's column becomes the first one when it lies to the left (or is wider than the view),
    // the last whole one when it lies to the right.
    const auto pitch = cellWidth + columnSpacer;
    const auto width = viewport.getMaximumVisibleWidth();
    int row = 0, column = 0;
    cell->getGridPosition (row, column);
    // If the cell is wider than the view, its left edge is shown.
    if (cell->getX() < x || cell->getWidth() > width)
        x = cell->getX();
    else if (cell->getRight() > x + width)
        x = juce::jmax (0, column - getNumWholeColumnsInView() + 1) * pitch;

    // Up and down, the cell's leading edge meets the view's top or its trailing edge the bottom.
    const auto height = viewport.getMaximumVisibleHeight();
    if (cell->getY() < y || cell->getHeight() > height)
        y = cell->getY();
    else if (cell->getBottom() > y + height)
        y = cell->getBottom() - height;

    // The view moves only when one of its coordinates changed.
    if (x != view.x || y != view.y)
        viewport.setViewPosition (x, y);
}

void BvsScrollableListCtrl::setScrollBarThickness (int thickness)
{
    // Zero or a negative thickness falls back to the look-and-feel's default scroll bar width.
    viewport.setScrollBarThickness (thickness > 0 ? thickness : getLookAndFeel().getDefaultScrollbarWidth());
}

bool BvsScrollableListCtrl::setLayoutMode (int mode, int count)
{
    layoutMode = mode;
    // Nothing is laid out here; the new mode takes effect at the next setItems.
    layoutCount = count > 0 ? count : 1;
    return true;
}

void BvsScrollableListCtrl::setMinimumCellSize (int width, int height) noexcept
{
    minCellWidth = width;
    minCellHeight = height;
}

void BvsScrollableListCtrl::styleCell (ScrollableListCell& cell) const
{
    cell.setNumberFont (&text.numberFont, text.numberHeight, text.numberColour, text.numberSelectedColour);
    // The fonts are passed as pointers into text. The last colour given for the names is the
    // normal name colour again.
    cell.setNameFonts (&text.nameFontNormal, &text.nameFontBold, &text.nameFontItalic, &text.nameFontBoldItalic,
                       text.nameHeight, text.nameColour, text.nameSelectedColour, text.nameColour);
}

void BvsScrollableListCtrl::setNumberFont (const juce::Font* font, float height, juce::Colour colour,
                                           juce::Colour selectedColour)
{
    text.setNumberFont (font, height, colour, selectedColour);
    // Existing cells are restyled, but cell sizes are not measured again until the next setItems.
    for (auto& cell : cells)
        styleCell (*cell);
}

void BvsScrollableListCtrl::setNameFonts (const juce::Font* normal, const juce::Font* bold, const juce::Font* italic,
                                          const juce::Font* boldItalic, float height, juce::Colour colour,
                                          juce::Colour selectedColour)
{
    text.setNameFonts (normal, bold, italic, boldItalic, height, colour, selectedColour);
    for (auto& cell : cells)
        styleCell (*cell);
}

void BvsScrollableListCtrl::setCellColours (juce::Colour hover, juce::Colour selected, juce::Colour selectedHot)
{
    // Stored so that cells built later by buildCells get the same colours.
    hoverColour = hover;
    selectedColour = selected;
    selectedHotColour = selectedHot;
    for (auto& cell : cells)
        cell->setColours (hover, selected, selectedHot);
}

void BvsScrollableListCtrl::setDefaultIcon (const juce::Drawable* drawable)
{
    // The list keeps its own copy, and null clears it. Only cells placed afterwards by placeItem
    // use it.
    defaultIcon = drawable != nullptr ? drawable->createCopy() : nullptr;
}

void BvsScrollableListCtrl::setDefaultIconImage (const juce::Image& image)
{
    auto drawable = std::make_unique<juce::DrawableImage>();
    drawable->setImage (image);
    defaultIcon = std::move (drawable);
}

const juce::MouseCursor* BvsScrollableListCtrl::getDragCursor (int mode) const noexcept
{
    if (mode == 2)
        return shiftDropCursor.get();
    if (mode == 3)
        return plainDropCursor.get();
    return otherDropCursor.get();
}

//==============================================================================
int BvsScrollableListCtrl::getLastListEvent() const
{
    const juce::ScopedLock lock (eventLock);
    return lastListEvent;
}

void BvsScrollableListCtrl::postListEvent (int code)
{
    {
        // The lock guards only the stored code; the change message is sent outside it.
        const juce::ScopedLock lock (eventLock);
        lastListEvent = code;
    }
    // A synchronous send runs the listeners before this returns, so they read code 9 at once. The
    // other codes arrive later from the message loop.
    if (code == renamed)
        sendSynchronousChangeMessage();
    else
        sendChangeMessage();
}

void BvsScrollableListCtrl::postClickEvent (bool onIcon)
{
    // An icon press counts as event 12 only when iconClickEvent is on.
    postListEvent (onIcon && iconClickEvent ? iconClickOrSpace : click);
}

void BvsScrollableListCtrl::postEventForCell (ScrollableListCell*, int code)
{
    postListEvent (code);
}

void BvsScrollableListCtrl::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* cell = dynamic_cast<ScrollableListCell*> (source);
    // Ignores broadcasters that are not among this list's current cells.
    if (cell == nullptr || indexOf (cell) < 0)
        return;

    bool value = false;
    // For press and release, the cell fills value with whether the icon was hit, which is passed
    // on as onIcon.
    switch (cell->getLastCellEvent (value))
    {
        case ScrollableListCell::pressed: cellMouseDown (cell, value); break;
        case ScrollableListCell::released: cellMouseUp (cell, value); break;
        case ScrollableListCell::activated: postEventForCell (cell, activate); break;
        case ScrollableListCell::filesDroppedEvent: cellFilesDropped (cell); break;
        case ScrollableListCell::renamed: cellRenamed (cell); break;
        case ScrollableListCell::rightPressed: cellRightMouseDown (cell); break;
        case ScrollableListCell::rightReleased: cellRightMouseUp (cell); break;
        default: break;
    }
}

//==============================================================================
void BvsScrollableListCtrl::cellMouseDown (ScrollableListCell* cell, bool onIcon)
{
    const auto i = indexOf (cell);
    if (i < 0)
        return;

    const auto keys = juce::ModifierKeys::currentModifiers;
    // In single selection the press selects exclusively without posting selectionChanged. The
    // click is posted here if notifyOnMouseDown is set, otherwise by cellMouseUp.
    if (! multipleSelection)
    {
        setItemSelected (i, true, true, false);
        selectionHandledOnDown = true;
        if (notifyOnMouseDown)
            postClickEvent (onIcon);
        return;
    }

    if (keys.isShiftDown())
    {
        // Falls back to the first cell if the anchor lies outside the cells. For example, anchor 2
        // and a Shift press on 5 select cells 2 to 5; with Ctrl as well, this range is added to
        // the selection instead of replacing it.
        const auto a = juce::isPositiveAndBelow (anchor, (int) cells.size()) ? anchor : 0;
        if (! keys.isCtrlDown())
            setItemSelected (-1, false, false, true);
        // Each cell in the range posts its own selectionChanged; asynchronous messages coalesce.
        for (int k = juce::jmin (i, a); k <= juce::jmax (i, a); ++k)
            setItemSelected (k, true, false, true);
        selectionHandledOnDown = true;
        return;
    }

    // Ctrl on an unselected cell falls through and adds it without clearing the others.
    if (keys.isCtrlDown())
    {
        if (cell->isSelected())
            return; // Ctrl+click on a selected item deselects it on release
    }
    else if (getNumSelectedItems() < 2)
    {
        // Pressing the only selected cell posts a click and leaves selectionHandledOnDown false,
        // which lets the release request a rename.
        if (cell->isSelected())
        {
            postListEvent (click);
            return;
        }
        setItemSelected (-1, false, false, false);
    }
    else
    {
        if (cell->isSelected())
            return; // a release without dragging collapses the selection to this item
        setItemSelected (-1, false, false, false);
    }

    // The press marks the selection as handled, so the matching release neither toggles it off nor
    // requests a rename.
    setItemSelected (i, true, false, true);
    selectionHandledOnDown = true;
    anchor = i;
}

void BvsScrollableListCtrl::cellMouseUp (ScrollableListCell* cell, bool onIcon)
{
    const auto i = indexOf (cell);
    if (i < 0)
        return;

    const auto keys = juce::ModifierKeys::currentModifiers;
    // Shift releases in multiple selection only reset the flag below.
    if (multipleSelection && ! keys.isShiftDown())
    {
        if (keys.isCtrlDown())
        {
            // A Ctrl press that just selected this cell sets the handled flag, so its own release
            // does not deselect it.
            if (cell->isSelected() && ! selectionHandledOnDown)
                setItemSelected (i, false, false, true);
        }
        else if (onIcon && iconClickEvent)
        {
            postListEvent (iconClickOrSpace);
        }
        else
        {
            const auto selectedCount = getNumSelectedItems();
            // A rename is requested only when the lone selected cell was already selected before
            // this press and the cell allows rename on click.
            if (selectedCount == 1 && cell->isSelected() && ! selectionHandledOnDown && cell->getRenameOnClick())
                postListEvent (renameRequested);
            else if (selectedCount > 1 && cell->isSelected())
            {
                setItemSelected (i, true, true, true);
                anchor = i;
            }
        }
    }
    else if (! multipleSelection && ! notifyOnMouseDown)
    {
        postClickEvent (onIcon);
    }

    // Reset after every release, so each press starts unhandled.
    selectionHandledOnDown = false;
}

ScrollableListCell* BvsScrollableListCtrl::cellRightMouseDown (ScrollableListCell* cell)
{
    const auto i = indexOf (cell);
    if (i < 0)
        return nullptr;

    // Returns the cell only if it was already selected. Otherwise the cell is selected exclusively
    // with a notification and null is returned.
    if (cell->isSelected())
        return cell;

    setItemSelected (i, true, true, true);
    return nullptr;
}

void BvsScrollableListCtrl::cellRightMouseUp (ScrollableListCell* cell)
{
    if (indexOf (cell) >= 0)
        postListEvent (rightReleased);
}

void BvsScrollableListCtrl::cellRenamed (ScrollableListCell* cell)
{
    if (indexOf (cell) >= 0)
        postListEvent (renamed);
}

void BvsScrollableListCtrl::cellFilesDropped (ScrollableListCell* cell)
{
    const auto i = indexOf (cell);
    if (i < 0)
        return;

    // Set before posting, so a listener reading targetIndex sees this cell; the drop highlights on
    // every cell are then cleared.
    targetIndex = i;
    postListEvent (filesDroppedOnCell);
    setItemHighlighted (-1, false);
}

//==============================================================================
ScrollableListCell* BvsScrollableListCtrl::step (int rowStep, int columnStep)
{
    // From the first selected cell; with none, the current (or first) cell is selected in place.
    ScrollableListCell* start = nullptr;
    // Only a selected cell with content can be the start.
    for (auto& cell : cells)
        if (cell->isSelected() && cell->hasContent())
        {
            start = cell.get();
            break;
        }

    auto* target = start;
    if (start == nullptr)
    {
        // With no start there is no movement: the current cell, or else cell 0, is selected where
        // it is.
        target = getCell (getCurrentIndex()) != nullptr ? getCell (getCurrentIndex()) : getCell (0);
        if (target == nullptr)
            return nullptr;
    }
    else
    {
        int row = 0, column = 0;
        start->getGridPosition (row, column);
        row += rowStep;
        column += columnStep;
        // Vertical steps wrap between columns. With 4 rows, down from row 3 of column 1 gives row
        // 0 of column 2, index 8; up from the very first cell gives the last row of column 0.
        if (row >= rows)
        {
            row = 0; // down from the last row: the top of the next column
            ++column;
        }
        else if (row < 0)
        {
            row = rows - 1;
            --column;
        }
        // The column is clamped to the grid, so a sideways step past either edge lands back on the
        // starting cell.
        const auto index = row + juce::jlimit (0, juce::jmax (0, columns - 1), column) * rows;
        if (index >= (int) cells.size())
            return start;
        target = cells[(size_t) index].get();
    }

    // An empty target is returned without touching the selection or the view.
    if (target->hasContent())
    {
        setItemSelected (indexOf (target), true, true, true);
        scrollToCell (target);
    }
    return target;
}

ScrollableListCell* BvsScrollableListCtrl::stepSelectionHorizontal (bool forward)
{
    return step (0, forward ? 1 : -1);
}

ScrollableListCell* BvsScrollableListCtrl::stepSelectionVertical (bool forward)
{
    return step (forward ? 1 : -1, 0);
}

bool BvsScrollableListCtrl::keyPressed (const juce::KeyPress& key)
{
    if (! isEnabled())
        return false;

    const auto code = key.getKeyCode();
    const auto mods = key.getModifiers();
    const bool vertical = code == juce::KeyPress::upKey || code == juce::KeyPress::downKey;
    const bool horizontal = code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey;

    if (vertical || horizontal)
    {
        // Ctrl with Left or Right is left to other handlers.
        if (horizontal && mods.isCtrlDown())
            return false;

        auto* before = getFirstSelectedCell();
        auto* after = vertical ? stepSelectionVertical (code == juce::KeyPress::downKey)
                               : stepSelectionHorizontal (code == juce::KeyPress::rightKey);
        if (notifyOnKeyStep && after != nullptr && after != before)
            postEventForCell (after, keyStepEvent);
        // Arrow keys are consumed even when nothing moved.
        return true;
    }

    if (code == juce::KeyPress::returnKey)
    {
        // A returnEvent of 0 turns Return off; otherwise exactly one selected cell is needed.
        if (returnEvent == 0 || getNumSelectedItems() != 1)
            return false;
        postEventForCell (getFirstSelectedCell(), returnEvent);
        return true;
    }

    if (code == juce::KeyPress::spaceKey)
    {
        if (! spaceEvent || getNumSelectedItems() < 1)
            return false;
        postListEvent (iconClickOrSpace);
        return true;
    }

    // Ctrl+A works only with multiple selection.
    if (mods.isCtrlDown() && (code == 'A' || code == 'a') && multipleSelection)
    {
        selectAllItems();
        return true;
    }
    return false;
}

//==============================================================================
void BvsScrollableListCtrl::refreshItems()
{
    // Does nothing unless rebuildOnRequest is set.
    if (! rebuildOnRequest)
        return;

    std::vector<ListItemRecord> items;
    items.reserve (cells.size());
    // The records are copied out of the cells before setItems destroys the cells.
    for (auto& cell : cells)
        items.push_back (cell->getItem());

    auto* selected = getFirstSelectedCell();
    const bool hadSelection = selected != nullptr;
    // The selection is remembered by id, because the rebuilt grid may place items at other
    // indices.
    const auto selectedId = hadSelection ? selected->getItem().id : 0;

    setItems (items);

    if (! hadSelection)
        return;
    for (size_t i = 0; i < cells.size(); ++i)
        if (cells[i]->hasContent() && cells[i]->getItem().id == selectedId)
        {
            // The previous selection is restored quietly, without posting selectionChanged.
            setItemSelected ((int) i, true, true, false);
            scrollToCell (cells[i].get());
            break;
        }
}

void BvsScrollableListCtrl::paint (juce::Graphics& g)
{
    if (fillBackground)
        g.fillAll (backgroundColour);

    // cells is empty before any setItems and after setItems with no items, because then the grid
    // has no slots.
    if (cells.empty() && emptyText.isNotEmpty())
    {
        g.setFont (emptyFont);
        g.setColour (emptyColour);
        g.drawFittedText (emptyText, emptyTextArea, juce::Justification (emptyJustification), 100, 0.0f);
    }
}

void BvsScrollableListCtrl::resized()
{
    // The whole-column count depends on the view width, so the content padding is recomputed
    // whenever the view is set to fill the control.
    viewport.setBounds (0, 0, getWidth(), getHeight());
    fitContentToWholeColumns();
}

void BvsScrollableListCtrl::moved()
{
    viewport.setBounds (0, 0, getWidth(), getHeight());
    fitContentToWholeColumns();
}

void BvsScrollableListCtrl::enablementChanged()
{
    // The cells follow the list's enabled state.
    for (auto& cell : cells)
        cell->setEnabled (isEnabled());
}

void BvsScrollableListCtrl::applyScale (bool apply)
{
    applyScaleTo (*this, apply);
    // Each cell gets the list's own scale as well.
    for (auto& cell : cells)
        cell->setScale (scale, apply);
}
} // namespace kx
