#pragma once

#include "engine/irformats/LittleEndian.h"

#include <juce_core/juce_core.h>

#include <bit>
#include <vector>

// Little-endian fields written into a block-protocol payload, by the tests and the emulator.
namespace kx::test
{
inline void putWord (std::vector<juce::uint8>& payload, size_t offset, juce::uint32 value)
{
    writeLittleEndian32 (value, payload.data() + offset);
}

inline void putFloat (std::vector<juce::uint8>& payload, size_t offset, float value)
{
    putWord (payload, offset, std::bit_cast<juce::uint32> (value));
}
} // namespace kx::test
