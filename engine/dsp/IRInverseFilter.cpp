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
        for (auto* buffer : { &input, &work, &reciprocal, &product })
            buffer->assign (irLength, Complex {});
        return true;
    }
    catch (const std::bad_alloc&)
    {
        for (auto* buffer : { &input, &work, &reciprocal, &product })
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
    fft.perform (input.data(), work.data(), false);

    // 1/H = conj (H) / |H|^2, made once per reference (every IR is divided by the same one),
    // except where that is undefined or would overflow; apply reads bins 0 to N/2 only.
    for (int k = 0; k <= irLength / 2; ++k)
    {
        const auto H = work[(size_t) k];
        const double power = std::norm (H);
        reciprocal[(size_t) k] = (power > 0.0 && std::isfinite (power)) ? std::conj (H) / power : Complex {};
    }
    hasReference = true;
}

void IRInverseFilter::apply (double* ir)
{
    if (ir == nullptr || ! hasReference)
        return;

    // Both the IR and the reference are real, so their quotient's spectrum is Hermitian: bins
    // 0 to N/2 carry it, in and out through the real-only transforms.
    auto* data = reinterpret_cast<double*> (work.data());
    std::copy (ir, ir + irLength, data);
    fft.performRealOnlyForwardTransform (data, true);
    // (Plain doubles: complex temporaries here cost the compiler a trip through memory.)
    const auto* R = reinterpret_cast<const double*> (reciprocal.data());
    auto* result = reinterpret_cast<double*> (product.data());
    for (int k = 0; k <= irLength; k += 2)
    {
        result[k] = data[k] * R[k] - data[k + 1] * R[k + 1];
        result[k + 1] = data[k] * R[k + 1] + data[k + 1] * R[k];
    }
    fft.performRealOnlyInverseTransform (result);
    std::copy (result, result + irLength, ir);
}
} // namespace kx
