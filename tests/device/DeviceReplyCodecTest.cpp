/*
 * Exercises the parsers for device replies and two request builders without payload, using frames
 * built by frameOf. Several reply layouts depend on the model byte, so each case picks a model to
 * select a layout, and most parsers fill only the fields the frame is long enough to hold.
 * Refusals differ per parser: some clear their outputs, some leave them, and some store the model
 * or an acknowledgement first.
 */
#include "device/sysex/DeviceReplyCodec.h"
#include "tests/device/SysExTestBytes.h"

#include <gtest/gtest.h>

using namespace kx;
using kx::test::Bytes;
using kx::test::bytesOf;
using kx::test::frameOf;
using kx::test::messageOf;

namespace
{
juce::MidiMessage frame (juce::uint8 model, juce::uint8 function, const Bytes& payload)
{
    return messageOf (frameOf (model, function, payload));
}

// Bytes first, first + 1 and so on, kept to 7 bits, so each field's value tells its payload
// offset.
Bytes numbered (int count, juce::uint8 first)
{
    Bytes b;
    for (int i = 0; i < count; ++i)
        b.push_back ((juce::uint8) ((first + i) & 0x7F));
    return b;
}
} // namespace

TEST (DeviceReplyCodec, RequestsHaveNoPayload)
{
    juce::MidiMessage m;
    ASSERT_TRUE (buildVersionRequest (m, 16));
    // The version request is compared raw and the status request against frameOf with an empty
    // payload, so both have the same frame shape with nothing between function and end.
    EXPECT_EQ (bytesOf (m), (Bytes { 0xF0, 0x00, 0x01, 0x74, 0x10, 0x08, 0x1D, 0xF7 }));
    ASSERT_TRUE (buildStatusRequest (m, 20));
    EXPECT_EQ (bytesOf (m), frameOf (20, 0x47, {}));
}

TEST (DeviceReplyCodec, VersionReplyLayoutFollowsTheModel)
{
    // Model 16: bytes 6-12, then text 13-43 and the flag byte 44 in a long enough frame.
    DeviceVersionInfo v;
    // Payload values 22..60 put major at 22, minor at 23, info1 to info5 at 24 to 28, the text
    // from 29 to 59 and the flag at 60; major 22 and minor 23 give version 22.23.
    ASSERT_TRUE (parseVersionReply (frame (16, 0x08, numbered (39, 22)), v));
    EXPECT_EQ (std::make_tuple (v.model, v.major, v.minor, v.info1, v.info5), std::make_tuple ((juce::uint8) 16, 22, 23, 24, 28));
    EXPECT_EQ (v.text[0], 29);
    EXPECT_EQ (v.text[30], 59);
    EXPECT_EQ (v.flagByte, 60);
    EXPECT_FLOAT_EQ (v.version, 22.23f);

    // Model 17 of 42 bytes: major, minor, info4 and info5, but no text yet.
    DeviceVersionInfo t;
    // info1 is preset to 99 to show that the model 17 layout does not write it.
    t.info1 = 99;
    // 34 payload bytes make the 42-byte frame: values 7 to 10 land in major, minor, info4 and
    // info5, and the text stays empty.
    ASSERT_TRUE (parseVersionReply (frame (17, 0x08, numbered (34, 7)), t));
    EXPECT_EQ (std::make_tuple (t.major, t.minor, t.info4, t.info5, t.info1), std::make_tuple (7, 8, 9, 10, 99));
    EXPECT_EQ (t.text[0], 0);
    // Two more bytes make the text readable: it starts at value 11, and the flag is value 42, the
    // last payload byte.
    ASSERT_TRUE (parseVersionReply (frame (17, 0x08, numbered (36, 7)), t));
    EXPECT_EQ (t.text[0], 11);
    EXPECT_EQ (t.flagByte, 42);

    // Other models use the version table, and a short reply reads zeros rather than past its end.
    DeviceVersionInfo o;
    // The table gives major 2, minor 5, info1 1, info2 2, then info4 3 and info5 4, leaving info3
    // at 0.
    ASSERT_TRUE (parseVersionReply (frame (3, 0x08, { 2, 5, 1, 2, 3, 4 }), o));
    EXPECT_EQ (std::make_tuple (o.major, o.minor, o.info1, o.info2, o.info3, o.info4, o.info5), std::make_tuple (2, 5, 1, 2, 0, 3, 4));
    // A 7-byte frame with one payload byte and no end byte: major reads 5 and every later field 0.
    ASSERT_TRUE (parseVersionReply (messageOf ({ 0xF0, 0x00, 0x01, 0x74, 0x10, 0x08, 0x05 }), o));
    EXPECT_EQ (std::make_tuple (o.major, o.minor, o.info1), std::make_tuple (5, 0, 0));

    // The model byte is kept even when the function is another.
    DeviceVersionInfo w;
    // Function 0x47 is refused, but the model 21 has already been stored.
    EXPECT_FALSE (parseVersionReply (frame (21, 0x47, {}), w));
    EXPECT_EQ (w.model, 21);
}

TEST (DeviceReplyCodec, StatusReplyFillsTheFifthValueOnlyWhenPresent)
{
    // Each status is two 7-bit bytes, low first: 0x7F + (1 << 7) = 255, then 2, 3 and 4; with only
    // four pairs status5 stays 0.
    const Bytes fourValues { 0x7F, 0x01, 0x02, 0x00, 0x03, 0x00, 0x04, 0x00 };   // 16-byte frame
    DeviceStatusInfo s;
    SysExAck ack;
    ASSERT_TRUE (parseStatusReply (frame (16, 0x47, fourValues), s, ack));
    EXPECT_EQ (std::make_tuple (s.status1, s.status2, s.status3, s.status4, s.status5),
               std::make_tuple (0xFF & (0x7F + (1 << 7)), 2, 3, 4, 0));

    Bytes fiveValues = fourValues;
    // The fifth pair 0x00, 0x08 gives 8 << 7 = 1024.
    fiveValues.insert (fiveValues.end(), { 0x00, 0x08 });
    ASSERT_TRUE (parseStatusReply (frame (16, 0x47, fiveValues), s, ack));
    EXPECT_EQ (s.status5, 1024);

    // An acknowledgement is handed to the second record; the status is cleared either way.
    EXPECT_FALSE (parseStatusReply (frame (16, 0x64, { 0x47, 0x05 }), s, ack));
    EXPECT_EQ (s.status3, 0);
    EXPECT_EQ (std::make_tuple (ack.function, ack.result), std::make_tuple ((juce::uint8) 0x47, (juce::uint8) 5));
}

TEST (DeviceReplyCodec, AcknowledgementAndSizeHeader)
{
    SysExAck ack;
    // A single byte after function 0x64 is too short for an acknowledgement.
    EXPECT_FALSE (parseAck (messageOf ({ 0xF0, 0x00, 0x01, 0x74, 0x10, 0x64, 0x01 }), ack));
    ASSERT_TRUE (parseAck (frame (3, 0x64, { 0x40, 0x00 }), ack));
    EXPECT_EQ (ack.function, 0x40);

    juce::uint32 size = 0;
    // Three 7-bit bytes, low first: 1 + 2·128 + 3·16384. Model 16 expects function 0x51 and model
    // 3 function 0x61; the swapped pairs are refused.
    EXPECT_TRUE (parseSizeHeader (frame (16, 0x51, { 0x01, 0x02, 0x03 }), size));
    EXPECT_EQ (size, 1u + (2u << 7) + (3u << 14));
    EXPECT_TRUE (parseSizeHeader (frame (3, 0x61, { 0x05, 0x00, 0x00 }), size));
    EXPECT_EQ (size, 5u);
    EXPECT_FALSE (parseSizeHeader (frame (16, 0x61, { 0x01, 0x00, 0x00 }), size));
    EXPECT_FALSE (parseSizeHeader (frame (3, 0x51, { 0x01, 0x00, 0x00 }), size));
}

TEST (DeviceReplyCodec, MatcherHeadersByModel)
{
    Function74Header h;
    // On model 3, value1 is 0x02 + (0x01 << 7) = 130, and flags 0x3D (binary 111101) sets flag0
    // and flag2 but not flag1; flagsByte is 8 | 3 = 11.
    ASSERT_TRUE (parseFunction74Header (frame (3, 0x74, { 0x01, 0x00, 0x02, 0x01, 0x3D }), h));
    EXPECT_EQ (std::make_tuple (h.value0, h.value1, h.flags), std::make_tuple (1, 130, 0x3D));
    EXPECT_EQ (std::make_tuple (h.flag0, h.flag1, h.flag2), std::make_tuple (true, false, true));
    EXPECT_EQ (h.flagsByte, (0x3D & 8) | (0x3D >> 4));
    // Model 16 reads no flags byte, so flags and flag0 stay clear.
    ASSERT_TRUE (parseFunction74Header (frame (16, 0x74, { 0x01, 0x00, 0x02, 0x01, 0x3D }), h));
    EXPECT_EQ (std::make_tuple (h.value1, h.flags, h.flag0), std::make_tuple (130, 0, false));

    juce::uint16 v[3] {};
    // 5 << 14 = 81920, which wraps to 16384 in 16 bits.
    ASSERT_TRUE (parseFunction77Header (frame (16, 0x77, { 1, 2, 0x00, 0x00, 0x05 }), v));
    EXPECT_EQ (v[2], (juce::uint16) (5u << 14));    // the 21-bit field kept to 16 bits
    // Model 3 reads a two-byte third field: 3 + (1 << 7) = 131.
    ASSERT_TRUE (parseFunction77Header (frame (3, 0x77, { 1, 2, 0x03, 0x01 }), v));
    EXPECT_EQ (std::make_tuple (v[0], v[1], v[2]), std::make_tuple (1, 2, 131));
}

TEST (DeviceReplyCodec, RepliesThatMayComeAsAnAcknowledgement)
{
    Function38PairList pairs;
    // Each pair is a two-byte id and a one-byte value: 0x01, 0x01 gives id 129 with value 5, and
    // 0x02, 0x00 gives id 2 with value 6.
    ASSERT_TRUE (parseFunction38Reply (frame (3, 0x38, { 0x01, 0x01, 0x05, 0x02, 0x00, 0x06 }), pairs));
    EXPECT_EQ (pairs.count, 2);
    EXPECT_EQ (std::make_tuple (pairs.ids[0], pairs.values[0], pairs.ids[1], pairs.values[1]), std::make_tuple (129, 5, 2, 6));

    EXPECT_FALSE (parseFunction38Reply (frame (3, 0x38, { 0x01, 0x01, 0x05, 0x02, 0x00 }), pairs));
    EXPECT_EQ (pairs.count, 0);    // cleared even when refused
    // The list holds 16 pairs: 17 are refused, exactly 16 are accepted.
    EXPECT_FALSE (parseFunction38Reply (frame (3, 0x38, numbered (3 * 17, 0)), pairs));   // more than it holds
    EXPECT_TRUE (parseFunction38Reply (frame (3, 0x38, numbered (3 * 16, 0)), pairs));
    EXPECT_EQ (pairs.count, 16);

    struct Case { Bytes ack; bool accepted; };
    // One acknowledgement answers all three parsers. Result 0 is accepted and clears the outputs
    // except r39[0], which no case writes; result 2 is refused and leaves them at 9.
    for (const auto& c : { Case { { 0x38, 0x00 }, true }, Case { { 0x38, 0x02 }, false } })
    {
        juce::uint8 r39[3] { 9, 9, 9 }, r23[2] { 9, 9 };
        EXPECT_EQ (parseFunction38Reply (frame (3, 0x64, c.ack), pairs), c.accepted);
        EXPECT_EQ (parseFunction39Reply (frame (3, 0x64, c.ack), r39), c.accepted);
        EXPECT_EQ (parseFunction23Reply (frame (3, 0x64, c.ack), r23), c.accepted);
        const juce::uint8 cleared = c.accepted ? 0 : 9;
        EXPECT_EQ (std::make_tuple (r39[0], r39[1], r39[2], r23[0], r23[1]), std::make_tuple (9, cleared, cleared, cleared, cleared));
    }

    juce::uint8 r39[3] { 1, 1, 1 }, r23[2] {};
    // The single payload byte lands in r39[2].
    ASSERT_TRUE (parseFunction39Reply (frame (3, 0x39, { 0x44 }), r39));
    EXPECT_EQ (std::make_tuple (r39[1], r39[2]), std::make_tuple (1, 0x44));
    ASSERT_TRUE (parseFunction23Reply (frame (3, 0x23, { 0x11, 0x22 }), r23));
    EXPECT_EQ (std::make_tuple (r23[0], r23[1]), std::make_tuple (0x11, 0x22));
}

TEST (DeviceReplyCodec, PlainTableReplies)
{
    juce::uint8 b46[2] {};
    ASSERT_TRUE (parseFunction46Reply (frame (3, 0x46, { 0x0A, 0x0B }), b46));
    EXPECT_EQ (std::make_tuple (b46[0], b46[1]), std::make_tuple (0x0A, 0x0B));

    juce::uint32 v32[2] {};
    // The first value is one byte, the second two 7-bit bytes: 0x00 + (0x01 << 7) = 128.
    ASSERT_TRUE (parseFunction32Reply (frame (3, 0x32, { 0x04, 0x00, 0x01 }), v32));
    EXPECT_EQ (std::make_tuple (v32[0], v32[1]), std::make_tuple (4u, 128u));

    juce::uint32 v0D[3] {};
    // The third value lies past the end of this cut frame and reads 0.
    ASSERT_TRUE (parseFunction0DReply (messageOf ({ 0xF0, 0x00, 0x01, 0x74, 0x03, 0x0D, 1, 2 }), v0D));  // cut short
    EXPECT_EQ (std::make_tuple (v0D[0], v0D[1], v0D[2]), std::make_tuple (1u, 2u, 0u));

    juce::uint16 v14[2] { 7, 7 };
    // A 0x0D frame is refused by the 0x14 parser, and v14 keeps its 7s.
    EXPECT_FALSE (parseFunction14Reply (frame (3, 0x0D, { 1, 2 }), v14));
    EXPECT_EQ (v14[0], 7);
}
