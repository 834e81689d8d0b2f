#pragma once

#include <cstddef>
#include <cstdint>

namespace kx
{
/** XOR of a run of 32-bit words (the check word of a device IR dump); 0 for a missing or
    empty run. */
std::uint32_t xorChecksum32 (const std::uint32_t* words, std::size_t count);

/** XOR of a run of bytes masked to 7 bits (the checksum byte of a system-exclusive frame);
    0 for a missing or empty run. */
std::uint8_t xorChecksum7 (const std::uint8_t* bytes, std::size_t count);

/** XOR of a run of 16-bit words; 0 for a missing or empty run. */
std::uint16_t xorChecksum16 (const std::uint16_t* words, std::size_t count);
} // namespace kx
