#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kx
{
/** A component's alpha moved from one value to another over a time measured on the
    millisecond clock, one step per call; the bubbles run it from their timers. */
class ClockFade
{
public:
    void start (juce::Component& component, float fromAlpha, float toAlpha, int durationMs);

    /** Sets the alpha for the time now; returns true (and stops) once the fade is complete. */
    bool step (juce::Component& component);

    bool isRunning() const noexcept { return running; }
    void cancel() noexcept { running = false; }

private:
    bool running = false;
    float from = 0.0f, to = 1.0f;
    int duration = 0;
    juce::uint32 startMs = 0;
};
} // namespace kx
