/*
 * Handles the list's side of item and file drag and drop. Cells call beginDragOfSelection when a
 * drag starts, then autoScroll and highlightDropRange while the pointer moves over them, and
 * cellItemDropped when an item is dropped. Files dropped on the list itself arrive in
 * filesDropped. Each drop stores its target index, source and dragged indices or files in the
 * list's fields before posting a list event, so a handler of that event reads those fields
 * afterwards.
 */
#include "skin/lists/BvsScrollableListCtrl.h"

#include "engine/MillisecondClock.h"

// The list's part in item and file drag and drop.
namespace kx
{
// Returns the list itself when it owns its drag container. Otherwise it returns the nearest
// ancestor container, and falls back to the list when there is none.
juce::DragAndDropContainer* BvsScrollableListCtrl::findDragContainer()
{
    if (ownDragContainer)
        return this;
    if (auto* container = juce::DragAndDropContainer::findParentDragContainerFor (getParentComponent()))
        return container;
    return this;
}

bool BvsScrollableListCtrl::beginDragOfSelection()
{
    if (! dragAndDrop)
        return false;

    auto* container = findDragContainer();
    // A drag already in progress is left alone but still reported as started, so the calling cell
    // keeps treating the gesture as a drag.
    if (container->isDragAndDropActive())
        return true;

    // Records the index of each selected cell and resets the previous drop's target, source and
    // insert position.
    draggedIndices.clearQuick();
    for (size_t i = 0; i < cells.size(); ++i)
        if (cells[i]->isSelected())
            draggedIndices.add ((juce::int32) i);
    targetIndex = -1;
    dropSource = nullptr;
    dropFromSelf = true;
    dropPosition = 0;

    // The drag image comes from the first selected cell; with no selection nothing is dragged, yet
    // true is still returned.
    if (auto* first = getFirstSelectedCell())
        container->startDragging (dragDescription, first, juce::ScaledImage(), false);
    return true;
}

void BvsScrollableListCtrl::highlightDropRange (ScrollableListCell* cell, int count, bool on)
{
    if (! on)
    {
        setItemHighlighted (-1, false);
        return;
    }

    const auto i = indexOf (cell);
    // A count below 2 leaves highlighting as the cells set it, and a range running past the last
    // cell is skipped. For example, with 5 cells, i = 3 and count = 2 highlights cells 3 and 4,
    // while count = 3 would need index 5 and changes nothing.
    if (count < 2 || i < 0 || i + count - 1 >= (int) cells.size())
        return;

    for (int k = 0; k < (int) cells.size(); ++k)
        cells[(size_t) k]->setHighlighted (k >= i && k < i + count);
}

void BvsScrollableListCtrl::cellItemDropped (ScrollableListCell* cell, juce::Component* source, int mode, int position)
{
    if (! dragAndDrop || source == nullptr || indexOf (cell) < 0)
        return;

    targetIndex = indexOf (cell);
    auto* sourceCell = dynamic_cast<ScrollableListCell*> (source);
    // A drop counts as internal only when the source is a cell whose parent list is this one. Then
    // the insert position is kept; otherwise the dragged indices are cleared and the outside
    // source is stored.
    dropFromSelf = sourceCell != nullptr && sourceCell->findParentListCtrl() == this;
    if (dropFromSelf)
    {
        dropPosition = position;
    }
    else
    {
        draggedIndices.clearQuick();
        dropSource = source;
    }

    // Cell drop mode 2 (Shift) maps to dropShift and 3 (plain) to dropPlain; every other value,
    // including 1 (Ctrl) and 0, maps to dropCtrl.
    postListEvent (mode == 2 ? dropShift : (mode == 3 ? dropPlain : dropCtrl));
    setItemHighlighted (-1, false);
}

void BvsScrollableListCtrl::autoScroll (ScrollableListCell*, juce::Point<int>, bool fast)
{
    if (! ownDragContainer)
        return;

    const auto pointer = getMouseXYRelative();
    const auto now = MillisecondClock::now();
    auto& s = autoScrollState;
    // A pause of more than one second, or the first call, restarts the gesture from the current
    // pointer.
    if (MillisecondClock::elapsed (s.lastTimeMs, now) > 1000 || s.phase == 0)
    {
        s.start = pointer;
        s.phase = 1;
    }
    s.lastTimeMs = now;
    s.lastPointer = pointer;

    // Scrolling waits until the pointer has moved horizontally more than a third of a cell width
    // from the start; with cellWidth 90, a move of 31 px qualifies.
    if (s.phase == 1 && std::abs (pointer.x - s.start.x) > cellWidth / 3)
        s.phase = 2;

    if (s.phase == 2)
    {
        const auto inView = viewport.getLocalPoint (this, pointer);
        // Scrolls when the pointer is within a third of a cell width of the viewport edge, at up
        // to a full cell width per step when fast and a fifth otherwise.
        viewport.autoScroll (inView.x, inView.y, cellWidth / 3, fast ? cellWidth : cellWidth / 5);
    }
}

bool BvsScrollableListCtrl::isInterestedInFileDrag (const juce::StringArray& files)
{
    return dragAndDrop && isEnabled() && ! files.isEmpty();
}

void BvsScrollableListCtrl::filesDropped (const juce::StringArray& files, int, int)
{
    // A targetIndex of -1 marks a drop on the list itself rather than on a cell, and the drop
    // coordinates are not used.
    droppedFiles = files;
    targetIndex = -1;
    dropSource = nullptr;
    postListEvent (filesDroppedOnList);
}
} // namespace kx
