/*
 * Turns an IR into the 480-point time and frequency pictures. findMinMax gives the range that
 * makeTimeTrace scales by. SpectrumTracer transforms the IR, reads a dB level at each log-spaced
 * point, and hands those levels to normaliseFreqTrace for the window. Missing IRs and silent or
 * non-finite values resolve to flat traces, so every trace holds finite numbers.
 */
#include "engine/mix/MixTraces.h"

#include <algorithm>
#include <cmath>

namespace kx
{
void findMinMax (const double* ir, double& min, double& max)
{
    min = max = 0.0;
    if (ir == nullptr)
        return;

    // Rounded to float, like the trace values, so the range matches what is drawn.
    min = max = (double) (float) ir[0];
    for (int n = 1; n < tracePoints; ++n)
    {
        const double value = (double) (float) ir[n];
        min = std::min (min, value);
        max = std::max (max, value);
    }
}

void makeTimeTrace (bool zoom, const double* ir, float* trace, double min, double max)
{
    if (trace == nullptr)
        return;

    // Example: min -0.5 and max 0.8 give scale 0.88, so sample 0.8 draws at about 0.909, leaving
    // 10% headroom.
    const double scale = 1.1 * std::max (std::abs (min), std::abs (max));
    if (ir == nullptr || (min == 0.0 && max == 0.0) || ! std::isfinite (scale) || scale == 0.0)
    {
        std::fill (trace, trace + tracePoints, 0.0f);
        return;
    }

    // Zoomed, point n reads sample 2n, up to sample 958.
    const int step = zoom ? 2 : 1;
    for (int n = 0; n < tracePoints; ++n)
    {
        const double value = ir[n * step] / scale;
        trace[n] = std::isfinite (value) ? (float) value : 0.0f;
    }
}

void normaliseFreqTrace (const double* values, float* trace, double low, double high)
{
    if (values == nullptr || trace == nullptr)
        return;

    // Peak starts at 0, so an all-negative spectrum is placed as if its peak were 0 dB.
    double peak = 0.0;
    bool silent = true;
    for (int i = 0; i < tracePoints; ++i)
        if (std::isfinite (values[i]) && values[i] > silentDb)
        {
            peak = std::max (peak, values[i]);
            silent = false;
        }

    if (silent)
    {
        std::fill (trace, trace + tracePoints, (float) low);
        return;
    }

    const double bottom = peak - 54.0;
    for (int i = 0; i < tracePoints; ++i)
    {
        const double value = std::isfinite (values[i]) ? values[i] : bottom;
        // Example: peak 0 makes bottom -54; a value of 0 maps to 54 x 2 / 60 - 1 = 0.8, and -54
        // maps to -1.
        trace[i] = (float) ((value - bottom) * (high - low) / 60.0 + low);
    }
}

namespace
{
    double binDb (std::complex<double> bin)
    {
        const double power = std::norm (bin);
        // std::norm gives re² + im²; a zero or non-finite power, and any level below silentDb,
        // reads as silentDb.
        return std::isfinite (power) && power > 0.0 ? std::max (10.0 * std::log10 (power), silentDb) : silentDb;
    }
} // namespace

SpectrumTracer::SpectrumTracer()
    : output (irLength), fft (14)
{
}

void SpectrumTracer::transform (const double* ir)
{
    // The complex buffer is used as plain doubles, and the IR fills its first 16384.
    auto* data = reinterpret_cast<double*> (output.data());
    std::copy (ir, ir + irLength, data);
    fft.performRealOnlyForwardTransform (data, true);
}

void SpectrumTracer::computePowerSpectrum (const double* ir, double* dB)
{
    transform (ir);
    for (int k = 0; k < bins; ++k)
        dB[k] = binDb (output[(size_t) k]);
}

void SpectrumTracer::makeFreqTrace (const double* ir, float* trace)
{
    if (trace == nullptr)
        return;
    if (ir == nullptr)
    {
        std::fill (trace, trace + tracePoints, 0.0f);
        return;
    }

    // Only the bins next to the 480 points are read, so only they are turned into dB.
    transform (ir);
    for (int i = 0; i < tracePoints; ++i)
    {
        // i = 0 gives 20 Hz and i = 479 gives 20 x 1000 = 20000 Hz.
        const double frequency = 20.0 * std::pow (1000.0, i / (double) (tracePoints - 1));
        const double position = frequency / binHz;
        // Example: 20 Hz sits at 20 / 2.9296875 = 6.83, so the dB levels of bins 6 and 7 are
        // blended 0.17 and 0.83.
        const int below = (int) std::floor (position);
        const int above = std::min ((int) std::ceil (position), bins - 1);
        const double fraction = position - below;
        const double low = binDb (output[(size_t) below]);
        const double high = above == below ? low : binDb (output[(size_t) above]);
        dbScratch[(size_t) i] = (1.0 - fraction) * low + fraction * high;
    }
    normaliseFreqTrace (dbScratch.data(), trace);
}
} // namespace kx
