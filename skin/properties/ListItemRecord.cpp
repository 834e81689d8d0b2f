/*
 * Appends to out without clearing it: index 5 gives letter B and digit 2.
 */
#include "skin/properties/ListItemRecord.h"

namespace kx
{
void buildPresetNameList (int count, const juce::String& prefix, const juce::String& suffix, juce::StringArray& out)
{
    for (int i = 0; i < count; ++i)
        out.add (prefix + juce::String::charToString ((juce::juce_wchar) ('A' + i / 4)) + juce::String (i % 4 + 1) + suffix);
}
} // namespace kx
