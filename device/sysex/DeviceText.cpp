/*
 * Turns zero-padded byte fields from the device into text, mapping bytes of 0x80 and above to
 * spaces.
 */
#include "device/sysex/DeviceText.h"

namespace kx
{
void blankHighTextBytes (juce::uint8* bytes, int numBytes) noexcept
{
    for (int i = 0; bytes != nullptr && i < numBytes; ++i)
        if (bytes[i] >= 0x80)
            bytes[i] = 0x20;
}

juce::String readDeviceText (const juce::uint8* bytes, int numBytes, bool blankHighBytes)
{
    juce::String text;
    // A null pointer or a numBytes of 0 gives an empty string.
    for (int i = 0; bytes != nullptr && i < numBytes && bytes[i] != 0; ++i)
        text += (juce::juce_wchar) (bytes[i] >= 0x80 && blankHighBytes ? 0x20 : bytes[i]);
    return text;
}
} // namespace kx
