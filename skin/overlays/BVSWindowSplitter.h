#pragma once

#include "skin/core/BVSResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kx
{
/** A bar that the user drags along one axis inside a range, reporting each move as a change
    message with a reason: 1 while dragging, 2 after a proportion, a double-click or the end of
    a drag. The owner sets the range and looks, places the bar and listens. */
class BVSWindowSplitter : public juce::Component,
                          public BVSResizableComponent,
                          public juce::ChangeBroadcaster
{
public:
    enum MoveReason
    {
        none = 0,
        dragged = 1,
        placed = 2,
    };

    explicit BVSWindowSplitter (bool moveAlongX);

    /** Places the bar at p of its travel (defaultProportion for p outside 0..1). */
    void setSplitProportion (double p);

    /** Stores the reason and sends an asynchronous change message. */
    void notifyMoved (int reason);

    /** The reason of the last move, read under the same lock that wrote it. */
    int getMoveReason() const;

    bool isBeingDragged() const noexcept { return isDragging; }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    juce::MouseCursor getMouseCursor() override;
    void paint (juce::Graphics& g) override;
    void applyScale (bool apply) override { applyScaleTo (*this, apply); }

    const bool movesAlongX;
    juce::Point<int> rangeStart;
    juce::Point<int> rangeLength;  // the bar's far edge stays inside rangeStart + rangeLength
    juce::uint32 backgroundColour = 0;
    juce::uint32 lineColour = 0;
    juce::uint32 gripColour = 0;
    float lineThickness = 1.0f;
    int gripWidth = 0, gripHeight = 0;
    double defaultProportion = 0.5;
    bool showResizeCursor = true;

private:
    /** The bar's position along its axis, kept inside the range. */
    int limitToRange (int position) const noexcept;
    void placeAt (juce::Point<int> topLeft, int reason);

    bool isMouseOver = false;
    bool isDragging = false;
    juce::Point<int> dragStartPosition;
    juce::CriticalSection lock;
    int moveReason = none;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BVSWindowSplitter)
};
} // namespace kx
