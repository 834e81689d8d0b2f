#pragma once

#include "skin/shapes/AutoVisibleLabel.h"
#include "skin/core/BVSResizableComponent.h"
#include "skin/properties/ListItemRecord.h"
#include "skin/properties/ListTextStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kx
{
class BvsScrollableListCtrl;

/** One grid position of the scrollable list: draws its item (icon, number, name) in the
    colours of its state, turns input into cell events for its list and renames its item in
    place, refusing reserved names.

    Cell events (code, value): 1 press (in the icon area), 2 release after a one-click press
    while focused, 3 double-click or Return, 4 files dropped, 5 rename accepted, 6 right press,
    7 right release while focused. Like list events they are level values: the last one wins. */
class ScrollableListCell : public juce::Component,
                           public BVSResizableComponent,
                           public juce::SettableTooltipClient,
                           public juce::ChangeBroadcaster,
                           public juce::DragAndDropTarget,
                           public juce::FileDragAndDropTarget,
                           public juce::Label::Listener
{
public:
    enum Event
    {
        pressed = 1,
        released = 2,
        activated = 3,
        filesDroppedEvent = 4,
        renamed = 5,
        rightPressed = 6,
        rightReleased = 7,
    };

    ScrollableListCell (int row, int column);
    ~ScrollableListCell() override;

    /** Resets the record, then copies the given one (if any) over it. */
    void setItem (const ListItemRecord* record);
    void getItem (ListItemRecord& out) const { out = item; }
    const ListItemRecord& getItem() const noexcept { return item; }
    void getGridPosition (int& rowOut, int& columnOut) const noexcept;
    bool hasContent() const noexcept { return item.hasContent(); }
    bool hitTestIcon (int x, int y) const noexcept;

    void setAreas (juce::Rectangle<int> icon, juce::Rectangle<int> number, juce::Rectangle<int> name);

    void setCurrent (bool shouldBeCurrent);
    bool isCurrent() const noexcept { return current; }
    void setSelected (bool shouldBeSelected);
    bool isSelected() const noexcept { return selected; }
    void setHot (bool shouldBeHot);
    bool isHot() const noexcept { return hot; }
    void setHighlighted (bool shouldBeHighlighted);
    bool isHighlighted() const noexcept { return highlighted; }
    void setUnderlineCurrent (bool shouldUnderline);

    void setRenameOnClick (bool renameOnClick) noexcept { item.renameOnClick = renameOnClick; }
    bool getRenameOnClick() const noexcept { return item.renameOnClick; }
    void setRenameLimits (int maxLength, const juce::String& allowedCharacters);

    void setColours (juce::Colour hover, juce::Colour selectedBackground, juce::Colour selectedHot);
    /** A null font means the default font; a selected colour of 0 means colour. */
    void setNumberFont (const juce::Font* font, float height, juce::Colour colour, juce::Colour selectedColour);
    /** Null fonts mean the default font; selected and hot colours of 0 mean colour. */
    void setNameFonts (const juce::Font* normal, const juce::Font* bold, const juce::Font* italic,
                       const juce::Font* boldItalic, float height, juce::Colour colour, juce::Colour selectedColour,
                       juce::Colour hotColour);
    void setNameColour (juce::Colour colour);
    void setEditorOutlineColour (juce::Colour colour);
    /** Replaces the item's icon by a copy; a size of -1 takes the drawable's width. */
    void setIcon (const juce::Drawable* drawable, int columnWidth, int size);
    void updateEditorFont();

    /** 0 none, 1 Ctrl, 2 Shift, 3 plain: from the current keys and the item's drop flags. */
    int getDropMode() const;
    void updateDragCursor();
    void updateDropPosition (juce::Point<int> pointer);
    int getDropPosition() const noexcept { return dropPosition; }

    void postCellEvent (int code, bool value);
    int getLastCellEvent (bool& value) const;

    BvsScrollableListCtrl* findParentListCtrl() const;
    AutoVisibleLabel& getNameLabel() noexcept { return nameLabel; }

    juce::StringArray reservedNames;     // names the inline rename refuses, in any letter case
    juce::StringArray droppedFiles;      // paths of the last file drop

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType) override;
    void focusLost (FocusChangeType) override;
    void applyScale (bool apply) override { applyScaleTo (*this, apply); }

    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDragEnter (const SourceDetails& details) override;
    void itemDragMove (const SourceDetails& details) override;
    void itemDragExit (const SourceDetails& details) override;
    void itemDropped (const SourceDetails& details) override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragMove (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    void labelTextChanged (juce::Label* label) override;

private:
    bool takesInput() const { return isEnabled() && hasContent(); }
    void paintTexts (juce::Graphics& g, juce::Colour numberColourNow, juce::Colour nameColourNow);
    void paintIcon (juce::Graphics& g);
    juce::Font nameFontForState() const;

    const int row, column;
    ListItemRecord item;
    juce::Rectangle<int> iconArea, numberArea, nameArea;
    bool current = false, underlineCurrent = true, hot = false, selected = false, highlighted = false;
    juce::Colour hoverColour { 0xFFADD8E6 }, selectedColour { 0xFF00008B }, selectedHotColour { 0xFFEE82EE };
    ListTextStyle text;
    juce::Colour nameHotColour { 0xFF000000 };
    bool acceptsFileDrops = true;
    int dropPosition = 0;
    bool dragging = false;
    bool dragDecided = false;
    int cursorMode = 0;

    mutable juce::CriticalSection eventLock;
    int lastEventCode = 0;
    bool lastEventValue = false;

    AutoVisibleLabel nameLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScrollableListCell)
};
} // namespace kx
