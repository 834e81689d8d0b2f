/*
 * Pads a name with spaces up to its field width; "cab" with blocks 0 becomes those 3 letters and
 * 29 spaces.
 */
#include "engine/dsp/PadIrName.h"

namespace kx
{
juce::String padIrName (const juce::String& name, int blocks)
{
    const int width = 32 * (blocks + 1);
    const int length = name.length();
    if (length == 0 || length >= width)
        return name;
    return name + juce::String::repeatedString (" ", width - length);
}
} // namespace kx
