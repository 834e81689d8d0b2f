// The audio thread must never wait on the allocator. The sanitizer runtime reports every
// allocation to a hook; counting those made on the playing thread shows any the processor
// makes, including while a new IR is swapped in by the convolution's loader.
#include "engine/processor/Kestrix4AudioProcessor.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// Part of the sanitizer runtimes' public interface; this compiler ships no header for it.
extern "C" int __sanitizer_install_malloc_and_free_hooks (void (*onMalloc) (const volatile void*, size_t),
                                                          void (*onFree) (const volatile void*));
#define KX_HAVE_ALLOCATION_HOOKS 1
#endif

#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace
{
#if KX_HAVE_ALLOCATION_HOOKS
thread_local bool counting = false;
thread_local int allocations = 0;

void onAllocation (const volatile void*, size_t)
{
    if (counting)
        ++allocations;
}
void onRelease (const volatile void*) {}

bool installHooks()
{
    static const bool installed = __sanitizer_install_malloc_and_free_hooks (onAllocation, onRelease) != 0;
    return installed;
}

std::vector<double> decayingIR (double gain)
{
    std::vector<double> ir (16384, 0.0);
    for (size_t i = 0; i < ir.size(); ++i)
        ir[i] = gain * std::exp (-(double) i / 800.0) * ((i % 3) ? 0.5 : -0.5);
    return ir;
}
#endif
} // namespace

TEST (Kestrix4AudioProcessor, ProcessBlockAllocatesNothingEvenWhileANewIRSwapsIn)
{
#if ! KX_HAVE_ALLOCATION_HOOKS
    GTEST_SKIP() << "allocation hooks come with the sanitizer runtimes";
#else
    ASSERT_TRUE (installHooks());
    counting = true;
    auto probe = std::make_unique<int> (1); // the hook must see this one
    counting = false;
    ASSERT_EQ (std::exchange (allocations, 0), 1);

    kx::test::TempHome home;
    Kestrix4AudioProcessor processor;
    processor.prepareToPlay (44100.0, 256); // resampled IR: the loader does more work
    processor.setParameterByName ("Volume Level", 1.0f);

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    juce::Random random (5);
    int counted = 0;
    for (int round = 0; round < 300; ++round)
    {
        if (round % 25 == 0)
        {
            const auto ir = decayingIR (1.0 + 0.1 * (round % 2));
            ASSERT_TRUE (processor.loadMixedIR (ir.data(), (int) ir.size()));
        }
        processor.setMuted (round % 50 == 49);
        processor.setParameterByName ("Cabinet Enable", round % 70 == 69 ? 0.0f : 1.0f);

        // Mostly the prepared size, sometimes shorter or twice as long.
        const int length = round % 10 == 3 ? 512 : (round % 10 == 7 ? 100 : 256);
        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, length);
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < length; ++i)
                view.setSample (channel, i, random.nextFloat() - 0.5f);

        counting = true;
        processor.processBlock (view, midi);
        counting = false;
        counted += allocations;
        allocations = 0;
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
    EXPECT_EQ (counted, 0);
#endif
}
