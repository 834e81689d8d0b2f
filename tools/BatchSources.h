#pragma once

#include <juce_core/juce_core.h>

namespace kx
{
/** Every file below the folder (sub-folders included, following links but never round a
    cycle) whose name matches one of the semicolon-separated wildcards, ignoring case, sorted
    by path so that a run always meets the files in the same order. */
juce::Array<juce::File> listBatchSources (const juce::File& folder, const juce::String& wildcards);
} // namespace kx
