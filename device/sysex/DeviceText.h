#pragma once

#include <juce_core/juce_core.h>

namespace kx
{
/** Texts from a device (names of cabinets, banks, presets, parameter labels) are 8-bit
    characters in a fixed field padded with zero bytes. Bytes of 0x80 or above are not text:
    they become spaces. */

/** Replaces every byte of 0x80 or above in the field by a space (0x20). */
void blankHighTextBytes (juce::uint8* bytes, int numBytes) noexcept;

/** The text of a field of numBytes bytes: high bytes read as spaces (unless blankHighBytes is
    false: then they are taken as Latin-1 characters), the text ends at the first zero byte or
    after numBytes characters. Empty for a null field. */
juce::String readDeviceText (const juce::uint8* bytes, int numBytes, bool blankHighBytes = true);
} // namespace kx
