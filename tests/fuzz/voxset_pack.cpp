// Voxset packs come from anywhere: header, blocks, checksum, directory and content must read
// without a crash, whatever the bytes.
#include "dynamic_cabinets/VoxsetContent.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    using namespace FluxaCapture;
    juce::MemoryInputStream in (data, size, false);
    VoxsetPackData pack;
    if (! readVoxsetPack (in, pack, true))
        return 0;

    VoxsetDirectory directory;
    readVoxsetDirectory (pack.directoryText, directory);

    juce::MemoryBlock zip;
    if (VoxsetContent::unpack (pack, zip))
    {
        juce::ZipFile archive (new juce::MemoryInputStream (zip, false), true);
        juce::MemoryBlock bytes;
        for (int i = 0; i < archive.getNumEntries(); ++i)
            VoxsetContent::readArchiveEntry (archive, i, bytes);
    }
    return 0;
}
