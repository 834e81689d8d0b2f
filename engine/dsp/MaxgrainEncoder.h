#pragma once

#include <array>
#include <vector>

namespace kx
{
/** Rewrites a 16384-sample IR into the mixed-resolution form of the enciphered device record:
    the first 1024 samples at the full rate, then 1016 samples of the tail low-passed and taken
    every 8th sample (times 64 to 8184 of the tail), then silence. The result fills the 2040
    sample words of a standard device record. */
class MaxgrainEncoder
{
public:
    static constexpr int irLength = 16384;
    static constexpr int headLength = 1024;
    static constexpr int decimation = 8;
    static constexpr int recordSamples = 2040;
    static constexpr int filterTaps = 1025;

    MaxgrainEncoder();

    /** Rewrites the IR in place; false (and nothing changed) without an IR. */
    bool encode (double* ir);

    /** The decimation low-pass: a Kaiser-windowed sinc (beta 13) with its corner at 7/120 of the
        sample rate (2800 Hz at 48000 Hz), symmetric about tap 512 and scaled to unit DC gain. */
    static const std::array<double, filterTaps>& decimationFilter();

private:
    std::vector<double> tail;  // the IR minus its faded head
};
} // namespace kx
