#include "engine/mix/SlotFilters.h"
#include "engine/session/SessionRecords.h"

#include "tests/engine/mix/MixTestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using kx::SlotFilters;

namespace
{
using namespace kx::mixtest;

int impulsePosition (const std::vector<double>& ir)
{
    const auto peak = std::max_element (ir.begin(), ir.end());
    return *peak == 0.0 ? -1 : (int) (peak - ir.begin());
}
} // namespace

TEST (SlotFilters, DelayShiftsBySignedRoundedSamplesPlusExtra)
{
    struct Case { double ms; int extra; int start; int expected; };
    const Case cases[] = {
        { 1.0, 0, 100, 148 },       // +1 ms: 48 samples later
        { -1.0, 0, 100, 52 },       // -1 ms: 48 samples earlier
        { -1.0, 0, 20, -1 },        // ... dropping the first 48 samples
        { 0.0, 12, 100, 112 },      // Voxset smoothing delay alone
        { -1.0, 12, 100, 64 },      // the extra samples stay a delay for negative delays
        { -0.01, 12, 100, 112 },    // no jump across 0 ms
        { 0.01, 12, 100, 112 },
        { 0.0104, 0, 100, 100 },    // 0.4992 samples round to none
        { 10.0, 0, 100, 580 },
        { 400.0, 0, 100, -1 },      // the whole block or more: silence
        { -400.0, 0, 100, -1 },
        { std::nan (""), 0, 100, 100 },
    };
    SlotFilters filters;
    for (const auto& c : cases)
    {
        auto ir = impulseAt (c.start);
        filters.applyDelay (ir.data(), c.ms, c.extra);
        EXPECT_EQ (impulsePosition (ir), c.expected) << c.ms << " ms + " << c.extra;
    }
}

TEST (SlotFilters, ExtraDelayOnlyForSmoothedVoxsetSlots)
{
    struct Case { bool isLegacy; double dephase; int expected; };
    const Case cases[] = { { false, 3.0, 12 }, { true, 3.0, 0 }, { false, 0.0, 0 } };
    for (const auto& c : cases)
    {
        kx::IRSlotSettings settings;
        settings.isLegacy = c.isLegacy;
        settings.dephase = c.dephase;
        EXPECT_EQ (SlotFilters::extraDelay (settings), c.expected) << c.isLegacy << " " << c.dephase;
    }
}

TEST (SlotFilters, CornersAtTheBandEdgesLeaveTheIRAlone)
{
    SlotFilters filters;
    auto ir = impulseAt (3);
    filters.applyHighPass (ir.data(), 20.0, 5);
    filters.applyLowPass (ir.data(), 20000.0, 5);
    EXPECT_EQ (ir, impulseAt (3));
    EXPECT_EQ (filters.highPassSection (0).type, kx::BiquadSection::passThrough);
    EXPECT_EQ (filters.lowPassSection (0).type, kx::BiquadSection::passThrough);
}

TEST (SlotFilters, SlopeRowsSetBothSections)
{
    SlotFilters filters;
    auto ir = impulseAt (0);
    filters.applyHighPass (ir.data(), 100.0, 3);
    for (int s = 0; s < 2; ++s)
    {
        EXPECT_EQ (filters.highPassSection (s).type, kx::BiquadSection::highPass);
        EXPECT_EQ (filters.highPassSection (s).frequency, 100.0);
    }
    EXPECT_DOUBLE_EQ (filters.highPassSection (0).Q, 0.5411841);
    EXPECT_DOUBLE_EQ (filters.highPassSection (1).Q, 1.306506);

    // A fourth-order high-pass at 100 Hz removes DC entirely (the IR sums to nothing).
    double dc = 0.0;
    for (double x : ir)
        dc += x;
    EXPECT_NEAR (dc, 0.0, 1e-9);

    // Slope 0 of the low-pass is a single first-order section; the second stays unused.
    filters.applyLowPass (ir.data(), 5000.0, 0);
    EXPECT_EQ (filters.lowPassSection (0).type, kx::BiquadSection::firstOrderLowPass);
    EXPECT_EQ (filters.lowPassSection (1).type, kx::BiquadSection::passThrough);
}
