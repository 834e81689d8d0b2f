#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace kx::test
{
/** Runs the message loop for a while, so posted messages and timers are delivered. */
inline void pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

/** Pumps the message loop until the condition holds or the deadline passes. */
inline bool pumpUntil (const std::function<bool()>& condition, int timeoutMs = 5000)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return condition();
        pumpMessages (5);
    }
    return true;
}
} // namespace kx::test
