/*
 * Tests the third-generation lookup helpers one table at a time: slot labels, unit and bank ids,
 * scene numbers typed by the user, firmware checks that ignore a beta bit, the conversion of an
 * old block-state payload, and the readers for raw acknowledgement and command frames. Each case
 * holds an input and the expected output.
 */
#include "device/gen3/Gen3Lookups.h"

#include <gtest/gtest.h>

using namespace kx;

TEST (Gen3Lookups, SlotLabelsCarryTheBankPrefix)
{
    struct Case { int kind, slot; const char* label; };
    // A label is the kind's prefix ("U1:", "U3WG:", "S:", "L:") followed by the one-based slot
    // padded to four digits. Slot 1023 becomes "1024". Kinds 9 and -1 get no prefix at all.
    for (const auto& c : { Case { 2, 0, "U1:0001" }, Case { 6, 9, "U3WG:0010" }, Case { 9, 0, "0001" },
                           Case { 5, 15, "S:0016" }, Case { 6, 1023, "U3WG:1024" }, Case { 4, 0, "L:0001" },
                           Case { -1, 0, "0001" } })
    {
        juce::String label;
        formatIrSlotLabel (c.kind, c.slot, label);
        EXPECT_EQ (label, c.label) << c.kind << " " << c.slot;
    }
}

TEST (Gen3Lookups, UnitsAndBanks)
{
    struct Unit { const char* text; int id; };
    // Empty text maps to 0, the same id as "Level".
    for (const auto& c : { Unit { "Level", 0 }, Unit { "100 Hz", 2 }, Unit { "3 ms / 1 dB", 1 }, Unit { "msec", 3 },
                           Unit { "", 0 }, Unit { "512 SAMPLES", 14 } })
        EXPECT_EQ (getUnitId (c.text), c.id) << c.text;

    // Only user kinds map to a bank: 2, 3 and 6 give 0, 1 and 2, and scratchpad kind 5 gives -1.
    EXPECT_EQ (getUserBankIndex (2), 0);
    EXPECT_EQ (getUserBankIndex (3), 1);
    EXPECT_EQ (getUserBankIndex (6), 2);
    EXPECT_EQ (getUserBankIndex (5), -1);
}

TEST (Gen3Lookups, SceneNumbersFromTypedText)
{
    struct Case { const char* text; bool ok; int index; };
    // Input is one-based and the index is zero-based: "S03" gives 2 and "8" gives 7. Anything
    // outside 1 to 8, empty text, or a number too long for an int is refused. In those cases the
    // -5 preset in index stays, so a failed parse leaves index untouched.
    for (const auto& c : { Case { "S03", true, 2 }, Case { "8", true, 7 }, Case { "1", true, 0 }, Case { "9", false, -5 },
                           Case { "0", false, -5 }, Case { "", false, -5 }, Case { "99999999999999999999", false, -5 } })
    {
        int index = -5;
        EXPECT_EQ (parseSceneNumber (c.text, index), c.ok) << c.text;
        EXPECT_EQ (index, c.index) << c.text;
    }
}

TEST (Gen3Lookups, FirmwareTestsIgnoreTheBetaBit)
{
    const auto v = [] (int model, int major) { DeviceVersionInfo info; info.model = (juce::uint8) model; info.major = major; return info; };
    // Major 0x47 counts as 7, which is 0x47 with the 0x40 bit cleared. 0x46 clears to 6 and fails.
    EXPECT_FALSE (isTrel3Firmware7 (v (17, 0x46)));
    EXPECT_TRUE (isTrel3Firmware7 (v (17, 7)));
    EXPECT_TRUE (isTrel3Firmware7 (v (17, 0x47)));
    EXPECT_FALSE (isTrel3Firmware7 (v (18, 7)));
    EXPECT_TRUE (isZentorIIIFirmware22 (v (16, 22)));
    EXPECT_FALSE (isZentorIIIFirmware22 (v (16, 21)));

    DeviceStatusInfo status;
    status.status5 = 1024;
    EXPECT_TRUE (hasZentorIII1024Presets (v (16, 1), status));
    bool has1024 = true, known = true;
    // has1024 and known both start true, so the false results show that a major of 16 sets both
    // flags and leaves neither as it was.
    getZentorIIIPresetMode (v (16, 16), status, has1024, known);
    EXPECT_FALSE (known);
    EXPECT_FALSE (has1024);
    getZentorIIIPresetMode (v (16, 0x51), status, has1024, known);
    EXPECT_TRUE (known);
    EXPECT_TRUE (has1024);
}

TEST (Gen3Lookups, OldBlockStatePayloadSpreadsIntoTheNewLayout)
{
    // Old bytes hold 100 + i, so each checked value shows where an old byte lands: byte 48 becomes
    // word 4 (148), bytes 50 to 52 become words 12, 16 and 20, byte 55 becomes word 76, and bytes
    // 0, 4, 8, 24 and 40 land at 0, 28, 32, 48 and 64.
    juce::uint8 old[56];
    for (int i = 0; i < 56; ++i)
        old[i] = (juce::uint8) (100 + i);
    old[50] = 1;
    old[51] = 3;
    old[52] = 1;
    old[54] = 0xFE;
    juce::uint8 record[80];
    convertBlockState (juce::MemoryBlock (old, sizeof (old)), record);

    const auto word = [&] (int at) { return (juce::uint32) record[at] | (juce::uint32) record[at + 1] << 8
                                            | (juce::uint32) record[at + 2] << 16 | (juce::uint32) record[at + 3] << 24; };
    EXPECT_EQ (word (12), 1u);
    EXPECT_EQ (word (16), 3u);
    EXPECT_EQ (word (20), 1u);
    EXPECT_EQ (word (4), 148u);
    EXPECT_EQ (word (72), 0xFFFFFFFEu) << "byte 54 is sign-extended";
    EXPECT_EQ (word (76), 155u);
    EXPECT_EQ (record[0], 100);
    EXPECT_EQ (record[28], 104);
    EXPECT_EQ (record[32], 108);
    EXPECT_EQ (record[48], 124);
    EXPECT_EQ (record[64], 140);

    // record still holds the first conversion's bytes, so 80 zeros shows that every byte was
    // rewritten for the 60-byte input.
    convertBlockState (juce::MemoryBlock (60, true), record);
    EXPECT_EQ (std::count (record, record + 80, 0), 80) << "any other length";
}

TEST (Gen3Lookups, RawReplyReaders)
{
    const juce::uint8 ack[] = { 0xF0, 0, 1, 0x74, 16, 0x64, 0x7A, 3 };
    int function = 0, result = 0;
    // The full eight-byte frame gives a function of 0x7A and a result of 3. The same bytes seen
    // one byte short are refused.
    EXPECT_TRUE (readAckBytes (SysExFrameView (ack, sizeof (ack)), function, result));
    EXPECT_EQ (function, 0x7A);
    EXPECT_EQ (result, 3);
    EXPECT_FALSE (readAckBytes (SysExFrameView (ack, 7), function, result));

    const juce::uint8 command[] = { 0xF0, 0, 1, 0x74, 16, 0x01, 0x04, 0x01, 0 };
    int c = 0;
    // The nine-byte frame gives command 132, and a view one byte short is refused.
    EXPECT_TRUE (readGen3Command (SysExFrameView (command, sizeof (command)), c));
    EXPECT_EQ (c, 132);
    EXPECT_FALSE (readGen3Command (SysExFrameView (command, 8), c));
}
