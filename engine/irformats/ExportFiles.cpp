/*
 * Derives the dump and ".ir" paths from one chosen file name, and builds the numbered sibling
 * names used when two files would clash.
 */
#include "engine/irformats/ExportFiles.h"

#include "engine/loader/IrPathNames.h"

namespace kx
{
ExportFiles ExportFiles::forChosenName (const juce::File& chosen)
{
    ExportFiles files;
    // A chosen name that has any extension, even one other than "syx", is kept as the dump
    // unchanged.
    files.dump = extensionOfPath (chosen.getFileName()).isEmpty() ? chosen.withFileExtension ("syx") : chosen;
    files.ir = files.dump.getSiblingFile (baseNameOfPath (files.dump.getFileName()) + ".ir");
    if (files.ir.getFullPathName().equalsIgnoreCase (files.dump.getFullPathName()))
        files.ir = withNumberTag (files.ir, 2);
    return files;
}

juce::File withNumberTag (const juce::File& file, int n)
{
    return file.getSiblingFile (file.getFileNameWithoutExtension() + " (" + juce::String (n) + ")" + file.getFileExtension());
}
} // namespace kx
