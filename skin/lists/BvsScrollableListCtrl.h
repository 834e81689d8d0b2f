#pragma once

#include "skin/core/BVSResizableComponent.h"
#include "skin/properties/ListItemRecord.h"
#include "skin/properties/ListTextStyle.h"
#include "skin/lists/ScrollableListCell.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace kx
{
/** A grid of item cells in a viewport: items run down the first column, then the next. It
    keeps a current item and a single or multiple selection, answers the keyboard, takes part
    in item and file drag and drop, and reports what happens as list events: a code stored
    under a lock and announced by a change message (asynchronous ones coalesce, the last code
    wins).

    List events: 1 click, 2 activation (double-click, Return, or a key step when enabled),
    3/4/5 item drop with Shift / Ctrl or none allowed / no modifier, 6 files dropped on a cell,
    7 files dropped on the list, 8 rename requested, 9 name changed in place (synchronous),
    10 right button released, 11 selection changed, 12 icon click or Space.

    Some callers name these "checked" rows (the selection), an item "code" (its id),
    `setItemChecked` (`setItemSelected`) and `getNumCheckedItems` (`getNumSelectedItems`). */
class BvsScrollableListCtrl : public juce::Component,
                              public juce::ChangeListener,
                              public juce::ChangeBroadcaster,
                              public juce::DragAndDropContainer,
                              public juce::FileDragAndDropTarget,
                              public BVSResizableComponent
{
public:
    enum Event
    {
        click = 1,
        activate = 2,
        dropShift = 3,
        dropCtrl = 4,
        dropPlain = 5,
        filesDroppedOnCell = 6,
        filesDroppedOnList = 7,
        renameRequested = 8,
        renamed = 9,
        rightReleased = 10,
        selectionChanged = 11,
        iconClickOrSpace = 12,
    };

    BvsScrollableListCtrl (int x, int y, int width, int height);
    ~BvsScrollableListCtrl() override;

    // Hooks a subclass may replace.
    virtual void autoScroll (ScrollableListCell* cell, juce::Point<int> position, bool fast);
    virtual void highlightDropRange (ScrollableListCell* cell, int count, bool on);
    virtual bool beginDragOfSelection();
    virtual void cellItemDropped (ScrollableListCell* cell, juce::Component* source, int mode, int position);
    virtual void cellMouseEnter (ScrollableListCell*) {}
    virtual void cellMouseExit (ScrollableListCell*) {}
    virtual ScrollableListCell* stepSelectionHorizontal (bool forward);
    virtual ScrollableListCell* stepSelectionVertical (bool forward);
    virtual void cellMouseDown (ScrollableListCell* cell, bool onIcon);
    virtual void cellMouseUp (ScrollableListCell* cell, bool onIcon);
    virtual void cellFilesDropped (ScrollableListCell* cell);
    virtual void cellRenamed (ScrollableListCell* cell);
    virtual ScrollableListCell* cellRightMouseDown (ScrollableListCell* cell);
    virtual void cellRightMouseUp (ScrollableListCell* cell);
    virtual void postEventForCell (ScrollableListCell* cell, int code);
    virtual void refreshItems();

    /** Replaces every cell by a grid built for the items; scrolls home and takes the focus. */
    void setItems (const std::vector<ListItemRecord>& items);

    /** Makes the first item with that id current, selected and the anchor, and scrolls to it;
        every other cell loses both flags. Posts nothing. */
    bool selectItemById (juce::int32 id);

    int getCurrentIndex() const;
    int getNumSelectedItems() const;
    ScrollableListCell* getFirstSelectedCell() const;
    void getSelectedCells (juce::Array<ScrollableListCell*>& out) const;
    int getNumItems() const;
    int getNumCells() const noexcept { return (int) cells.size(); }
    ScrollableListCell* getCell (int index) const noexcept;
    bool getCellIndex (int row, int column, int& index) const noexcept;
    int getNumRows() const noexcept { return rows; }
    int getNumColumns() const noexcept { return columns; }
    int getCellWidth() const noexcept { return cellWidth; }
    int getCellHeight() const noexcept { return cellHeight; }

    void setItemSelected (int index, bool selected, bool exclusive, bool notify);
    void setItemHighlighted (int index, bool on);
    void selectAllItems();
    void scrollToCell (ScrollableListCell* cell);
    void setViewPosition (juce::Point<int> position) { viewport.setViewPosition (position); }
    juce::Point<int> getViewPosition() const { return viewport.getViewPosition(); }
    void setScrollBarThickness (int thickness);

    bool setLayoutMode (int mode, int count);
    void setIconColumnWidth (int width) noexcept { iconColumnWidth = width; }
    void setMinimumCellSize (int width, int height) noexcept;
    /** Extra space between two columns. */
    void setColumnSpacer (int pixels) noexcept { columnSpacer = juce::jmax (0, pixels); }

    void setNumberFont (const juce::Font* font, float height, juce::Colour colour, juce::Colour selectedColour);
    void setNameFonts (const juce::Font* normal, const juce::Font* bold, const juce::Font* italic,
                       const juce::Font* boldItalic, float height, juce::Colour colour, juce::Colour selectedColour);
    void setCellColours (juce::Colour hover, juce::Colour selected, juce::Colour selectedHot);
    void setDefaultIcon (const juce::Drawable* drawable);
    void setDefaultIconImage (const juce::Image& image);

    bool isMultipleSelection() const noexcept { return multipleSelection; }
    void disableMultipleSelection() noexcept { multipleSelection = false; }

    int getLastListEvent() const;
    juce::int32 getRequestedId() const noexcept { return requestedId; }
    void getDragDescription (juce::String& out) const { out = dragDescription; }
    void getAcceptedDescriptions (juce::StringArray& out) const { out = acceptedDescriptions; }
    /** The cursor for drop mode 2, for mode 3, or for the others; may be null. */
    const juce::MouseCursor* getDragCursor (int mode) const noexcept;

    void postListEvent (int code);
    void postClickEvent (bool onIcon);

    /** What the last drop was; valid after list events 3 to 7. The source of a foreign drop
        is watched, so it reads null once that component is gone. */
    bool dropFromSelf = false;
    juce::Array<juce::int32> draggedIndices;
    juce::Component::SafePointer<juce::Component> dropSource;
    juce::int32 targetIndex = -1;
    juce::int32 dropPosition = 0;
    juce::StringArray droppedFiles;

    // Settings without operations of their own, read as the list works.
    juce::Colour editorOutlineColour;
    bool fillBackground = false;
    juce::Colour backgroundColour { 0xFFFFFFFF };
    bool dragAndDrop = false;
    bool ownDragContainer = false;
    bool notifyOnMouseDown = true;
    bool multipleSelection = false;
    bool underlineCurrent = true;
    juce::int32 renameMaxLength = 0;
    juce::String renameAllowedCharacters;
    bool renameOnClick = false;
    bool rebuildOnRequest = false;
    bool notifyOnKeyStep = false;
    int keyStepEvent = activate;
    int returnEvent = activate;
    bool spaceEvent = true;
    bool iconClickEvent = false;
    std::unique_ptr<juce::MouseCursor> shiftDropCursor, plainDropCursor, otherDropCursor;
    juce::String dragDescription;
    juce::StringArray acceptedDescriptions;
    juce::String emptyText;
    juce::Font emptyFont;
    juce::Colour emptyColour { 0 };
    int emptyJustification = juce::Justification::centred;
    juce::Rectangle<int> emptyTextArea;

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void moved() override;
    void enablementChanged() override;
    void applyScale (bool apply) override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

private:
    /** Keeps arrow keys for the list instead of scrolling the view. */
    struct ListViewport : juce::Viewport
    {
        bool keyPressed (const juce::KeyPress&) override { return false; }
    };

    void clearCells();
    void buildCells (const std::vector<ListItemRecord>& items);
    void measureItems (const std::vector<ListItemRecord>& items, int& widestNumber, int& widestName) const;
    void layoutGrid (int width, int height, int count);
    void placeItem (ScrollableListCell& cell, const ListItemRecord& item, int widestNumber);
    /** How many columns fit whole side by side in the view (at least 1). */
    int getNumWholeColumnsInView() const;
    /** Sizes the content so that its last scroll stop also starts on a column. */
    void fitContentToWholeColumns();
    int indexOf (const ScrollableListCell* cell) const noexcept;
    /** A key step by one row or column from the first selected cell. */
    ScrollableListCell* step (int rowStep, int columnStep);
    /** Passes the list's text style to a cell. */
    void styleCell (ScrollableListCell& cell) const;
    juce::DragAndDropContainer* findDragContainer();

    std::vector<std::unique_ptr<ScrollableListCell>> cells;
    int rows = 0, columns = 0;
    int minCellWidth = 0, minCellHeight = 0;
    int cellWidth = 0, cellHeight = 0;
    int iconColumnWidth = 0;
    int columnSpacer = 0;
    int layoutMode = 0, layoutCount = 0;
    juce::int32 requestedId = 0;
    ListTextStyle text;
    juce::Colour hoverColour { 0xFFADD8E6 }, selectedColour { 0xFF00008B }, selectedHotColour { 0xFFEE82EE };
    std::unique_ptr<juce::Drawable> defaultIcon;
    int anchor = 0;
    bool selectionHandledOnDown = false;

    struct AutoScrollState
    {
        juce::Point<int> start;
        juce::uint32 lastTimeMs = 0;
        juce::Point<int> lastPointer;
        int phase = 0;
    } autoScrollState;

    mutable juce::CriticalSection eventLock;
    int lastListEvent = 0;

    juce::Component content;
    ListViewport viewport;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BvsScrollableListCtrl)
};
} // namespace kx
