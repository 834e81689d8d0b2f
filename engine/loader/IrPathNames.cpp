/*
 * Splits a stored path text into file name, extension and base name at whichever of '/' and '\'
 * comes last, and maps a path to a juce::File. readWholeFile puts a limit on how much of a file is
 * read.
 */
#include "engine/loader/IrPathNames.h"

namespace kx
{
namespace
{
int lastSeparator (const juce::String& path)
{
    // Gives -1 when the path has neither separator, so a caller's +1 starts at the first
    // character.
    return juce::jmax (path.lastIndexOfChar ('/'), path.lastIndexOfChar ('\\'));
}
} // namespace

juce::String fileNameOfPath (const juce::String& path)
{
    return path.substring (lastSeparator (path) + 1);
}

juce::String extensionOfPath (const juce::String& path)
{
    const int dot = path.lastIndexOfChar ('.');
    // A dot before the last separator belongs to a folder, so "a.b/file" has no extension.
    return dot > lastSeparator (path) ? path.substring (dot) : juce::String();
}

juce::String baseNameOfPath (const juce::String& path)
{
    const int separator = lastSeparator (path);
    const int dot = path.lastIndexOfChar ('.');
    if (dot > separator + 1)
        return path.substring (separator + 1, dot);
    return fileNameOfPath (path);
}

juce::File fileOfPath (const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

bool readWholeFile (const juce::File& file, juce::MemoryBlock& data, juce::int64 maxBytes)
{
    data.reset();
    juce::FileInputStream in (file);
    // One byte past the limit is requested, so a longer file shows up as a size above maxBytes.
    if (in.openedOk())
        in.readIntoMemoryBlock (data, maxBytes + 1);
    return (juce::int64) data.getSize() <= maxBytes;
}
} // namespace kx
