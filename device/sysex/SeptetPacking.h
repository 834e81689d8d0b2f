#pragma once

#include <juce_core/juce_core.h>

namespace kx
{
/** Binary payloads of the function-0x01 command protocols travel packed 8 bits to 7: the
    payload bytes form one bit stream, most significant bit of the first byte first, cut into
    7-bit groups, each sent as one byte with bit 7 clear; the last group is padded with zero
    bits at its low end. Every 7 payload bytes become exactly 8 septets. Both device
    generations' codecs pack and unpack through these two functions. */

/** Septets that n payload bytes occupy: (8n + 6) / 7, that is 8n / 7 rounded up; 0 for n <= 0. */
constexpr int packedSeptetCount (int numBytes) noexcept
{
    return numBytes > 0 ? (8 * numBytes + 6) / 7 : 0;
}

/** Packs numBytes bytes into septets and returns how many it wrote: packedSeptetCount for one
    byte or more; for no bytes it writes a single zero septet and returns 1. The output must
    hold that many bytes. */
int packSeptets (const juce::uint8* bytes, int numBytes, juce::uint8* septets) noexcept;

/** Rebuilds bytes from numSeptets septets (bit 7 of each is ignored) and returns the number of
    complete bytes written; unpacking packedSeptetCount (n) septets gives back exactly n bytes.
    Writes at most maxBytes bytes, so a caller's buffer is never overrun. */
int unpackSeptets (const juce::uint8* septets, int numSeptets, juce::uint8* bytes, int maxBytes) noexcept;
} // namespace kx
