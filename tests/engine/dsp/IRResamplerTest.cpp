#include "engine/dsp/IRResampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <numeric>
#include <vector>

using namespace kx;

namespace
{
const SincTable& table08()
{
    static const auto table = []
    {
        auto t = std::make_unique<SincTable>();
        makeSincTable (0.8, *t);
        return t;
    }();
    return *table;
}
} // namespace

TEST (SincTable, EveryPhaseHasUnitGainAndPhaseZeroIsCentred)
{
    for (const auto& row : table08())
        ASSERT_NEAR (std::accumulate (row.begin(), row.end(), 0.0), 1.0, 1e-14);

    const auto& phase0 = table08()[0];
    for (int j = 1; j < 32; ++j)
        EXPECT_NEAR (phase0[(size_t) (32 - j)], phase0[(size_t) (32 + j)], 1e-15) << j;
    EXPECT_GT (phase0[32], phase0[31]);

    // At cut-off 1 phase 0 samples the sinc at its zeros: a unit impulse at tap 32.
    auto full = std::make_unique<SincTable>();
    makeSincTable (1.0, *full);
    for (int m = 0; m < sincTaps; ++m)
        EXPECT_NEAR ((*full)[0][(size_t) m], m == 32 ? 1.0 : 0.0, 1e-12) << m;
}

TEST (ResampleIr, FollowsASlowSineAtEveryRate)
{
    constexpr int count = 4096;
    const double w = 2.0 * std::numbers::pi / 300.0;  // far inside the pass band
    std::vector<double> input (count), output (count);
    for (int n = 0; n < count; ++n)
        input[(size_t) n] = std::sin (w * n);

    for (double ratio : { 0.0, 0.5, -1.0, 1.0 - 44100.0 / 48000.0, 1.0 - 96000.0 / 48000.0 })
    {
        resampleIr (input.data(), output.data(), ratio, count, table08());
        const double step = 1.0 - ratio;
        double worst = 0.0;
        for (int i = 0; i < count; ++i)
        {
            const double t = i * step;
            if (t >= 40 && t <= count - 40)
                worst = std::max (worst, std::abs (output[(size_t) i] - std::sin (w * t)));
        }
        EXPECT_LT (worst, 1e-4) << "ratio " << ratio;
    }
}

TEST (ResampleIr, RatioZeroKeepsTimingAndTheEndRepeats)
{
    constexpr int count = 200;
    std::vector<double> input (count, 0.0), output (count);
    input[100] = 1.0;
    resampleIr (input.data(), output.data(), 0.0, count, table08());
    // Output i is centred on input i: the impulse comes back as the phase-0 kernel around 100.
    for (int j = -31; j <= 31; ++j)
        EXPECT_EQ (output[(size_t) (100 + j)], table08()[0][(size_t) (32 - j)]) << j;

    // Positions beyond count - 33 all use the last full neighbourhood; nothing past the input
    // is read (the sanitiser guards the exact-size vector).
    for (int i = 0; i < count; ++i)
        input[(size_t) i] = std::cos (0.37 * i);
    resampleIr (input.data(), output.data(), 0.0, count, table08());
    for (int i = count - 32; i < count; ++i)
        EXPECT_EQ (output[(size_t) i], output[(size_t) (count - 32)]) << i;
    EXPECT_NE (output[(size_t) (count - 33)], output[(size_t) (count - 32)]);

    // Inputs shorter than a kernel stay inside the buffers; a backwards step writes silence.
    std::vector<double> shortInput (20, 1.0), shortOutput (20, 5.0);
    resampleIr (shortInput.data(), shortOutput.data(), 0.0, 20, table08());
    for (double y : shortOutput)
        EXPECT_TRUE (std::isfinite (y) && std::abs (y) < 0.1) << y;  // the kernel's outer taps only
    resampleIr (shortInput.data(), shortOutput.data(), 2.0, 20, table08());
    for (double y : shortOutput)
        EXPECT_EQ (y, 0.0);
}
