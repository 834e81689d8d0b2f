#include "engine/mix/SlotFilters.h"
#include "engine/session/SessionRecords.h"

#include "tests/engine/mix/MixTestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

using kx::SlotFilters;

namespace
{
using namespace kx::mixtest;

double magnitudeAt (const std::vector<double>& ir, double frequency)
{
    std::complex<double> sum;
    for (int n = 0; n < N; ++n)
        sum += ir[(size_t) n] * std::polar (1.0, -2.0 * std::numbers::pi * frequency / 48000.0 * n);
    return std::abs (sum);
}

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

TEST (SlotFilters, SteepRowsRunWholeAndIndicesBeyondTheTableReadAsItsEnds)
{
    // Rows 4 and 5 are Butterworth filters only with their third section: -3 dB at the corner
    // and no bump above the passband. A stored 9 filters as row 5 and -1 as row 0.
    struct Case { bool highPass; int slope; int sections; int sameAs; };
    const Case cases[] = {
        { false, 4, 3, 4 }, { true, 4, 3, 4 }, { false, 5, 3, 5 }, { true, 5, 3, 5 },
        { false, 9, 3, 5 }, { true, 9, 3, 5 }, { false, -1, 1, 0 }, { true, -1, 1, 0 },
        { false, 3, 2, 3 },
    };
    for (const auto& c : cases)
    {
        // At a cabinet high-pass corner the design's alpha from w rather than sin w hardly counts.
        const double corner = c.highPass ? 100.0 : 5000.0;
        const auto run = [&] (int slope, SlotFilters& filters)
        {
            auto ir = impulseAt (0);
            if (c.highPass)
                filters.applyHighPass (ir.data(), corner, slope);
            else
                filters.applyLowPass (ir.data(), corner, slope);
            return ir;
        };
        SlotFilters filters, reference;
        const auto ir = run (c.slope, filters);
        EXPECT_EQ (ir, run (c.sameAs, reference)) << c.highPass << " " << c.slope;

        int used = 0;
        for (int s = 0; s < kx::sectionsPerSlope; ++s)
        {
            const auto& section = c.highPass ? filters.highPassSection (s) : filters.lowPassSection (s);
            used += section.type != kx::BiquadSection::passThrough ? 1 : 0;
        }
        EXPECT_EQ (used, c.sections) << c.highPass << " " << c.slope;

        EXPECT_NEAR (magnitudeAt (ir, corner), std::sqrt (0.5), 1e-3) << c.highPass << " " << c.slope;
        for (double f : { 0.5, 0.7, 0.9 })
            EXPECT_LT (magnitudeAt (ir, c.highPass ? corner / f : corner * f), 1.0 + 1e-6) << c.highPass << " " << c.slope << " " << f;
    }
}
