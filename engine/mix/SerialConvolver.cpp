#include "engine/mix/SerialConvolver.h"

#include <algorithm>

namespace kx
{
SerialConvolver::SerialConvolver()
    : packed (transformLength), spectrum (transformLength), fft (15)
{
}

void SerialConvolver::convolve (double* accumulator, const double* operand)
{
    if (accumulator == nullptr || operand == nullptr)
        return;

    for (int n = 0; n < irLength; ++n)
        packed[(size_t) n] = { accumulator[n], operand[n] };
    std::fill (packed.begin() + irLength, packed.end(), Complex {});
    fft.perform (packed.data(), spectrum.data(), false);

    // Z = A + iB for the real signals a and b: A[k] = (Z[k] + conj Z[-k]) / 2 and
    // B[k] = (Z[k] - conj Z[-k]) / 2i. Their product is the spectrum of the convolution.
    const Complex minusHalfI { 0.0, -0.5 };
    for (int k = 0; k <= transformLength / 2; ++k)
    {
        const int mirror = (transformLength - k) % transformLength;
        const Complex z = spectrum[(size_t) k], zMirror = std::conj (spectrum[(size_t) mirror]);
        const Complex product = 0.5 * (z + zMirror) * (minusHalfI * (z - zMirror));
        packed[(size_t) k] = product;
        packed[(size_t) mirror] = std::conj (product);
    }
    fft.perform (packed.data(), spectrum.data(), true);
    for (int n = 0; n < irLength; ++n)
        accumulator[n] = spectrum[(size_t) n].real();
}
} // namespace kx
