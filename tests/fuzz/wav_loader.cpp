// Feeds arbitrary bytes to the WAV step of the IR file loader: it must load or refuse them
// with a status, and whatever it loads must be 65536 finite samples per channel.
#include "engine/loader/IRFileLoader.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static kx::IRFileLoader loader; // the resampling table is built once

    kx::LoadedIR entry;
    entry.path = "C:\\fuzz\\input.wav";
    const bool loaded = loader.parseWav (std::make_unique<juce::MemoryInputStream> (data, size, false), entry);

    if (loaded != entry.loaded || (! loaded && entry.status == 0))
        std::abort();
    if (! loaded)
        return 0;

    for (const auto* block : { &entry.samples, entry.stereo ? &entry.samples2 : nullptr })
    {
        if (block == nullptr)
            continue;
        if (block->getSize() != kx::IRFileLoader::wavSamples * sizeof (double))
            std::abort();
        const auto* s = static_cast<const double*> (block->getData());
        for (int i = 0; i < kx::IRFileLoader::wavSamples; ++i)
            if (! std::isfinite (s[i]))
                std::abort();
    }
    return 0;
}
