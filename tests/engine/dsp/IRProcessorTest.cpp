/*
 * Checks IRProcessor's minimum-phase conversion, its magnitude smoothing ("dephase"), onset
 * trimming, truncation with a fade and energy normalisation. It uses hand-worked cases and
 * compares against LiteralConstruction, a slow reimplementation of the same steps on full complex
 * transforms. Edge cases such as silence, null pointers, NaN, infinities and overflowing squares
 * are covered as well.
 */
#include "engine/dsp/FFT.h"
#include "engine/dsp/IRProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <numeric>
#include <random>
#include <vector>

using kx::IRProcessor;

namespace
{
constexpr int N = IRProcessor::irLength;

// Returns an all-zero IR of N samples with only the listed samples set.
std::vector<double> irWith (std::initializer_list<std::pair<int, double>> samples)
{
    std::vector<double> ir (N, 0.0);
    for (auto [index, value] : samples)
        ir[(size_t) index] = value;
    return ir;
}

// Sum of squares, the energy that normaliseEnergy is expected to set to 1.
double energy (const std::vector<double>& ir)
{
    return std::inner_product (ir.begin(), ir.end(), ir.begin(), 0.0);
}
} // namespace

TEST (IRProcessor, MinimumPhaseMovesTheEnergyToTheStart)
{
    // A delayed impulse has a flat spectrum: an impulse at 0. 0.5 + z^-1 has its zero outside
    // the unit circle; its minimum-phase twin with the same magnitude is 1 + 0.5 z^-1, wherever
    // the pair starts (only 1023 leading samples are removed before the step; the rest go with
    // the phase). The log-magnitude uses a rounded 8.686 dB per neper, which bends magnitudes
    // other than 1 by about 1e-5.
    struct Case { std::vector<double> ir; std::vector<double> expected; double tolerance; };
    // A delayed impulse comes back as a unit impulse at 0. Both 0.5, 1 pairs come back as 1, 0.5,
    // one starting at 0 and one at 3000, the second moved left by at most 1023 samples and the
    // rest by the phase.
    const Case cases[] = {
        { irWith ({ { 100, 1.0 } }), { 1.0 }, 1e-12 },
        { irWith ({ { 0, 0.5 }, { 1, 1.0 } }), { 1.0, 0.5 }, 2e-5 },
        { irWith ({ { 3000, 0.5 }, { 3001, 1.0 } }), { 1.0, 0.5 }, 2e-5 },
    };
    IRProcessor processor;
    for (const auto& c : cases)
    {
        auto ir = c.ir;
        // A dephase of 0 asks for no smoothing, and a valid IR makes the call return true.
        ASSERT_TRUE (processor.makeMinimumPhase (ir.data(), 0.0));
        for (int n = 0; n < N; ++n)
        {
            const double expected = n < (int) c.expected.size() ? c.expected[(size_t) n] : 0.0;
            ASSERT_NEAR (ir[(size_t) n], expected, c.tolerance) << "sample " << n;
        }
    }
    EXPECT_FALSE (processor.makeMinimumPhase (nullptr, 0.0));
}

TEST (IRProcessor, DephaseGivesAMinimumPhaseIrOfTheSmoothedMagnitude)
{
    IRProcessor processor;
    auto ir = irWith ({ { 1000, 1.0 }, { 1003, -0.4 }, { 1010, 0.2 } });
    const auto original = ir;
    processor.applyDephase (ir.data(), 0.0);
    // With no smoothing asked, applyDephase leaves the IR bit-for-bit unchanged rather than
    // running a round trip that could round it.
    EXPECT_EQ (ir, original);  // no smoothing asked: untouched

    processor.applyDephase (ir.data(), 5.0);
    // Smoothing rebuilds the IR with minimum phase, so the energy of the spikes at 1000 and later
    // moves to the very start.
    EXPECT_GT (std::abs (ir[0]), 0.5);
    double late = 0.0;
    for (int n = 900; n < N; ++n)
        late += ir[(size_t) n] * ir[(size_t) n];
    EXPECT_LT (late, 1e-6);

    ir = irWith ({ { 1000, 1.0 } });
    ASSERT_TRUE (processor.makeMinimumPhase (ir.data(), 5.0));
    EXPECT_GT (std::abs (ir[0]), 0.5);
}

namespace
{
/** The minimum-phase and smoothing constructions step by step as they are defined, on full
    complex transforms of all 16384 bins, with nothing kept between calls. */
class LiteralConstruction
{
public:
    using Complex = std::complex<double>;

    // Steps: find the first largest sample, then the onset, which is the first earlier sample
    // above 0.1 % of the peak or the peak itself. Start 2 samples before the onset, clamped to
    // 0..1023. For 0.5 at 3000 and 1.0 at 3001, the onset is 3000 and the start 2998 is clamped to
    // 1023.
    void makeMinimumPhase (double* ir, double dephase)
    {
        int peakIndex = 0;
        for (int n = 0; n < N; ++n)
            if (std::abs (ir[n]) > std::abs (ir[peakIndex]))
                peakIndex = n;
        int onset = peakIndex;
        for (int n = 0; n < peakIndex; ++n)
            if (std::abs (ir[n]) > 0.001 * std::abs (ir[peakIndex]))
            {
                onset = n;
                break;
            }
        const int start = std::clamp (onset - 2, 0, 1023);
        for (int n = 0; n < N; ++n)
            a[(size_t) n] = n + start < N ? ir[n + start] : 0.0;
        fft.perform (a.data(), X.data(), false);

        // 10 log10 of the power is the level in dB, and dividing by 8.686 turns it into nepers,
        // about ln of the magnitude. Silent bins get a power floor of 1e-24, so log of zero never
        // occurs.
        for (int k = 0; k < N; ++k)
            a[(size_t) k] = 10.0 * std::log10 (std::norm (X[(size_t) k]) == 0.0 ? 1e-24 : std::norm (X[(size_t) k])) / 8.686;
        // The inverse transform of the log magnitude is the real cepstrum. Folding it keeps
        // quefrencies 0 and N/2, doubles 1 to N/2 - 1 and zeros the upper half; only the real
        // parts are changed here.
        fft.perform (a.data(), b.data(), true);
        for (int k = 1; k < N; ++k)
            if (k != N / 2)
                b[(size_t) k].real (k < N / 2 ? 2.0 * b[(size_t) k].real() : 0.0);
        // Back in the frequency domain, exp(re) · (cos im + i sin im) is the complex exponential.
        // It gives the original magnitude with minimum phase.
        fft.perform (b.data(), X.data(), false);
        for (auto& bin : X)
            bin = std::exp (bin.real()) * Complex (std::cos (bin.imag()), std::sin (bin.imag()));

        if (dephase > 0.0)
            smoothMagnitude (dephase);
        toIr (ir);
    }

    void applyDephase (double* ir, double dephase)
    {
        for (int n = 0; n < N; ++n)
            a[(size_t) n] = ir[n];
        fft.perform (a.data(), X.data(), false);
        smoothMagnitude (dephase);
        toIr (ir);
    }

private:
    // The smoothing coefficient is f[k] = e^(-8193 / (c · (k + 1))) with c = 10^(3·sqrt(0.09x)).
    // For x = 10, c ≈ 701.6, and at bin 11 this gives e^(-8193/8419) ≈ 0.378. Higher bins and
    // larger x give coefficients nearer 1, which means heavier smoothing.
    void smoothMagnitude (double x)
    {
        const double c = std::pow (10.0, 3.0 * std::sqrt (0.09 * x));
        std::vector<double> f (N / 2 + 1), forward (N / 2 + 1), s (N / 2 + 1);
        for (int k = 0; k <= N / 2; ++k)
            f[(size_t) k] = std::pow (2.7182818, -8193.0 / (c * (k + 1)));
        // The forward one-pole pass runs over |X| from DC upward, seeded with |X[0]|. The backward
        // pass runs down from Nyquist, seeded with 0. Averaging the two cancels the lag each pass
        // has alone.
        double r = std::abs (X[0]);
        for (int k = 0; k <= N / 2; ++k)
            forward[(size_t) k] = r = (1.0 - f[(size_t) k]) * std::abs (X[(size_t) k]) + f[(size_t) k] * r;
        r = 0.0;
        for (int k = N / 2; k >= 0; --k)
        {
            r = (1.0 - f[(size_t) k]) * std::abs (X[(size_t) k]) + f[(size_t) k] * r;
            s[(size_t) k] = 0.5 * forward[(size_t) k] + 0.5 * r;
        }
        // The log of the smoothed magnitude is taken in nepers, with an amplitude floor of 1e-12.
        // It is then mirrored so that the inverse transform gives a real cepstrum.
        for (int k = 0; k <= N / 2; ++k)
            a[(size_t) k] = 20.0 * std::log10 (s[(size_t) k] == 0.0 ? 1e-12 : s[(size_t) k]) / 8.686;
        for (int k = 1; k < N / 2; ++k)
            a[(size_t) (N - k)] = a[(size_t) k];
        fft.perform (a.data(), b.data(), true);
        // Unlike the fold in makeMinimumPhase, this one assigns whole bins, so any imaginary parts
        // are dropped. The exponent that follows makes the result minimum phase whatever phase the
        // input had.
        for (int k = 0; k < N; ++k)
            b[(size_t) k] = k == 0 || k == N / 2 ? b[(size_t) k].real() : k < N / 2 ? 2.0 * b[(size_t) k].real() : 0.0;
        fft.perform (b.data(), X.data(), false);
        for (auto& bin : X)
            bin = std::exp (bin.real()) * Complex (std::cos (bin.imag()), std::sin (bin.imag()));
    }

    // The IR is the real part of the inverse transform of X, which every construction leaves
    // holding the final spectrum.
    void toIr (double* ir)
    {
        fft.perform (X.data(), a.data(), true);
        for (int n = 0; n < N; ++n)
            ir[n] = a[(size_t) n].real();
    }

    BVS::dsp::FFT fft { 14 };
    // Three scratch spectra of N bins, overwritten at each step. Nothing of one call is used by
    // the next.
    std::vector<Complex> a = std::vector<Complex> (N), b = std::vector<Complex> (N), X = std::vector<Complex> (N);
};
} // namespace

TEST (IRProcessor, ConstructionsMatchTheirLiteralDefinitions)
{
    // A late, quiet-led noise IR and a short one whose lead-in is longer than the 1023
    // samples the onset search may remove; the amounts change from call to call.
    std::mt19937 random (5);
    std::normal_distribution<double> noise;
    std::vector<double> late (N, 0.0), shortIr (N, 0.0);
    for (int n = 300; n < 9000; ++n)
        late[(size_t) n] = noise (random) * std::exp (-(n - 300) / 1500.0) * (n < 320 ? 1e-4 : 1.0);
    // The noise starts at 1500, past the 1023-sample limit, so at least 477 silent samples remain
    // before it after the shift.
    for (int n = 1500; n < 1540; ++n)
        shortIr[(size_t) n] = noise (random);

    IRProcessor processor;
    LiteralConstruction literal;
    for (const auto* source : { &late, &shortIr })
        for (double dephase : { 0.0, 4.0, 10.0, 0.5, 4.0 })
            for (bool minimumPhase : { true, false })
            {
                auto actual = *source, expected = *source;
                if (minimumPhase)
                {
                    processor.makeMinimumPhase (actual.data(), dephase);
                    literal.makeMinimumPhase (expected.data(), dephase);
                }
                else if (dephase > 0.0)
                {
                    processor.applyDephase (actual.data(), dephase);
                    literal.applyDephase (expected.data(), dephase);
                }
                // The tolerance is relative to the largest magnitude of the expected IR, so loud
                // and quiet sources are held to the same relative accuracy.
                const double peak = std::abs (*std::max_element (expected.begin(), expected.end(),
                                                                 [] (double x, double y) { return std::abs (x) < std::abs (y); }));
                for (int n = 0; n < N; ++n)
                    ASSERT_NEAR (actual[(size_t) n], expected[(size_t) n], 1e-10 * peak)
                        << (minimumPhase ? "minimum phase" : "dephase") << " " << dephase << " @" << n;
            }
}

TEST (IRProcessor, SilenceComesBackAsATinyImpulse)
{
    IRProcessor processor;
    for (bool minimumPhase : { true, false })
    {
        std::vector<double> ir (N, 0.0);
        if (minimumPhase)
            processor.makeMinimumPhase (ir.data(), 0.0);
        else
            processor.applyDephase (ir.data(), 3.0);
        // Both floors give a flat magnitude of 1e-12, since a power of 1e-24 is an amplitude of
        // 1e-12. Its minimum-phase IR is an impulse of that height.
        EXPECT_NEAR (ir[0], 1e-12, 1e-14) << minimumPhase;
        for (int n = 1; n < N; ++n)
            ASSERT_LT (std::abs (ir[(size_t) n]), 1e-18) << minimumPhase << " @" << n;
    }
}

TEST (IRProcessor, SmoothingCoefficientsGrowWithBinAndAmount)
{
    struct Case { double dephase; int bin; double expected, tolerance; };
    // The same formula as LiteralConstruction: for dephase 1, c = 10^0.9 ≈ 7.94, so bin 11 gives
    // e^(-8193/95.3) ≈ e^-86, under 1e-30, and bin 1000 gives e^(-1.03) ≈ 0.357.
    const Case cases[] = {
        { 10.0, 11, 0.378, 1e-3 },   // 32 Hz
        { 10.0, 100, 0.891, 1e-3 },  // 293 Hz
        { 10.0, 1000, 0.988, 1e-3 }, // 2930 Hz
        { 1.0, 11, 0.0, 1e-30 },
        { 1.0, 1000, 0.357, 1e-3 },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (IRProcessor::smoothingCoefficient (c.dephase, c.bin), c.expected, c.tolerance)
            << c.dephase << " @" << c.bin;
}

TEST (IRProcessor, AutoTrimCutsAtTheLoudestQuietSample)
{
    struct Case { std::vector<double> ir; int cut; };
    // With the peak at 1.0 the threshold is 0.01, and a sample equal to it still counts as quiet.
    // In the first case 0.03 at 202 is the first loud sample, and the loudest quiet one before it
    // is 0.005 at 201. The fourth case ties 0.01 at 0 and at 5.
    const Case cases[] = {
        { irWith ({ { 200, 0.002 }, { 201, 0.005 }, { 202, 0.03 }, { 300, 1.0 } }), 201 },
        { irWith ({ { 0, 0.02 }, { 10, 0.001 }, { 300, 1.0 } }), 0 },   // first sample already above 1 %
        { irWith ({ { 250, 0.5 }, { 300, 1.0 } }), 0 },                 // every quiet sample exactly 0
        { irWith ({ { 0, 0.01 }, { 5, 0.01 }, { 9, 1.0 } }), 0 },       // ties: the first one
        { std::vector<double> (N, 0.0), 0 },
    };
    IRProcessor processor;
    for (const auto& c : cases)
    {
        auto ir = c.ir;
        processor.autoTrim (ir.data());
        for (int n = 0; n < N; ++n)
            ASSERT_EQ (ir[(size_t) n], n + c.cut < N ? c.ir[(size_t) (n + c.cut)] : 0.0) << "cut " << c.cut << " @" << n;
    }
    processor.autoTrim (nullptr);
}

TEST (IRProcessor, TruncationFadesTheLastSamplesKept)
{
    // The fade table has 64 gains, from exactly 1 at the start down to about 0.0006 at the end.
    const auto& fade = IRProcessor::fadeTable();
    EXPECT_EQ (fade[0], 1.0);
    EXPECT_NEAR (fade[63], 0.0006, 0.0001);

    struct Case { int n, kept; };
    // The number of samples kept is n clamped to 0..8192.
    const Case cases[] = { { 8192, 8192 }, { 10000, 8192 }, { 100, 100 }, { 64, 64 }, { 10, 10 }, { 0, 0 }, { -5, 0 } };
    IRProcessor processor;
    for (const auto& c : cases)
    {
        std::vector<double> ir (N, 2.0);
        processor.truncateWithFade (ir.data(), c.n);
        const int faded = std::min (c.kept, 64);
        for (int i = 0; i < N; ++i)
        {
            double expected = 0.0;
            if (i < c.kept - faded)
                expected = 2.0;
            else if (i < c.kept)
                expected = 2.0 * fade[(size_t) (64 - c.kept + i)];  // short IRs: the last n fade values
            ASSERT_EQ (ir[(size_t) i], expected) << "n " << c.n << " @" << i;
        }
    }

    // The copy reads only the n samples it is given.
    std::vector<double> source (100, 3.0), destination (N, 7.0);
    // Only the 100 source samples are read. The destination gets them faded over their last 64,
    // and everything after is set to 0, overwriting the 7s.
    processor.copyTruncateWithFade (source.data(), destination.data(), 100);
    EXPECT_EQ (destination[0], 3.0);
    EXPECT_EQ (destination[99], 3.0 * fade[63]);
    EXPECT_EQ (destination[100], 0.0);
    // A null IR must only return.
    processor.truncateWithFade (nullptr, 10);
}

TEST (IRProcessor, NormalisedEnergyIsOneAndAlwaysFinite)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    const double nan = std::nan ("");
    struct Case { std::vector<double> ir; double expectedEnergy; };
    // 3 and 4 give an energy of 25, so they become 0.6 and 0.8. In the overflow case the two
    // values must still end up as ±1/√2 and not zero or NaN. With NaN as the only nonzero sample,
    // nothing finite is left, so the result must be all zeros.
    const Case cases[] = {
        { irWith ({ { 0, 3.0 }, { 1, 4.0 } }), 1.0 },
        { irWith ({ { 0, 1e200 }, { 7, -1e200 } }), 1.0 },   // squares overflow
        { irWith ({ { 0, 0.5 }, { 1, nan }, { 2, inf } }), 1.0 },
        { irWith ({ { 3, nan } }), 0.0 },
        { std::vector<double> (N, 0.0), 0.0 },
    };
    IRProcessor processor;
    for (const auto& c : cases)
    {
        auto ir = c.ir;
        processor.normaliseEnergy (ir.data(), N);
        for (double x : ir)
            ASSERT_TRUE (std::isfinite (x));
        EXPECT_NEAR (energy (ir), c.expectedEnergy, 1e-12);
    }
    auto ir = irWith ({ { 0, 3.0 }, { 1, 4.0 } });
    // With n = 1 only sample 0 counts: its energy is 9, so 3 becomes 1, and sample 1 keeps its 4.
    processor.normaliseEnergy (ir.data(), 1);  // only the first n samples count and change
    EXPECT_EQ (ir[0], 1.0);
    EXPECT_EQ (ir[1], 4.0);
}
