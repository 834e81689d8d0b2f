#pragma once

#include <cstdint>

namespace kx
{
/** The 32-bit little-endian words of our IR records, files and dumps, independent of the host. */
inline uint32_t readLittleEndian32 (const uint8_t* bytes) noexcept
{
    return (uint32_t) bytes[0] | ((uint32_t) bytes[1] << 8) | ((uint32_t) bytes[2] << 16) | ((uint32_t) bytes[3] << 24);
}

inline void writeLittleEndian32 (uint32_t value, uint8_t* bytes) noexcept
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = (uint8_t) (value >> (8 * i));
}
} // namespace kx
