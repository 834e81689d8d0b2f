/*
 * Checks the frame helpers. buildSysExFrame writes F0 00 01 74, model, function, payload, a 7-bit
 * XOR checksum and F7, and writeSysExHeader with appendSysExChecksum must give the same bytes in
 * steps. readSysExModel and readSysExFunction leave their outputs untouched unless the header is
 * complete and matching. readSeptetField and writeSeptetField move values as 7-bit groups, least
 * significant first, and never read past the data.
 */
#include "device/sysex/SysExFrame.h"
#include "tests/device/SysExTestBytes.h"

#include <gtest/gtest.h>

using namespace kx;
using kx::test::Bytes;
using kx::test::bytesOf;
using kx::test::messageOf;

TEST (SysExFrame, BuildsHeaderPayloadChecksumAndEnd)
{
    juce::MidiMessage m;
    // Returns the frame length: six header bytes, checksum and F7 make 8.
    EXPECT_EQ (buildSysExFrame (m, 0x08, nullptr, 16, 16), 8);  // a null payload is no payload
    // The six header bytes XOR to 0x9D, and masking to seven bits gives the 0x1D checksum.
    EXPECT_EQ (bytesOf (m), (Bytes { 0xF0, 0x00, 0x01, 0x74, 0x10, 0x08, 0x1D, 0xF7 }));
    EXPECT_EQ (m.getTimeStamp(), 0.0);

    // Payload bytes are copied as given; the checksum never has bit 7 set.
    const juce::uint8 payload[] = { 0x85, 0x01 };
    EXPECT_EQ (buildSysExFrame (m, 0x40, payload, 2, 17), 10);
    // The checksum covers every byte from F0 through the payload, including the raw 0x85.
    const juce::uint8 sum = (0xF0 ^ 0x00 ^ 0x01 ^ 0x74 ^ 0x11 ^ 0x40 ^ 0x85 ^ 0x01) & 0x7F;
    EXPECT_EQ (bytesOf (m), (Bytes { 0xF0, 0x00, 0x01, 0x74, 0x11, 0x40, 0x85, 0x01, sum, 0xF7 }));
}

TEST (SysExFrame, HeaderAndChecksumWritersMatchTheBuilder)
{
    juce::MidiMessage built;
    const juce::uint8 payload[] = { 0x12, 0x34, 0x56 };
    buildSysExFrame (built, 0x7C, payload, 3, 18);

    juce::MemoryBlock block;
    EXPECT_EQ (writeSysExHeader (block, 0x7C, 18), 6);
    block.append (payload, 3);
    // Given the 9 bytes written so far, it adds checksum and F7 and returns the new size, 11.
    EXPECT_EQ (appendSysExChecksum (block, 9), 11);
    EXPECT_EQ (bytesOf (block), bytesOf (built));

    juce::MemoryBlock empty;
    // An empty block gets nothing and returns 0.
    EXPECT_EQ (appendSysExChecksum (empty, 4), 0);
}

TEST (SysExFrame, ModelAndFunctionNeedAFullHeader)
{
    juce::uint8 model = 0, function = 0;
    const Bytes good { 0xF0, 0x00, 0x01, 0x74, 0x15, 0x47 };
    EXPECT_TRUE (readSysExModel (messageOf (good), model));
    EXPECT_TRUE (readSysExFunction (messageOf (good), function));
    EXPECT_EQ (model, 0x15);
    EXPECT_EQ (function, 0x47);

    const Bytes refused[] = {
        { 0xF0, 0x00, 0x01, 0x74, 0x15 },           // too short
        { 0xF0, 0x00, 0x02, 0x74, 0x15, 0x47 },     // another manufacturer
        { 0xF1, 0x00, 0x01, 0x74, 0x15, 0x47 },
    };
    for (const auto& bytes : refused)
    {
        juce::MemoryBlock block (bytes.data(), bytes.size());
        // Pre-set to 0x33 so the checks prove a refused header writes nothing.
        model = function = 0x33;
        EXPECT_FALSE (readSysExModel (block, model));
        EXPECT_FALSE (readSysExFunction (block, function));
        EXPECT_EQ (model, 0x33);
        EXPECT_EQ (function, 0x33);
    }
}

TEST (SysExFrame, SeptetFieldsReadLeastSignificantGroupFirstAndNeverPastTheEnd)
{
    struct Case { Bytes bytes; int position, count; juce::uint32 expected; };
    // Groups add as value << (7 × index), for example 05 02 01 reads as 5 + 2 × 128 + 1 × 16384 =
    // 16645.
    const Case cases[] = {
        { { 0x7F, 0x7F, 0x7F, 0x7F, 0x7F }, 0, 5, 0xFFFFFFFFu },
        { { 0x00, 0x01 }, 0, 2, 128 },
        { { 0x05, 0x02, 0x01 }, 0, 3, 5 + (2 << 7) + (1 << 14) },
        { { 0xFF }, 0, 1, 0x7F },                       // bit 7 of a group is ignored
        { { 0x00, 0x00, 0x00, 0x00, 0x00, 0x01 }, 0, 6, 1u << 3 },  // a sixth group repeats bits 3-9
        { { 0x11, 0x22 }, 1, 1, 0x22 },
        { { 0x11, 0x22 }, 1, 2, 0 },                    // does not fit
        { { 0x11, 0x22 }, -1, 1, 0 },
        { {}, 0, 1, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (readSeptetField (SysExFrameView (c.bytes.data(), c.bytes.size()), c.position, c.count), c.expected)
            << "position " << c.position << " count " << c.count;

    // A default view has no bytes, so any read gives 0.
    EXPECT_EQ (readSeptetField (SysExFrameView(), 0, 1), 0u);
}

TEST (SysExFrame, SeptetFieldsRoundTripAtEveryWidth)
{
    struct Case { int count; juce::uint32 value, readBack; };
    // One septet keeps bits 0 to 6, so 0x80 reads back as 0.
    const Case cases[] = {
        { 1, 0x7F, 0x7F }, { 1, 0x80, 0 },             // a field keeps only what fits
        { 2, 16383, 16383 }, { 3, 2097151, 2097151 },
        { 5, 0xDEADBEEF, 0xDEADBEEF }, { 5, 0x80000001, 0x80000001 },
    };
    for (const auto& c : cases)
    {
        juce::MemoryBlock block;
        // Written at position 3 of an empty block, which grows to 3 + count bytes.
        writeSeptetField (block, 3, c.value, c.count);
        ASSERT_EQ (block.getSize(), (size_t) (3 + c.count));
        for (auto b : bytesOf (block))
            EXPECT_LT (b, 0x80);
        EXPECT_EQ (readSeptetField (block, 3, c.count), c.readBack) << c.count << " septets";
    }
}
