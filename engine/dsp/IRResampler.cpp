#include "engine/dsp/IRResampler.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kx
{
void makeSincTable (double cutoff, SincTable& table)
{
    constexpr double pi = std::numbers::pi;
    // The window's constants are single-precision values on purpose: the kernels are
    // reproduced exactly as the product has always built them.
    const double c0 = 0.42f, c2 = 0.08f;

    for (int p = 0; p < sincPhases; ++p)
    {
        auto& row = table[(size_t) p];
        double sum = 0.0;
        for (int m = 0; m < sincTaps; ++m)
        {
            const double d = m + p / (double) sincPhases;
            const double window = c0 - 0.5 * std::cos (2.0 * pi * d / sincTaps)
                                + c2 * std::cos (4.0 * pi * d / sincTaps);
            // The tiny offset keeps the kernel's centre away from 0/0.
            const double l = (sincTaps / 2 - d) * cutoff + 1e-18;
            row[(size_t) m] = std::sin (pi * l) / (pi * l) * window;
            sum += row[(size_t) m];
        }
        for (auto& value : row)
            value /= sum;
    }
}

void resampleIr (const double* input, double* output, double ratio, int count, const SincTable& table)
{
    if (input == nullptr || output == nullptr || count <= 0)
        return;

    const double step = 1.0 - ratio;
    if (! (step >= 0.0) || ! std::isfinite (step))
    {
        std::fill (output, output + count, 0.0);
        return;
    }

    constexpr int halfTaps = sincTaps / 2;
    const long long lastBase = (long long) count - (halfTaps + 1);
    double t = 0.0;
    for (int i = 0; i < count; ++i, t += step)
    {
        const double whole = std::trunc (t);
        const int phase = (int) ((t - whole) * sincPhases);
        // (Positions far beyond the end are clamped before the conversion to an integer.)
        long long base = (long long) std::min (whole, (double) count) - (phase == 0 ? 1 : 0);
        base = std::min (base, lastBase);

        const long long tap0 = base - (halfTaps - 1);  // input index of tap 0
        const long long first = std::max (-tap0, 0LL); // taps before the input are left out
        const auto& row = table[phase == 0 ? 0 : (size_t) (sincPhases - phase)];

        double sum = 0.0;
        for (long long m = first; m < sincTaps; ++m)
            sum += input[tap0 + m] * row[(size_t) m];
        output[i] = sum;
    }
}
} // namespace kx
