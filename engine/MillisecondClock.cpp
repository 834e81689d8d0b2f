/*
 * Keeps the clock's mode and manual reading in two atomics shared by every thread. now() returns
 * the manual reading while the flag is set, and the framework's counter otherwise.
 */
#include "engine/MillisecondClock.h"

#include <atomic>

namespace kx
{
namespace
{
    std::atomic<bool> manual { false };
    std::atomic<juce::uint32> manualReading { 0 };
} // namespace

juce::uint32 MillisecondClock::now() noexcept
{
    if (manual.load (std::memory_order_acquire))
        return manualReading.load (std::memory_order_acquire);
    return juce::Time::getMillisecondCounter();
}

juce::uint32 MillisecondClock::elapsed (juce::uint32 earlier, juce::uint32 later) noexcept
{
    // Worked example: earlier 0xFFFFFFF0 and later 0x10 give an unsigned difference of 0x20, so 32
    // ms. With the two readings swapped the difference is 0xFFFFFFE0, which reads as -32 and is
    // returned as 32.
    const auto difference = static_cast<juce::int32> (later - earlier);
    // The magnitude of INT32_MIN does not fit an int32 but does fit the unsigned result.
    return difference < 0 ? juce::uint32 (0) - static_cast<juce::uint32> (difference)
                          : static_cast<juce::uint32> (difference);
}

void MillisecondClock::useManual (juce::uint32 startReading) noexcept
{
    // The reading is stored before the flag. A thread that sees the flag set through its acquire
    // load also sees this start reading, not a stale one.
    manualReading.store (startReading, std::memory_order_release);
    manual.store (true, std::memory_order_release);
}

void MillisecondClock::setManual (juce::uint32 reading) noexcept
{
    manualReading.store (reading, std::memory_order_release);
}

void MillisecondClock::advanceManual (juce::uint32 milliseconds) noexcept
{
    // The addition wraps modulo 2^32, so advancing past the top wraps just as the real counter
    // does.
    manualReading.fetch_add (milliseconds, std::memory_order_acq_rel);
}

void MillisecondClock::useSystem() noexcept
{
    // The manual reading is left as it was; the next useManual overwrites it.
    manual.store (false, std::memory_order_release);
}

bool MillisecondClock::isManual() noexcept
{
    return manual.load (std::memory_order_acquire);
}
} // namespace kx
