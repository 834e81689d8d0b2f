#pragma once

#include <juce_core/juce_core.h>

#include <set>

namespace kx
{
/** The paths that one run of a tool writes, so that no output of the run replaces another
    output of the same run or one of the run's sources. Two paths are the same when the file
    system would take them for the same file (ignoring case where it does).

    Sources are only remembered: writing over one is refused by the caller. Outputs are
    claimed: a name already taken by an earlier output of the run gets a distinct one. */
class BatchOutputNames
{
public:
    void addSource (const juce::File& file);
    bool isSource (const juce::File& file) const;

    /** Takes the paths for the outputs of one source and returns where they go. They stay
        unchanged unless one of them is an earlier output of the run; then each gets the same
        tag before its extension, " (2)", " (3)" ..., the first that makes them all clash with
        no output and no source ("cab.syx" becomes "cab (2).syx"). */
    juce::Array<juce::File> claim (const juce::Array<juce::File>& wanted);
    juce::File claim (const juce::File& wanted) { return claim (juce::Array<juce::File> { wanted }).getFirst(); }

    /** The file with the tag " (n)" between its name and its extension. */
    static juce::File tagged (const juce::File& file, int n);

private:
    static juce::String keyOf (const juce::File& file);
    bool anyIn (const std::set<juce::String>& set, const juce::Array<juce::File>& files) const;

    std::set<juce::String> sources, outputs;
};
} // namespace kx
