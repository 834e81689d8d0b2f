#pragma once

#include <array>
#include <cstdint>

namespace kx
{
/** Four 32-bit key words of the IR payload cipher. */
using IrCipherKey = std::array<uint32_t, 4>;

/** The cipher that scrambles IR sample words in our .ir files, in enciphered device records and
    in the older device dump payload.

    The block cipher is the published 64-bit XTEA (32 cycles). A run of words is enciphered in
    8-byte blocks; block i uses the stored key with i added to each of its four words (modulo
    2^32), so equal sample pairs at different positions give different ciphertexts. An odd last
    word stays plain. Everything works in place on the caller's buffer, allocates nothing and
    keeps no state, so any thread may call it at any time.
*/

/** Enciphers one block: 8 bytes read as two little-endian words, written back the same way. */
void encipherIrBlock (uint8_t* block, const IrCipherKey& key) noexcept;
void decipherIrBlock (uint8_t* block, const IrCipherKey& key) noexcept;

/** Enciphers numWords / 2 consecutive blocks starting at words; counts of 1 or less change
    nothing. startKey is the key of block 0; without it the stored file-format key is used. */
void encipherIrSamples (void* words, int numWords, const IrCipherKey& startKey) noexcept;
void decipherIrSamples (void* words, int numWords, const IrCipherKey& startKey) noexcept;
void encipherIrSamples (void* words, int numWords) noexcept;
void decipherIrSamples (void* words, int numWords) noexcept;

/** Number of words of the older device dump payload. */
constexpr int irPayloadWords = 8192;

/** decipherIrSamples over a whole payload of irPayloadWords words. */
void decipherIrPayload (void* words) noexcept;
} // namespace kx
