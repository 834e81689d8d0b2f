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
      halfInversePlan (halfForwardPlan.getSize(), true),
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

void FFTFallback::performRealOnlyForwardTransform (double* data, bool onlyNonNegativeFrequencies) noexcept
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
    if (! onlyNonNegativeFrequencies)
        for (int k = half + 1; k < size; ++k)
            spectrum[k] = std::conj (spectrum[size - k]);
}

void FFTFallback::performRealOnlyInverseTransform (double* data) noexcept
{
    if (size == 1)
        return;

    // After the Hermitian fill the spectrum is that of a real signal, except for the imaginary
    // parts of bin 0 and of bin N/2 (which the fill negates): they add only the imaginary
    // output (b0 - bHalf (-1)^n) / N. The real signal takes one inverse transform of half the
    // size: its even samples as real parts, its odd samples as imaginary parts.
    ScopedSpinLock hold (lock);
    const int half = size / 2;
    auto* spectrum = reinterpret_cast<Complex*> (data);
    const double b0 = spectrum[0].imag(), bHalf = spectrum[half].imag();
    const double a0 = spectrum[0].real(), aHalf = spectrum[half].real();

    // E[k] = (X[k] + X[k + N/2]) / 2 and O[k] = (X[k] - X[k + N/2]) / 2 x e^(2 pi i k / N) are
    // the spectra of the even and odd samples, with X[k + N/2] = conj X[N/2 - k].
    scratch[0] = { 0.5 * (a0 + aHalf), 0.5 * (a0 - aHalf) };
    for (int k = 1; k < half; ++k)
    {
        const double xr = spectrum[k].real(), xi = spectrum[k].imag();
        const double yr = spectrum[half - k].real(), yi = -spectrum[half - k].imag();
        const double evenR = 0.5 * (xr + yr), evenI = 0.5 * (xi + yi);
        const double dR = 0.5 * (xr - yr), dI = 0.5 * (xi - yi);
        const auto w = inversePlan.twiddle (k);
        const double oddR = dR * w.real() - dI * w.imag(), oddI = dR * w.imag() + dI * w.real();
        scratch[(size_t) k] = { evenR - oddI, evenI + oddR };  // E + i O
    }
    halfInversePlan.perform (scratch.data(), spectrum);

    const double scale = 1.0 / half, imagScale = 1.0 / size;
    for (int i = 0; i < size; ++i)
    {
        data[i] *= scale;
        data[size + i] = (b0 - (i % 2 == 0 ? bHalf : -bHalf)) * imagScale;
    }
}
} // namespace BVS::dsp
