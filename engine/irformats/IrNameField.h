#pragma once

#include <juce_core/juce_core.h>

namespace kx
{
/** Fixed-width name fields of our IR records and files: one byte per character, no terminator. */

/** Writes the low 8 bits of the first width characters of name, filling with spaces. */
void storeIrNameField (uint8_t* field, int width, const juce::String& name) noexcept;

/** Reads up to width bytes, stopping at the first zero, each byte as an ISO-8859-1 character,
    and removes trailing white space. */
juce::String readIrNameField (const uint8_t* field, int width);
} // namespace kx
