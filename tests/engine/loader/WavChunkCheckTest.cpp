/*
 * Checks that a WAV file's chunk layout is vetted before any reading starts. Each case is a RIFF
 * or RF64 image built in memory from a list of chunks whose stated sizes may lie. It goes through
 * wavChunksAreSafeToRead and then through the loader's parseWav, and the two must agree on whether
 * it loads. A second table covers files that pass the layout check but hold no readable samples,
 * the wrong channel count or unusual bit depths. It matches the status each leaves in the LoadedIR
 * entry and, when it loads, the first sample of each channel.
 */
#include "engine/ParseXmlSafely.h"
#include "engine/loader/IRFileLoader.h"
#include "engine/loader/WavChunkCheck.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace kx
{
namespace
{
/** One chunk of a hand-made WAV file: its id, the size its header claims and the bytes that
    really follow (a claimed size of -1 means the real one). */
struct Chunk
{
    // Four characters, written exactly as they stand with no terminator.
    const char* id;
    // When zero or more, this goes into the header instead of the body's length, and it also
    // suppresses the pad byte after an odd body.
    juce::int64 claimed;
    juce::MemoryBlock body;
};

// Only the low 32 bits survive, so placeholders such as 0xFFFFFFFF fit the field while larger
// values wrap; the stream writes them little-endian as WAV expects.
void put32 (juce::MemoryOutputStream& out, juce::int64 value) { out.writeInt ((int) (juce::uint32) value); }

// Builds the 16-byte body of a plain format chunk. Tag 1 is integer PCM and 3 is IEEE float, and
// the rate is fixed at 48 kHz. bytesPerFrame serves both as block alignment and, times the rate,
// as the byte rate.
juce::MemoryBlock formatChunk (int tag, int channels, int bytesPerFrame, int bits)
{
    juce::MemoryOutputStream out;
    out.writeShort ((short) tag);
    out.writeShort ((short) channels);
    out.writeInt (48000);
    out.writeInt (48000 * bytesPerFrame);
    out.writeShort ((short) bytesPerFrame);
    out.writeShort ((short) bits);
    return out.getMemoryBlock();
}

juce::MemoryBlock fmtChunk() { return formatChunk (1, 1, 2, 16); } // 16-bit PCM mono

// Eight bytes; 16384 of a 32768 full scale is the 0.5 the first test expects from every file that
// loads.
juce::MemoryBlock dataChunk() // four frames, the first at half scale
{
    const juce::int16 frames[] = { 16384, 0, 0, 0 };
    return juce::MemoryBlock (frames, sizeof (frames));
}

// The terminator is not copied, so the chunk body is exactly the characters.
juce::MemoryBlock text (const char* bytes) { return juce::MemoryBlock (bytes, std::strlen (bytes)); }

// The 28-byte body of an RF64 size chunk: 64-bit RIFF and data sizes that stand in for the
// 0xFFFFFFFF header fields, a sample count, and a zero table length.
juce::MemoryBlock ds64Chunk (juce::int64 riffSize, juce::int64 dataSize)
{
    juce::MemoryOutputStream out;
    out.writeInt64 (riffSize);
    out.writeInt64 (dataSize);
    out.writeInt64 (4); // sample count
    out.writeInt (0);   // no table
    return out.getMemoryBlock();
}

/** A RIFF (or RF64) WAVE file of the chunks; riffSize -1 states the real size. */
juce::MemoryBlock wavFile (const std::vector<Chunk>& chunks, const char* form = "RIFF", juce::int64 riffSize = -1)
{
    // Everything after the form id and size field, starting with the WAVE tag, so its length is
    // the true RIFF size.
    juce::MemoryOutputStream body;
    body.write ("WAVE", 4);
    for (const auto& chunk : chunks)
    {
        body.write (chunk.id, 4);
        put32 (body, chunk.claimed >= 0 ? chunk.claimed : (juce::int64) chunk.body.getSize());
        body << chunk.body;
        // Odd chunks are padded to an even length only when they carry their real size, so a chunk
        // with a stated size ends exactly where its bytes do.
        if (chunk.claimed < 0 && chunk.body.getSize() % 2 == 1)
            body.writeByte (0);
    }
    juce::MemoryOutputStream file;
    file.write (form, 4);
    // With the default -1, a plain file of a format and a data chunk states 44: 4 for WAVE, 8 + 16
    // for the format chunk and 8 + 8 for the data chunk.
    put32 (file, riffSize >= 0 ? riffSize : (juce::int64) body.getDataSize());
    file << body.getMemoryBlock();
    return file.getMemoryBlock();
}

TEST (WavChunkCheck, ChunksClaimingMoreThanTheFileAreRefusedBeforeTheReaderAllocates)
{
    const juce::MemoryBlock odd ("abc", 3);
    const juce::MemoryBlock fourBytes ("\x01\x02\x03\x04", 4);
    // The pad byte after the last chunk is missing.
    const auto unpadded = [] (juce::MemoryBlock file) { file.setSize (file.getSize() - 1); return file; };
    // The three-byte note is padded to four and the cut removes the pad, so the file ends on the
    // note's last real byte.
    const auto oddAtTheEnd = unpadded (wavFile ({ { "fmt ", -1, fmtChunk() }, { "data", -1, dataChunk() }, { "note", -1, odd } }));
    // Thirteen bytes, a list type and nine zero bytes, so its pad is the byte the cut removes.
    const juce::MemoryBlock oddList ("adtl\0\0\0\0\0\0\0\0\0", 13);
    const auto oddListAtTheEnd = unpadded (wavFile ({ { "fmt ", -1, fmtChunk() }, { "data", -1, dataChunk() }, { "LIST", -1, oddList } }));

    // One level deeper than maxXmlNestingDepth allows, and never closed.
    const auto deepXml = juce::String::repeatedString ("<a>", maxXmlNestingDepth + 1);
    // A single attribute value made of 2000 character references.
    const auto slowXml = "<a v=\"" + juce::String::repeatedString ("&#10;", 2000) + "\"/>";

    struct Case
    {
        const char* name;
        juce::MemoryBlock file;
        bool loads;
    };
    // A RIFF size of 44 ends right after the data chunk, and 48 takes in only the next chunk's
    // four-byte id. The RF64 cases add a 36-byte ds64 chunk, for 80 in all, and put the data size
    // there: 8 is the real four 16-bit frames.
    const Case cases[] = {
        { "plain", wavFile ({ { "fmt ", -1, fmtChunk() }, { "data", -1, dataChunk() } }), true },
        { "honest metadata", wavFile ({ { "fmt ", -1, fmtChunk() }, { "smpl", -1, fourBytes }, { "data", -1, dataChunk() } }), true },
        { "unpadded odd chunk at the end", oddAtTheEnd, true },
        { "RIFF size beyond the file",
          wavFile ({ { "fmt ", -1, fmtChunk() }, { "data", -1, dataChunk() } }, "RIFF", 1000000), true },
        // The reader stops at the stated RIFF end, so what follows it is never read.
        { "huge chunk after the RIFF end",
          wavFile ({ { "fmt ", -1, fmtChunk() }, { "data", -1, dataChunk() }, { "smpl", 0xAAAAAAAA, fourBytes } },
                   "RIFF", 4 + 8 + 16 + 8 + 8),
          true },
        { "XML metadata", wavFile ({ { "fmt ", -1, fmtChunk() }, { "iXML", -1, text ("<BWFXML><NOTE>cab &amp; mic</NOTE></BWFXML>") }, { "data", -1, dataChunk() } }), true },
        { "RF64 with the data size in ds64",
          wavFile ({ { "ds64", -1, ds64Chunk (4 + 36 + 24 + 16, 8) }, { "fmt ", -1, fmtChunk() }, { "data", 0xFFFFFFFF, dataChunk() } },
                   "RF64", 0xFFFFFFFF),
          true },

        // A metadata chunk of 2.8 GB in a file of 60 bytes: the reader would allocate it.
        { "huge metadata chunk", wavFile ({ { "fmt ", -1, fmtChunk() }, { "smpl", 0xAAAAAAAA, fourBytes }, { "data", -1, dataChunk() } }), false },
        // The reader would walk its sub-chunks for ever, one byte short of the padded end.
        { "unpadded odd LIST chunk at the end", oddListAtTheEnd, false },
        // Its header starts inside the stated RIFF end and runs past it: the reader still takes it.
        { "huge chunk straddling the RIFF end",
          wavFile ({ { "fmt ", -1, fmtChunk() }, { "data", -1, dataChunk() }, { "cue ", 0xA2464952, fourBytes } },
                   "RIFF", 4 + 8 + 16 + 8 + 8 + 4),
          false },
        // The reader parses XML metadata as it is: its parser reads past malformed UTF-8 and
        // past an unfinished reference at the end.
        { "iXML that is not UTF-8", wavFile ({ { "fmt ", -1, fmtChunk() }, { "iXML", -1, text ("<a>\xb9\xb9\xff</a>") }, { "data", -1, dataChunk() } }), false },
        // Its parser recurses once per level, and rebuilds a value whole for each reference.
        { "iXML nested too deep", wavFile ({ { "fmt ", -1, fmtChunk() }, { "iXML", -1, text (deepXml.toRawUTF8()) }, { "data", -1, dataChunk() } }), false },
        { "iXML value of many references", wavFile ({ { "fmt ", -1, fmtChunk() }, { "iXML", -1, text (slowXml.toRawUTF8()) }, { "data", -1, dataChunk() } }), false },
        { "axml ending in a reference", wavFile ({ { "fmt ", -1, fmtChunk() }, { "data", -1, dataChunk() }, { "axml", -1, text ("<a>&#x") } }), false },
        { "LIST chunk past the end", wavFile ({ { "fmt ", -1, fmtChunk() }, { "data", -1, dataChunk() }, { "LIST", 100, juce::MemoryBlock ("adtl", 4) } }), false },
        { "data chunk past the end", wavFile ({ { "fmt ", -1, fmtChunk() }, { "data", 9, dataChunk() } }), false },
        { "RF64 data size past the end",
          wavFile ({ { "ds64", -1, ds64Chunk (4 + 36 + 24 + 16, 1 << 30) }, { "fmt ", -1, fmtChunk() }, { "data", 0xFFFFFFFF, dataChunk() } },
                   "RF64", 0xFFFFFFFF),
          false },
        { "RF64 without ds64", wavFile ({ { "fmt ", -1, fmtChunk() }, { "data", -1, dataChunk() } }, "RF64", 0xFFFFFFFF), false },
        { "not RIFF", juce::MemoryBlock ("RIFX\0\0\0\0WAVE", 12), false },
    };

    IRFileLoader loader;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The check gets its own stream over the same bytes; position 0 afterwards shows it
        // returns the stream to where it started.
        juce::MemoryInputStream check (c.file, false);
        check.setPosition (0);
        // The check alone must reach the same verdict as the full load, for every case.
        EXPECT_EQ (wavChunksAreSafeToRead (check), c.loads);
        EXPECT_EQ (check.getPosition(), 0);

        LoadedIR entry;
        entry.path = "/irs/crafted.wav";
        // parseWav takes ownership of a second stream; a refusal must both return false and mark
        // the entry unreadable.
        EXPECT_EQ (loader.parseWav (std::make_unique<juce::MemoryInputStream> (c.file, false), entry), c.loads);
        EXPECT_EQ (entry.status, c.loads ? LoadedIR::statusNone : LoadedIR::statusUnreadable);
        if (c.loads)
        {
            // Samples are stored as doubles, and 16384 / 32768 decodes to 0.5.
            EXPECT_NEAR (static_cast<const double*> (entry.samples.getData())[0], 0.5, 1e-3);
        }
    }
}

// Each value keeps only its low eight bits.
juce::MemoryBlock bytes (std::initializer_list<int> values)
{
    juce::MemoryOutputStream out;
    for (auto v : values)
        out.writeByte ((char) v);
    return out.getMemoryBlock();
}

// Takes the file by value so the shared source image stays whole; the header still claims the
// uncut length.
juce::MemoryBlock cutTo (juce::MemoryBlock file, size_t size)
{
    file.setSize (size);
    return file;
}

TEST (WavChunkCheck, WavsWithoutReadableSamplesAreUnreadableAndOddDepthsDecodeByTheirContainer)
{
    const auto plain = wavFile ({ { "fmt ", -1, fmtChunk() }, { "data", -1, dataChunk() } });
    // The 12-byte RIFF header and WAVE tag plus the 24-byte format chunk put the data chunk's id
    // at 36. The first three cuts fall 0, 2 and 6 bytes into its 8-byte header.
    const size_t dataHeaderAt = 12 + 8 + 16;
    const double half = 0.5, none = 0.0;
    struct Case
    {
        const char* name;
        juce::MemoryBlock file;
        int status;
        double first, second; // the first sample of each channel when it loads
    };
    // A RIFF size of 28 covers only WAVE and the format chunk. In the odd-depth cases the word is
    // read whole as a little-endian integer of its container: 0x4000 of 16 bits and 0x400000 of 24
    // are half scale. 0xE00000 as a signed 24-bit value is -0x200000, which is -0.25. Three
    // channels of 20-bit data are refused for their channel count instead.
    const Case cases[] = {
        { "cut before the data chunk", cutTo (plain, dataHeaderAt), LoadedIR::statusUnreadable, none, none },
        { "cut inside the data chunk's id", cutTo (plain, dataHeaderAt + 2), LoadedIR::statusUnreadable, none, none },
        { "cut inside the data chunk's size", cutTo (plain, dataHeaderAt + 6), LoadedIR::statusUnreadable, none, none },
        { "no data chunk", wavFile ({ { "fmt ", -1, fmtChunk() } }), LoadedIR::statusUnreadable, none, none },
        { "empty data chunk", wavFile ({ { "fmt ", -1, fmtChunk() }, { "data", -1, {} } }), LoadedIR::statusUnreadable, none, none },
        { "RIFF size ending before the data chunk",
          wavFile ({ { "fmt ", -1, fmtChunk() }, { "data", -1, dataChunk() } }, "RIFF", 4 + 8 + 16), LoadedIR::statusUnreadable, none, none },
        { "data chunk before the format", wavFile ({ { "data", -1, dataChunk() }, { "fmt ", -1, fmtChunk() } }), LoadedIR::statusUnreadable, none, none },
        { "4-bit PCM", wavFile ({ { "fmt ", -1, formatChunk (1, 1, 1, 4) }, { "data", -1, bytes ({ 0x40, 0 }) } }), LoadedIR::statusUnreadable, none, none },
        { "12 bits in a 24-bit word", wavFile ({ { "fmt ", -1, formatChunk (1, 1, 3, 12) }, { "data", -1, bytes ({ 0, 0, 0x40 }) } }), LoadedIR::statusUnreadable, none, none },
        { "12-bit float", wavFile ({ { "fmt ", -1, formatChunk (3, 1, 2, 12) }, { "data", -1, bytes ({ 0, 0x40 }) } }), LoadedIR::statusUnreadable, none, none },
        { "three channels of 20 bits", wavFile ({ { "fmt ", -1, formatChunk (1, 3, 9, 20) }, { "data", -1, bytes ({ 0, 0, 0x40, 0, 0, 0x40, 0, 0, 0x40 }) } }),
          LoadedIR::statusUnsupportedChannels, none, none },

        // The sample sits left-justified in its word: the word read whole is the sample.
        { "12 bits in 16", wavFile ({ { "fmt ", -1, formatChunk (1, 1, 2, 12) }, { "data", -1, bytes ({ 0x00, 0x40 }) } }),
          LoadedIR::statusNone, half, none },
        { "20 bits in 24, stereo", wavFile ({ { "fmt ", -1, formatChunk (1, 2, 6, 20) }, { "data", -1, bytes ({ 0x00, 0x00, 0x40, 0x00, 0x00, 0xE0 }) } }),
          LoadedIR::statusNone, half, -0.25 },
        { "64-bit float", wavFile ({ { "fmt ", -1, formatChunk (3, 1, 8, 64) }, { "data", -1, juce::MemoryBlock (&half, sizeof (half)) } }),
          LoadedIR::statusNone, half, none },
    };

    IRFileLoader loader;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LoadedIR entry;
        entry.path = "/irs/damaged.wav";
        // Only statusNone counts as a load; every other status must come with a false return and
        // loaded cleared.
        const bool loads = c.status == LoadedIR::statusNone;
        EXPECT_EQ (loader.parseWav (std::make_unique<juce::MemoryInputStream> (c.file, false), entry), loads);
        EXPECT_EQ (entry.loaded, loads);
        EXPECT_EQ (entry.status, c.status);
        if (! loads)
            continue;
        // Every loadable case here holds exactly one frame per channel.
        EXPECT_EQ (entry.sourceLength, 1u); // one frame each
        EXPECT_NEAR (static_cast<const double*> (entry.samples.getData())[0], c.first, 1e-3);
        // Only stereo files fill samples2, so the second value is checked only then.
        if (entry.stereo)
        {
            EXPECT_NEAR (static_cast<const double*> (entry.samples2.getData())[0], c.second, 1e-3);
        }
    }
}
} // namespace
} // namespace kx
