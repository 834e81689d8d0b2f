#pragma once

#include "engine/dsp/FFT.h"

#include <complex>
#include <vector>

namespace kx
{
/** Linear convolution of two 16384-sample IRs cut to its first 16384 samples, the part that
    a chain of such convolutions keeps: an output sample depends only on earlier inputs, so
    the samples past 16384 never reach the kept ones. Done with one 32768-point transform
    of both IRs packed as real and imaginary parts, where linear and circular convolution agree.

    The buffers are made by the constructor, so no call allocates. No lock: the owner
    serialises all calls. */
class SerialConvolver
{
public:
    using Complex = std::complex<double>;

    static constexpr int irLength = 16384;
    static constexpr int transformLength = 2 * irLength;

    SerialConvolver();

    /** accumulator = the first 16384 samples of accumulator convolved with operand. */
    void convolve (double* accumulator, const double* operand);

private:
    std::vector<Complex> packed, spectrum;
    BVS::dsp::FFT fft;
};
} // namespace kx
