#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <set>

namespace kx
{
/** The paths that one run of a tool writes, so that no output of the run replaces another
    output of the same run or one of the run's sources.

    Outputs often go to memory sticks whose file systems take "Cab.syx" and "cab.syx" for one
    file, and which file system a path ends on is not known before writing: outputs whose
    paths differ only in letter case count as the same name.

    Sources are only remembered: writing over one is refused by the caller. Outputs are
    claimed: a name already taken by an earlier output of the run gets a distinct one. */
class BatchOutputNames
{
public:
    void addSource (const juce::File& file);

    /** True for a source's own path, and for a path that differs from a source's only in case
        where the file system takes both for the same file. */
    bool isSource (const juce::File& file) const;

    /** Takes the paths for the outputs of one source and returns where they go. They stay
        unchanged unless one of them is an earlier output of the run (in any letter case); then
        each gets the same tag before its extension, " (2)", " (3)" ..., the first that makes
        them all clash with no output and no source ("cab.syx" becomes "cab (2).syx"). */
    juce::Array<juce::File> claim (const juce::Array<juce::File>& wanted);
    juce::File claim (const juce::File& wanted) { return claim (juce::Array<juce::File> { wanted }).getFirst(); }

private:
    static juce::String keyOf (const juce::File& file);
    /** Whether any of the files is an output of the run so far (or a source, when asked). */
    bool anyTaken (const juce::Array<juce::File>& files, bool orSource) const;

    std::multimap<juce::String, juce::File> sources; // by key
    std::set<juce::String> outputs;                  // keys
};
} // namespace kx
