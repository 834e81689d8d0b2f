#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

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
} // namespace kx::test
