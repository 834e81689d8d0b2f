/*
 * Fades a component's alpha linearly between two values over a millisecond-clock interval; start
 * sets the first alpha, and each step sets the alpha for the time elapsed until the target is
 * reached.
 */
#include "skin/core/ClockFade.h"

#include "engine/MillisecondClock.h"

namespace kx
{
void ClockFade::start (juce::Component& component, float fromAlpha, float toAlpha, int durationMs)
{
    from = fromAlpha;
    to = toAlpha;
    duration = juce::jmax (0, durationMs);
    startMs = MillisecondClock::now();
    running = true;
    component.setAlpha (from);
}

bool ClockFade::step (juce::Component& component)
{
    if (! running)
        return true;

    const auto elapsed = MillisecondClock::since (startMs);
    // A zero duration gives progress 1, so the first step sets the target; 150 ms elapsed of 300
    // gives 0.5.
    const auto progress = duration > 0 ? juce::jmin (1.0f, (float) elapsed / (float) duration) : 1.0f;
    component.setAlpha (from + (to - from) * progress);
    running = progress < 1.0f;
    return ! running;
}
} // namespace kx
