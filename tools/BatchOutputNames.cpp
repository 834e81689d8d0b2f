#include "tools/BatchOutputNames.h"

#include <algorithm>

namespace kx
{
juce::String BatchOutputNames::keyOf (const juce::File& file)
{
    const auto path = file.getFullPathName();
    return juce::File::areFileNamesCaseSensitive() ? path : path.toLowerCase();
}

juce::File BatchOutputNames::tagged (const juce::File& file, int n)
{
    return file.getSiblingFile (file.getFileNameWithoutExtension() + " (" + juce::String (n) + ")" + file.getFileExtension());
}

void BatchOutputNames::addSource (const juce::File& file)
{
    sources.insert (keyOf (file));
}

bool BatchOutputNames::isSource (const juce::File& file) const
{
    return sources.count (keyOf (file)) != 0;
}

bool BatchOutputNames::anyIn (const std::set<juce::String>& set, const juce::Array<juce::File>& files) const
{
    return std::any_of (files.begin(), files.end(), [&] (const juce::File& f) { return set.count (keyOf (f)) != 0; });
}

juce::Array<juce::File> BatchOutputNames::claim (const juce::Array<juce::File>& wanted)
{
    // A clash with a source alone keeps the names: the caller refuses that write.
    auto paths = wanted;
    if (anyIn (outputs, wanted))
    {
        for (int n = 2;; ++n)
        {
            paths.clearQuick();
            for (const auto& f : wanted)
                paths.add (tagged (f, n));
            if (! anyIn (outputs, paths) && ! anyIn (sources, paths))
                break;
        }
    }
    for (const auto& f : paths)
        outputs.insert (keyOf (f));
    return paths;
}
} // namespace kx
