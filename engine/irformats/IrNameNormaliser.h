#pragma once

#include <juce_core/juce_core.h>

namespace kx
{
/** Turns an upper-case IR name as a device stores it into a readable title-case name:
    "4X12 GREEN V30" becomes "4x12 Green V30". Known abbreviations keep their spelling, and a
    few fixed rules handle ordinals, "w/", possessives, dimensions and common misspellings. */
void normaliseIrName (juce::String& name);

/** Splits a name into runs of letters, digits, white space and punctuation (ASCII classes);
    an empty name gives one empty token. */
void splitNameTokens (const juce::String& name, juce::StringArray& tokens);

/** Whether the token is one of the abbreviations kept as they stand (case matters). */
bool isAcronym (const juce::String& token);
} // namespace kx
