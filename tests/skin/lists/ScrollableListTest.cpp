/*
 * Tests the scrollable preset list and its cells by driving them directly with key presses, cell
 * mouse handlers, drag and file drop callbacks, and by painting them to images. Each test builds a
 * ListFixture whose EventLog listens to the list as a change broadcaster and, on each delivered
 * change, records the list's last event code. Those codes can only be read after EventLog::take
 * has pumped the message loop. The tests check grid layout, keyboard navigation, selection,
 * scrolling, refresh, drops, renaming and painting against those codes and against the cells'
 * selected and highlighted state.
 */
#include "skin/lists/BvsScrollableListCtrl.h"
#include "tests/skin/support/ControlTestSupport.h"
#include "tests/skin/support/SkinTestSupport.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ScriptedPrompts.h"

#include <gtest/gtest.h>

namespace kx::test
{
namespace
{
using juce::ModifierKeys;

// Builds a record with only an id, a number text and a name text set, leaving every other field at
// its default.
ListItemRecord item (juce::int32 id, const juce::String& number, const juce::String& name = "Cab")
{
    ListItemRecord record;
    record.id = id;
    record.numberText = number;
    record.nameText = name;
    return record;
}

// Makes count records with ids from 100 up, two-digit numbers and names "Item n". For example,
// items (3) gives ids 100, 101 and 102, numbers "01" to "03" and names "Item 1" to "Item 3", so
// the id of the item at index i is 100 + i.
std::vector<ListItemRecord> items (int count)
{
    std::vector<ListItemRecord> result;
    for (int i = 0; i < count; ++i)
        result.push_back (item (100 + i, juce::String (i + 1).paddedLeft ('0', 2), "Item " + juce::String (i + 1)));
    return result;
}

/** Every list event, in order, as the listener saw it. */
struct EventLog : juce::ChangeListener
{
    // Registers on construction and unregisters in the destructor, so the list must outlive the
    // log.
    explicit EventLog (BvsScrollableListCtrl& l) : list (l) { list.addChangeListener (this); }
    ~EventLog() override { list.removeChangeListener (this); }
    // Reads the list's last event when the callback runs, not when the change was sent, so each
    // recorded code is whatever the list holds at delivery time.
    void changeListenerCallback (juce::ChangeBroadcaster*) override { codes.push_back (list.getLastListEvent()); }

    /** Delivers pending messages and returns the codes seen since the last call. */
    std::vector<int> take()
    {
        // Change callbacks arrive through the message loop, so events raised since the last call
        // only show up after this pump.
        pumpMessages (30);
        auto result = codes;
        codes.clear();
        return result;
    }

    BvsScrollableListCtrl& list;
    std::vector<int> codes;
};

/** A list with cells 20 px high in a view 61 px high with a 1 px scroll bar: three rows per
    column. */
struct ListFixture
{
    // The fonts and the 1 px scroll bar are set before setItems. The three rows per column that
    // the tests read right after construction come from this layout: three 20 px rows fit in 61 px
    // with the bar.
    explicit ListFixture (int count, int viewHeight = 61)
        : list (0, 0, 300, viewHeight)
    {
        list.setNameFonts (nullptr, nullptr, nullptr, nullptr, 20.0f, juce::Colours::black, {});
        list.setNumberFont (nullptr, 20.0f, juce::Colours::black, {});
        list.setScrollBarThickness (1);
        list.setItems (ListFixtureItems (count));
    }

    static std::vector<ListItemRecord> ListFixtureItems (int count) { return items (count); }

    // Scans every cell, including empty ones past the last item, and returns the selected indices
    // in ascending order, ready to compare with a sorted vector.
    std::vector<int> selected() const
    {
        std::vector<int> result;
        for (int i = 0; i < list.getNumCells(); ++i)
            if (list.getCell (i)->isSelected())
                result.push_back (i);
        return result;
    }

    // Sends a key press with the given modifiers and no text character, and returns whether the
    // list handled it.
    bool press (int code, int modifiers = 0) { return list.keyPressed (juce::KeyPress (code, ModifierKeys (modifiers), 0)); }

    BvsScrollableListCtrl list;
    // Declared after list, so it is built with a list that already exists and is destroyed first,
    // removing its listener before the list goes away.
    EventLog log { list };
};
} // namespace

TEST (ListItemRecord, PresetNamesGoInGroupsOfFourAndCopiesOwnTheirIcon)
{
    juce::StringArray names;
    // Names come in groups of four letters: six names give A1 to A4, then B1 and B2.
    buildPresetNameList (6, {}, {}, names);
    EXPECT_EQ (names, juce::StringArray ({ "A1", "A2", "A3", "A4", "B1", "B2" }));
    names.clear();
    // The second and third arguments wrap each name as prefix and suffix, so the first name
    // becomes "U" + "A1" + "  ".
    buildPresetNameList (1, "U", "  ", names);
    EXPECT_EQ (names[0], "UA1  ");

    ListItemRecord record = item (3, "", "<EMPTY>");
    juce::DrawableRectangle square;
    record.icon = DrawableCopy (&square);
    record.hasOverlay = true;
    record.overlayColour = juce::Colour (0x99000000);
    // Copying must give the copy its own icon object: the pointers differ, while the overlay flag
    // and colour carry over unchanged.
    ListItemRecord copy = record;
    ASSERT_NE (copy.icon, nullptr);
    EXPECT_NE (copy.icon.get(), record.icon.get());
    EXPECT_TRUE (copy.hasOverlay);
    EXPECT_EQ (copy.overlayColour, juce::Colour (0x99000000));
    EXPECT_TRUE (copy.hasContent());
    EXPECT_FALSE (ListItemRecord().hasContent());
}

TEST (ScrollableList, GridFillsColumnsTopToBottom)
{
    ListFixture seven (7);
    auto& list = seven.list;
    EXPECT_EQ (list.getNumRows(), 3);
    EXPECT_EQ (list.getNumColumns(), 3);
    // Seven items in three rows need three columns, so the grid holds 3 x 3 = 9 cells, and cells 7
    // and 8 have no content.
    EXPECT_EQ (list.getNumCells(), 9);
    EXPECT_EQ (list.getNumItems(), 7);
    EXPECT_TRUE (list.getCell (6)->hasContent());
    EXPECT_FALSE (list.getCell (7)->hasContent());
    int row = -1, column = -1;
    // Cells fill columns top to bottom, so index = column * rows + row. Cell 4 is 1 * 3 + 1, which
    // puts it at row 1 and column 1.
    list.getCell (4)->getGridPosition (row, column);
    EXPECT_EQ (row, 1);
    EXPECT_EQ (column, 1);
    int index = -1;
    // The arguments are row then column: row 2, column 1 gives 1 * 3 + 2 = 5. Row 3 fails because
    // rows run from 0 to 2.
    EXPECT_TRUE (list.getCellIndex (2, 1, index));
    EXPECT_EQ (index, 5);
    EXPECT_FALSE (list.getCellIndex (3, 0, index));
    EXPECT_EQ (list.getCell (4)->getX(), list.getCellWidth());
    // Row 1 starts 21 px down in this layout.
    EXPECT_EQ (list.getCell (4)->getY(), 21);
    EXPECT_EQ (list.getCell (9), nullptr);

    ListFixture tiny (4, 10); // a view shorter than one cell still has a row
    EXPECT_EQ (tiny.list.getNumRows(), 1);
    // Four items at one row each spread over four columns.
    EXPECT_EQ (tiny.list.getNumColumns(), 4);

    EXPECT_TRUE (list.setLayoutMode (1, 0)); // a count of 0 is taken as 1
    list.setColumnSpacer (16);
    list.setItems (items (5));
    EXPECT_EQ (list.getNumColumns(), 1);
    EXPECT_EQ (list.getNumRows(), 5);
    // In this layout cell 2 starts the second column, so each column holds two rows, and five
    // items need three columns.
    list.setLayoutMode (2, 2);
    list.setItems (items (5));
    EXPECT_EQ (list.getNumColumns(), 3);
    // The spacer is added between columns: the second column starts one cell width plus 16 px from
    // the left.
    EXPECT_EQ (list.getCell (2)->getX(), list.getCellWidth() + 16);
}

TEST (ScrollableList, ReturnActivatesOnlyASingleSelection)
{
    ListFixture f (7);
    // Return only activates when exactly one item is selected, so both no selection and two
    // selected items leave the key unhandled and log nothing.
    EXPECT_FALSE (f.press (juce::KeyPress::returnKey)); // nothing selected
    f.list.setItemSelected (1, true, false, false);
    f.list.setItemSelected (2, true, false, false);
    EXPECT_FALSE (f.press (juce::KeyPress::returnKey));
    EXPECT_TRUE (f.log.take().empty());

    f.list.setItemSelected (2, false, false, false);
    // Cell 1 is now the only selection, and Return logs code 2.
    EXPECT_TRUE (f.press (juce::KeyPress::returnKey));
    EXPECT_EQ (f.log.take(), std::vector<int> { 2 });

    // With returnEvent cleared, Return is no longer handled, while Space is handled and logs code
    // 12.
    f.list.returnEvent = 0;
    EXPECT_FALSE (f.press (juce::KeyPress::returnKey));
    EXPECT_TRUE (f.press (juce::KeyPress::spaceKey));
    EXPECT_EQ (f.log.take(), std::vector<int> { 12 });
}

TEST (ScrollableList, ArrowKeysStepThroughTheGrid)
{
    // Eight items in three rows fill cells 0 to 7, leaving cell 8 (row 2, last column) empty,
    // which the last case depends on.
    ListFixture f (8); // 3 rows x 3 columns, the last cell empty
    struct Case
    {
        int from, key;
        int expected;
    };
    const Case cases[] = {
        { 0, juce::KeyPress::downKey, 1 },
        { 2, juce::KeyPress::downKey, 3 },  // below the last row: row 0 of the next column
        { 6, juce::KeyPress::downKey, 7 },
        { 3, juce::KeyPress::upKey, 2 },    // above row 0: last row of the previous column
        { 0, juce::KeyPress::upKey, 2 },    // no column before the first: its own last row
        { 1, juce::KeyPress::rightKey, 4 },
        { 7, juce::KeyPress::rightKey, 7 }, // clamped to the last column
        { 4, juce::KeyPress::leftKey, 1 },
        { 7, juce::KeyPress::downKey, 7 },  // the target (row 2, last column) is empty: no change
    };
    for (const auto& c : cases)
    {
        // The third argument is true so that each case starts from a single selected cell, which
        // the one-element expectation compares against.
        f.list.setItemSelected (c.from, true, true, false);
        EXPECT_TRUE (f.press (c.key));
        EXPECT_EQ (f.selected(), std::vector<int> { c.expected }) << c.from << " key " << c.key;
    }

    ListFixture full (9);
    full.list.setItemSelected (8, true, true, false);
    // Cell 8 is row 2 of the last column; with no column after it, the step goes to row 0 of the
    // same column, cell 6.
    full.press (juce::KeyPress::downKey); // last cell of the last column wraps in its column
    EXPECT_EQ (full.selected(), std::vector<int> { 6 });

    // Ctrl with an arrow key is not handled here.
    EXPECT_FALSE (f.press (juce::KeyPress::leftKey, ModifierKeys::ctrlModifier));
    f.log.take();

    // The first step with nothing selected selects the current cell without moving.
    f.list.setItemSelected (-1, false, false, false);
    // With notifyOnKeyStep on, even the step that only selects the current cell logs code 2.
    f.list.notifyOnKeyStep = true;
    f.press (juce::KeyPress::downKey);
    EXPECT_EQ (f.selected(), std::vector<int> { 0 });
    EXPECT_EQ (f.log.take(), std::vector<int> { 2 });
}

TEST (ScrollableList, ShiftSelectsFromTheAnchorAndCtrlToggles)
{
    ListFixture f (9);
    auto& list = f.list;
    list.multipleSelection = true;
    auto click = [&] (int index, int modifiers)
    {
        // keys lives until the lambda returns, covering both the press and the release of the
        // click.
        HeldKeys keys (modifiers);
        list.cellMouseDown (list.getCell (index), false);
        list.cellMouseUp (list.getCell (index), false);
    };

    click (2, 0);
    EXPECT_EQ (f.selected(), std::vector<int> { 2 });
    // Shift selects every index between the anchor and the clicked cell in list order, here 2 to
    // 5, replacing what was selected before.
    click (5, ModifierKeys::shiftModifier);
    EXPECT_EQ (f.selected(), (std::vector<int> { 2, 3, 4, 5 }));
    click (0, ModifierKeys::shiftModifier); // the anchor stays at 2
    EXPECT_EQ (f.selected(), (std::vector<int> { 0, 1, 2 }));
    click (7, ModifierKeys::ctrlModifier);
    EXPECT_EQ (f.selected(), (std::vector<int> { 0, 1, 2, 7 }));
    click (1, ModifierKeys::ctrlModifier); // Ctrl on a selected item deselects it on release
    EXPECT_EQ (f.selected(), (std::vector<int> { 0, 2, 7 }));
    // The Ctrl click on 1 that deselected it left the anchor at 7, set by the Ctrl click before
    // it, so Ctrl+Shift adds only 7 and 8 and keeps the rest.
    click (8, ModifierKeys::ctrlModifier | ModifierKeys::shiftModifier); // adds 7..8 from the anchor 7
    EXPECT_EQ (f.selected(), (std::vector<int> { 0, 2, 7, 8 }));
    // Only the last code logged during the clicks is checked.
    EXPECT_EQ (f.log.take().back(), 11);

    click (2, 0); // a plain click in a multiple selection collapses it
    EXPECT_EQ (f.selected(), std::vector<int> { 2 });

    f.log.take();

    // A plain click on the only selection is a click, and its release asks for a rename.
    list.getCell (2)->setRenameOnClick (true);
    // The press on the only selected cell logs code 1 by itself, and with rename on click set, the
    // release logs code 8.
    list.cellMouseDown (list.getCell (2), false);
    EXPECT_EQ (f.log.take(), std::vector<int> { 1 });
    list.cellMouseUp (list.getCell (2), false);
    EXPECT_EQ (f.log.take(), std::vector<int> { 8 });

    // Ctrl+A needs multiple selection: with it every cell with an item is selected; after
    // disableMultipleSelection the key is not handled.
    EXPECT_TRUE (f.press ('a', ModifierKeys::ctrlModifier));
    EXPECT_EQ (f.selected(), (std::vector<int> { 0, 1, 2, 3, 4, 5, 6, 7, 8 }));
    list.disableMultipleSelection();
    EXPECT_FALSE (f.press ('a', ModifierKeys::ctrlModifier));
}

TEST (ScrollableList, CellEventsBecomeListEvents)
{
    ListFixture f (4);
    auto& cell = *f.list.getCell (1);

    // A single left press selects the cell and turns into list code 1.
    cell.mouseDown (mouseEventAt (cell, { 5, 5 }));
    EXPECT_EQ (f.log.take(), std::vector<int> { 1 });
    EXPECT_EQ (f.selected(), std::vector<int> { 1 });
    // The third argument is the click count, so this press reads as a double click and gives code
    // 2.
    cell.mouseDown (mouseEventAt (cell, { 5, 5 }, 2)); // the second press of a double click
    EXPECT_EQ (f.log.take(), std::vector<int> { 2 });
    // Return on a cell reports activated with a false value, and the list turns it into the same
    // code 2 as a double click.
    EXPECT_TRUE (cell.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    bool value = true;
    EXPECT_EQ (cell.getLastCellEvent (value), ScrollableListCell::activated);
    EXPECT_FALSE (value);
    EXPECT_EQ (f.log.take(), std::vector<int> { 2 });

    // A right press on an unselected item selects it; a right double click is still a right press.
    auto& other = *f.list.getCell (3);
    // Even with a click count of 2, the right button makes this a right press: code 11, and cell 3
    // becomes the only selection.
    other.mouseDown (mouseEventAt (other, { 5, 5 }, 2, ModifierKeys::rightButtonModifier));
    EXPECT_EQ (other.getLastCellEvent (value), ScrollableListCell::rightPressed);
    EXPECT_EQ (f.log.take(), std::vector<int> { 11 });
    EXPECT_EQ (f.selected(), std::vector<int> { 3 });
    // The right release goes through the list and logs code 10.
    f.list.cellRightMouseUp (&other);
    EXPECT_EQ (f.log.take(), std::vector<int> { 10 });

    // An empty cell ignores the mouse and keys and refuses drops.
    auto& empty = *f.list.getCell (5);
    // Four items in three rows give six cells, so cell 5 has no item.
    empty.mouseDown (mouseEventAt (empty, { 5, 5 }));
    EXPECT_FALSE (empty.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_FALSE (empty.isInterestedInFileDrag ({ "/tmp/a.wav" }));
    // Source details whose source is a cell of the same list, the kind a non-empty cell would
    // accept.
    juce::DragAndDropTarget::SourceDetails fromCell ({}, &cell, {});
    EXPECT_FALSE (empty.isInterestedInDragSource (fromCell));
    EXPECT_TRUE (f.log.take().empty());
}

TEST (ScrollableList, SelectByIdMarksOneItemAndScrollsToIt)
{
    ListFixture f (30);
    // Ids start at 100, so id 125 is index 25, which is column 8 of ten. It sits off screen at x
    // 0, so selecting it must scroll.
    EXPECT_TRUE (f.list.selectItemById (125));
    EXPECT_EQ (f.list.getCurrentIndex(), 25);
    EXPECT_EQ (f.selected(), std::vector<int> { 25 });
    const auto* cell = f.list.getCell (25);
    EXPECT_GE (cell->getX(), f.list.getViewPosition().x);
    EXPECT_LE (cell->getRight(), f.list.getViewPosition().x + 300);
    // Selecting by id logs no event.
    EXPECT_TRUE (f.log.take().empty());

    // An unknown id clears the selection and the current index, but keeps the id asked for.
    EXPECT_FALSE (f.list.selectItemById (999));
    EXPECT_EQ (f.list.getCurrentIndex(), -1);
    EXPECT_TRUE (f.selected().empty());
    EXPECT_EQ (f.list.getRequestedId(), 999);

    // Id 101 is index 1 in column 0, so the view returns to x 0.
    f.list.selectItemById (101);
    EXPECT_EQ (f.list.getViewPosition().x, 0);
}

TEST (ScrollableList, ScrollsSidewaysByWholeColumns)
{
    // Wherever the view has to go, it stops where a column starts, so the first visible column
    // is never cut, and the target's column shows whole: at the left edge when the view moves
    // left, as the last whole column when it moves right (also at the end of the list).
    for (const int spacer : { 0, 16 })
    {
        SCOPED_TRACE (spacer);
        // Starts empty so the spacer is set before the items are laid out.
        ListFixture f (0);
        f.list.setColumnSpacer (spacer);
        f.list.setItems (items (60)); // 20 columns of three rows
        // Columns start every pitch pixels, so column k starts at k * pitch.
        const int pitch = f.list.getCellWidth() + spacer;
        ASSERT_LT (f.list.getCellWidth() + pitch, 300); // at least two whole columns fit
        // Ensures 300 minus one cell width is not a multiple of the pitch. Otherwise aligning a
        // target's right edge with the view's right edge would land on a column start by chance.
        ASSERT_NE ((300 - f.list.getCellWidth()) % pitch, 0); // a right-aligned cell would cut the left column

        f.list.setViewPosition ({ pitch / 2, 0 }); // dragged off a column by hand
        // The order walks right (25 is column 8, 59 is the last column), then back left (31 and 32
        // share column 10, so the second does not move the view), right again to 40 in column 13,
        // then to 1 in column 0.
        for (const int index : { 25, 59, 31, 32, 40, 1 })
        {
            SCOPED_TRACE (index);
            const auto before = f.list.getViewPosition().x;
            ASSERT_TRUE (f.list.selectItemById (100 + index));
            const auto x = f.list.getViewPosition().x;
            const auto* cell = f.list.getCell (index);
            EXPECT_EQ (x % pitch, 0);
            EXPECT_GE (cell->getX(), x);
            EXPECT_LE (cell->getRight(), x + 300);
            // Moving left puts the target's column at the left edge. Moving right shows it as the
            // last whole column, so one more pitch would pass the right edge.
            if (cell->getX() < before)
                EXPECT_EQ (x, cell->getX());
            else if (x != before)
                EXPECT_GT (cell->getRight() + pitch, x + 300); // the next column would not fit
        }
        // Index 1 sits in column 0, so the walk ends back at the start of the list.
        EXPECT_EQ (f.list.getViewPosition().x, 0);

        // A key step to the right of the last whole column moves the view by one column.
        ASSERT_TRUE (f.list.selectItemById (100 + 3 * ((300 - f.list.getCellWidth()) / pitch)));
        ASSERT_EQ (f.list.getViewPosition().x, 0);
        // The step lands in column k + 1, which does not fit, so the view moves by exactly one
        // pitch.
        EXPECT_TRUE (f.press (juce::KeyPress::rightKey));
        EXPECT_EQ (f.list.getViewPosition().x, pitch);
    }
}

TEST (ScrollableList, RefreshRebuildsAndKeepsTheSelectedItem)
{
    ListFixture f (5);
    f.list.setItemSelected (3, true, true, false);
    // Without rebuildOnRequest, refreshItems changes nothing.
    f.list.refreshItems(); // not enabled
    EXPECT_EQ (f.selected(), std::vector<int> { 3 });

    f.list.rebuildOnRequest = true;
    f.list.refreshItems();
    EXPECT_EQ (f.list.getNumItems(), 5);
    // Five items in three rows give two columns, so six cells.
    EXPECT_EQ (f.list.getNumCells(), 6);
    EXPECT_EQ (f.selected(), std::vector<int> { 3 });
    // The rebuilt cell 3 holds the same item (id 103) and stays selected, and no event is logged.
    EXPECT_EQ (f.list.getCell (3)->getItem().id, 103);
    EXPECT_TRUE (f.log.take().empty());
}

TEST (ScrollableList, DropModesFollowTheKeysAndTheItemFlags)
{
    struct Case
    {
        bool plain, shift, ctrl;
        int keys;
        int mode;
    };
    const int ctrl = ModifierKeys::ctrlModifier, shift = ModifierKeys::shiftModifier;
    // Each row gives the plain, Shift and Ctrl flags of the item, the held modifiers and the mode
    // the cell must report. In these cases, a held key whose flag is off gives the mode that no
    // keys give under the same flags, and with no flag set the mode is 0.
    const Case cases[] = {
        { true, true, true, 0, 3 },          { true, true, true, ctrl, 1 },
        { true, true, true, shift, 2 },      { true, true, true, ctrl | shift, 3 },
        { true, true, false, ctrl, 3 },      { true, false, true, shift, 3 },
        { false, true, true, shift, 2 },     { false, true, true, 0, 1 },
        { false, true, true, ctrl | shift, 1 }, { false, true, false, 0, 2 },
        { false, false, false, shift, 0 },
    };
    // One cell is reused, and each case sets a new item on it before reading the mode.
    ScrollableListCell cell (0, 0);
    for (const auto& c : cases)
    {
        auto record = item (1, "1");
        record.allowPlainDrop = c.plain;
        record.allowShiftDrop = c.shift;
        record.allowCtrlDrop = c.ctrl;
        // The mode is read while keys holds the case's modifiers.
        cell.setItem (&record);
        HeldKeys keys (c.keys);
        EXPECT_EQ (cell.getDropMode(), c.mode) << c.plain << c.shift << c.ctrl << " keys " << c.keys;
    }
}

TEST (ScrollableList, DropsRecordWhereFromAndKeepTheForeignSourceSafely)
{
    ListFixture f (6);
    auto& list = f.list;
    list.dragAndDrop = true;
    list.dragDescription = "presets";
    list.acceptedDescriptions = { "irFiles" };
    // Items 0 and 1 are selected, so a drag from cell 0 carries two items.
    list.setItemSelected (0, true, false, false);
    list.setItemSelected (1, true, false, false);

    auto& target = *list.getCell (4);
    auto& source = *list.getCell (0);
    using Details = juce::DragAndDropTarget::SourceDetails;
    // The list's own description is accepted only from a cell. The accepted descriptions match
    // case-sensitively and may come from any component. A drag from the target cell itself is
    // refused.
    EXPECT_TRUE (target.isInterestedInDragSource (Details ("presets", &source, {})));
    EXPECT_FALSE (target.isInterestedInDragSource (Details ("presets", &list, {}))); // our description, not a cell
    EXPECT_FALSE (target.isInterestedInDragSource (Details ("IRFILES", &list, {})));
    EXPECT_TRUE (target.isInterestedInDragSource (Details ("irFiles", &list, {})));
    EXPECT_FALSE (target.isInterestedInDragSource (Details ("presets", &target, {})));

    // Dragging two items over cell 4 highlights 4 and 5; over cell 5 the range would not fit.
    target.itemDragMove (Details ("presets", &source, { 5, 5 }));
    // The drop range starts at the cell under the drag and spans the number of selected items,
    // here cells 4 and 5.
    EXPECT_TRUE (list.getCell (4)->isHighlighted() && list.getCell (5)->isHighlighted());
    // Six cells run from 0 to 5, so a range of two from cell 5 does not fit, and the highlight
    // from the drag stays on cell 4.
    list.highlightDropRange (list.getCell (5), 2, true);
    EXPECT_TRUE (list.getCell (4)->isHighlighted());
    target.itemDragExit (Details ("presets", &source, { 5, 5 }));
    EXPECT_FALSE (list.getCell (4)->isHighlighted() || list.getCell (5)->isHighlighted());

    // Set by hand so the drop can be checked to keep them.
    list.draggedIndices = { 0, 1 };
    // A drop from one of the list's own cells logs code 5, records the target cell's index and
    // keeps the dragged indices.
    target.itemDropped (Details ("presets", &source, { 5, 5 })); // no modifier: mode 3
    EXPECT_EQ (f.log.take(), std::vector<int> { 5 });
    EXPECT_TRUE (list.dropFromSelf);
    EXPECT_EQ (list.targetIndex, 4);
    EXPECT_EQ (list.draggedIndices, (juce::Array<juce::int32> { 0, 1 }));

    {
        // The foreign source lives only in this block, so its deletion can be observed afterwards.
        auto foreign = std::make_unique<juce::Component>();
        HeldKeys keys (ModifierKeys::shiftModifier);
        // A foreign component with an accepted description and Shift held logs code 3, clears the
        // dragged indices and keeps a weak reference to the source.
        target.itemDropped (Details ("irFiles", foreign.get(), { 5, 5 }));
        EXPECT_EQ (f.log.take(), std::vector<int> { 3 });
        EXPECT_FALSE (list.dropFromSelf);
        EXPECT_TRUE (list.draggedIndices.isEmpty());
        EXPECT_EQ (list.dropSource.getComponent(), foreign.get());
    }
    // The client reads the drop after the asynchronous event: a deleted source reads as none.
    EXPECT_EQ (list.dropSource.getComponent(), nullptr);

    // With drag and drop off, a drop on a cell logs nothing.
    list.dragAndDrop = false;
    target.itemDropped (Details ("presets", &source, { 5, 5 }));
    EXPECT_TRUE (f.log.take().empty());
}

TEST (ScrollableList, FileDropsOnCellsAndOnTheList)
{
    ListFixture f (3);
    auto& cell = *f.list.getCell (2);
    // A cell with an item wants a non-empty file list and refuses an empty one.
    EXPECT_TRUE (cell.isInterestedInFileDrag ({ "/tmp/a.wav" }));
    EXPECT_FALSE (cell.isInterestedInFileDrag ({}));
    cell.fileDragEnter ({ "/tmp/a.wav" }, 1, 1);
    EXPECT_TRUE (cell.isHighlighted());
    // The drop clears the highlight set on entry, stores both paths on the cell, logs code 6 and
    // points the target at this cell.
    cell.filesDropped ({ "/tmp/a.wav", "/tmp/b.wav" }, 1, 1);
    EXPECT_FALSE (cell.isHighlighted());
    EXPECT_EQ (cell.droppedFiles.size(), 2);
    EXPECT_EQ (f.log.take(), std::vector<int> { 6 });
    EXPECT_EQ (f.list.targetIndex, 2);

    // The list itself takes files only while dragAndDrop is set.
    EXPECT_FALSE (f.list.isInterestedInFileDrag ({ "/tmp/a.wav" })); // drag and drop is off
    f.list.dragAndDrop = true;
    EXPECT_TRUE (f.list.isInterestedInFileDrag ({ "/tmp/a.wav" }));
    // A drop on the list rather than a cell logs code 7 and leaves the target index at -1.
    f.list.filesDropped ({ "/tmp/c.ir" }, 0, 0);
    EXPECT_EQ (f.log.take(), std::vector<int> { 7 });
    EXPECT_EQ (f.list.droppedFiles, juce::StringArray ({ "/tmp/c.ir" }));
    EXPECT_EQ (f.list.targetIndex, -1);
}

TEST (ScrollableList, AReservedNameIsRefusedAndTheEditorReopens)
{
    // Collects the prompts shown during the test, so the alert can be checked without a real
    // dialog.
    ScriptedPrompts prompts;
    ListFixture f (2);
    auto& cell = *f.list.getCell (0);
    // "<empty>" is typed below, so the reserved-name check ignores case.
    cell.reservedNames = { "<EMPTY>" };
    auto& label = cell.getNameLabel();

    // Typing a reserved name and closing the editor must be refused with an alert.
    label.showEditor();
    ASSERT_NE (label.getCurrentTextEditor(), nullptr);
    label.getCurrentTextEditor()->setText ("<empty>");
    label.hideEditor (false);

    // Refusing shows exactly one warning and reopens the editor with the rejected text. The item
    // keeps its old name and no event is logged.
    ASSERT_EQ (prompts.alerts.size(), 1u);
    EXPECT_EQ (prompts.alerts[0].icon, PromptService::Icon::warning);
    EXPECT_EQ (prompts.alerts[0].title, "Warning");
    EXPECT_EQ (prompts.alerts[0].message, "This name is reserved.\nPlease enter a different name.");
    EXPECT_TRUE (label.isBeingEdited());
    EXPECT_EQ (label.getCurrentTextEditor()->getText(), "<empty>");
    EXPECT_EQ (cell.getItem().nameText, "Item 1");
    EXPECT_TRUE (f.log.take().empty());

    // An allowed name closes and hides the label, stores the name on the item, logs code 9 and
    // shows no new alert.
    label.getCurrentTextEditor()->setText ("Greenback 4x12");
    label.hideEditor (false);
    EXPECT_FALSE (label.isBeingEdited());
    EXPECT_FALSE (label.isVisible());
    EXPECT_EQ (cell.getItem().nameText, "Greenback 4x12");
    EXPECT_EQ (f.log.take(), std::vector<int> { 9 });
    EXPECT_EQ (prompts.alerts.size(), 1u);
}

TEST (ScrollableList, CellsPaintTheirStateAndOverlay)
{
    // A cell built on its own, with no list, so painting depends only on its own state.
    ScrollableListCell cell (0, 0);
    cell.setBounds (0, 0, 60, 20);
    // The number is painted in the first of these two areas, where the red-pixel search below
    // finds it.
    cell.setAreas ({}, { 0, 0, 30, 20 }, { 30, 0, 30, 20 });
    EXPECT_EQ (maxAlpha (paintToImage (cell)), 0); // empty: transparent

    // A record with an empty name, so only the number text is drawn.
    auto record = item (1, "88", "");
    cell.setItem (&record);
    cell.setNumberFont (nullptr, 14.0f, juce::Colours::red, {});
    cell.setColours (juce::Colours::blue, juce::Colours::white, juce::Colours::green);
    cell.setSelected (true);
    auto image = paintToImage (cell);
    // The second colour given to setColours fills a selected cell; (50, 10) lies in the second
    // area, away from the number.
    EXPECT_EQ (image.getPixelAt (50, 10).getARGB(), 0xFFFFFFFFu);
    EXPECT_EQ (maxAlpha (image, { 0, 0, 1, 2 }), 0); // one pixel is left free at each side (above the text)
    EXPECT_EQ (maxAlpha (image, { 59, 0, 1, 20 }), 0);
    bool redNumber = false;
    // Searches the number area for a strongly red pixel, which can only come from the number text
    // drawn in its own colour.
    for (int x = 0; x < 30 && ! redNumber; ++x)
        for (int y = 0; y < 20 && ! redNumber; ++y)
            redNumber = image.getPixelAt (x, y).getRed() > 200 && image.getPixelAt (x, y).getGreen() < 80;
    EXPECT_TRUE (redNumber); // a selected colour of 0 is the number colour

    // A hot cell fills with the third colour.
    cell.setHot (true);
    EXPECT_EQ (paintToImage (cell).getPixelAt (50, 10).getARGB(), juce::Colours::green.getARGB());

    record.hasOverlay = true;
    record.overlayColour = juce::Colour (0x99000000);
    cell.setItem (&record);
    // With selection and hot state off, only the overlay paints the background.
    cell.setSelected (false);
    cell.setHot (false);
    image = paintToImage (cell);
    // The overlay keeps its 0x99 alpha. It also covers (0, 1), a pixel in the one-pixel border
    // left free for the selection fill.
    EXPECT_EQ (image.getPixelAt (50, 10).getAlpha(), 0x99);
    EXPECT_EQ (image.getPixelAt (0, 1).getAlpha(), 0x99);
}

TEST (ScrollableList, EmptyTextShowsOnlyWithoutCells)
{
    BvsScrollableListCtrl list (0, 0, 100, 40);
    list.emptyText = "No presets";
    list.emptyColour = juce::Colours::white;
    list.emptyTextArea = { 0, 0, 100, 40 };
    list.emptyFont = juce::Font (20.0f);
    // Counts pixels with red above 128, which only the white empty text produces, since the items
    // use black text.
    auto whitePixels = [&]
    {
        const auto image = paintToImage (list);
        int count = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                count += image.getPixelAt (x, y).getRed() > 128 ? 1 : 0;
        return count;
    };
    // With no items the empty text shows; one item is enough to hide it.
    EXPECT_GT (whitePixels(), 20);

    list.setItems (items (1)); // black item text only
    EXPECT_EQ (whitePixels(), 0);
}

TEST (ScrollableList, RendersAListOf1024Cells)
{
    BvsScrollableListCtrl list (0, 0, 640, 400);
    list.setMinimumCellSize (150, 25);
    list.setNumberFont (nullptr, 16.0f, juce::Colour (0xFF7E7E7E), {});
    list.setNameFonts (nullptr, nullptr, nullptr, nullptr, 16.0f, juce::Colours::white, {});
    list.setCellColours (juce::Colour (0x6600CCFF), juce::Colour (0xFF00CCFF), juce::Colour (0x7F00CCFF));
    list.fillBackground = true;
    list.backgroundColour = juce::Colours::black;

    std::vector<ListItemRecord> records;
    juce::StringArray numbers;
    // 1024 preset numbers in groups of four, with two spaces after each.
    buildPresetNameList (1024, {}, "  ", numbers);
    for (int i = 0; i < 1024; ++i)
    {
        auto record = item (i, numbers[i], i % 7 == 0 ? "<EMPTY>" : "Cabinet " + juce::String (i));
        // Every seventh record is an empty slot with a translucent dark overlay.
        record.hasOverlay = i % 7 == 0;
        record.overlayColour = juce::Colour (0x99000000);
        records.push_back (std::move (record));
    }
    list.setItems (records);
    EXPECT_EQ (list.getNumItems(), 1024);
    EXPECT_GE (list.getNumCells(), 1024);
    // The grid is always complete: rows times columns equals the cell count, with any cells past
    // the last item left empty.
    EXPECT_EQ (list.getNumRows() * list.getNumColumns(), list.getNumCells());

    // Ids equal indices here, so id 1000 selects cell 1000, and the list scrolls to bring it into
    // view.
    ASSERT_TRUE (list.selectItemById (1000));
    const auto* selected = list.getCell (1000);
    const auto image = paintToImage (list);
    // Cell bounds are in content coordinates; subtracting the view position gives the cell's place
    // in the painted image.
    const auto inView = selected->getBounds().translated (-list.getViewPosition().x, -list.getViewPosition().y);
    ASSERT_TRUE (image.getBounds().contains (inView.getCentre()));
    // A pixel 3 px inside the right edge of the selected cell shows the second colour given to
    // setCellColours.
    const auto pixel = image.getPixelAt (inView.getRight() - 3, inView.getCentreY());
    EXPECT_EQ (pixel.getARGB(), 0xFF00CCFFu);
}
} // namespace kx::test
