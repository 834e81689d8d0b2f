#pragma once

#include <juce_core/juce_core.h>

namespace kx
{
/** Pads an IR name with spaces to the fixed width of a name field: 32 x (blocks + 1)
    characters (blocks 0 for device records, 1 for the 64-character name of an .ir file).
    An empty name, and a name that already fills the field, come back unchanged. */
juce::String padIrName (const juce::String& name, int blocks);
} // namespace kx
