/*
 * Tests turning IR records into SysEx dumps and back. The 0x5A form is a 14-byte header frame,
 * data frames of 1290 bytes (256 words) and a 13-byte end frame holding a check word. The 7A form
 * is built from device version info, and its header layout and frame size depend on the model. An
 * older 0x67 form carries an enciphered payload and is read only by parseLegacySysExIr.
 * parseSysExIr returns the record and, when a header is present, an identity for bank and slot. It
 * refuses malformed streams, and renameSysExIr rebuilds a dump under a new name at the same
 * address. mapDeviceSlotNumber is checked against a table of models, firmware majors, status and
 * bank kinds.
 */
#include "device/sysex/IrDumpCodec.h"
#include "device/sysex/SysExFrame.h"
#include "engine/irformats/IrPayloadCipher.h"
#include "engine/irformats/IrRecord.h"
#include "engine/irformats/SysExIrDump.h"
#include "tests/engine/irformats/IrTestHelpers.h"

#include <gtest/gtest.h>

using namespace kx;
using kx::test::sampleRamp;
using kx::test::wordAt;

namespace
{
using Bytes = std::vector<juce::uint8>;

// Builds a full standard record of 2040 float samples under the given name.
juce::MemoryBlock standardRecord (const juce::String& name = "Green 4x12")
{
    juce::MemoryBlock record;
    buildIrRecord (sampleRamp (2040), irTypeFloat, name, irRecordWords, record);
    return record;
}

// Spreads value over count 7-bit bytes with writeSeptets, since SysEx data bytes must keep their
// top bit clear.
Bytes septets (juce::uint32 value, int count)
{
    Bytes bytes ((size_t) count);
    writeSeptets (bytes.data(), value, count);
    return bytes;
}

// Concatenates two payloads by value, so payloads can be written as sums.
Bytes operator+ (Bytes a, const Bytes& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}

/** One well-formed frame with the given payload. */
juce::MemoryBlock frame (int function, const Bytes& payload, juce::uint8 model)
{
    juce::MidiMessage message;
    buildSysExFrame (message, function, payload.data(), (int) payload.size(), model);
    // Copies the whole message, including F0 and F7, into a block.
    return { message.getRawData(), (size_t) message.getRawDataSize() };
}

/** A data frame claiming count words and carrying the given words. */
juce::MemoryBlock dataFrame (int function, int count, const std::vector<juce::uint32>& words, juce::uint8 model)
{
    // Two septets hold the count, up to 16383. Each 32-bit word takes five septets (35 bits), so a
    // frame carries 10 + 5 n bytes in all: eight of framing, two of count and five per word.
    auto payload = septets ((juce::uint32) count, 2);
    for (auto w : words)
        payload = payload + septets (w, 5);
    return frame (function, payload, model);
}

// Concatenates blocks byte for byte, for streams of several frames.
juce::MemoryBlock join (std::initializer_list<juce::MemoryBlock> parts)
{
    juce::MemoryBlock all;
    for (const auto& part : parts)
        all.append (part.getData(), part.getSize());
    return all;
}

juce::uint8 byteAt (const juce::MemoryBlock& block, size_t index) { return static_cast<const juce::uint8*> (block.getData())[index]; }

juce::MemoryBlock dump5A (const juce::MemoryBlock& record, juce::uint8 model, int bank, int slot)
{
    juce::MemoryBlock dump;
    EXPECT_TRUE (buildSysExIrDump5A (record, model, bank, slot, dump));
    return dump;
}
} // namespace

TEST (SysExIrDump, StandardRecordIn5AFormRoundTrips)
{
    const auto record = standardRecord();
    const auto dump = dump5A (record, 16, 6, 5);
    // 14 + 8 × 1290 + 13: the header, 2048 words in eight frames of 256 words (8 framing bytes + 2
    // count septets + 1280 word bytes = 1290), and the end frame's 8 framing bytes plus 5 septets.
    ASSERT_EQ (dump.getSize(), 14u + 8 * 1290 + 13);

    // Header, eight full data frames, end frame; every frame carries the model it was built for.
    for (size_t start : { (size_t) 0, (size_t) 14, (size_t) 14 + 7 * 1290, (size_t) 14 + 8 * 1290 })
    {
        // In every frame, byte 4 holds the model and byte 5 the function (0x5B for data, 0x5C for
        // the end).
        EXPECT_EQ (byteAt (dump, start), 0xF0) << start;
        EXPECT_EQ (byteAt (dump, start + 4), 16) << start;
    }
    EXPECT_EQ (byteAt (dump, 14 + 5), 0x5B);
    EXPECT_EQ (byteAt (dump, dump.getSize() - 13 + 5), 0x5C);

    juce::MemoryBlock parsed;
    int identity = -1;
    ASSERT_TRUE (parseSysExIr (dump, parsed, &identity));
    EXPECT_EQ (parsed, record);
    // The identity is bank × 1024 + slot: 6 × 1024 + 5 = 6149.
    EXPECT_EQ (identity, 6 * 1024 + 5);

    juce::String name;
    ASSERT_TRUE (readSysExIrName (dump, name));
    EXPECT_EQ (name, "Green 4x12");

    // A long record travels in the same form.
    juce::MemoryBlock longRecord;
    ASSERT_TRUE (buildIrRecord (sampleRamp (3000), irTypeLongFloat, "Long", irLongRecordWords, longRecord));
    // A long record travels in the same form and comes back unchanged.
    ASSERT_TRUE (parseSysExIr (dump5A (longRecord, 16, 0, 0), parsed));
    EXPECT_EQ (parsed, longRecord);
}

TEST (SysExIrDump, BrokenDumpsAreRefused)
{
    const auto record = standardRecord();
    const auto good = dump5A (record, 16, 1, 2);
    const auto header = juce::MemoryBlock (good.getData(), 14);
    const auto eightWords = std::vector<juce::uint32> (8, 0x3F000000u);

    auto flipped = good;
    // Byte 40 lies in the first data frame, so flipping one bit there must break the check word.
    static_cast<juce::uint8*> (flipped.getData())[40] ^= 0x01;

    auto wrongCheck = good;
    wrongCheck.setSize (good.getSize() - 13);
    // The end frame is swapped for one carrying a different check word.
    wrongCheck = join ({ wrongCheck, frame (0x5C, septets (0x12345678u, 5), 16) });

    struct Case { const char* what; juce::MemoryBlock data; };
    const Case cases[] = {
        { "empty data", {} },
        { "a payload byte changed", flipped },
        { "end frame with a wrong check word", wrongCheck },
        { "two headers", join ({ header, good }) },
        { "unknown function", join ({ good, frame (0x10, {}, 16) }) },
        { "bytes after the last F7", join ({ good, juce::MemoryBlock ("xx", 2) }) },
        { "words beyond the header's count",
          join ({ frame (0x5A, septets (0, 1) + septets (0, 2) + septets (8, 3), 16), dataFrame (0x5B, 9, std::vector<juce::uint32> (9, 1u), 16) }) },
        { "a record shorter than its header", join ({ frame (0x5A, septets (0, 1) + septets (0, 2) + septets (1, 3), 16),
                                                      dataFrame (0x5B, 1, { 7u }, 16), frame (0x5C, septets (7u, 5), 16) }) },
        { "a 0x7B frame claiming more than its layout holds", join ({ dataFrame (0x7B, 33, eightWords, 6) }) },
        { "an older dump", join ({ frame (0x67, septets (0, 1) + septets (8, 2), 3), dataFrame (0x68, 8, eightWords, 3) }) },
    };
    for (const auto& c : cases)
    {
        // The stale contents and the identity value show what a failing parse writes.
        juce::MemoryBlock parsed ("stale", 5);
        int identity = -7;
        EXPECT_FALSE (parseSysExIr (c.data, parsed, &identity)) << c.what;
        EXPECT_EQ (identity, -7) << c.what;
        // A refused parse never sets the identity, and it empties the output unless the input
        // itself was empty.
        EXPECT_EQ (parsed.isEmpty(), ! c.data.isEmpty()) << c.what; // emptied unless there was no data
    }
}

TEST (SysExIrDump, ShortFramesYieldOnlyTheWordsTheyCarry)
{
    // Without an end frame nothing is checked, and a frame claiming 16383 words gives only the
    // eight it holds.
    const std::vector<juce::uint32> words { 0x20202020u, 0x20202020u, 0x20202020u, 0x20202020u,
                                            0x20202020u, 0x20202020u, 0x20202020u, 0x80202020u };
    juce::MemoryBlock parsed;
    int identity = -7;
    // 16383 is the largest two-septet count. Without a header or an end frame, only the eight
    // words actually present come out, 32 bytes in all.
    ASSERT_TRUE (parseSysExIr (dataFrame (0x5B, 16383, words, 16), parsed, &identity));
    ASSERT_EQ (parsed.getSize(), 32u);
    EXPECT_EQ (wordAt (parsed, 7), 0x80202020u);
    // Without a header there is no address, so the identity stays as passed.
    EXPECT_EQ (identity, -7); // no header, no address

    // A dump without its end frame parses.
    const auto good = dump5A (standardRecord(), 16, 1, 2);
    // Dropping the last 13 bytes removes exactly the end frame.
    ASSERT_TRUE (parseSysExIr (juce::MemoryBlock (good.getData(), good.getSize() - 13), parsed));
    EXPECT_EQ (parsed, standardRecord());

    // Headerless data may not grow past the longest record: 257 full frames are too many.
    juce::MemoryBlock endless;
    // Each frame carries 256 words: 256 frames (65536 words) still parse, but one more is refused.
    const auto full = dataFrame (0x5B, 256, std::vector<juce::uint32> (256, 5u), 16);
    for (int i = 0; i < 256; ++i)
        endless.append (full.getData(), full.getSize());
    EXPECT_TRUE (parseSysExIr (endless, parsed));
    endless.append (full.getData(), full.getSize());
    EXPECT_FALSE (parseSysExIr (endless, parsed));
}

TEST (SysExIrDump, RenameChangesTheNameOnlyAndKeepsTheAddress)
{
    struct Case { int bank, slot; };
    // The slots include 3000 and 16383, the largest two-septet value, alongside bank 127, the
    // largest one-septet value.
    for (const auto& c : { Case { 6, 5 }, Case { 2, 3000 }, Case { 127, 16383 } })
    {
        auto dump = dump5A (standardRecord ("Old"), 17, c.bank, c.slot);
        ASSERT_TRUE (renameSysExIr (dump, "A new name"));
        // The renamed dump must equal, byte for byte, a dump built fresh with the new name at the
        // same bank and slot.
        EXPECT_EQ (dump, dump5A (standardRecord ("A new name"), 17, c.bank, c.slot)) << c.slot;
    }

    juce::MemoryBlock notADump ("plain text, not a dump", 22);
    // Bytes that are not a dump are refused and left as they were.
    EXPECT_FALSE (renameSysExIr (notADump, "x"));
    EXPECT_EQ (notADump, juce::MemoryBlock ("plain text, not a dump", 22));

    // Data frames without a header: there is no address to keep, so nothing is rebuilt.
    const auto good = dump5A (standardRecord ("Old"), 16, 1, 2);
    // Dropping the 14-byte header leaves only data and end frames.
    juce::MemoryBlock headless (static_cast<const juce::uint8*> (good.getData()) + 14, good.getSize() - 14);
    const auto before = headless;
    EXPECT_FALSE (renameSysExIr (headless, "x"));
    EXPECT_EQ (headless, before);
}

namespace
{
/** An older dump of the words as a device sends it: 32 words per data frame (models below 16). */
juce::MemoryBlock dump67 (const std::vector<juce::uint32>& words, juce::uint8 model, bool withEnd)
{
    // A 0x67 header with a one-septet field and a two-septet word count, then data frames of at
    // most 32 words. The end frame is optional and carries xorOfWords of the words.
    auto dump = frame (0x67, septets (3, 1) + septets ((juce::uint32) words.size(), 2), model);
    for (size_t first = 0; first < words.size(); first += 32)
    {
        const std::vector<juce::uint32> run (words.begin() + (long) first, words.begin() + (long) std::min (first + 32, words.size()));
        // 10 + 5 × n is the whole size of the data frame: 8 framing bytes, 2 count septets and 5
        // per word.
        dump.append (dataFrame (0x68, (int) run.size(), run, model).getData(), 10 + 5 * run.size());
    }
    if (withEnd)
        dump = join ({ dump, frame (0x69, septets (xorOfWords (words), 5), model) });
    return dump;
}
} // namespace

TEST (SysExIrDump, OlderDumpPayloadIsDecipheredWithinItsLength)
{
    for (size_t length : { (size_t) irPayloadWords, (size_t) 10 })
    {
        std::vector<juce::uint32> plain (length);
        for (size_t i = 0; i < length; ++i)
            plain[i] = std::bit_cast<juce::uint32> ((float) i / 8192.0f);
        auto enciphered = plain;
        // The words are enciphered before being framed, so the parser must decipher them to get
        // plain back.
        encipherIrSamples (enciphered.data(), (int) length);

        juce::MemoryBlock payload;
        // With 10 words, deciphering must stay within the dump's own length rather than assume a
        // full payload.
        ASSERT_TRUE (parseLegacySysExIr (dump67 (enciphered, 3, true), payload)) << length;
        ASSERT_EQ (payload.getSize(), 4 * length);
        for (size_t i = 0; i < length; ++i)
            ASSERT_EQ (wordAt (payload, (int) i), plain[i]) << i;
    }

    juce::MemoryBlock payload;
    const std::vector<juce::uint32> few { 1, 2, 4 };
    auto badEnd = dump67 (few, 3, false);
    // The check is zero, but 1 ^ 2 ^ 4 = 7, so the dump is refused.
    badEnd = join ({ badEnd, frame (0x69, septets (0, 5), 3) });
    EXPECT_FALSE (parseLegacySysExIr (badEnd, payload));
    // The legacy parser refuses the newer 0x5A form.
    EXPECT_FALSE (parseLegacySysExIr (dump5A (standardRecord(), 3, 0, 0), payload));
    // Two complete older dumps back to back are refused.
    EXPECT_FALSE (parseLegacySysExIr (join ({ dump67 (few, 3, false), dump67 (few, 3, false) }), payload));
}

namespace
{
// Only model and major are set; the tests use the rest of DeviceVersionInfo at its defaults.
DeviceVersionInfo versionOf (juce::uint8 model, int major = 0)
{
    DeviceVersionInfo version;
    version.model = model;
    version.major = major;
    return version;
}

// Builds with no device status, so slot numbers come from the version info alone.
juce::MemoryBlock dump7A (const juce::MemoryBlock& record, juce::uint8 model, int bankKind, int slot)
{
    juce::MemoryBlock dump;
    EXPECT_TRUE (buildSysExIrDump7A (record, bankKind, slot, versionOf (model), nullptr, dump));
    return dump;
}
} // namespace

TEST (SysExIrDump, StandardRecordIn7AFormRoundTripsForEachHeaderLayout)
{
    const auto record = standardRecord();
    struct Case { juce::uint8 model; int bankKind, slot; size_t size; int slotValue; };
    // Model 16 uses a 12-byte header and eight 1290-byte frames. Models 6 and 3 use 64 frames of
    // 170 bytes, each holding 32 words (8 + 2 + 160). Model 3's header is one byte shorter and
    // stores the slot in 7 bits, so 300 reads back as 300 & 0x7F = 44.
    const Case cases[] = {
        { 16, 2, 5, 12 + 8 * 1290 + 13, 2053 },
        { 6, 1, 5, 12 + 64 * 170 + 13, 512 + 5 },     // bank and slot bytes
        { 6, 0, 5, 12 + 64 * 170 + 13, noDeviceSlot },
        { 3, 2, 300, 11 + 64 * 170 + 13, 300 & 0x7F }, // a 7-bit slot field
    };
    for (const auto& c : cases)
    {
        const auto dump = dump7A (record, c.model, c.bankKind, c.slot);
        EXPECT_EQ (dump.getSize(), c.size) << (int) c.model;
        juce::MemoryBlock parsed;
        int identity = -1;
        ASSERT_TRUE (parseSysExIr (dump, parsed, &identity)) << (int) c.model;
        EXPECT_EQ (parsed, record);
        EXPECT_EQ (identity, c.slotValue) << (int) c.model;
    }

    // A record one word above irdump::maxCount14 is refused, and so is an empty one.
    juce::MemoryBlock longRecord (4 * (irdump::maxCount14 + 1), true), dump;
    EXPECT_FALSE (buildSysExIrDump7A (longRecord, 1, 0, versionOf (16), nullptr, dump));
    EXPECT_FALSE (buildSysExIrDump7A ({}, 1, 0, versionOf (16), nullptr, dump));
}

TEST (SysExIrDump, SlotNumbersByModelAndBankKind)
{
    DeviceStatusInfo status;
    status.status2 = 10;
    status.status3 = 2000;
    // Examples from the table: model 16 gives 4096 + slot for kind 1, 2048 + slot for kind 2, and
    // 0x3FFF for kind 0 or an unknown kind. Model 17 with status gives status3 + status2 + slot =
    // 2015. Model 3 with major 19 gives 100 + slot.
    struct Case { juce::uint8 model; int major; const DeviceStatusInfo* base; int kind, slot; int expected; };
    const Case cases[] = {
        { 16, 0, nullptr, 1, 5, 4101 },  { 16, 0, nullptr, 2, 5, 2053 },  { 16, 0, nullptr, 0, 5, 0x3FFF },
        { 18, 0, nullptr, 3, 5, 5 },     { 17, 0, &status, 1, 5, 2015 },  { 16, 0, nullptr, 9, 5, 0x3FFF },
        { 20, 0, &status, 1, 5, 2015 },  { 21, 0, nullptr, 2, 5, 5 },     { 20, 0, nullptr, 3, 5, 5 },
        { 3, 19, nullptr, 1, 5, 105 },   { 3, 20, &status, 1, 5, 2005 },  { 3, 20, nullptr, 1, 5, 5 },
        { 3, 0, nullptr, 2, 0x1FF, 0xFF }, { 3, 0, nullptr, 0, 5, 127 },
        { 7, 19, &status, 1, 5, 517 },   { 7, 0x40 | 19, &status, 1, 5, 517 }, // a beta firmware is still 19
        { 7, 21, &status, 1, 5, 2005 },  { 8, 30, nullptr, 1, 5, 517 },   { 8, 30, &status, 1, 5, 2005 },
        { 6, 0, nullptr, 2, 5, 5 },      { 6, 0, nullptr, 3, 5, 0x3FFF },
        { 19, 0, nullptr, 1, 5, 0 },     { 4, 0, nullptr, 1, 5, 0 },
        { 16, 0, nullptr, 1, 0xFFFF, (4096 + 0xFFFF) & 0xFFFF },
    };
    for (const auto& c : cases)
        EXPECT_EQ (mapDeviceSlotNumber (versionOf (c.model, c.major), c.base, c.kind, c.slot), c.expected)
            << "model " << (int) c.model << " kind " << c.kind << " slot " << c.slot;
}

TEST (SysExIrDump, Rename7AKeepsTheSlotValueAsItStands)
{
    struct Case { juce::uint8 model; int bankKind, slot; };
    for (const auto& c : { Case { 17, 2, 5 }, Case { 16, 0, 0 }, Case { 7, 1, 40 }, Case { 3, 2, 9 } })
    {
        auto dump = dump7A (standardRecord ("Old"), c.model, c.bankKind, c.slot);
        const auto original = dump;
        // Renaming must give the same bytes as building fresh under the new name, with the first
        // 12 bytes unchanged.
        ASSERT_TRUE (renameSysExIr (dump, "Renamed"));
        EXPECT_EQ (dump, dump7A (standardRecord ("Renamed"), c.model, c.bankKind, c.slot)) << (int) c.model;
        EXPECT_EQ (std::memcmp (dump.getData(), original.getData(), 12), 0) << "header of model " << (int) c.model;
    }
}
