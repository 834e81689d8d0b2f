#pragma once

#include "engine/MillisecondClock.h"
#include "skin/core/BVSEffectParam.h"
#include "tests/support/MessagePump.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace kx::test
{
/** A mouse event in the component at a position, pressed at downPosition, with the click count
    and modifiers (buttons included) given. */
inline juce::MouseEvent mouseEventAt (juce::Component& component, juce::Point<float> position,
                                      juce::Point<float> downPosition, int clicks = 1,
                                      juce::ModifierKeys modifiers = juce::ModifierKeys::leftButtonModifier)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), position, modifiers, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
             &component, &component, now, downPosition, now, clicks, position != downPosition };
}

inline juce::MouseEvent mouseEventAt (juce::Component& component, juce::Point<float> position, int clicks = 1,
                                      juce::ModifierKeys modifiers = juce::ModifierKeys::leftButtonModifier)
{
    return mouseEventAt (component, position, position, clicks, modifiers);
}

/** A mouse event at (x, y) in the component, as if it arose in `original` (the component itself
    when null), at the given time. */
inline juce::MouseEvent mouseAt (juce::Component& component, float x, float y, juce::ModifierKeys mods = {},
                                 int clicks = 1, juce::Component* original = nullptr,
                                 juce::Time time = juce::Time::getCurrentTime())
{
    return { juce::Desktop::getInstance().getMainMouseSource(), { x, y }, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
             &component, original != nullptr ? original : &component, time, { x, y }, time, clicks, false };
}

inline juce::MouseWheelDetails wheelDelta (float deltaX, float deltaY)
{
    juce::MouseWheelDetails wheel {};
    wheel.deltaX = deltaX;
    wheel.deltaY = deltaY;
    return wheel;
}

/** Runs the millisecond clock by hand from the start time while it lives. */
struct ManualClock
{
    explicit ManualClock (juce::uint32 start) { MillisecondClock::useManual (start); }
    ~ManualClock() { MillisecondClock::useSystem(); }
    void advance (juce::uint32 ms) { MillisecondClock::advanceManual (ms); }
};

/** Holds the modifier keys that controls read as the current ones while it lives. */
struct HeldKeys
{
    explicit HeldKeys (int flags) { juce::ModifierKeys::currentModifiers = juce::ModifierKeys (flags); }
    ~HeldKeys() { juce::ModifierKeys::currentModifiers = juce::ModifierKeys(); }
};

/** Counts the change messages of a broadcaster. */
struct ChangeCounter : juce::ChangeListener
{
    explicit ChangeCounter (juce::ChangeBroadcaster& b) : broadcaster (b) { broadcaster.addChangeListener (this); }
    ~ChangeCounter() override { broadcaster.removeChangeListener (this); }
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }

    juce::ChangeBroadcaster& broadcaster;
    int count = 0;
};

/** Records the event code of every change message a control sends. */
struct ControlEventLog final : public juce::ChangeListener
{
    std::vector<int> codes;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override
    {
        codes.push_back (dynamic_cast<BVSEffectParam*> (source)->getLastEventCode());
    }
};

/** The code of the last event the action led the control to send, or -1 when it sent none. */
template <typename Action>
int lastEventOf (juce::ChangeBroadcaster& control, Action&& action)
{
    ControlEventLog log;
    control.addChangeListener (&log);
    action();
    pumpMessages (30);
    control.removeChangeListener (&log);
    return log.codes.empty() ? -1 : log.codes.back();
}
} // namespace kx::test
