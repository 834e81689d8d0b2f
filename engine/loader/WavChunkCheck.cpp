#include "engine/loader/WavChunkCheck.h"

#include "engine/ParseXmlSafely.h"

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

bool walkChunks (juce::InputStream& in, juce::int64 streamEnd)
{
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
        if (id == chunkId ("iXML") || id == chunkId ("axml"))
        {
            // The reader reads the chunk whole and hands its bytes to the parser as text.
            juce::MemoryBlock bytes;
            in.readIntoMemoryBlock (bytes, (ssize_t) size);
            juce::String text;
            if (! decodeUtf8Strictly (bytes.getData(), bytes.getSize(), text) || ! xmlParserCanTake (text))
                return false;
        }
        in.setPosition (body + size + (size & 1));
    }
    return true;
}
} // namespace

bool wavChunksAreSafeToRead (juce::InputStream& stream)
{
    const auto start = stream.getPosition();
    const auto total = stream.getTotalLength();
    if (total < 0)
        return false;

    const bool fits = walkChunks (stream, total);
    stream.setPosition (start);
    return fits;
}
} // namespace kx
