/*
 * Shared test signals: every IR is a vector of N doubles, copied to and from the raw byte blocks
 * that the session and mix thread exchange.
 */
#pragma once

#include <juce_core/juce_core.h>

#include <cmath>
#include <random>
#include <vector>

namespace kx::mixtest
{
// Length of every test IR; MixTracesTest asserts it equals the tracer's IR length.
constexpr int N = 16384;

/** Gaussian noise under an exponential decay, zero past length. */
inline std::vector<double> decayingNoise (unsigned seed, int length)
{
    std::mt19937 random (seed);
    std::normal_distribution<double> noise;
    std::vector<double> ir (N, 0.0);
    for (int n = 0; n < length; ++n)
        ir[(size_t) n] = noise (random) * std::exp (-n / 2000.0);
    return ir;
}

inline std::vector<double> impulseAt (int position, double amplitude = 1.0)
{
    std::vector<double> ir (N, 0.0);
    // position must lie in 0..N-1.
    ir[(size_t) position] = amplitude;
    return ir;
}

inline juce::MemoryBlock toBlock (const std::vector<double>& samples)
{
    return { samples.data(), samples.size() * sizeof (double) };
}

inline std::vector<double> fromBlock (const juce::MemoryBlock& block)
{
    const auto* data = static_cast<const double*> (block.getData());
    // A trailing partial double, if any, is dropped.
    return { data, data + block.getSize() / sizeof (double) };
}

inline double energy (const std::vector<double>& x)
{
    double sum = 0.0;
    for (double v : x)
        sum += v * v;
    return sum;
}
} // namespace kx::mixtest
