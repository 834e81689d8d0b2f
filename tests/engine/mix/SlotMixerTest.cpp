/*
 * Checks the slot mixer two ways: the parallel mix against a gain-weighted average of constant
 * blocks, and the serial mix against a direct convolution chain cut to N samples and brought to
 * unit energy by the same IRProcessor. Each case starts from clear(), so only its own slots are
 * mixed.
 */
#include "engine/mix/SlotMixer.h"

#include "engine/dsp/IRProcessor.h"

#include "tests/engine/mix/MixTestSignals.h"

#include <gtest/gtest.h>

#include <vector>

using kx::SlotMixer;

namespace
{
using namespace kx::mixtest;

/** The first 16384 samples of the linear convolution of a and b, summed term by term. */
std::vector<double> directConvolution (const std::vector<double>& a, const std::vector<double>& b)
{
    // Output holds N samples and every term past index N-1 is dropped; this is the cut the serial
    // mix is compared against.
    std::vector<double> out (N, 0.0);
    // Zero samples of a are skipped, so a short or sparse input costs only its non-zero taps.
    for (int k = 0; k < N; ++k)
        if (a[(size_t) k] != 0.0)
            for (int j = k; j < N; ++j)
                out[(size_t) j] += a[(size_t) k] * b[(size_t) (j - k)];
    return out;
}

// Energy of the difference over energy of the expected signal, so the expected signal must have
// non-zero energy.
double relativeErrorEnergy (const std::vector<double>& actual, const std::vector<double>& expected)
{
    std::vector<double> difference (N);
    for (int n = 0; n < N; ++n)
        difference[(size_t) n] = actual[(size_t) n] - expected[(size_t) n];
    return energy (difference) / energy (expected);
}
} // namespace

TEST (SlotMixer, ParallelMixIsTheGainWeightedAverage)
{
    // The expected value is the sum of gain times value over the sum of gains: a single slot at
    // gain 2 with value 0.25 gives 0.5 / 2 = 0.25, so one slot comes out unchanged whatever its
    // gain.
    struct Case { std::vector<double> gains; std::vector<double> values; double expected; };
    const Case cases[] = {
        { { 1.0, 1.0 }, { 0.2, 0.6 }, 0.4 },        // two slots at 0 dB: each one half
        { { 1.0, 0.5 }, { 0.3, 0.9 }, 0.5 },        // (0.3 + 0.45) / 1.5
        { { 2.0 }, { 0.25 }, 0.25 },
        { {}, {}, 0.0 },                            // no slot: silence
    };
    SlotMixer mixer;
    // Filled with 1.0 so the empty case proves mixParallel writes silence rather than leaving the
    // buffer as it was.
    std::vector<double> mix (N, 1.0);
    for (const auto& c : cases)
    {
        mixer.clear();
        for (size_t s = 0; s < c.gains.size(); ++s)
            ASSERT_TRUE (mixer.add (std::vector<double> (N, c.values[s]).data(), c.gains[s], 8192));
        mixer.mixParallel (mix.data());
        // Checking the first and the last sample covers both ends of the N-sample block.
        EXPECT_NEAR (mix[0], c.expected, 1e-15);
        EXPECT_NEAR (mix[N - 1], c.expected, 1e-15);
    }

    mixer.clear();
    const std::vector<double> block (N, 0.0);
    // Exactly maxSlots adds succeed; one more, and a null pointer, are both refused and leave the
    // count at maxSlots.
    for (int s = 0; s < SlotMixer::maxSlots; ++s)
        EXPECT_TRUE (mixer.add (block.data(), 1.0, 0));
    EXPECT_FALSE (mixer.add (block.data(), 1.0, 0));
    EXPECT_FALSE (mixer.add (nullptr, 1.0, 0));
    EXPECT_EQ (mixer.size(), SlotMixer::maxSlots);
}

TEST (SlotMixer, SerialMixIsTheCutConvolutionChainAtUnitEnergy)
{
    kx::IRProcessor processor;
    // Supports of 8192 samples each: A * B * C runs past 16384, so the cut matters.
    const auto a = decayingNoise (1, 8192), b = decayingNoise (2, 8192), c = decayingNoise (3, 8192);
    // Cutting after each convolution keeps the same first N samples as one uncut three-way
    // convolution, since an output sample depends only on earlier or equal input indices.
    auto expected = directConvolution (directConvolution (a, b), c);
    processor.normaliseEnergy (expected.data(), N);

    SlotMixer mixer;
    for (const auto* ir : { &a, &b, &c })
        mixer.add (ir->data(), 0.3, 8192);
    std::vector<double> mix (N);
    mixer.mixSerial (mix.data(), processor);
    EXPECT_LT (relativeErrorEnergy (mix, expected), 1e-9);
    EXPECT_NEAR (energy (mix), 1.0, 1e-12);

    // One slot is itself at unit energy; a short source is cut to its length with the fade.
    mixer.clear();
    // A length of 8192 leaves a's whole support in place, so only the energy normalisation
    // separates the mix from a.
    mixer.add (a.data(), 1.0, 8192);
    mixer.mixSerial (mix.data(), processor);
    auto single = a;
    processor.normaliseEnergy (single.data(), N);
    EXPECT_LT (relativeErrorEnergy (mix, single), 1e-20);

    mixer.clear();
    // Length 100 means a is cut with the fade first and normalised after; the expectation is built
    // in that same order.
    mixer.add (a.data(), 1.0, 100);
    mixer.mixSerial (mix.data(), processor);
    auto cut = a;
    processor.truncateWithFade (cut.data(), 100);
    processor.normaliseEnergy (cut.data(), N);
    EXPECT_LT (relativeErrorEnergy (mix, cut), 1e-20);

    mixer.clear();
    // With no slots the serial mix must be exact zeros, not merely small.
    mixer.mixSerial (mix.data(), processor);
    EXPECT_EQ (energy (mix), 0.0);
}
