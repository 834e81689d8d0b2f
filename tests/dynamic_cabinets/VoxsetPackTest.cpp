/*
 * Reads packs made by VoxsetPackWriter back through readVoxsetPack, readVoxsetDirectory and
 * VoxsetContent::unpack. readVoxsetPack fills a VoxsetPackData with the header, blocks, directory
 * text and content, and records any problem in its message. The directory text is then parsed and
 * the content unpacked as separate steps. Damage goes either into the written bytes, by
 * overwriting a header word, or into a VoxsetPackData after reading.
 */
#include "dynamic_cabinets/VoxsetContent.h"
#include "tests/dynamic_cabinets/VoxsetPackWriter.h"

#include <gtest/gtest.h>

using namespace FluxaCapture;
using namespace FluxaCapture::test;

namespace
{
// One speaker with one microphone in Mic1 and one archived file; the first block is 13 zero bytes.
FixturePack samplePack()
{
    FixturePack pack;
    pack.name = "Studio";
    pack.speakers = { { "V30", { { "01020304-0506-0708-090a-0b0c0d0e0f10", "SM57", "Mic1" } } } };
    pack.entries = { { "Mic1/notes.txt", textBytes ("hello") } };
    pack.firstBlock.setSize (13, true);
    return pack;
}

bool readPack (const juce::MemoryBlock& bytes, VoxsetPackData& data, bool keepContent = true)
{
    juce::MemoryInputStream in (bytes, false);
    return readVoxsetPack (in, data, keepContent);
}

// Overwrites, on a copy, the 32-bit word at a byte offset with little-endian bytes. In a version 2
// header, as writePack lays it out, the words are at 0 magic, 4 version, 16 first-block size, 20
// second-block size, 24 directory length, 28 content length, 32 checksum and 36 flag word.
juce::MemoryBlock withWord (juce::MemoryBlock bytes, size_t offset, juce::uint32 value)
{
    value = juce::ByteOrder::swapIfBigEndian (value);
    bytes.copyFrom (&value, (int) offset, sizeof (value));
    return bytes;
}
} // namespace

// Version 1 leaves out one zero word, so its header is 36 bytes against 40. The id strings parse
// to 16 bytes: the pack's ends in ff and the microphone's in 10.
TEST (VoxsetPack, RoundTripInBothHeaderVersions)
{
    for (juce::uint32 version : { 1u, 2u })
    {
        auto fixture = samplePack();
        fixture.version = version;
        const auto bytes = writePack (fixture);

        VoxsetPackData data;
        ASSERT_TRUE (readPack (bytes, data));
        EXPECT_EQ (data.header.size(), version == 1 ? 36 : 40);
        EXPECT_EQ (data.message, "");
        ASSERT_TRUE (data.directoryComplete);

        VoxsetDirectory directory;
        ASSERT_TRUE (readVoxsetDirectory (data.directoryText, directory));
        EXPECT_EQ (directory.name, "Studio");
        EXPECT_EQ (directory.id[0], 0x00);
        EXPECT_EQ (directory.id[15], 0xff);
        ASSERT_EQ (directory.speakers.size(), 1u);
        ASSERT_EQ (directory.speakers[0].microphones.size(), 1u);
        EXPECT_EQ (directory.speakers[0].microphones[0].id[15], 0x10);
        EXPECT_EQ (directory.speakers[0].microphones[0].directory, "Mic1");

        juce::MemoryBlock zip;
        ASSERT_TRUE (VoxsetContent::unpack (data, zip));
        juce::ZipFile archive (new juce::MemoryInputStream (zip, false), true);
        ASSERT_EQ (archive.getNumEntries(), 1);
        EXPECT_EQ (archive.getEntry (0)->filename, "Mic1/notes.txt");
    }
}

// The first five cases stop the read. The last three still return true, but set packInvalidData as
// the message, because a block size or the checksum disagrees with the bytes.
TEST (VoxsetPack, HeaderFailures)
{
    const auto good = writePack (samplePack());
    struct Case { const char* what; juce::MemoryBlock bytes; bool ok; const char* message; };
    const Case cases[] = {
        { "wrong magic", withWord (good, 0, 0x0D6B0D6C), false, packInvalidData },
        { "version 3", withWord (good, 4, 3), false, packInvalidVersion },
        { "version 0", withWord (good, 4, 0), false, packInvalidVersion },
        { "header ends early", juce::MemoryBlock (good.getData(), 30), false, packInvalidData },
        { "magic only", juce::MemoryBlock (good.getData(), 2), false, packInvalidData },
        { "first block past the end", withWord (good, 16, 1u << 30), true, packInvalidData },
        { "second block past the end", withWord (good, 20, 0xffffffffu), true, packInvalidData },
        { "checksum", withWord (good, 32, 0x1234), true, packInvalidData },
    };
    for (const auto& c : cases)
    {
        VoxsetPackData data;
        EXPECT_EQ (readPack (c.bytes, data, false), c.ok) << c.what;
        EXPECT_EQ (data.message, c.message) << c.what;
    }
}

// The bytes pair into the 16-bit little-endian words 0x0201 and 0x2010, which combine to 0x2211,
// and the odd final 0xff is left out. Feeding the bytes in pieces split at odd offsets must give
// the same value, so a byte left over from one add call pairs with the next.
TEST (VoxsetPack, ChecksumLeavesAnOddLastByteOut)
{
    const juce::uint8 payload[] = { 0x01, 0x02, 0x10, 0x20, 0xff };
    PayloadChecksum whole, pieces;
    whole.add (payload, 5);
    EXPECT_EQ (whole.value(), 0x2211u);

    pieces.add (payload, 1);    // split at odd offsets, as the directory may be
    pieces.add (payload + 1, 2);
    pieces.add (payload + 3, 2);
    EXPECT_EQ (pieces.value(), whole.value());
}

// Each case damages one field of a copy of a pack that does unpack, and unpack must then fail and
// leave the output empty. The damage is a flag word of 0, a length above the content, a length 8
// short of it, content one byte short, no second block, or one bit flipped in the second block.
TEST (VoxsetPack, DamagedOrForeignContentDoesNotUnpack)
{
    const auto fixture = samplePack();
    VoxsetPackData sound;
    ASSERT_TRUE (readPack (writePack (fixture), sound));

    struct Case { const char* what; std::function<void (VoxsetPackData&)> damage; };
    const Case cases[] = {
        { "other encoding", [] (auto& p) { p.header.flagWord = 0; } },
        { "length beyond content", [] (auto& p) { p.header.contentLength = (juce::uint32) p.content.getSize() + 1; } },
        { "padding too long", [] (auto& p) { p.header.contentLength -= 8; } },
        { "ragged content", [] (auto& p) { p.content.setSize (p.content.getSize() - 1); } },
        { "no second block", [] (auto& p) { p.secondBlock.reset(); } },
        { "other key or vector", [] (auto& p) { static_cast<char*> (p.secondBlock.getData())[0] ^= 1; } },
    };
    for (const auto& c : cases)
    {
        auto damaged = sound;
        c.damage (damaged);
        juce::MemoryBlock zip;
        EXPECT_FALSE (VoxsetContent::unpack (damaged, zip)) << c.what;
        EXPECT_EQ (zip.getSize(), 0u) << c.what;
    }
}

// Empty text, text that is not XML, and 100000 nested unclosed Speaker tags are all rejected. In
// the accepted text element names match regardless of case, but attribute names must match
// exactly, so Name leaves the name empty. Ids keep only their hex digits, filled from the first
// byte: zz12 gives 0x12 and then zeros, and g-1 gives 0x10. An unknown child is skipped, and an
// empty Speaker still counts.
TEST (VoxsetPack, DirectoryParsing)
{
    VoxsetDirectory directory;
    EXPECT_FALSE (readVoxsetDirectory ("", directory));
    EXPECT_FALSE (readVoxsetDirectory ("plain text", directory));
    EXPECT_FALSE (readVoxsetDirectory ("<Pack>" + juce::String::repeatedString ("<Speaker>", 100000), directory));

    ASSERT_TRUE (readVoxsetDirectory (R"(<Pack Name="x" id="zz12"><SPEAKER name="A"><microphone id="g-1" name="M"
        directory="D"/><Other/></SPEAKER><Speaker/></Pack>)", directory));
    EXPECT_EQ (directory.name, "");   // attribute names are exact
    EXPECT_EQ (directory.id[0], 0x12);
    EXPECT_EQ (directory.id[1], 0x00);
    ASSERT_EQ (directory.speakers.size(), 2u);
    ASSERT_EQ (directory.speakers[0].microphones.size(), 1u);
    EXPECT_EQ (directory.speakers[0].microphones[0].id[0], 0x10);
    EXPECT_TRUE (directory.speakers[1].microphones.empty());
}

// A directory length of 1 MiB reaches past the payload. The read still succeeds, but the directory
// is marked incomplete and its text is left empty.
TEST (VoxsetPack, DirectoryLengthBeyondThePayload)
{
    VoxsetPackData data;
    ASSERT_TRUE (readPack (withWord (writePack (samplePack()), 24, 1u << 20), data));
    EXPECT_FALSE (data.directoryComplete);
    EXPECT_EQ (data.directoryText, "");
}
