// The engine's transforms and IR routines at their working size of 16384 points, the FFTs
// side by side with FFTW 3 (double precision, planned with FFTW_MEASURE outside the timing).
#include "engine/dsp/BiquadSection.h"
#include "engine/dsp/FFT.h"
#include "engine/dsp/IRProcessor.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

namespace
{
// An order of 14 gives size = 16384 points, shared by every benchmark below.
constexpr int order = 14;
constexpr int size = 1 << order;

// A fixed seed makes every call with the same seed return the same sequence, uniform in [-1, 1),
// so both libraries transform identical input.
std::vector<double> noise (size_t count, unsigned seed)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<double> value (-1.0, 1.0);
    std::vector<double> x (count);
    for (auto& v : x)
        v = value (random);
    return x;
}

void FFT_Complex_Kestrix (benchmark::State& state)
{
    BVS::dsp::FFT fft (order);
    // Twice as many values as points, taken in pairs as the real and imaginary parts of each
    // input.
    const auto values = noise (2 * size, 1);
    std::vector<std::complex<double>> in (size), out (size);
    for (int i = 0; i < size; ++i)
        in[(size_t) i] = { values[(size_t) (2 * i)], values[(size_t) (2 * i + 1)] };
    for (auto _ : state)
    {
        fft.perform (in.data(), out.data(), false);
        benchmark::DoNotOptimize (out.data());
    }
}

void FFT_Complex_FFTW (benchmark::State& state)
{
    // FFTW's allocator returns memory aligned for its SIMD code paths.
    auto* in = fftw_alloc_complex (size);
    auto* out = fftw_alloc_complex (size);
    // Planning with FFTW_MEASURE overwrites in and out, so the input is filled only after the plan
    // exists.
    auto plan = fftw_plan_dft_1d (size, in, out, FFTW_FORWARD, FFTW_MEASURE);
    const auto values = noise (2 * size, 1);
    for (int i = 0; i < size; ++i)
    {
        in[i][0] = values[(size_t) (2 * i)];
        in[i][1] = values[(size_t) (2 * i + 1)];
    }
    for (auto _ : state)
    {
        fftw_execute (plan);
        benchmark::DoNotOptimize (out);
    }
    fftw_destroy_plan (plan);
    fftw_free (in);
    fftw_free (out);
}

// The engine's real-only transform leaves the whole spectrum; FFTW's leaves bins 0 to N/2.
void FFT_RealOnly_Kestrix (benchmark::State& state)
{
    BVS::dsp::FFT fft (order);
    const auto values = noise (size, 2);
    // Twice the input length leaves room for the whole spectrum, and the copy refills the real
    // input before every pass because the transform works in place.
    std::vector<double> data (2 * size);
    for (auto _ : state)
    {
        std::copy (values.begin(), values.end(), data.begin());
        fft.performRealOnlyForwardTransform (data.data());
        benchmark::DoNotOptimize (data.data());
    }
}

void FFT_RealOnly_FFTW (benchmark::State& state)
{
    auto* in = fftw_alloc_real (size);
    // The real-to-complex output holds bins 0 to N/2, i.e. 8193 complex values.
    auto* out = fftw_alloc_complex (size / 2 + 1);
    auto plan = fftw_plan_dft_r2c_1d (size, in, out, FFTW_MEASURE);
    const auto values = noise (size, 2);
    for (auto _ : state)
    {
        std::copy (values.begin(), values.end(), in);  // as the engine's run copies its input
        fftw_execute (plan);
        benchmark::DoNotOptimize (out);
    }
    fftw_destroy_plan (plan);
    fftw_free (in);
    fftw_free (out);
}

void MinimumPhase_16384 (benchmark::State& state)
{
    kx::IRProcessor processor;
    auto ir = noise (size, 3);
    // Each sample is shaped by exp(-n/2000): about 0.37 at n = 2000 and about 0.0003 at the last
    // sample.
    for (int n = 0; n < size; ++n)
        ir[(size_t) n] *= std::exp (-n / 2000.0);
    std::vector<double> work (size);
    // The dephase amount comes from the Arg values registered below, 0 and 5.
    const double dephase = (double) state.range (0);
    for (auto _ : state)
    {
        // The IR is copied back every iteration, so each pass starts from the same input rather
        // than from the previous result.
        work = ir;
        processor.makeMinimumPhase (work.data(), dephase);
        benchmark::DoNotOptimize (work.data());
    }
}

std::vector<kx::BiquadSection> highPassLowPassSections()
{
    // Slope 3 on both sides: two second-order sections each.
    std::vector<kx::BiquadSection> sections (4);
    for (int i = 0; i < 4; ++i)
    {
        sections[(size_t) i].type = i < 2 ? kx::BiquadSection::highPass : kx::BiquadSection::lowPass;
        sections[(size_t) i].frequency = i < 2 ? 80.0 : 6000.0;
        sections[(size_t) i].Q = kx::slopeQs[3][i % 2];
        // Coefficients are designed only after type, frequency and Q are all set.
        kx::designBiquad (sections[(size_t) i]);
    }
    return sections;
}

void Biquad_HighPassLowPass_4Sections (benchmark::State& state)
{
    auto sections = highPassLowPassSections();
    auto ir = noise (size, 4);
    for (auto _ : state)
    {
        // One full pass over all 16384 samples per section, four sweeps per iteration; the IR is
        // not restored, so each iteration filters the previous output.
        for (auto& section : sections)
            kx::runBiquad (section, ir.data());
        benchmark::DoNotOptimize (ir.data());
    }
}

// The same four sections in one sweep over the IR, as the mix thread runs them.
void Biquad_HighPassLowPass_4SectionsInOneSweep (benchmark::State& state)
{
    auto sections = highPassLowPassSections();
    // High-pass first, then low-pass, the same order the separate loop uses.
    kx::BiquadSection* chain[] = { &sections[0], &sections[1], &sections[2], &sections[3] };
    auto ir = noise (size, 4);
    for (auto _ : state)
    {
        kx::runBiquadChain (chain, 4, ir.data());
        benchmark::DoNotOptimize (ir.data());
    }
}
} // namespace

BENCHMARK (FFT_Complex_Kestrix)->Unit (benchmark::kMicrosecond);
BENCHMARK (FFT_Complex_FFTW)->Unit (benchmark::kMicrosecond);
BENCHMARK (FFT_RealOnly_Kestrix)->Unit (benchmark::kMicrosecond);
BENCHMARK (FFT_RealOnly_FFTW)->Unit (benchmark::kMicrosecond);
// Two registered cases, dephase 0 and 5, each timed on its own.
BENCHMARK (MinimumPhase_16384)->Arg (0)->Arg (5)->Unit (benchmark::kMicrosecond);
BENCHMARK (Biquad_HighPassLowPass_4Sections)->Unit (benchmark::kMicrosecond);
BENCHMARK (Biquad_HighPassLowPass_4SectionsInOneSweep)->Unit (benchmark::kMicrosecond);
