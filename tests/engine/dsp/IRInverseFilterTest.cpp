/*
 * Checks that IRInverseFilter divides an IR's spectrum by that of a reference, which is circular
 * deconvolution over irLength samples. It then checks that bins with no usable inverse keep the
 * output finite while other bins are still divided, and that apply changes nothing without a
 * reference and does not fail on a null IR.
 */
#include "engine/dsp/IRInverseFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

using kx::IRInverseFilter;

namespace
{
constexpr int filterLength = IRInverseFilter::irLength;

// Gaussian noise under an exp(-n / 300) envelope, so sample 300 has 1/e of the starting amplitude.
// A given seed always gives the same IR.
std::vector<double> decayingNoise (unsigned seed)
{
    std::mt19937 random (seed);
    std::normal_distribution<double> noise;
    std::vector<double> ir (filterLength);
    for (int n = 0; n < filterLength; ++n)
        ir[(size_t) n] = noise (random) * std::exp (-n / 300.0);
    return ir;
}
} // namespace

TEST (IRInverseFilter, UndoesACircularConvolution)
{
    IRInverseFilter filter;
    const auto reference = decayingNoise (1);
    auto ir = reference;
    filter.setReference (reference.data(), 3000);
    filter.apply (ir.data());
    for (int n = 0; n < filterLength; ++n)
        ASSERT_NEAR (ir[(size_t) n], n == 0 ? 1.0 : 0.0, 1e-9) << n;  // divided by itself: an impulse

    // (g circularly convolved with a short reference) divided by the reference is g again.
    const double shortReference[] = { 1.0, -0.5, 0.25 };
    std::vector<double> referenceIr (filterLength, 0.0);
    std::copy (std::begin (shortReference), std::end (shortReference), referenceIr.begin());
    const auto g = decayingNoise (2);
    std::vector<double> convolved (filterLength, 0.0);
    for (int n = 0; n < filterLength; ++n)
        for (int k = 0; k < 3; ++k)
            convolved[(size_t) ((n + k) % filterLength)] += g[(size_t) n] * shortReference[k];
    filter.setReference (referenceIr.data(), 3);
    filter.apply (convolved.data());
    for (int n = 0; n < filterLength; ++n)
        ASSERT_NEAR (convolved[(size_t) n], g[(size_t) n], 1e-12) << n;
}

TEST (IRInverseFilter, BinsWithoutAnInverseStayFinite)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Case { const char* name; std::vector<std::pair<int, double>> samples; };
    // Each case makes some bins impossible to divide by: an all-zero spectrum, [1, 1] whose
    // spectrum is 1 + (-1) = 0 at Nyquist, a NaN or an infinity spreading into every bin, and
    // 1e200 whose squared magnitude overflows.
    const Case cases[] = {
        { "silent reference", {} },
        { "zero at Nyquist", { { 0, 1.0 }, { 1, 1.0 } } },
        { "not a number", { { 0, 1.0 }, { 5, std::nan ("") } } },
        { "infinite", { { 0, inf } } },
        { "power overflows", { { 0, 1e200 } } },
    };
    const auto ir = decayingNoise (3);
    for (const auto& c : cases)
    {
        std::vector<double> reference (filterLength, 0.0);
        for (auto [index, value] : c.samples)
            reference[(size_t) index] = value;
        IRInverseFilter filter;
        filter.setReference (reference.data(), filterLength);
        auto compensated = ir;
        filter.apply (compensated.data());
        for (int n = 0; n < filterLength; ++n)
            ASSERT_TRUE (std::isfinite (compensated[(size_t) n])) << c.name << " @" << n;
    }

    // Where only the Nyquist bin is missing, the rest is still divided out: (1 + z^-1) applied
    // to itself gives an impulse less the Nyquist component, 1/filterLength (-1)^n.
    std::vector<double> pair (filterLength, 0.0);
    pair[0] = pair[1] = 1.0;
    IRInverseFilter filter;
    filter.setReference (pair.data(), 2);
    auto self = pair;
    filter.apply (self.data());
    for (int n = 0; n < filterLength; ++n)
        ASSERT_NEAR (self[(size_t) n], (n == 0 ? 1.0 : 0.0) - (n % 2 == 0 ? 1.0 : -1.0) / filterLength, 1e-12) << n;
}

TEST (IRInverseFilter, DoesNothingWithoutAReferenceOrAnIr)
{
    IRInverseFilter filter;
    auto ir = decayingNoise (4);
    const auto original = ir;
    filter.apply (ir.data());
    EXPECT_EQ (ir, original);
    // A null reference with zero length must leave the filter as it was, with no reference.
    filter.setReference (nullptr, 0);
    filter.apply (ir.data());
    EXPECT_EQ (ir, original);
    filter.setReference (original.data(), filterLength);
    // Passing a null IR must only return; nothing is checked beyond not crashing.
    filter.apply (nullptr);
}
