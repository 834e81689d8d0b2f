/*
 * writePack lays a pack out as header words, first block, second block, then a payload of
 * directory XML followed by the packed content. zipArchive builds the content archive from the
 * entries, and VoxsetContent::pack turns it into the second block, the content bytes, a declared
 * length and a flag word. PayloadChecksum covers the payload. writePackFile only puts these bytes
 * on disk.
 */
#pragma once

// Writes ".voxset" packs for tests, fuzz seeds and benchmarks: the header, both blocks, the
// directory XML and the content enciphered as the product reads it.

#include "dynamic_cabinets/VoxsetContent.h"

#include <vector>

namespace FluxaCapture::test
{
struct FixtureMic
{
    juce::String id, name, directory;
};

struct FixtureSpeaker
{
    juce::String name;
    std::vector<FixtureMic> mics;
};

struct FixtureEntry
{
    juce::String path;
    juce::MemoryBlock bytes;
};

struct FixturePack
{
    // The id is written as given; the reader turns its hex digits into the 16-byte id.
    juce::String name, id = "00112233-4455-6677-8899-aabbccddeeff";
    std::vector<FixtureSpeaker> speakers;
    std::vector<FixtureEntry> entries;    // the content archive's files

    // Version 1 writes one header word fewer than any other version.
    juce::uint32 version = 2;
    juce::MemoryBlock firstBlock;         // arbitrary bytes the reader skips
    juce::String directoryOverride;       // used instead of the generated directory when set
    // When set, the lowest bit of the stored checksum is flipped.
    bool corruptChecksum = false;
};

inline juce::String directoryXml (const FixturePack& pack)
{
    if (pack.directoryOverride.isNotEmpty())
        return pack.directoryOverride;

    // These element and attribute names are the ones the directory tests read back, and the
    // single-line form without an XML header becomes the start of the payload.
    juce::XmlElement root ("Voxset");
    root.setAttribute ("name", pack.name);
    root.setAttribute ("id", pack.id);
    for (const auto& speaker : pack.speakers)
    {
        auto* s = root.createNewChildElement ("Speaker");
        s->setAttribute ("name", speaker.name);
        for (const auto& mic : speaker.mics)
        {
            auto* m = s->createNewChildElement ("Microphone");
            m->setAttribute ("id", mic.id);
            m->setAttribute ("name", mic.name);
            m->setAttribute ("directory", mic.directory);
        }
    }
    return root.toString (juce::XmlElement::TextFormat().withoutHeader().singleLine());
}

inline juce::MemoryBlock zipArchive (const std::vector<FixtureEntry>& entries)
{
    juce::ZipFile::Builder builder;
    for (const auto& entry : entries)
        builder.addEntry (new juce::MemoryInputStream (entry.bytes, true), 0, entry.path, juce::Time (0));
    juce::MemoryOutputStream out;
    builder.writeToStream (out, nullptr);
    return out.getMemoryBlock();
}

inline juce::MemoryBlock textBytes (const juce::String& text)
{
    // The UTF-8 bytes of the text, with no terminating null.
    return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
}

inline juce::MemoryBlock writePack (const FixturePack& pack)
{
    juce::MemoryBlock secondBlock, content;
    juce::uint32 contentLength = 0, flagWord = 0;
    // pack fills secondBlock, content, contentLength and flagWord from the archive and the fixed
    // 64-bit value, and the header stores the last two unchanged.
    VoxsetContent::pack (zipArchive (pack.entries), 0x0123456789abcdefull, secondBlock, content, contentLength, flagWord);

    const auto directory = directoryXml (pack);
    juce::MemoryOutputStream payload;
    payload.write (directory.toRawUTF8(), directory.getNumBytesAsUTF8());
    payload << content;

    // The checksum covers only the directory and the content, not the header or the blocks.
    PayloadChecksum checksum;
    checksum.add (payload.getData(), payload.getDataSize());

    juce::MemoryOutputStream out;
    // writeInt writes little-endian, the same byte order withWord in the tests overwrites. The
    // third word is zero, and so is the fourth unless the version is 1.
    out.writeInt ((int) VoxsetHeader::magicValue);
    out.writeInt ((int) pack.version);
    out.writeInt (0);
    if (pack.version != 1)
        out.writeInt (0);
    for (auto value : { (juce::uint32) pack.firstBlock.getSize(), (juce::uint32) secondBlock.getSize(),
                        (juce::uint32) directory.getNumBytesAsUTF8(), contentLength,
                        checksum.value() ^ (pack.corruptChecksum ? 1u : 0u), flagWord })
        out.writeInt ((int) value);
    // The blocks and the payload follow in the order of the sizes just written.
    out << pack.firstBlock << secondBlock << payload.getMemoryBlock();
    return out.getMemoryBlock();
}

inline juce::File writePackFile (const juce::File& file, const FixturePack& pack)
{
    // Creates the parent folder first, then replaces any existing file.
    file.getParentDirectory().createDirectory();
    const auto bytes = writePack (pack);
    file.replaceWithData (bytes.getData(), bytes.getSize());
    return file;
}
} // namespace FluxaCapture::test
