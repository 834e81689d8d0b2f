/*
 * Lists, below a folder and its sub-folders, the files whose names match any of the given
 * wildcards, then sorts them by full path so every run meets them in the same order. A folder that
 * does not exist, or a wildcard string with no patterns, yields an empty list.
 */
#include "tools/BatchSources.h"

#include <algorithm>

namespace kx
{
juce::Array<juce::File> listBatchSources (const juce::File& folder, const juce::String& wildcards)
{
    juce::Array<juce::File> files;
    if (! folder.isDirectory())
        return files;

    juce::StringArray patterns;
    // Splits on semicolons, trims spaces and drops empty pieces, so "*.syx; ;*.wav" gives two
    // patterns.
    patterns.addTokens (wildcards, ";", {});
    patterns.trim();
    patterns.removeEmptyStrings();

    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFiles,
                                                             juce::File::FollowSymlinks::noCycles))
    {
        const auto name = entry.getFile().getFileName();
        if (std::any_of (patterns.begin(), patterns.end(),
                         [&] (const juce::String& p) { return name.matchesWildcard (p, true); }))
            files.add (entry.getFile());
    }

    std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
               { return a.getFullPathName() < b.getFullPathName(); });
    return files;
}
} // namespace kx
