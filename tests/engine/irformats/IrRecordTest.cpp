/*
 * Tests building, naming, typing and enciphering IR records, and converting samples to doubles.
 * From the checks, a record has a 31-byte name, a type byte at 31, and little-endian 32-bit
 * samples from word 8 (byte 32). A standard record is irRecordWords words, which holds 2040
 * samples, and a long record is irLongRecordWords words. The converters pad their output with
 * zeros to a fixed length and read record samples as float or fixed point depending on the type
 * byte. The packer writes a 2040-sample record of doubles with an optional end marker.
 */
#include "engine/irformats/IrPayloadCipher.h"
#include "engine/irformats/IrRecord.h"
#include "engine/irformats/IrSampleConversions.h"
#include "tests/engine/irformats/IrTestHelpers.h"

#include <gtest/gtest.h>

using namespace kx;
using kx::test::sampleRamp;
using kx::test::wordAt;

namespace
{
// Fails the calling test if the name cannot be read, then returns whatever was read.
juce::String nameOf (const juce::MemoryBlock& record)
{
    juce::String name;
    EXPECT_TRUE (getIrRecordName (record, name));
    return name;
}
} // namespace

TEST (IrRecord, BuildStoresNameTypeAndSamplesThenZeros)
{
    juce::MemoryBlock record;
    ASSERT_TRUE (buildIrRecord (sampleRamp (100), irTypeFloat, "Cab", irRecordWords, record));
    ASSERT_EQ (record.getSize(), (size_t) irRecordBytes);
    const auto* bytes = static_cast<const uint8_t*> (record.getData());
    EXPECT_EQ (juce::String ((const char*) bytes, 31), "Cab" + juce::String::repeatedString (" ", 28));
    EXPECT_EQ (bytes[31], irTypeFloat);
    // Sample i + 1 of the ramp sits at word 8 + i, so sample 100 lands at word 107, and every word
    // after it is zero.
    EXPECT_EQ (wordAt (record, 8), std::bit_cast<uint32_t> (1.0f / 4096.0f));
    EXPECT_EQ (wordAt (record, 107), std::bit_cast<uint32_t> (100.0f / 4096.0f));
    for (int w = 108; w < irRecordWords; ++w)
        ASSERT_EQ (wordAt (record, w), 0u) << w;

    // More samples than the record holds: the first 2040 are kept.
    ASSERT_TRUE (buildIrRecord (sampleRamp (3000), irTypeFloat, "Cab", irRecordWords, record));
    // The last word, 2047, holds sample 2040, so irRecordWords is 2048.
    EXPECT_EQ (wordAt (record, irRecordWords - 1), std::bit_cast<uint32_t> (2040.0f / 4096.0f));

    ASSERT_TRUE (buildIrRecord (sampleRamp (3000), irTypeLongFloat, "Cab", irLongRecordWords, record));
    EXPECT_EQ (record.getSize(), (size_t) 4 * irLongRecordWords);
    // A long record keeps all 3000 samples: word 8 + 2999 holds the last one and the next word is
    // zero.
    EXPECT_EQ (wordAt (record, 8 + 2999), std::bit_cast<uint32_t> (3000.0f / 4096.0f));
    EXPECT_EQ (wordAt (record, 8 + 3000), 0u);
}

TEST (IrRecord, BuildRefusesNoSamplesAndLeavesTheOutputAlone)
{
    juce::MemoryBlock record ("keep", 4);
    // Both an empty sample block and a word count of 7 (below the 8 header words) are refused, and
    // the output is not touched.
    EXPECT_FALSE (buildIrRecord (juce::MemoryBlock(), irTypeFloat, "Cab", irRecordWords, record));
    EXPECT_FALSE (buildIrRecord (sampleRamp (4), irTypeFloat, "Cab", 7, record));
    EXPECT_EQ (record, juce::MemoryBlock ("keep", 4));
}

TEST (IrRecord, NamesAreCutPaddedAndReadBack)
{
    juce::MemoryBlock record;
    // An empty name reads back as empty.
    ASSERT_TRUE (buildIrRecord (sampleRamp (1), irTypeFloat, "", irRecordWords, record));
    EXPECT_EQ (nameOf (record), "");

    struct Case { juce::String stored, readBack; };
    const Case cases[] = {
        { "AB", "AB" },
        { "0123456789012345678901234567890123456789", "0123456789012345678901234567890" },
        { "Trailing   ", "Trailing" },
        { "Caf" + juce::String::charToString (0xE9), "Cafe" }, // written folded to ASCII
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE (setIrRecordName (record, c.stored));
        EXPECT_EQ (nameOf (record), c.readBack) << c.stored;
        uint8_t type = 0;
        // Renaming must leave the type byte as it was.
        ASSERT_TRUE (getIrRecordType (record, type));
        EXPECT_EQ (type, irTypeFloat);
    }

    // Records written elsewhere may hold any byte: each reads as its ISO-8859-1 character.
    static_cast<uint8_t*> (record.getData())[3] = 0xE9;
    EXPECT_EQ (nameOf (record), "Caf" + juce::String::charToString (0xE9));

    // A name that does not start with printable ASCII reads as empty, whatever follows.
    static_cast<uint8_t*> (record.getData())[0] = 0x01;
    // The name is now rejected from its first byte, even though the rest of the field is
    // unchanged.
    EXPECT_EQ (nameOf (record), "");
}

TEST (IrRecord, BlocksTooShortForTheHeaderAreNoRecord)
{
    // The block is one byte short of the header. Every accessor fails and leaves its output as it
    // was.
    juce::MemoryBlock shortRecord (irRecordHeaderBytes - 1, true);
    juce::String name ("untouched");
    uint8_t type = 7;
    EXPECT_FALSE (setIrRecordName (shortRecord, "New"));
    EXPECT_FALSE (getIrRecordName (shortRecord, name));
    EXPECT_FALSE (getIrRecordType (shortRecord, type));
    EXPECT_EQ (name, "untouched");
    EXPECT_EQ (type, 7);

    // A block four bytes short of a standard record is refused, and its bytes stay zero.
    juce::MemoryBlock notStandard (irRecordBytes - 4, true);
    EXPECT_FALSE (encipherIrRecord (notStandard));
    EXPECT_TRUE (notStandard.matches (juce::MemoryBlock (irRecordBytes - 4, true).getData(), irRecordBytes - 4));
}

TEST (IrRecord, EncipheringChangesOnlyTheTypeByteAndTheSamples)
{
    juce::MemoryBlock record;
    // A full ramp of 2040 non-zero samples, so every sample word has something to change.
    ASSERT_TRUE (buildIrRecord (sampleRamp (2040), irTypeFloat, "Green 4x12", irRecordWords, record));
    const auto plain = record;
    ASSERT_TRUE (encipherIrRecord (record));

    const auto* bytes = static_cast<const uint8_t*> (record.getData());
    EXPECT_EQ (std::memcmp (bytes, plain.getData(), 31), 0);
    // The type byte is rewritten to irTypeMaxgrain; the 31 name bytes stay as they are.
    EXPECT_EQ (bytes[31], irTypeMaxgrain);
    int changed = 0;
    for (int w = 8; w < irRecordWords; ++w)
        changed += wordAt (record, w) != wordAt (plain, w) ? 1 : 0;
    EXPECT_EQ (changed, irRecordWords - 8);

    // Deciphering from byte 32 over irRecordWords - 8 words restores the samples. The comparison
    // starts at byte 32 because the type byte stays changed.
    decipherIrSamples (static_cast<uint8_t*> (record.getData()) + irRecordHeaderBytes, irRecordWords - 8);
    EXPECT_EQ (std::memcmp (bytes + 32, static_cast<const uint8_t*> (plain.getData()) + 32, irRecordBytes - 32), 0);
}

TEST (IrSampleConversions, RecordSamplesAreFloatOrFixedPointByBitSevenOfTheType)
{
    juce::MemoryBlock record;
    ASSERT_TRUE (buildIrRecord (sampleRamp (2040), irTypeFloat, "Cab", irRecordWords, record));
    juce::MemoryBlock doubles;
    ASSERT_TRUE (recordSamplesToDoubles (record, doubles));
    // The output is always irRecordWords doubles, with zeros after the 2040 samples.
    ASSERT_EQ (doubles.getSize(), sizeof (double) * irRecordWords);
    const auto* samples = static_cast<const double*> (doubles.getData());
    EXPECT_EQ (samples[0], 1.0 / 4096.0);
    EXPECT_EQ (samples[2039], 2040.0 / 4096.0);
    for (int i = 2040; i < irRecordWords; ++i)
        EXPECT_EQ (samples[i], 0.0);

    auto* bytes = static_cast<uint8_t*> (record.getData());
    // With type 0x40 the words read as signed fixed point over 2^31: 0x40000000 gives 0.5 and
    // 0x80000000 gives -1.0.
    bytes[31] = 0x40;
    writeLittleEndian32 (0x40000000u, bytes + 32);
    writeLittleEndian32 (0x80000000u, bytes + 36);
    ASSERT_TRUE (recordSamplesToDoubles (record, doubles));
    samples = static_cast<const double*> (doubles.getData());
    EXPECT_EQ (samples[0], 0.5);
    EXPECT_EQ (samples[1], -1.0);

    // Too short for any sample: zeros, one per word.
    ASSERT_TRUE (recordSamplesToDoubles (juce::MemoryBlock (20, true), doubles));
    EXPECT_EQ (doubles.getSize(), 5 * sizeof (double));
    EXPECT_FALSE (recordSamplesToDoubles (juce::MemoryBlock(), doubles));
}

TEST (IrSampleConversions, ShortPayloadIsConvertedAsFarAsItGoes)
{
    // Three floats are copied in host byte order. The output is still irPayloadWords doubles, with
    // zeros after the third.
    juce::MemoryBlock payload (3 * 4);
    const float values[] = { 0.25f, -0.5f, 1.0f };
    std::memcpy (payload.getData(), values, sizeof (values));
    juce::MemoryBlock doubles;
    ASSERT_TRUE (payloadToDoubles (payload, doubles));
    ASSERT_EQ (doubles.getSize(), sizeof (double) * irPayloadWords);
    const auto* samples = static_cast<const double*> (doubles.getData());
    EXPECT_EQ (samples[0], 0.25);
    EXPECT_EQ (samples[2], 1.0);
    EXPECT_EQ (samples[3], 0.0);
    EXPECT_EQ (samples[irPayloadWords - 1], 0.0);
    EXPECT_FALSE (payloadToDoubles (juce::MemoryBlock(), doubles));
}

TEST (IrSampleConversions, PackedRecordKeeps2040SamplesAndTheMarker)
{
    // The 9.0 fill makes any slot the packer leaves unwritten stand out.
    std::vector<double> record (packedRecordDoubles, 9.0);
    packDoubleRecord (sampleRamp (3000), record.data(), true);
    EXPECT_EQ (record[2039], 2040.0 / 4096.0);
    for (int i = 2040; i < 2047; ++i)
        EXPECT_EQ (record[(size_t) i], 0.0);
    // 3000 samples are cut to 2040, slots 2040–2046 are zeroed, and slot 2047 holds
    // packedRecordMarker when the flag is true.
    EXPECT_EQ (record[2047], packedRecordMarker);

    packDoubleRecord (sampleRamp (10), record.data(), false);
    EXPECT_EQ (record[9], 10.0 / 4096.0);
    EXPECT_EQ (record[10], 0.0);
    // With the flag false the last slot is zero, and a short input is zero-padded after its last
    // sample.
    EXPECT_EQ (record[2047], 0.0);
}
