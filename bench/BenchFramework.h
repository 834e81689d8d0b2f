#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

namespace kx::bench
{
/** Starts the framework once, on the first thread that asks. Kept until the program ends:
    shutting the framework down from the exit handlers would run after some of its own statics
    are gone. */
inline juce::ScopedJuceInitialiser_GUI& juceOnThisThread()
{
    static auto* juce = new juce::ScopedJuceInitialiser_GUI();
    return *juce;
}

/** A home of its own, so no run reads or writes the user's settings. */
struct BenchHome
{
    explicit BenchHome (const char* prefix)
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile (prefix, "", false))
    {
        folder.createDirectory();
        ::setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
    }
    ~BenchHome() { folder.deleteRecursively(); }

    juce::File folder;
};
} // namespace kx::bench
