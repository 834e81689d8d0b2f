/*
 * Tests the helpers that turn an N-sample IR into tracePoints graph values. findMinMax covers a
 * fixed window, makeTimeTrace scales from that range and reads every second sample when zoomed,
 * and SpectrumTracer::makeFreqTrace draws levels on a log-frequency axis within a 60 dB window.
 * Null input, silence and non-finite samples each have a fixed outcome.
 */
#include "engine/mix/MixTraces.h"
#include "tests/engine/mix/MixTestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace kx;

namespace
{
using kx::mixtest::N;
// The tracer reads exactly N samples of each IR.
static_assert (N == SpectrumTracer::irLength);

// Rises from 0 by 0.001 per sample up to 0.999, zero beyond.
std::vector<double> ramp()
{
    std::vector<double> ir (N, 0.0);
    for (int n = 0; n < 1000; ++n)
        ir[(size_t) n] = n * 0.001;
    return ir;
}
} // namespace

TEST (MixTraces, MinMaxCoverTheFirst480SamplesInSinglePrecision)
{
    auto ir = ramp();
    ir[10] = -0.1;
    // Stays below 0.478, so the maximum comes from the ramp's sample 478.
    ir[479] = 0.1 + 1e-12;  // rounds to the float next to 0.1
    ir[480] = 5.0;          // past the window
    double min = 0.0, max = 0.0;
    findMinMax (ir.data(), min, max);
    // Results are floats widened back to double, so they match the float values exactly.
    EXPECT_EQ (min, (double) -0.1f);
    EXPECT_EQ (max, (double) 0.478f);
}

TEST (MixTraces, TimeTraceScalesToTheRangeAndZoomTakesEverySecondSample)
{
    const auto ir = ramp();
    Trace plain {}, zoomed {};
    // With range -0.2 to 0.5 the divisor is 0.55, 1.1 times the larger magnitude.
    makeTimeTrace (false, ir.data(), plain.data(), -0.2, 0.5);
    makeTimeTrace (true, ir.data(), zoomed.data(), -0.2, 0.5);
    for (int n : { 0, 1, 100, 479 })
    {
        EXPECT_FLOAT_EQ (plain[(size_t) n], (float) (ir[(size_t) n] / 0.55)) << n;
        EXPECT_FLOAT_EQ (zoomed[(size_t) n], (float) (ir[(size_t) (2 * n)] / 0.55)) << n;
    }

    Trace silent;
    silent.fill (7.0f);
    // A zero range and a null IR both leave an all-zero trace, overwriting the 7s.
    makeTimeTrace (false, ir.data(), silent.data(), 0.0, 0.0);
    EXPECT_TRUE (std::all_of (silent.begin(), silent.end(), [] (float v) { return v == 0.0f; }));
    silent.fill (7.0f);
    makeTimeTrace (false, nullptr, silent.data(), -1.0, 1.0);
    EXPECT_TRUE (std::all_of (silent.begin(), silent.end(), [] (float v) { return v == 0.0f; }));
}

TEST (MixTraces, FrequencyTraceWindowSitsBelowThePeak)
{
    SpectrumTracer tracer;
    Trace trace {};
    const auto flatAt = [&] (float expected)
    {
        for (float v : trace)
            ASSERT_NEAR (v, expected, 1e-5);
    };

    std::vector<double> ir (N, 0.0);
    tracer.makeFreqTrace (ir.data(), trace.data());
    flatAt (-1.0f);  // silence

    ir[0] = 1.0;     // flat 0 dB: P is 0, the level 54 dB above the window's bottom
    tracer.makeFreqTrace (ir.data(), trace.data());
    // Levels map as (dB - (top - 60)) * 2 / 60 - 1 with top 6 dB above the reference: a level 54
    // dB up gives 108 / 60 - 1 = 0.8.
    flatAt (0.8f);

    ir[0] = 0.01;    // flat -40 dB: still measured against 0 dB
    tracer.makeFreqTrace (ir.data(), trace.data());
    // Below 0 dB the reference stays at 0 dB, so -40 dB sits 14 dB above the bottom: 28 / 60 - 1.
    flatAt ((float) (14.0 / 30.0 - 1.0));

    ir[0] = 100.0;   // flat +40 dB: the peak itself sits 6 dB below the top
    tracer.makeFreqTrace (ir.data(), trace.data());
    flatAt (0.8f);

    tracer.makeFreqTrace (nullptr, trace.data());
    flatAt (0.0f);   // no samples
}

TEST (MixTraces, FrequencyTraceFollowsTheSpectrumOnALogAxis)
{
    // Two samples 1, 1: |X| = 2 cos (pi f / 48000), 6 dB at low frequencies, falling to
    // about -5.7 dB at 20 kHz.
    std::vector<double> ir (N, 0.0);
    ir[0] = ir[1] = 1.0;
    SpectrumTracer tracer;
    Trace trace {};
    tracer.makeFreqTrace (ir.data(), trace.data());
    // Point n lies at 20 * 1000^(n/479) Hz, from 20 Hz to 20 kHz, and the peak at 20 Hz is the
    // reference.
    const auto expected = [] (double frequency)
    {
        const double dB = 20.0 * std::log10 (2.0 * std::cos (M_PI * frequency / 48000.0));
        const double peak = 20.0 * std::log10 (2.0 * std::cos (M_PI * 20.0 / 48000.0));
        return (dB - (peak - 54.0)) * 2.0 / 60.0 - 1.0;
    };
    EXPECT_NEAR (trace[0], expected (20.0), 1e-4);
    EXPECT_NEAR (trace[479], expected (20000.0), 1e-3);
    EXPECT_NEAR (trace[240], expected (20.0 * std::pow (1000.0, 240.0 / 479.0)), 1e-3);
    // The response only falls with frequency, so the trace must never rise.
    EXPECT_TRUE (std::is_sorted (trace.rbegin(), trace.rend()));
}

TEST (MixTraces, NonFiniteSamplesNeverReachATrace)
{
    std::vector<double> ir (N, 0.0);
    ir[0] = 1.0;
    ir[3] = std::nan ("");
    Trace trace {};
    makeTimeTrace (false, ir.data(), trace.data(), -1.0, 1.0);
    SpectrumTracer tracer;
    Trace freq {};
    tracer.makeFreqTrace (ir.data(), freq.data());
    // Both traces are checked at every point.
    for (int n = 0; n < tracePoints; ++n)
    {
        EXPECT_TRUE (std::isfinite (trace[(size_t) n]));
        EXPECT_TRUE (std::isfinite (freq[(size_t) n]));
    }
}
