#pragma once

#include <juce_core/juce_core.h>

namespace kx
{
/** One row of the device effect-id table: the block type (value) of a device block id (key). */
struct DeviceEffectIdRow
{
    juce::int32 value;
    juce::int32 key;
};

/** The device's block ids mapped to their block types: 211 rows (ids 0 to 209 and 1024), searched
    in order, ended by a row whose value is -1. */
const DeviceEffectIdRow* deviceEffectIdTable() noexcept;

/** The block type of a block id: only its low 16 bits count; ids of 1024 or more are type 6;
    an id that is not in the table, or a type outside 0 to 60, gives 0. */
int getBlockType (int blockId) noexcept;
} // namespace kx
