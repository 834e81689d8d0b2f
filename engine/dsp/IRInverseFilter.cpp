#include "engine/dsp/IRInverseFilter.h"

#include <cmath>
#include <new>

namespace kx
{
IRInverseFilter::IRInverseFilter()
    : fft (14)
{
}

bool IRInverseFilter::makeBuffers()
{
    if (! product.empty())
        return true;
    try
    {
        for (auto* buffer : { &input, &reference, &work, &reciprocal, &product })
            buffer->assign (irLength, Complex {});
        return true;
    }
    catch (const std::bad_alloc&)
    {
        for (auto* buffer : { &input, &reference, &work, &reciprocal, &product })
            std::vector<Complex>().swap (*buffer);
        return false;
    }
}

void IRInverseFilter::setReference (const double* samples, int /*count*/)
{
    if (samples == nullptr || ! makeBuffers())
        return;

    for (int k = 0; k < irLength; ++k)
        input[(size_t) k] = { samples[k], 0.0 };
    fft.perform (input.data(), reference.data(), false);
    hasReference = true;
}

void IRInverseFilter::apply (double* ir)
{
    if (ir == nullptr || ! hasReference)
        return;

    for (int k = 0; k < irLength; ++k)
        input[(size_t) k] = { ir[k], 0.0 };
    fft.perform (input.data(), work.data(), false);

    for (int k = 0; k < irLength; ++k)
    {
        const auto H = reference[(size_t) k];
        const double power = std::norm (H);
        // 1/H = conj (H) / |H|^2, except where that is undefined or would overflow.
        reciprocal[(size_t) k] = (power > 0.0 && std::isfinite (power)) ? std::conj (H) / power : Complex {};
        const auto X = work[(size_t) k], R = reciprocal[(size_t) k];
        product[(size_t) k] = { X.real() * R.real() - X.imag() * R.imag(), X.real() * R.imag() + X.imag() * R.real() };
    }
    fft.perform (product.data(), work.data(), true);
    for (int k = 0; k < irLength; ++k)
        ir[k] = work[(size_t) k].real();
}
} // namespace kx
