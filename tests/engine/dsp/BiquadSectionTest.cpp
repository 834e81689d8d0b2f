/*
 * Checks the biquad sections by running a buffer of biquadBlockSize samples through them in place.
 * Each section is given a type, frequency and Q, and designBiquad must fill its coefficients
 * before any run. The tests compare the corner magnitude with closed forms and check bit-exact
 * pass-through for other types. They also cover state carried across blocks, the Butterworth slope
 * tables, the multi-section chain against separate runs, and the per-type coefficient designs.
 */
#include "engine/dsp/BiquadSection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

using namespace kx;

namespace
{

// A unit impulse over one block, so one run leaves a section's impulse response in it.
std::vector<double> impulse()
{
    std::vector<double> block (biquadBlockSize, 0.0);
    block[0] = 1.0;
    return block;
}

// |H| at the given frequency, from the impulse response of the cascade (long enough for every
// design tested here to have decayed to nothing).
double cascadeMagnitude (std::vector<BiquadSection> sections, double frequency)
{
    // The impulse goes through each section in turn, each designed just before, so the buffer ends
    // as the cascade's impulse response.
    auto response = impulse();
    for (auto& section : sections)
    {
        designBiquad (section);
        runBiquad (section, response.data());
    }
    // w is the frequency in radians per sample. The sum of h[n] e^(-iwn) is the response's
    // transform at w, and its magnitude is |H| there.
    const double w = 2.0 * std::numbers::pi * frequency / biquadSampleRate;
    std::complex<double> sum;
    for (int n = 0; n < biquadBlockSize; ++n)
        sum += response[(size_t) n] * std::polar (1.0, -w * n);
    return std::abs (sum);
}

// Only type, frequency and Q are set; designBiquad must run before the section filters.
BiquadSection section (int type, double frequency, double Q = 1.0)
{
    BiquadSection s;
    s.type = type;
    s.frequency = frequency;
    s.Q = Q;
    return s;
}
} // namespace

TEST (BiquadSection, MagnitudeAtTheCornerMatchesTheClosedForm)
{
    // Second order: |H(fc)| = sin w / (2 alpha), i.e. Q for the low-pass, Q sin w / w for the
    // high-pass (whose alpha uses w). First order (bilinear): half power at the corner.
    const auto highPassAtCorner = [] (double f, double Q)
    {
        const double w = 2.0 * std::numbers::pi * f / biquadSampleRate;
        return Q * std::sin (w) / w;
    };
    struct Case { int type; double frequency, Q, expected; };
    const Case cases[] = {
        { BiquadSection::lowPass, 1000.0, 0.707107, 0.707107 },
        { BiquadSection::lowPass, 8000.0, 2.5, 2.5 },
        { BiquadSection::highPass, 100.0, 0.707107, highPassAtCorner (100.0, 0.707107) },
        { BiquadSection::highPass, 6000.0, 1.306506, highPassAtCorner (6000.0, 1.306506) },
        { BiquadSection::firstOrderLowPass, 1000.0, 1.0, std::sqrt (0.5) },
        { BiquadSection::firstOrderLowPass, 12000.0, 1.0, std::sqrt (0.5) },
        { BiquadSection::firstOrderHighPass, 80.0, 1.0, std::sqrt (0.5) },
    };
    // The tolerance is relative. For Q 2.5 at 8000 Hz the low-pass must land within 2.5e-9 of 2.5.
    for (const auto& c : cases)
        EXPECT_NEAR (cascadeMagnitude ({ section (c.type, c.frequency, c.Q) }, c.frequency), c.expected, 1e-9 * c.expected)
            << "type " << c.type << " at " << c.frequency;

    // The sine-based and the w-based alpha differ by under 0.01 % at 100 Hz.
    EXPECT_LT (1.0 - highPassAtCorner (100.0, 1.0), 1e-4);
}

TEST (BiquadSection, PassThroughIsBitExactAndQZeroCountsAsAThousandth)
{
    // The fixed seed 7 gives the same random signal on every run.
    std::mt19937 random (7);
    std::uniform_real_distribution<double> sample (-1.0, 1.0);
    std::vector<double> signal (biquadBlockSize);
    for (auto& x : signal)
        x = sample (random);

    // Types 0, 9 and -1 are none of the four filter types, so the signal must come out bit for
    // bit. That is why memcmp is used rather than a tolerance.
    for (int type : { 0, 9, -1 })
    {
        auto s = section (type, 1234.0, 0.3);
        designBiquad (s);
        auto filtered = signal;
        runBiquad (s, filtered.data());
        EXPECT_EQ (std::memcmp (filtered.data(), signal.data(), signal.size() * sizeof (double)), 0) << type;
    }

    // For types 1 and 2, Q 0 must design exactly the coefficients of Q 0.001, compared on b0, na1
    // and na2.
    for (int type : { 1, 2 })
    {
        auto zero = section (type, 500.0, 0.0), thousandth = section (type, 500.0, 0.001);
        designBiquad (zero);
        designBiquad (thousandth);
        EXPECT_EQ (zero.b0, thousandth.b0);
        EXPECT_EQ (zero.na1, thousandth.na1);
        EXPECT_EQ (zero.na2, thousandth.na2);
    }
    BiquadSection untouched;
    runBiquad (untouched, nullptr);  // a missing IR is ignored
    // A null buffer leaves the state s1 at its starting 0.
    EXPECT_EQ (untouched.s1, 0.0);
}

TEST (BiquadSection, StateCarriesAcrossBlocks)
{
    // A low-pass at 1000 Hz fed a step of ones: its first output is still near zero.
    auto lowPass = section (BiquadSection::lowPass, 1000.0, 0.707107);
    designBiquad (lowPass);
    std::vector<double> ones (biquadBlockSize, 1.0);
    runBiquad (lowPass, ones.data());
    EXPECT_LT (ones[0], 0.01);  // the step's attack

    // With the state from the first block the filter already sits at 1, so every output of the
    // second block is 1 within 1e-12.
    std::fill (ones.begin(), ones.end(), 1.0);
    runBiquad (lowPass, ones.data());
    for (double y : ones)
        ASSERT_NEAR (y, 1.0, 1e-12);  // settled: no new attack
}

TEST (BiquadSection, SlopeRowsAreButterworthCascades)
{
    // Each row holds the slope index, the low-pass types of its two sections, the high-pass types,
    // and the two Qs. Type 0 in a second section means that section passes the signal through.
    struct Row { int slope; int lp1, lp2, hp1, hp2; double Q1, Q2; };
    // Even slopes start with a first-order section (type 3 or 4, Q 1). Slope 3 uses the
    // fourth-order Butterworth pair 0.5411841 and 1.306506.
    const Row rows[] = {
        { 0, 3, 0, 4, 0, 1.0, 1.0 },
        { 1, 1, 0, 2, 0, 0.707107, 1.0 },
        { 2, 3, 1, 4, 2, 1.0, 1.0 },
        { 3, 1, 1, 2, 2, 0.5411841, 1.306506 },
        { 4, 3, 1, 4, 2, 1.0, 1.61803 },
        { 5, 1, 1, 2, 2, 1.93199, 0.707107 },
        { 6, 1, 1, 2, 2, 1.93199, 0.707107 },  // beyond the ends: the steepest row...
        { 9, 1, 1, 2, 2, 1.93199, 0.707107 },
        { -1, 3, 0, 4, 0, 1.0, 1.0 },          // ... or the gentlest one
        { std::numeric_limits<int>::min(), 3, 0, 4, 0, 1.0, 1.0 },
    };
    for (const auto& r : rows)
    {
        double Q1, Q2;
        int t1, t2;
        // Results come back through references: the first section's Q and type, then the second's.
        getLowPassSlope (r.slope, Q1, t1, Q2, t2);
        EXPECT_EQ (t1, r.lp1) << r.slope;
        EXPECT_EQ (t2, r.lp2) << r.slope;
        EXPECT_EQ (Q1, r.Q1) << r.slope;
        EXPECT_EQ (Q2, r.Q2) << r.slope;
        getHighPassSlope (r.slope, Q1, t1, Q2, t2);
        EXPECT_EQ (t1, r.hp1) << r.slope;
        EXPECT_EQ (t2, r.hp2) << r.slope;
        EXPECT_EQ (Q1, r.Q1) << r.slope;
    }

    // A whole row, third section included, is down 3 dB at the corner on either side.
    for (int slope = 0; slope < numSlopes; ++slope)
    {
        // Each row's full cascade is built from the tables, with the low-pass at 2000 Hz and the
        // high-pass at 60 Hz.
        std::vector<BiquadSection> lowPass, highPass;
        for (int i = 0; i < sectionsPerSlope; ++i)
        {
            lowPass.push_back (section (lowPassSlopeTypes[slope][i], 2000.0, slopeQs[slope][i]));
            highPass.push_back (section (highPassSlopeTypes[slope][i], 60.0, slopeQs[slope][i]));
        }
        EXPECT_NEAR (cascadeMagnitude (lowPass, 2000.0), std::sqrt (0.5), 1e-4) << slope;
        EXPECT_NEAR (cascadeMagnitude (highPass, 60.0), std::sqrt (0.5), 1e-4) << slope;
    }
}

TEST (BiquadSection, ChainInFewSweepsEqualsOneRunPerSection)
{
    // Six sections: one sweep of four and one of two.
    std::vector<BiquadSection> swept = {
        section (BiquadSection::highPass, 90.0, 0.5411841), section (BiquadSection::highPass, 90.0, 1.306506),
        section (BiquadSection::firstOrderHighPass, 40.0), section (BiquadSection::lowPass, 6000.0, 1.93199),
        section (BiquadSection::lowPass, 6000.0, 0.707107), section (BiquadSection::firstOrderLowPass, 9000.0),
    };
    // The sections are designed before copying, so both sets start with equal coefficients and
    // equal state.
    for (auto& s : swept)
        designBiquad (s);
    auto separate = swept;
    // The chain holds pointers into swept, so runBiquadChain updates those sections' state in
    // place, while separate keeps its own.
    std::vector<BiquadSection*> chain;
    for (auto& s : swept)
        chain.push_back (&s);

    std::vector<double> viaChain (biquadBlockSize), oneByOne (biquadBlockSize);
    for (int block = 0; block < 2; ++block)  // the second block starts from the carried state
    {
        // Both buffers get the same decaying sine, shifted in phase per block.
        for (int i = 0; i < biquadBlockSize; ++i)
            viaChain[(size_t) i] = oneByOne[(size_t) i] = std::sin (i * 0.37 + block) * std::exp (-i / 4000.0);
        // One call runs all six sections over the block, while the loop below runs each copy over
        // the whole block in turn; the outputs must match exactly.
        runBiquadChain (chain.data(), (int) chain.size(), viaChain.data());
        for (auto& s : separate)
            runBiquad (s, oneByOne.data());
        ASSERT_EQ (viaChain, oneByOne) << block;
        // The state must match as well, or the second block would start from different values.
        for (size_t s = 0; s < swept.size(); ++s)
        {
            EXPECT_EQ (swept[s].s1, separate[s].s1) << s;
            EXPECT_EQ (swept[s].s2, separate[s].s2) << s;
        }
    }
    runBiquadChain (chain.data(), (int) chain.size(), nullptr);  // a missing IR is ignored
}

TEST (BiquadSection, VariantPicksTheDesignOfTheSectionType)
{
    // All six coefficients are compared exactly, so the variant must produce the same design as
    // the named function.
    const auto same = [] (const BiquadCoefficients& a, const BiquadCoefficients& b)
    {
        return a.b0 == b.b0 && a.b1 == b.b1 && a.b2 == b.b2 && a.a0 == b.a0 && a.a1 == b.a1 && a.a2 == b.a2;
    };
    BiquadCoefficients expected, actual;
    // The design functions take Q before frequency, the reverse of section()'s order.
    designLowPassCoeffs (expected, 0.9, 700.0);
    designBiquadVariant (section (1, 700.0, 0.9), actual);
    EXPECT_TRUE (same (actual, expected));
    EXPECT_GT (actual.a0, 1.0);  // left unnormalised
    designHighPassCoeffs (expected, 0.5, 90.0);
    designBiquadVariant (section (2, 90.0, 0.5), actual);
    EXPECT_TRUE (same (actual, expected));
    designFirstOrderLowPassCoeffs (expected, 3000.0);
    designBiquadVariant (section (3, 3000.0), actual);
    EXPECT_TRUE (same (actual, expected));
    designFirstOrderHighPassCoeffs (expected, 40.0);
    designBiquadVariant (section (4, 40.0), actual);
    EXPECT_TRUE (same (actual, expected));
    setBiquadIdentity (expected);
    // Type 7 has no design of its own and gets the identity, with b0 and a0 both 1.
    designBiquadVariant (section (7, 40.0), actual);
    EXPECT_TRUE (same (actual, expected));
    EXPECT_EQ (expected.b0, 1.0);
    EXPECT_EQ (expected.a0, 1.0);
}
