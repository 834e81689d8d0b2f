#include "engine/dsp/MaxgrainEncoder.h"

#include "engine/dsp/IRProcessor.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kx
{
namespace
{
    constexpr int centreTap = MaxgrainEncoder::filterTaps / 2;

    // Modified Bessel function of the first kind, order 0, by its power series.
    double besselI0 (double x)
    {
        double sum = 1.0, term = 1.0;
        const double quarterSquare = x * x / 4.0;
        for (int k = 1; term > sum * 1e-17; ++k)
        {
            term *= quarterSquare / ((double) k * k);
            sum += term;
        }
        return sum;
    }
} // namespace

const std::array<double, MaxgrainEncoder::filterTaps>& MaxgrainEncoder::decimationFilter()
{
    static const auto taps = []
    {
        constexpr double pi = std::numbers::pi;
        constexpr double corner = 7.0 / 120.0;  // cycles per sample
        constexpr double beta = 13.0;

        std::array<double, filterTaps> h {};
        const double windowScale = besselI0 (beta);
        double sum = 0.0;
        for (int n = 0; n < filterTaps; ++n)
        {
            const double offset = n - centreTap;
            const double ratio = offset / centreTap;
            const double window = besselI0 (beta * std::sqrt (1.0 - ratio * ratio)) / windowScale;
            const double sinc = n == centreTap ? 2.0 * corner
                                               : std::sin (2.0 * pi * corner * offset) / (pi * offset);
            h[(size_t) n] = window * sinc;
            sum += h[(size_t) n];
        }
        for (auto& tap : h)
            tap /= sum;
        return h;
    }();
    return taps;
}

MaxgrainEncoder::MaxgrainEncoder()
    : tail (irLength, 0.0)
{
}

bool MaxgrainEncoder::encode (double* ir)
{
    if (ir == nullptr)
        return false;

    // The head keeps the first 1024 samples with a raised-cosine fade over its last 64; the
    // tail is what the head leaves out, so head and tail overlap only inside the fade.
    const auto& fade = IRProcessor::fadeTable();
    constexpr int fadeStart = headLength - IRProcessor::fadeLength;
    for (int n = 0; n < irLength; ++n)
    {
        double head = 0.0;
        if (n < fadeStart)
            head = ir[n];
        else if (n < headLength)
            head = ir[n] * fade[(size_t) (n - fadeStart)];
        tail[(size_t) n] = ir[n] - head;
    }

    // Only every 8th output of the low-passed tail is kept, from tail time 64 on: compute just
    // those, by direct convolution (the filter's 512-sample delay taken out).
    const auto& fir = decimationFilter();
    constexpr int firstKept = decimation * decimation;
    for (int m = 0; m < recordSamples - headLength; ++m)
    {
        const int j = centreTap + firstKept + decimation * m;
        double sum = 0.0;
        for (int k = std::max (fadeStart, j - (filterTaps - 1)); k <= j; ++k)
            sum += tail[(size_t) k] * fir[(size_t) (j - k)];
        ir[headLength + m] = sum;
    }
    std::fill (ir + recordSamples, ir + irLength, 0.0);
    return true;
}
} // namespace kx
