#pragma once

#include <juce_core/juce_core.h>

namespace kx
{
/** The files of an IR exported to disk: the device dump under the name the user chose, and
    the ".ir" file of the same IR beside it. */
struct ExportFiles
{
    juce::File dump, ir;

    /** The files for a name chosen in a "*.syx" chooser. A name without an extension gets
        ".syx", so that the chooser lists the dump again. The ".ir" takes the dump's base name;
        it never takes the dump's own path (a dump named "cab.ir", in any letter case, puts its
        ".ir" at "cab (2).ir"), as a file system that ignores case would make them one file. */
    static ExportFiles forChosenName (const juce::File& chosen);
};

/** The file with " (n)" between its name and its extension: "cab.syx" and 2 give "cab (2).syx". */
juce::File withNumberTag (const juce::File& file, int n);
} // namespace kx
