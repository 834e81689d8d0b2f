/*
 * Tracks one run's sources and claimed outputs by lower-cased full path, so names that differ only
 * in case collide. claim tries number tags from 2 upwards until none of a source's outputs
 * clashes, then records every path it returns as taken.
 */
#include "tools/BatchOutputNames.h"

#include "engine/irformats/ExportFiles.h"

#include <algorithm>

#include <sys/stat.h>

namespace kx
{
namespace
{
    // Compares device and inode through stat, so two spellings of one file on a case-insensitive
    // file system match; false when either path cannot be read by stat.
    bool sameFile (const juce::File& a, const juce::File& b)
    {
        struct stat first {}, second {};
        return ::stat (a.getFullPathName().toRawUTF8(), &first) == 0 && ::stat (b.getFullPathName().toRawUTF8(), &second) == 0
               && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    }
} // namespace

juce::String BatchOutputNames::keyOf (const juce::File& file)
{
    return file.getFullPathName().toLowerCase();
}

void BatchOutputNames::addSource (const juce::File& file)
{
    sources.emplace (keyOf (file), file);
}

bool BatchOutputNames::isSource (const juce::File& file) const
{
    // Only sources with the same lower-cased key are checked, so stat runs just for case variants
    // of the path.
    const auto [first, last] = sources.equal_range (keyOf (file));
    return std::any_of (first, last, [&] (const auto& source) { return source.second == file || sameFile (source.second, file); });
}

bool BatchOutputNames::anyTaken (const juce::Array<juce::File>& files, bool orSource) const
{
    return std::any_of (files.begin(), files.end(), [&] (const juce::File& f)
    {
        const auto key = keyOf (f);
        return outputs.count (key) != 0 || (orSource && sources.count (key) != 0);
    });
}

juce::Array<juce::File> BatchOutputNames::claim (const juce::Array<juce::File>& wanted)
{
    // A clash with a source alone keeps the names: the caller refuses that write.
    auto paths = wanted;
    if (anyTaken (wanted, false))
    {
        // The same tag goes on every wanted path and must clear both outputs and sources, e.g.
        // "cab.syx" taken gives "cab (2).syx", or "cab (3).syx" when that is taken too.
        for (int n = 2;; ++n)
        {
            paths.clearQuick();
            for (const auto& f : wanted)
                paths.add (withNumberTag (f, n));
            if (! anyTaken (paths, true))
                break;
        }
    }
    for (const auto& f : paths)
        outputs.insert (keyOf (f));
    return paths;
}
} // namespace kx
