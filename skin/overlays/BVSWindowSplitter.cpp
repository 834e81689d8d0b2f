/*
 * A draggable bar moves along one axis inside a range and reports where it lands. Mouse handlers
 * move it, and setSplitProportion places it directly; both go through placeAt, which repositions
 * the component and then calls notifyMoved. notifyMoved stores the move reason under a lock and
 * then broadcasts a change message. Listeners read that reason back with getMoveReason.
 */
#include "skin/overlays/BVSWindowSplitter.h"

#include <cmath>

namespace kx
{
BVSWindowSplitter::BVSWindowSplitter (bool moveAlongX) : movesAlongX (moveAlongX)
{
}

void BVSWindowSplitter::setSplitProportion (double p)
{
    // Out-of-range proportions fall back to the default.
    if (p > 1.0 || p < 0.0)
        p = defaultProportion;

    // Halves round to even (the default rounding mode).
    auto position = getPosition();
    // Travel is the range length minus the bar's own size. For example, with rangeLength.x of 400,
    // a width of 10 and p of 0.5, x becomes 195 plus rangeStart.x.
    if (movesAlongX)
        position.x = (int) std::nearbyint ((rangeLength.x - getWidth()) * p) + rangeStart.x;
    else
        position.y = (int) std::nearbyint ((rangeLength.y - getHeight()) * p) + rangeStart.y;

    placeAt (position, placed);
}

void BVSWindowSplitter::placeAt (juce::Point<int> topLeft, int reason)
{
    setTopLeftPosition (topLeft);
    // Reposition before notifying, so a listener that reads the bar's bounds sees the new place.
    notifyMoved (reason);
}

void BVSWindowSplitter::notifyMoved (int reason)
{
    {
        const juce::ScopedLock scoped (lock);
        moveReason = reason;
    }
    // JUCE coalesces change messages that are still pending, so a listener may get one callback
    // for several moves and sees only the reason stored last.
    sendChangeMessage();
}

int BVSWindowSplitter::getMoveReason() const
{
    const juce::ScopedLock scoped (lock);
    return moveReason;
}

void BVSWindowSplitter::mouseEnter (const juce::MouseEvent&)
{
    isMouseOver = true;
    // Forces JUCE to query getMouseCursor again right away rather than on the next mouse move.
    juce::Desktop::getInstance().getMainMouseSource().forceMouseCursorUpdate();
}

void BVSWindowSplitter::mouseExit (const juce::MouseEvent&)
{
    isMouseOver = false;
    juce::Desktop::getInstance().getMainMouseSource().forceMouseCursorUpdate();
}

juce::MouseCursor BVSWindowSplitter::getMouseCursor()
{
    if (isMouseOver && isEnabled() && showResizeCursor)
        return movesAlongX ? juce::MouseCursor::LeftRightResizeCursor : juce::MouseCursor::UpDownResizeCursor;
    // Outside the bar, while disabled, or with showResizeCursor off, the cursor is inherited from
    // the parent.
    return juce::MouseCursor::ParentCursor;
}

void BVSWindowSplitter::mouseDown (const juce::MouseEvent& event)
{
    if (! isEnabled())
        return;

    // A double-click resets the bar to defaultProportion and reports it as placed, without
    // starting a drag.
    if (event.getNumberOfClicks() > 1)
    {
        setSplitProportion (defaultProportion);
        return;
    }

    if (! isDragging)
    {
        juce::Desktop::getInstance().getMainMouseSource().forceMouseCursorUpdate();
        // Remember the bar's position at the press; mouseDrag adds the pointer offset to it.
        dragStartPosition = getPosition();
        isDragging = true;
    }
}

int BVSWindowSplitter::limitToRange (int position) const noexcept
{
    const auto start = movesAlongX ? rangeStart.x : rangeStart.y;
    const auto length = movesAlongX ? rangeLength.x : rangeLength.y;
    const auto size = movesAlongX ? getWidth() : getHeight();
    // Clamps into [start, start + length - size]. With start 0, length 400 and size 10, a position
    // of 420 becomes 390 and -5 becomes 0. If length is smaller than size, jmax yields start.
    return juce::jmax (start, juce::jmin (position, start + length - size));
}

void BVSWindowSplitter::mouseDrag (const juce::MouseEvent& event)
{
    if (! isDragging)
        return;

    // The offset since the press is in screen terms, so it holds while the bar moves.
    const auto moved = dragStartPosition + event.getOffsetFromDragStart();
    // The cross-axis coordinate is pinned to rangeStart, so the bar cannot drift sideways.
    const auto position = movesAlongX ? juce::Point<int> (limitToRange (moved.x), rangeStart.y)
                                      : juce::Point<int> (rangeStart.x, limitToRange (moved.y));
    placeAt (position, dragged);
}

void BVSWindowSplitter::mouseUp (const juce::MouseEvent&)
{
    juce::Desktop::getInstance().getMainMouseSource().forceMouseCursorUpdate();
    if (isDragging)
    {
        isDragging = false;
        // A finished drag ends with a placed notice after the stream of dragged ones, so listeners
        // can tell a settled position from one in motion.
        notifyMoved (placed);
    }
}

void BVSWindowSplitter::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    // A fully transparent background is skipped.
    if (! juce::Colour (backgroundColour).isTransparent())
        g.fillAll (juce::Colour (backgroundColour));

    g.setColour (juce::Colour (lineColour));
    // The centre line is drawn only when it is thinner than the bar across its axis.
    if (movesAlongX && lineThickness < w)
        g.fillRect (juce::Rectangle<float> (w / 2.0f - lineThickness / 2.0f, 0.0f, lineThickness, h));
    else if (! movesAlongX && lineThickness < h)
        g.fillRect (juce::Rectangle<float> (0.0f, h / 2.0f - lineThickness / 2.0f, w, lineThickness));

    g.setColour (juce::Colour (gripColour));
    // The grip ellipse is centred, and its offset is clamped at 0. With a width of 8 and a
    // gripWidth of 12, x becomes max(0, 4 - 6) = 0.
    g.fillEllipse ((float) juce::jmax (0, getWidth() / 2 - gripWidth / 2), (float) juce::jmax (0, getHeight() / 2 - gripHeight / 2),
                   (float) gripWidth, (float) gripHeight);
}
} // namespace kx
