/*
 * Converts between 8-bit payload bytes and the 7-bit septets that carry them, using a shift
 * accumulator that emits a group as soon as enough bits have collected.
 */
#include "device/sysex/SeptetPacking.h"

namespace kx
{
int packSeptets (const juce::uint8* bytes, int numBytes, juce::uint8* septets) noexcept
{
    // A null input with a positive count is packed as empty too.
    if (numBytes <= 0 || bytes == nullptr)
    {
        septets[0] = 0;
        return 1;
    }

    // The bit stream runs through a small accumulator that never holds more than 14 bits.
    juce::uint32 pending = 0;
    int pendingBits = 0, written = 0;
    for (int i = 0; i < numBytes; ++i)
    {
        pending = (pending << 8) | bytes[i];
        pendingBits += 8;
        while (pendingBits >= 7)
        {
            pendingBits -= 7;
            septets[written++] = (juce::uint8) ((pending >> pendingBits) & 0x7F);
        }
        pending &= (1u << pendingBits) - 1u;
    }
    // Example: the byte FF gives septet 7F and leaves one bit, 1, which is padded to 40, giving
    // two septets.
    if (pendingBits > 0)
        septets[written++] = (juce::uint8) ((pending << (7 - pendingBits)) & 0x7F);
    return written;
}

int unpackSeptets (const juce::uint8* septets, int numSeptets, juce::uint8* bytes, int maxBytes) noexcept
{
    if (septets == nullptr || bytes == nullptr)
        return 0;

    juce::uint32 pending = 0;
    int pendingBits = 0, written = 0;
    for (int i = 0; i < numSeptets && written < maxBytes; ++i)
    {
        pending = (pending << 7) | (septets[i] & 0x7Fu);
        pendingBits += 7;
        // One septet adds 7 bits to at most 7 left over, so each septet completes at most one
        // byte. Trailing padding bits are dropped.
        if (pendingBits >= 8)
        {
            pendingBits -= 8;
            bytes[written++] = (juce::uint8) ((pending >> pendingBits) & 0xFF);
        }
        pending &= (1u << pendingBits) - 1u;
    }
    return written;
}
} // namespace kx
