/*
 * Checks the FFT classes against a direct DFT and against each other. FFTPlan is compared unscaled
 * in both directions at many sizes, including sizes that are not powers of two. FFT takes an
 * order, giving 2^order points, and scales its inverse by 1/N, so forward then inverse returns the
 * input. The real-only tests fix the buffer layout: 2N doubles, real input in the first N, forward
 * output as N interleaved complex bins. The inverse reads bins 0 to N/2 and writes real parts to
 * the first N doubles and imaginary parts to the last N. Invalid orders, a single point and shared
 * use from threads are covered too.
 */
#include "engine/dsp/FFT.h"
#include "engine/dsp/FFTFallback.h"
#include "engine/dsp/FFTPlan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <thread>
#include <vector>

using BVS::dsp::FFT;
using BVS::dsp::FFTPlan;
using Complex = std::complex<double>;

namespace
{

// Each seed gives the same signal on every run, with real and imaginary parts drawn uniformly from
// [-1, 1), so a failure can be reproduced.
std::vector<Complex> randomSignal (int n, unsigned seed)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<double> value (-1.0, 1.0);
    std::vector<Complex> x ((size_t) n);
    for (auto& v : x)
        v = { value (random), value (random) };
    return x;
}

// The definition, summed term by term with exactly reduced angles.
std::vector<Complex> naiveDft (const std::vector<Complex>& x, bool inverse)
{
    // The product k * j is reduced modulo n in integers before it becomes an angle, so the angle
    // stays below 2π and keeps full precision. For example, n = 1024 and k = j = 1000 give 1000000
    // % 1024 = 576. With no 1/N factor the inverse matches FFTPlan's unscaled inverse.
    const auto n = (long long) x.size();
    std::vector<Complex> X (x.size());
    for (long long k = 0; k < n; ++k)
        for (long long j = 0; j < n; ++j)
            X[(size_t) k] += x[(size_t) j] * std::polar (1.0, (inverse ? 2.0 : -2.0) * std::numbers::pi * double ((k * j) % n) / double (n));
    return X;
}

// Returns the largest modulus of the element-wise difference, so a single bad bin fails the
// comparison.
double maxDifference (const Complex* a, const Complex* b, size_t n)
{
    double worst = 0.0;
    for (size_t i = 0; i < n; ++i)
        worst = std::max (worst, std::abs (a[i] - b[i]));
    return worst;
}
} // namespace

TEST (FFTPlan, MatchesTheDefinitionAtEverySize)
{
    // Powers of two and four, and sizes that need the generic butterfly or whose quarter is
    // not a whole number of twiddle steps.
    for (int n : { 1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 16, 18, 20, 30, 32, 49, 64, 100, 128, 210, 256, 1024 })
        for (bool inverse : { false, true })
        {
            FFTPlan plan (n, inverse);
            const auto x = randomSignal (n, (unsigned) n);
            std::vector<Complex> X ((size_t) n);
            plan.perform (x.data(), X.data());
            const auto expected = naiveDft (x, inverse);
            // Rounding error grows with the number of terms summed, so the allowed error scales
            // with n.
            EXPECT_LT (maxDifference (X.data(), expected.data(), (size_t) n), 1e-12 * n)
                << "N = " << n << (inverse ? " inverse" : " forward");
        }
}

TEST (FFT, RoundTripAt16384IsExactToRounding)
{
    // Order 14 gives 2^14 = 16384 points, as the size assertion confirms.
    FFT fft (14);
    ASSERT_TRUE (fft.isValid());
    ASSERT_EQ (fft.getSize(), 16384);
    const auto x = randomSignal (16384, 1);
    std::vector<Complex> X (x.size()), back (x.size());
    fft.perform (x.data(), X.data(), false);
    fft.perform (X.data(), back.data(), true);
    // A round trip this close shows that the inverse of FFT includes the 1/N scaling that FFTPlan
    // and naiveDft leave out.
    EXPECT_LE (maxDifference (x.data(), back.data(), x.size()), 1e-12);

    // Against the definition at a size still cheap enough to sum directly.
    FFT small (10);
    const auto y = randomSignal (1024, 2);
    std::vector<Complex> Y (y.size());
    small.perform (y.data(), Y.data(), false);
    EXPECT_LT (maxDifference (Y.data(), naiveDft (y, false).data(), y.size()), 1e-11);
}

TEST (FFT, ImpulseAndOnesAreAPair)
{
    // Order 0 is a single point, and 14 is the largest size tested elsewhere.
    for (int order : { 0, 1, 2, 3, 6, 14 })
    {
        FFT fft (order);
        const auto n = (size_t) fft.getSize();
        std::vector<Complex> impulse (n), ones (n, Complex { 1.0, 0.0 }), out (n);
        impulse[0] = 1.0;
        fft.perform (impulse.data(), out.data(), false);
        // An impulse times unit twiddles involves no rounding, so the ones must be exact. The
        // inverse direction is only near, because of the 1/N scaling.
        EXPECT_EQ (maxDifference (out.data(), ones.data(), n), 0.0) << order;
        fft.perform (ones.data(), out.data(), true);
        EXPECT_LT (maxDifference (out.data(), impulse.data(), n), 1e-15) << order;
    }
}

TEST (FFT, RealSineLandsInItsTwoBins)
{
    FFT fft (14);
    constexpr int n = 16384, k = 37;
    // The real-only transform needs room for N complex outputs, so the buffer is 2N doubles with
    // the real input in the first N.
    std::vector<double> data (2 * n);
    for (int i = 0; i < n; ++i)
        data[(size_t) i] = std::sin (2.0 * std::numbers::pi * k * i / n);
    fft.performRealOnlyForwardTransform (data.data());
    const auto* X = reinterpret_cast<const Complex*> (data.data());
    for (int bin = 0; bin < n; ++bin)
    {
        // sin θ = (e^{iθ} - e^{-iθ}) / 2i, so a whole number k of cycles puts n/2 in magnitude
        // into bin k and into its mirror bin n - k, and nothing elsewhere.
        const double expected = (bin == k || bin == n - k) ? n / 2.0 : 0.0;
        ASSERT_NEAR (std::abs (X[bin]), expected, 1e-9) << bin;
    }
    EXPECT_NEAR (X[k].imag(), -n / 2.0, 1e-9);  // a sine: imaginary, negative at +k
}

TEST (FFT, RealOnlyTransformsAgreeWithTheComplexOne)
{
    for (int order : { 1, 2, 3, 8, 13, 14 })
    {
        FFT fft (order);
        const int n = fft.getSize();
        const auto x = randomSignal (n, (unsigned) order);
        std::vector<Complex> complexIn ((size_t) n), expected ((size_t) n);
        std::vector<double> data (2 * (size_t) n);
        for (int i = 0; i < n; ++i)
        {
            // Dropping the imaginary part makes the complex transform of the same real signal the
            // reference.
            complexIn[(size_t) i] = x[(size_t) i].real();
            data[(size_t) i] = x[(size_t) i].real();
        }
        fft.perform (complexIn.data(), expected.data(), false);
        // This copy is taken before the transform, so that the variant with the second argument
        // true runs on the same input.
        auto lowerHalf = data;
        fft.performRealOnlyForwardTransform (data.data());
        EXPECT_LT (maxDifference (reinterpret_cast<Complex*> (data.data()), expected.data(), (size_t) n), 1e-13 * n) << order;
        // In the interleaved output, data[1] is the imaginary part of bin 0 and data[n + 1] is
        // that of bin N/2.
        EXPECT_EQ (data[1], 0.0) << order;          // DC and Nyquist come out exactly real
        EXPECT_EQ (data[(size_t) n + 1], 0.0) << order;
        fft.performRealOnlyForwardTransform (lowerHalf.data(), true);  // the same values 0 to N/2
        EXPECT_TRUE (std::equal (data.begin(), data.begin() + n + 2, lowerHalf.begin())) << order;

        // The inverse reads bins 0 to N/2 only: scribble over the rest first.
        auto* spectrum = reinterpret_cast<Complex*> (data.data());
        // Huge values in bins N/2 + 1 to N - 1 would spoil the result if the inverse read them.
        for (int i = n / 2 + 1; i < n; ++i)
            spectrum[i] = { 1e9, -1e9 };
        fft.performRealOnlyInverseTransform (data.data());
        for (int i = 0; i < n; ++i)
        {
            // After the inverse, the first n doubles are the real samples and the last n the
            // imaginary parts, which are near zero for a spectrum that came from a real signal.
            ASSERT_NEAR (data[(size_t) i], x[(size_t) i].real(), 1e-13) << order << " @" << i;
            ASSERT_NEAR (data[(size_t) (n + i)], 0.0, 1e-13) << order << " @" << i;
        }
    }

    // A single point copies and leaves real data alone.
    FFT one (0);
    // With one point the transform is the identity in both directions, and the 1/N scaling of the
    // inverse is 1.
    Complex in { 3.0, -2.0 }, out;
    one.perform (&in, &out, true);
    EXPECT_EQ (out, in);
    double real[2] = { 5.0, 7.0 };
    // For order 0 the real-only forward writes bin 0 as (5, 0) only if data[1] is already zero.
    // Here both doubles must stay as they were.
    one.performRealOnlyForwardTransform (real);
    EXPECT_EQ (real[0], 5.0);
    EXPECT_EQ (real[1], 7.0);
}

TEST (FFT, RealOnlyInverseOfAnyHalfSpectrumMatchesTheComplexInverseOfItsFill)
{
    // Bins 0 to N/2 of any values, imaginary parts at DC and Nyquist included: the result is
    // the complex inverse of the spectrum after the documented fill (upper half the conjugates
    // of the lower, which also negates the Nyquist bin's imaginary part).
    for (int order : { 1, 2, 5, 14 })
    {
        FFT fft (order);
        const int n = fft.getSize();
        // Random complex values for bins 0 to N/2, with nonzero imaginary parts at DC and at
        // Nyquist too.
        const auto values = randomSignal (n / 2 + 1, (unsigned) order + 40);
        std::vector<Complex> filled ((size_t) n), expected ((size_t) n);
        for (int k = 0; k <= n / 2; ++k)
            filled[(size_t) k] = values[(size_t) k];
        // The loop starts at N/2, so the Nyquist bin is replaced by its own conjugate. Above N/2
        // each bin mirrors the conjugate of bin n - k; for n = 2 only bin 1 is conjugated.
        for (int k = n / 2; k < n; ++k)
            filled[(size_t) k] = std::conj (filled[(size_t) (n - k)]);
        fft.perform (filled.data(), expected.data(), true);

        std::vector<double> data (2 * (size_t) n);
        // The half spectrum goes in as interleaved real and imaginary pairs at the start of the
        // buffer, and the rest stays zero.
        std::copy (values.begin(), values.end(), reinterpret_cast<Complex*> (data.data()));
        fft.performRealOnlyInverseTransform (data.data());
        for (int i = 0; i < n; ++i)
        {
            ASSERT_NEAR (data[(size_t) i], expected[(size_t) i].real(), 1e-15) << order << " @" << i;
            // The imaginary parts are compared too, because the DC imaginary part does not cancel
            // under the fill.
            ASSERT_NEAR (data[(size_t) (n + i)], expected[(size_t) i].imag(), 1e-15) << order << " @" << i;
        }
    }
}

TEST (FFT, OrdersWithoutAnEngineDoNothing)
{
    // A negative order gives an invalid FFT, and perform then leaves the output as it was.
    FFT none (-1);
    EXPECT_FALSE (none.isValid());
    Complex in { 1.0, 1.0 }, out { 9.0, 9.0 };
    none.perform (&in, &out, false);
    EXPECT_EQ (out, Complex (9.0, 9.0));
    // Orders above FFTFallback::maxOrder have no fallback engine, so create returns null.
    EXPECT_EQ (BVS::dsp::FFTFallback::create (BVS::dsp::FFTFallback::maxOrder + 1), nullptr);
}

TEST (FFTThreads, SharedInstanceSerialisesTransforms)
{
    // The reference is computed on one thread first, and every threaded result must then equal it
    // exactly.
    FFT fft (12);
    const auto x = randomSignal (4096, 3);
    std::vector<Complex> expected (x.size());
    fft.perform (x.data(), expected.data(), false);

    std::vector<std::thread> threads;
    // Each thread writes only its own slot of worst, so the vector needs no locking.
    std::vector<double> worst (4, 0.0);
    for (size_t t = 0; t < worst.size(); ++t)
        threads.emplace_back ([&, t]
        {
            std::vector<Complex> X (x.size());
            std::vector<double> real (2 * x.size());
            for (int round = 0; round < 50; ++round)
            {
                fft.perform (x.data(), X.data(), false);
                worst[t] = std::max (worst[t], maxDifference (X.data(), expected.data(), X.size()));
                for (size_t i = 0; i < x.size(); ++i)
                    real[i] = x[i].real();
                // The complex and real-only transforms are run in turn, so threads contend for the
                // instance at the same time in both paths. Any overlap in its scratch use would
                // show as a nonzero difference.
                fft.performRealOnlyForwardTransform (real.data());  // shares the instance's scratch
            }
        });
    for (auto& t : threads)
        t.join();
    for (double w : worst)
        EXPECT_EQ (w, 0.0);
}
