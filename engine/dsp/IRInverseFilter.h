#pragma once

#include "engine/dsp/FFT.h"

#include <complex>
#include <vector>

namespace kx
{
/** Reference compensation: holds the spectrum H of a reference IR and divides other IRs by it
    (circular deconvolution over 16384 samples). Bins where H is zero or not finite have no
    inverse; they are left out (their reciprocal is 0), so the result is always finite.

    The working buffers are made on first use and kept; no lock, the owner serialises calls. */
class IRInverseFilter
{
public:
    using Complex = std::complex<double>;

    static constexpr int irLength = 16384;

    IRInverseFilter();

    /** Stores the spectrum of a 16384-sample reference IR, taken of the samples as given
        (count, the reference's own length, does not change it). */
    void setReference (const double* samples, int count);

    /** Replaces the IR by its deconvolution by the reference; nothing happens without an IR,
        before a reference is set, or when the buffers cannot be made. */
    void apply (double* ir);

private:
    bool makeBuffers();

    std::vector<Complex> input, work, reciprocal, product;  // reciprocal: 1/H, bins 0 to N/2
    bool hasReference = false;
    BVS::dsp::FFT fft;
};
} // namespace kx
