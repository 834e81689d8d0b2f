#pragma once

#include <juce_core/juce_core.h>

namespace kx
{
/** The one process-wide 32-bit millisecond clock behind every time-out and hold timer.

    Normally it reads the framework's millisecond counter. Tests switch it to a manual
    reading that only moves when they say so, which lets them hit a time-out at its exact
    boundary and across the 32-bit wrap. The counter may wrap, so an elapsed time is the
    absolute value of the signed 32-bit difference of two readings.
*/
class MillisecondClock
{
public:
    static juce::uint32 now() noexcept;

    /** |(int32) (later - earlier)|: correct across a wrap of the counter. */
    static juce::uint32 elapsed (juce::uint32 earlier, juce::uint32 later) noexcept;

    /** Milliseconds from a reading to now. */
    static juce::uint32 since (juce::uint32 earlier) noexcept { return elapsed (earlier, now()); }

    // Test seam: a manual clock shared by every thread.
    static void useManual (juce::uint32 startReading) noexcept;
    static void setManual (juce::uint32 reading) noexcept;
    static void advanceManual (juce::uint32 milliseconds) noexcept;
    static void useSystem() noexcept;
    static bool isManual() noexcept;

private:
    MillisecondClock() = delete;
};
} // namespace kx
