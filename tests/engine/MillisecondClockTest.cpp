/*
 * Checks the clock's static helpers. elapsed returns the distance between two 32-bit readings
 * whatever their order, even across a wrap. The manual mode makes now() return a value the test
 * sets and moves, until useSystem switches back.
 */
#include "engine/MillisecondClock.h"

#include <gtest/gtest.h>

using kx::MillisecondClock;

TEST (MillisecondClock, ElapsedIsTheMagnitudeOfTheSignedDifference)
{
    struct Case { juce::uint32 earlier, later, expected; };
    // The wrap case: 0xFFFFFF00 is 0x100 short of wrapping to zero, and 0x100 plus 0x64 gives
    // 0x164.
    const Case cases[] = {
        { 100, 3100, 3000 },
        { 3100, 100, 3000 },                    // a reading from "the future" still measures
        { 0xFFFFFF00u, 0x00000064u, 0x164 },    // across the 32-bit wrap
        { 0, 0x80000000u, 0x80000000u },        // the one difference whose magnitude needs 32 bits
    };
    for (const auto& c : cases)
        EXPECT_EQ (MillisecondClock::elapsed (c.earlier, c.later), c.expected) << c.earlier << " -> " << c.later;
}

TEST (MillisecondClock, ManualClockMovesOnlyWhenTold)
{
    MillisecondClock::useManual (0xFFFFFFF0u);
    const auto start = MillisecondClock::now();
    EXPECT_EQ (start, 0xFFFFFFF0u);
    MillisecondClock::advanceManual (0x20);
    // 0xFFFFFFF0 plus 0x20 wraps past zero to 0x10, yet since() still reports the 0x20 that
    // passed.
    EXPECT_EQ (MillisecondClock::now(), 0x10u);
    EXPECT_EQ (MillisecondClock::since (start), 0x20u);
    // Switching back keeps later tests in the run from reading the manual value.
    MillisecondClock::useSystem();
    EXPECT_FALSE (MillisecondClock::isManual());
}
