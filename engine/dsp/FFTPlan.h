#pragma once

#include <array>
#include <complex>
#include <vector>

namespace BVS::dsp
{
/** One direction of a mixed-radix decimation-in-time transform of any size N >= 1: the
    factorisation of N (radix 4 first, then 2, 3, 5, 7, ...) and the twiddle factors.

    The butterflies are those of the recursive decimation-in-time transform, run as one pass
    per factor from the deepest up. Each pass reads one buffer and writes the next in sorted
    order (so the input needs no digit-reversed gather), on split real and imaginary arrays
    that the plan owns: a plan serves one transform at a time (the transform engine serialises
    its callers) and never allocates after construction. */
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

    /** e^(-+2 pi i k / N) for k from 0 to N - 1, exact at the quarter turns when 4 divides N. */
    Complex twiddle (int k) const noexcept { return twiddles[(size_t) k]; }

    /** Where a pass reads or writes: split arrays, or interleaved complex values (step 2). */
    struct Buffer
    {
        double* re;
        double* im;
    };

private:
    struct Factor
    {
        int radix, length;
    };

    /** One pass: `length` is the size of the sub-transforms it combines (1 for the deepest),
        `count` the number of sub-transforms of the combined size, twiddles the per-pass table
        of (radix - 1) rows of `length` values. */
    struct Pass
    {
        int radix, length, count;
        size_t twiddleOffset;
    };

    void makeTwiddles();
    void makeFactors();
    void runPass (const Pass& pass, Buffer in, bool interleavedIn, Buffer out, bool interleavedOut) noexcept;
    void runGenericPass (const Pass& pass, Buffer in, int inStep, Buffer out, int outStep) noexcept;

    int size;
    bool inverse;
    std::array<Factor, 32> factors {};
    std::vector<Complex> twiddles;  // e^(-+2 pi i k / N) for k = 0 to N - 1
    std::vector<Pass> passes;       // deepest factor first
    std::vector<double> passTwiddlesRe, passTwiddlesIm;
    std::array<std::vector<double>, 4> buffers;  // two split ping-pong buffers
};
} // namespace BVS::dsp
