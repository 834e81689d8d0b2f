#pragma once

#include <array>
#include <complex>
#include <vector>

namespace BVS::dsp
{
/** One direction of a mixed-radix decimation-in-time transform of any size N >= 1: the
    factorisation of N (radix 4 first, then 2, 3, 5, 7, ...) and the twiddle factors.

    The transform gathers the input in digit-reversed order and then runs one pass of
    butterflies per factor, deepest first, each over contiguous per-pass twiddles, on split
    real and imaginary arrays that the plan owns. So a plan serves one transform at a time
    (the transform engine serialises its callers) and never allocates after construction. */
class FFTPlan
{
public:
    using Complex = std::complex<double>;

    FFTPlan (int size, bool inverse);

    /** out[k] = sum over n of in[n] e^(-+2 pi i k n / N), unscaled; in and out are separate
        arrays of N values. */
    void perform (const Complex* input, Complex* output) noexcept;

    int getSize() const noexcept { return size; }
    bool isInverse() const noexcept { return inverse; }

private:
    struct Factor
    {
        int radix, length;
    };

    struct Pass
    {
        int radix, length, stride;
        size_t twiddleOffset;  // into passTwiddlesRe/Im: (radix - 1) rows of length values
    };

    void makeTwiddles();
    void makeFactors();
    void makeGatherOrder (int position, int inputOffset, const Factor* factor, int stride);
    void runGenericPass (const Pass& pass) noexcept;

    int size;
    bool inverse;
    std::array<Factor, 32> factors {};
    std::vector<Complex> twiddles;      // e^(-+2 pi i k / N) for k = 0 to N - 1
    std::vector<Pass> passes;           // deepest factor first
    std::vector<int> gatherOrder;       // input index of each position before the first pass
    std::vector<double> passTwiddlesRe, passTwiddlesIm;
    std::vector<double> re, im;         // the data between passes
    std::vector<Complex> column;        // one column of a generic butterfly
};
} // namespace BVS::dsp
