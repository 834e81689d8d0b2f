#include "engine/dsp/FFTFallback.h"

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
    : forwardPlan (1 << order, false),
      inversePlan (1 << order, true),
      size (1 << order),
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

    ScopedSpinLock hold (lock);
    for (int i = 0; i < size; ++i)
        scratch[(size_t) i] = { data[i], 0.0 };
    performLocked (scratch.data(), reinterpret_cast<Complex*> (data), false);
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
