/*
 * Computes XOR checksums of 8-, 16- and 32-bit runs with one template. The byte variant then keeps
 * only the low seven bits: bytes 0xF0 and 0x01 give 0xF1, masked to 0x71.
 */
#include "engine/dsp/Checksums.h"

namespace kx
{
namespace
{
    template <typename Word>
    Word xorOf (const Word* run, std::size_t count)
    {
        Word result = 0;
        if (run != nullptr)
            for (std::size_t i = 0; i < count; ++i)
                result = (Word) (result ^ run[i]);
        return result;
    }
} // namespace

std::uint32_t xorChecksum32 (const std::uint32_t* words, std::size_t count)
{
    return xorOf (words, count);
}

std::uint8_t xorChecksum7 (const std::uint8_t* bytes, std::size_t count)
{
    return (std::uint8_t) (xorOf (bytes, count) & 0x7f);
}

std::uint16_t xorChecksum16 (const std::uint16_t* words, std::size_t count)
{
    return xorOf (words, count);
}
} // namespace kx
