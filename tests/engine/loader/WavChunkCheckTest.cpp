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
    const char* id;
    juce::int64 claimed;
    juce::MemoryBlock body;
};

void put32 (juce::MemoryOutputStream& out, juce::int64 value) { out.writeInt ((int) (juce::uint32) value); }

juce::MemoryBlock fmtChunk()
{
    juce::MemoryOutputStream out;
    out.writeShort (1);     // PCM
    out.writeShort (1);     // mono
    out.writeInt (48000);
    out.writeInt (96000);   // bytes per second
    out.writeShort (2);     // bytes per frame
    out.writeShort (16);
    return out.getMemoryBlock();
}

juce::MemoryBlock dataChunk() // four frames, the first at half scale
{
    const juce::int16 frames[] = { 16384, 0, 0, 0 };
    return juce::MemoryBlock (frames, sizeof (frames));
}

juce::MemoryBlock text (const char* bytes) { return juce::MemoryBlock (bytes, std::strlen (bytes)); }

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
    juce::MemoryOutputStream body;
    body.write ("WAVE", 4);
    for (const auto& chunk : chunks)
    {
        body.write (chunk.id, 4);
        put32 (body, chunk.claimed >= 0 ? chunk.claimed : (juce::int64) chunk.body.getSize());
        body << chunk.body;
        if (chunk.claimed < 0 && chunk.body.getSize() % 2 == 1)
            body.writeByte (0);
    }
    juce::MemoryOutputStream file;
    file.write (form, 4);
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
    const auto oddAtTheEnd = unpadded (wavFile ({ { "fmt ", -1, fmtChunk() }, { "data", -1, dataChunk() }, { "note", -1, odd } }));
    const juce::MemoryBlock oddList ("adtl\0\0\0\0\0\0\0\0\0", 13);
    const auto oddListAtTheEnd = unpadded (wavFile ({ { "fmt ", -1, fmtChunk() }, { "data", -1, dataChunk() }, { "LIST", -1, oddList } }));

    struct Case
    {
        const char* name;
        juce::MemoryBlock file;
        bool loads;
    };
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
        juce::MemoryInputStream check (c.file, false);
        check.setPosition (0);
        EXPECT_EQ (wavChunksAreSafeToRead (check), c.loads);
        EXPECT_EQ (check.getPosition(), 0);

        LoadedIR entry;
        entry.path = "/irs/crafted.wav";
        EXPECT_EQ (loader.parseWav (std::make_unique<juce::MemoryInputStream> (c.file, false), entry), c.loads);
        EXPECT_EQ (entry.status, c.loads ? LoadedIR::statusNone : LoadedIR::statusUnreadable);
        if (c.loads)
        {
            EXPECT_NEAR (static_cast<const double*> (entry.samples.getData())[0], 0.5, 1e-3);
        }
    }
}
} // namespace
} // namespace kx
