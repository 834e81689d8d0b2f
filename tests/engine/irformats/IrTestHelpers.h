#pragma once

#include "engine/irformats/LittleEndian.h"

#include <juce_core/juce_core.h>

namespace kx::test
{
/** A block of count doubles (i + 1) / 4096: every value distinct and exact as a float. */
inline juce::MemoryBlock sampleRamp (int count)
{
    juce::MemoryBlock block ((size_t) count * sizeof (double));
    auto* samples = static_cast<double*> (block.getData());
    for (int i = 0; i < count; ++i)
        samples[i] = (i + 1) / 4096.0;
    return block;
}

inline uint32_t wordAt (const juce::MemoryBlock& block, int index)
{
    return readLittleEndian32 (static_cast<const uint8_t*> (block.getData()) + 4 * index);
}
} // namespace kx::test
