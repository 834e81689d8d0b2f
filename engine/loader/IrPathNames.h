#pragma once

#include <juce_core/juce_core.h>

namespace kx
{
/** Pieces of an IR file path taken from its text alone, whether it was written with '/' or
    with '\' (sessions saved on Windows keep their paths): the last of either separates the
    folder from the file name. */

/** The text after the last separator; the whole path when it has none. */
juce::String fileNameOfPath (const juce::String& path);

/** The text from the last dot when that dot lies after the last separator; else empty. */
juce::String extensionOfPath (const juce::String& path);

/** The file name without its extension, as an IR named after its file shows it. A name that
    starts with its only dot (".wav") is kept whole. */
juce::String baseNameOfPath (const juce::String& path);

/** The file a stored path names; a relative path is taken from the working folder. */
juce::File fileOfPath (const juce::String& path);

/** Reads a whole file of at most maxBytes into data; false when it is longer (reading stops
    there, so a device that never ends is not read without limit). A file that cannot be
    opened reads as empty data. */
bool readWholeFile (const juce::File& file, juce::MemoryBlock& data, juce::int64 maxBytes);
} // namespace kx
