/*
 * Scrambles and unscrambles IR sample words in place, 8 bytes at a time. The public calls pick a
 * key, either the stored file-format key or the caller's, and hand encipherWords or decipherWords
 * to transformRun. transformRun walks the blocks with a private key copy that steps by one per
 * block. transformBlock loads and stores each block's two words little-endian around the
 * transform.
 */
#include "engine/irformats/IrPayloadCipher.h"

#include "engine/irformats/LittleEndian.h"

#include <cstddef>

namespace kx
{
namespace
{
// The key is part of the file format: every .ir file and enciphered record ever written with it
// is readable only with the same bytes. It protects nothing, but it must never change.
constexpr uint8_t irPayloadKeyBytes[16] = { 0xc4, 0xa7, 0x8f, 0x38, 0xa8, 0x1c, 0x01, 0x40,
                                            0xed, 0x5a, 0xcb, 0x2c, 0xc7, 0x65, 0x7b, 0x55 };

// Added to sum once per cycle; sum wraps modulo 2^32, which decipherWords relies on when it starts
// from delta * cycles.
constexpr uint32_t delta = 0x9E3779B9u;
constexpr int cycles = 32;

// Key word i comes from key bytes 4i to 4i+3 read little-endian, so the key is the same on every
// host.
IrCipherKey storedKey() noexcept
{
    IrCipherKey key {};
    for (size_t i = 0; i < key.size(); ++i)
        key[i] = readLittleEndian32 (irPayloadKeyBytes + 4 * i);
    return key;
}

// Each cycle mixes z into y with the key word chosen by the low two bits of sum, advances sum,
// then mixes y into z with the word chosen by bits 11-12; in the first cycle y uses k[0] and z
// uses k[3].
void encipherWords (uint32_t& y, uint32_t& z, const IrCipherKey& k) noexcept
{
    uint32_t sum = 0;
    for (int i = 0; i < cycles; ++i)
    {
        y += (((z << 4) ^ (z >> 5)) + z) ^ (sum + k[sum & 3]);
        sum += delta;
        z += (((y << 4) ^ (y >> 5)) + y) ^ (sum + k[(sum >> 11) & 3]);
    }
}

// Runs the cycles backwards: z is undone first with the sum its encipher cycle ended on, then sum
// steps back and y is undone.
void decipherWords (uint32_t& y, uint32_t& z, const IrCipherKey& k) noexcept
{
    uint32_t sum = delta * cycles;
    for (int i = 0; i < cycles; ++i)
    {
        z -= (((y << 4) ^ (y >> 5)) + y) ^ (sum + k[(sum >> 11) & 3]);
        sum -= delta;
        y -= (((z << 4) ^ (z >> 5)) + z) ^ (sum + k[sum & 3]);
    }
}

template <typename Transform>
void transformBlock (uint8_t* block, const IrCipherKey& key, Transform transform) noexcept
{
    auto y = readLittleEndian32 (block);
    auto z = readLittleEndian32 (block + 4);
    transform (y, z, key);
    writeLittleEndian32 (y, block);
    writeLittleEndian32 (z, block + 4);
}

// The key is taken by value, so the increments stay local; numWords = 5 gives two blocks and
// leaves word 4 plain, and any count below 2 does nothing.
template <typename Transform>
void transformRun (void* words, int numWords, IrCipherKey key, Transform transform) noexcept
{
    auto* bytes = static_cast<uint8_t*> (words);
    for (int block = 0; block < numWords / 2; ++block)
    {
        transformBlock (bytes + 8 * block, key, transform);
        for (auto& word : key)
            ++word;
    }
}
} // namespace

void encipherIrBlock (uint8_t* block, const IrCipherKey& key) noexcept { transformBlock (block, key, encipherWords); }
void decipherIrBlock (uint8_t* block, const IrCipherKey& key) noexcept { transformBlock (block, key, decipherWords); }

void encipherIrSamples (void* words, int numWords, const IrCipherKey& startKey) noexcept
{
    transformRun (words, numWords, startKey, encipherWords);
}

void decipherIrSamples (void* words, int numWords, const IrCipherKey& startKey) noexcept
{
    transformRun (words, numWords, startKey, decipherWords);
}

void encipherIrSamples (void* words, int numWords) noexcept { encipherIrSamples (words, numWords, storedKey()); }
void decipherIrSamples (void* words, int numWords) noexcept { decipherIrSamples (words, numWords, storedKey()); }

void decipherIrPayload (void* words) noexcept { decipherIrSamples (words, irPayloadWords); }
} // namespace kx
