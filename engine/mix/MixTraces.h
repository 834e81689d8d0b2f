#pragma once

#include "engine/dsp/FFT.h"

#include <array>
#include <complex>
#include <vector>

namespace kx
{
/** The 480-point pictures of an IR that the graph panels draw, each value from -1 to 1: the
    time trace shows the first 480 samples (or every second of the first 960), the frequency
    trace 20 Hz to 20000 Hz on a logarithmic axis in a 60 dB window ending 6 dB above the peak. */
constexpr int tracePoints = 480;
using Trace = std::array<float, tracePoints>;

/** The smallest and largest of the first 480 samples, each rounded to single precision. */
void findMinMax (const double* ir, double& min, double& max);

/** Point n = IR[n] / F (zoomed: IR[2n] / F) with F = 1.1 x the larger of |min| and |max|.
    All zeros without an IR, when min and max are both 0, or when that scale is not finite;
    a sample that is not finite draws as 0. */
void makeTimeTrace (bool zoom, const double* ir, float* trace, double min, double max);

/** The level that a silent bin reads as. */
constexpr double silentDb = -3000.0;

/** Maps 480 dB values into the window [P - 54, P + 6] scaled onto low..high, where P is the
    largest value, or 0 when every value is below 0 (so a flat 0 dB spectrum, a unit impulse,
    draws near the top). When every value is silent (at or below silentDb, or not finite) the
    trace is low throughout; otherwise a value that is not finite counts as the window's bottom. */
void normaliseFreqTrace (const double* values, float* trace, double low = -1.0, double high = 1.0);

/** Makes frequency traces with its own transform and buffers (made by the constructor, so no
    call allocates). No lock: the owner serialises all calls. */
class SpectrumTracer
{
public:
    static constexpr int irLength = 16384;
    static constexpr int bins = irLength / 2;
    static constexpr double binHz = 48000.0 / irLength;  // 2.9296875 Hz

    SpectrumTracer();

    /** dB[k] = 10 log10 (|X[k]|^2) for bins 0 to 8191 of the IR's transform. A silent bin
        reads as silentDb rather than minus infinity, so traces stay finite. */
    void computePowerSpectrum (const double* ir, double* dB);

    /** The IR's frequency trace (all zeros without an IR). */
    void makeFreqTrace (const double* ir, float* trace);

private:
    /** The forward transform of the IR into output (the real-only transform, in place). */
    void transform (const double* ir);

    std::vector<std::complex<double>> output;
    std::array<double, tracePoints> dbScratch {};
    BVS::dsp::FFT fft;
};
} // namespace kx
