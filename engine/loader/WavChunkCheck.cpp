#include "engine/loader/WavChunkCheck.h"

#include "engine/ParseXmlSafely.h"

#include <cstring>

namespace kx
{
namespace
{
/** A chunk name as InputStream::readInt reads it. */
int chunkId (const char (&name)[5])
{
    return (int) juce::ByteOrder::littleEndianInt (name);
}

constexpr juce::int64 ds64MinimumBytes = 28; // RIFF size, data size, sample count, table length
constexpr juce::int64 chunkHeaderBytes = 8;
constexpr int extensibleFormat = 0xFFFE;

/** Reads the fields of a "fmt " chunk whose body starts at the stream's position. An
    extensible format gives the tag its subformat names (the first two bytes of the subformat
    GUID are that tag for PCM and float), or 0 for a subformat of another family. */
void readFormat (juce::InputStream& in, juce::int64 size, WavChunkWalk& walk)
{
    static constexpr uint8_t guidTail[] = { 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00,
                                            0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71 };
    walk.formatTag = (juce::uint16) in.readShort();
    walk.channels = (juce::uint16) in.readShort();
    walk.sampleRate = in.readInt();
    in.readInt(); // bytes per second
    walk.blockAlign = (juce::uint16) in.readShort();
    walk.bitsPerSample = (juce::uint16) in.readShort();
    if (walk.formatTag != extensibleFormat)
        return;

    walk.formatTag = 0;
    if (size < 40)
        return;
    in.skipNextBytes (8); // extension size, valid bits, channel mask
    uint8_t guid[16] = {};
    if (in.read (guid, (int) sizeof (guid)) == (int) sizeof (guid)
        && std::memcmp (guid + 2, guidTail, sizeof (guidTail)) == 0)
        walk.formatTag = guid[0] | (guid[1] << 8);
}

bool walkChunks (juce::InputStream& in, juce::int64 streamEnd, WavChunkWalk& walk)
{
    bool formatSeen = false;
    const auto form = in.readInt();
    const bool rf64 = form == chunkId ("RF64");
    if (! rf64 && form != chunkId ("RIFF"))
        return false;

    const auto riffSize = (juce::int64) (juce::uint32) in.readInt(); // RF64 keeps it in ds64
    const auto riffBodyStart = in.getPosition();
    if (in.readInt() != chunkId ("WAVE"))
        return false;

    auto end = riffBodyStart + riffSize;
    juce::int64 rf64DataSize = 0;
    if (rf64)
    {
        // An RF64 file must open with the ds64 chunk that holds the 64-bit sizes.
        const auto id = in.readInt();
        const auto size = (juce::int64) (juce::uint32) in.readInt();
        if (id != chunkId ("ds64") || size < ds64MinimumBytes || size > streamEnd - in.getPosition())
            return false;
        const auto next = in.getPosition() + size + (size & 1);
        end = riffBodyStart + in.readInt64();
        rf64DataSize = in.readInt64();
        in.setPosition (next);
    }
    end = juce::jmin (end, streamEnd);

    // Like the reader, take every chunk whose header starts before the end, even one whose
    // header runs past it: the reader reads its size from whatever bytes follow.
    while (in.getPosition() < end)
    {
        const bool wholeHeader = in.getPosition() + chunkHeaderBytes <= streamEnd;
        const auto id = in.readInt();
        auto size = (juce::int64) (juce::uint32) in.readInt();
        if (rf64 && id == chunkId ("data") && rf64DataSize > 0)
            size = rf64DataSize; // the reader takes the 64-bit size over the 32-bit one

        // The pad byte after an odd size may be missing at the very end, and the reader copes,
        // except in a LIST chunk: it walks the sub-chunks up to the padded end and, stuck at the
        // stream's end one byte short of it, would never leave.
        const auto body = in.getPosition();
        const auto needed = id == chunkId ("LIST") ? size + (size & 1) : size;
        if (size < 0 || needed > streamEnd - body)
            return false;
        if (id == chunkId ("fmt "))
        {
            formatSeen = true;
            readFormat (in, size, walk);
        }
        else if (id == chunkId ("data") && formatSeen && wholeHeader)
        {
            // Like the reader, the last data chunk counts; one before the format has no frame
            // size to count its samples by.
            walk.hasSampleData = true;
            walk.dataStart = body;
            walk.dataBytes = size;
        }
        else if (id == chunkId ("iXML") || id == chunkId ("axml"))
        {
            // The reader reads the chunk whole and hands its bytes to the parser as text.
            juce::MemoryBlock bytes;
            in.readIntoMemoryBlock (bytes, (ssize_t) size);
            juce::String text;
            if (! decodeUtf8Strictly (bytes.getData(), bytes.getSize(), text) || ! xmlParserCanTake (text)
                || ! xmlParserTakesQuickly (text))
                return false;
        }
        in.setPosition (body + size + (size & 1));
    }
    return true;
}
} // namespace

WavChunkWalk walkWavChunks (juce::InputStream& stream)
{
    WavChunkWalk walk;
    const auto start = stream.getPosition();
    const auto total = stream.getTotalLength();
    if (total < 0)
        return walk;

    walk.safe = walkChunks (stream, total, walk);
    stream.setPosition (start);
    return walk;
}

bool wavChunksAreSafeToRead (juce::InputStream& stream)
{
    return walkWavChunks (stream).safe;
}
} // namespace kx
