/*
 * Exercises writeIrFile, readIrFile and readIrFileName on in-memory files. The tests fix this
 * layout: a 64-byte name at offset 0, the sample count at 64, a 44-byte notice at 68, a flag word
 * at 112, float samples from 176 enciphered in pairs with an odd last one left plain, then a
 * zeroed tail. Reads return through out-parameters, and the helper seeds these with sentinels so
 * each test can see exactly which ones a failing read still wrote.
 */
#include "engine/irformats/IrFile.h"
#include "engine/irformats/IrPayloadCipher.h"
#include "tests/engine/irformats/IrTestHelpers.h"

#include <gtest/gtest.h>

#include <bit>

using namespace kx;
using kx::test::sampleRamp;

namespace
{
// Gives writable byte access so tests can read or poke header fields at fixed offsets.
uint8_t* bytesOf (juce::MemoryBlock& block) { return static_cast<uint8_t*> (block.getData()); }

// The sentinel defaults ("untouched", -99) let a test tell which out-parameters readIrFile
// assigned.
struct ReadResult
{
    bool ok = false;
    juce::MemoryBlock samples { "untouched", 9 };
    int count = -99;
    bool minimumPhase = false;
    juce::String name { "untouched" };
};

// Uses a fresh ReadResult each call, so every read starts from the sentinels.
ReadResult read (const juce::MemoryBlock& file)
{
    ReadResult r;
    r.ok = readIrFile (file, r.samples, r.count, r.minimumPhase, r.name);
    return r;
}

// Samples are stored as floats, so each value read must equal the written double rounded through
// float. The sample ramps are exact in float, so this also equals the original. The size must be
// exactly count doubles.
void expectSamplesMatch (const juce::MemoryBlock& read, const juce::MemoryBlock& written, int count)
{
    ASSERT_EQ (read.getSize(), (size_t) count * sizeof (double));
    const auto* a = static_cast<const double*> (read.getData());
    const auto* b = static_cast<const double*> (written.getData());
    for (int i = 0; i < count; ++i)
        ASSERT_EQ (a[i], (double) (float) b[i]) << "sample " << i;
}
} // namespace

TEST (IrFile, WriteReadRoundTripKeepsAtMost8192Samples)
{
    // Writes 10000 samples, of which only the first 8192 fit the file.
    const auto samples = sampleRamp (10000);
    juce::MemoryBlock file ("stale bytes that must go", 24);
    ASSERT_TRUE (writeIrFile (1, "Green 4x12 SM57", samples, file));
    // 176 header bytes + 4 × 8192 sample bytes + 516 tail bytes = 33460. The three-sample file
    // below gives 176 + 12 + 516 = 704 by the same sum.
    ASSERT_EQ (file.getSize(), 33460u);
    EXPECT_EQ (readLittleEndian32 (bytesOf (file) + 64), 8192u);
    // The flag word holds the writer's first argument, which reads back as minimumPhase.
    EXPECT_EQ (readLittleEndian32 (bytesOf (file) + 112), 1u);
    EXPECT_EQ (juce::String ((const char*) bytesOf (file) + 68, 44), irFileNotice);
    // The tail after the last sample must be all zeros.
    for (size_t i = irFileSize (8192) - irFileTailBytes; i < file.getSize(); ++i)
        ASSERT_EQ (bytesOf (file)[i], 0) << i;

    const auto r = read (file);
    ASSERT_TRUE (r.ok);
    EXPECT_EQ (r.count, 8192);
    EXPECT_TRUE (r.minimumPhase);
    EXPECT_EQ (r.name, "Green 4x12 SM57");
    expectSamplesMatch (r.samples, samples, 8192);

    juce::String nameOnly;
    ASSERT_TRUE (readIrFileName (file, nameOnly));
    EXPECT_EQ (nameOnly, "Green 4x12 SM57");
}

TEST (IrFile, OddSampleCountLeavesTheLastSamplePlain)
{
    const auto samples = sampleRamp (3);
    juce::MemoryBlock file;
    ASSERT_TRUE (writeIrFile (0, "", samples, file));
    ASSERT_EQ (file.getSize(), 704u);

    const auto* doubles = static_cast<const double*> (samples.getData());
    // The third sample is the odd one out, stored at 176 + 8 as plain float bits.
    EXPECT_EQ (readLittleEndian32 (bytesOf (file) + 184), std::bit_cast<uint32_t> ((float) doubles[2]));
    uint8_t block[8];
    // The first two samples form one 8-byte enciphered block. Deciphering a copy recovers sample
    // 0, and the stored word must differ from it.
    std::memcpy (block, bytesOf (file) + 176, 8);
    decipherIrSamples (block, 2);
    EXPECT_EQ (readLittleEndian32 (block), std::bit_cast<uint32_t> ((float) doubles[0]));
    EXPECT_NE (readLittleEndian32 (bytesOf (file) + 176), readLittleEndian32 (block));
    for (size_t i = 188; i < file.getSize(); ++i)
        ASSERT_EQ (bytesOf (file)[i], 0) << i;
    // An empty name reads back empty.
    EXPECT_EQ (read (file).name, "");
}

TEST (IrFile, NamesAreCutToTheFieldAndTrimmed)
{
    // The name is 70 characters, six more than the 64-byte field, so it comes back cut.
    const auto longName = juce::String::repeatedString ("abcdefghij", 7);
    struct Case { juce::String written, readBack; };
    const Case cases[] = { { longName, longName.substring (0, 64) }, { "Trailing  ", "Trailing" } };
    for (const auto& c : cases)
    {
        juce::MemoryBlock file;
        ASSERT_TRUE (writeIrFile (0, c.written, sampleRamp (2), file));
        EXPECT_EQ (read (file).name, c.readBack);
    }
}

TEST (IrFile, ReaderTakesFieldsByPositionOnly)
{
    juce::MemoryBlock file;
    ASSERT_TRUE (writeIrFile (0, "Cab", sampleRamp (5), file));
    const auto plain = read (file);

    // The notice and the flag word's upper bits are not read; bit 0 alone is the flag.
    bytesOf (file)[112] = 0x03;
    // The notice is overwritten entirely; the read must still succeed and give the same samples.
    std::memset (bytesOf (file) + 68, 'x', 44);
    // The copy is taken before reading so the last check can show that readIrFile deciphers its
    // own copy rather than the input.
    const auto original = file;
    const auto r = read (file);
    ASSERT_TRUE (r.ok);
    EXPECT_TRUE (r.minimumPhase);
    EXPECT_EQ (r.samples, plain.samples);
    EXPECT_EQ (file, original); // the caller's block is never deciphered in place
}

TEST (IrFile, CountsThatTheFileCannotHoldAreRefused)
{
    // A 216-byte file: room for 10 samples after the 176-byte header.
    const auto fileWith = [] (int written, int claimed)
    {
        juce::MemoryBlock file;
        writeIrFile (1, "Cab", sampleRamp (written), file);
        // The file is cut (or zero-padded) to 216 bytes, then the count at offset 64 is
        // overwritten with the claimed value.
        file.setSize (216, true);
        writeLittleEndian32 ((uint32_t) claimed, bytesOf (file) + 64);
        return file;
    };
    struct Case { int written, claimed; bool ok; };
    // The case 0x3FFFFFFF gives 4 × 0x3FFFFFFF = 0xFFFFFFFC, and 176 plus that wraps to 172 in 32
    // bits. That is below 216, yet it must still be refused.
    const Case cases[] = {
        { 10, 10, true },
        { 7, 7, true },               // odd count: the last sample is stored plain
        { 0, 0, true },
        { 10, 11, false },            // 176 + 44 > 216
        { 10, -1, false },
        { 10, 0x40000000, false },    // 176 + 4 x 2^30 wraps to 176 in 32 bits
        { 10, 0x3FFFFFFF, false },
    };
    for (const auto& c : cases)
    {
        const auto r = read (fileWith (c.written, c.claimed));
        EXPECT_EQ (r.ok, c.ok) << c.claimed;
        // The count, name and flag are still assigned when the count is refused; only the samples
        // keep their sentinel.
        EXPECT_EQ (r.count, c.claimed);
        EXPECT_EQ (r.name, "Cab");
        EXPECT_TRUE (r.minimumPhase);
        if (c.ok)
            expectSamplesMatch (r.samples, sampleRamp (c.written), c.claimed);
        else
            EXPECT_EQ (r.samples, juce::MemoryBlock ("untouched", 9));
    }
}

TEST (IrFile, TooShortFilesSetOnlyWhatTheyHold)
{
    juce::MemoryBlock file;
    ASSERT_TRUE (writeIrFile (1, "Short", sampleRamp (4), file));

    // Sixteen bytes do not even hold the name field, so nothing is assigned and the name-only
    // reader fails too.
    file.setSize (16);
    auto r = read (file);
    EXPECT_FALSE (r.ok);
    EXPECT_EQ (r.name, "untouched");
    EXPECT_EQ (r.count, -99);
    juce::String name;
    EXPECT_FALSE (readIrFileName (file, name));

    ASSERT_TRUE (writeIrFile (1, "Short", sampleRamp (4), file));
    file.setSize (40); // the name field only in part, no count
    // Forty bytes hold "Short" but not the count at 64: the name is set, the count keeps -99, and
    // readIrFile still reports failure.
    r = read (file);
    EXPECT_FALSE (r.ok);
    EXPECT_EQ (r.name, "Short");
    EXPECT_EQ (r.count, -99);
    EXPECT_TRUE (readIrFileName (file, name));
    EXPECT_EQ (name, "Short");
}
