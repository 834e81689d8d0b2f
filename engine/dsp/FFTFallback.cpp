#include "engine/dsp/FFTFallback.h"

#include <algorithm>
#include <thread>

namespace BVS::dsp
{
class FFTFallback::ScopedSpinLock
{
public:
    explicit ScopedSpinLock (std::atomic<int>& l) noexcept : lock (l)
    {
        // A few quick retries first: transforms are short, so the holder is usually about to
        // finish; after that give the processor away between tries.
        for (int tries = 0; ! tryAcquire(); ++tries)
            if (tries >= 20)
                std::this_thread::yield();
    }

    ~ScopedSpinLock() { lock.store (0, std::memory_order_release); }

private:
    bool tryAcquire() noexcept
    {
        int expected = 0;
        return lock.compare_exchange_strong (expected, 1, std::memory_order_acquire);
    }

    std::atomic<int>& lock;
};

std::unique_ptr<FFT::Instance> FFTFallback::create (int order)
{
    if (order < 0 || order > maxOrder)
        return nullptr;
    return std::make_unique<FFTFallback> (order);
}

FFTFallback::FFTFallback (int order)
    : forwardPlan (1 << std::clamp (order, 0, maxOrder), false),
      inversePlan (forwardPlan.getSize(), true),
      halfForwardPlan (std::max (forwardPlan.getSize() / 2, 1), false),
      size (forwardPlan.getSize()),
      scratch ((size_t) size)
{
}

void FFTFallback::performLocked (const Complex* input, Complex* output, bool inverse) noexcept
{
    if (size == 1)
    {
        output[0] = input[0];
        return;
    }
    if (! inverse)
    {
        forwardPlan.perform (input, output);
        return;
    }
    inversePlan.perform (input, output);
    const double scale = 1.0 / size;
    for (int i = 0; i < size; ++i)
        output[i] *= scale;
}

void FFTFallback::perform (const Complex* input, Complex* output, bool inverse) noexcept
{
    ScopedSpinLock hold (lock);
    performLocked (input, output, inverse);
}

void FFTFallback::performRealOnlyForwardTransform (double* data) noexcept
{
    if (size == 1)
        return;

    // The real samples, read in pairs as complex values (even samples real, odd imaginary), take
    // one transform of half the size; the two interleaved spectra are then separated and
    // combined with the twiddles of the full size.
    ScopedSpinLock hold (lock);
    const int half = size / 2;
    halfForwardPlan.perform (reinterpret_cast<const Complex*> (data), scratch.data());

    auto* spectrum = reinterpret_cast<Complex*> (data);
    const auto z0 = scratch[0];
    spectrum[0] = { z0.real() + z0.imag(), 0.0 };
    spectrum[half] = { z0.real() - z0.imag(), 0.0 };
    for (int k = 1; k < half; ++k)
    {
        // (Plain doubles: complex temporaries here cost the compiler a trip through memory.)
        const double zr = scratch[(size_t) k].real(), zi = scratch[(size_t) k].imag();
        const double mr = scratch[(size_t) (half - k)].real(), mi = -scratch[(size_t) (half - k)].imag();
        const double evenR = 0.5 * (zr + mr), evenI = 0.5 * (zi + mi);
        const double oddR = 0.5 * (zi - mi), oddI = -0.5 * (zr - mr);  // (z - mirrored) / 2i
        const auto w = forwardPlan.twiddle (k);
        spectrum[k] = { evenR + (oddR * w.real() - oddI * w.imag()), evenI + (oddR * w.imag() + oddI * w.real()) };
    }
    for (int k = half + 1; k < size; ++k)
        spectrum[k] = std::conj (spectrum[size - k]);
}

void FFTFallback::performRealOnlyInverseTransform (double* data) noexcept
{
    if (size == 1)
        return;

    ScopedSpinLock hold (lock);
    auto* spectrum = reinterpret_cast<Complex*> (data);
    for (int i = size / 2; i < size; ++i)
        spectrum[i] = std::conj (spectrum[size - i]);

    performLocked (spectrum, scratch.data(), true);
    for (int i = 0; i < size; ++i)
    {
        data[i] = scratch[(size_t) i].real();
        data[size + i] = scratch[(size_t) i].imag();
    }
}
} // namespace BVS::dsp
