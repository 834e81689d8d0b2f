#pragma once

#include "engine/dsp/FFT.h"
#include "engine/dsp/FFTPlan.h"

#include <atomic>
#include <vector>

namespace BVS::dsp
{
/** The portable transform engine: a mixed-radix Cooley-Tukey transform (decimation in time)
    with one plan per direction. Transforms on one instance are serialised by a spin lock, so an
    instance may be shared; every buffer is made by the constructor, so transforms never
    allocate. */
class FFTFallback final : public FFT::Instance
{
public:
    using Complex = FFT::Complex;

    static constexpr int maxOrder = 26;

    /** An instance of 2^order points, or nothing for an order outside 0 to maxOrder. */
    static std::unique_ptr<FFT::Instance> create (int order);

    /** 2^order points; orders outside 0 to maxOrder are brought into that range. */
    explicit FFTFallback (int order);

    void perform (const Complex* input, Complex* output, bool inverse) noexcept override;
    void performRealOnlyForwardTransform (double* data, bool onlyNonNegativeFrequencies) noexcept override;
    void performRealOnlyInverseTransform (double* data) noexcept override;

private:
    class ScopedSpinLock;

    void performLocked (const Complex* input, Complex* output, bool inverse) noexcept;

    std::atomic<int> lock { 0 };
    FFTPlan forwardPlan, inversePlan;
    FFTPlan halfForwardPlan, halfInversePlan;  // the half-size transforms of the real-only ones
    int size;
    std::vector<Complex> scratch;  // the real-only transforms' complex work values
};
} // namespace BVS::dsp
