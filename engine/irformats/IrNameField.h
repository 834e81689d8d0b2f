#pragma once

#include <juce_core/juce_core.h>

namespace kx
{
/** Fixed-width name fields of our IR records and files: one byte per character, no terminator. */

/** A typed or file name as an IR record holds it: printable ASCII only. Common accented
    Latin letters and typographic punctuation take their plain forms ("Ü" becomes "U", an en
    dash "-", "ß" "ss"), combining accents are dropped, and every other character, control
    characters included, becomes a space. Every writer of a name field goes through this, so
    no record or file ever holds a control byte or a byte above 0x7E. */
juce::String foldIrName (const juce::String& name);

/** Writes the first width bytes of foldIrName (name), filling with spaces. */
void storeIrNameField (uint8_t* field, int width, const juce::String& name);

/** Reads up to width bytes, stopping at the first zero, each byte as an ISO-8859-1 character,
    and removes trailing white space. */
juce::String readIrNameField (const uint8_t* field, int width);
} // namespace kx
