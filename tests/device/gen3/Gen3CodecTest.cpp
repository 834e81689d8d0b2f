/*
 * Checks the gen3 request encoder and reply decoder. Requests built by a Gen3Codec are compared
 * byte by byte, or field by field through readSeptetField. The free functions encodeGen3Request
 * and decodeGen3Reply are checked for payload packing and for refusing bad frames. The codec's
 * typed decoders are checked for which outputs they write on good, error and refused replies. A
 * codec keeps its last request and last reply, so several tests rely on the order of calls made on
 * one codec.
 */
#include "device/gen3/Gen3Codec.h"
#include "tests/device/gen3/Gen3Replies.h"

#include <gtest/gtest.h>

using namespace kx;
using namespace kx::test;

// The expected frame is 23 bytes. Byte 4 is model 0x10 (16) and byte 5 is function 0x01. Bytes
// 6-11 hold command 27 (0x1B), block 62 (0x3E) and parameter 30 (0x1E) as two-septet fields, low
// septet first. A fresh codec leaves the five-septet value at bytes 12-16 and bytes 17-20 all
// zero.
TEST (Gen3Codec, ParamValueRequestOfAFreshCodecAndTheValueItKeeps)
{
    Gen3Codec codec;
    juce::MidiMessage m;
    ASSERT_TRUE (codec.buildParamValueRequest (m, 62, 30));
    EXPECT_EQ (bytesOf (m), (Bytes { 0xF0, 0x00, 0x01, 0x74, 0x10, 0x01, 0x1B, 0x00, 0x3E, 0x00, 0x1E, 0x00,
                                     0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2F, 0xF7 }));

    // Selecting preset 5 stores 5 as the request value. The next builder does not reset that
    // field, so the 0x05 appears at byte 12 of the parameter request.
    codec.buildSelectPresetRequest (m, 5);
    codec.buildParamValueRequest (m, 62, 30);
    EXPECT_EQ (bytesOf (m), frameOf (16, 0x01, { 0x1B, 0x00, 0x3E, 0x00, 0x1E, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00,
                                                 0x00, 0x00, 0x00, 0x00 }))
        << "a builder that does not set the value keeps the previous request's";
}

// Worked numbers: 0x12345 masked to 14 bits is 0x2345 = 9029, sent as 0x45 (9029 & 127) and 0x46
// (9029 >> 7). Parameter 200 becomes 0x48, 0x01. 0xFFFFFFFF fills four septets with 0x7F and
// leaves 0x0F for the fifth.
TEST (Gen3Codec, FieldsAreSeptetsAndWideValuesAreCut)
{
    Gen3Codec codec;
    juce::MidiMessage m;
    codec.buildGen3Request (m, 0x12345, 200, 9, 0xFFFFFFFF);
    const auto b = bytesOf (m);
    ASSERT_EQ (b.size(), 23u);
    EXPECT_EQ (Bytes (b.begin() + 6, b.begin() + 21),
               (Bytes { 0x09, 0x00, 0x45, 0x46, 0x48, 0x01, 0x7F, 0x7F, 0x7F, 0x7F, 0x0F, 0x00, 0x00, 0x00, 0x00 }))
        << "block 0x12345 keeps bits 0-13; the value's fifth septet carries bits 28-31";
}

// The block-value command is 132, 131 or 123 for models 16, 17 and 18. The parameter-value command
// is 27 for all three. Model 20 gets 0 for both. Byte 4 always carries the codec's model.
TEST (Gen3Codec, CommandNumbersFollowTheModel)
{
    struct Case { juce::uint8 model; int blockValue, paramValue; };
    for (const auto& c : { Case { 16, 132, 27 }, Case { 17, 131, 27 }, Case { 18, 123, 27 }, Case { 20, 0, 0 } })
    {
        Gen3Codec codec (c.model);
        juce::MidiMessage m;
        codec.buildBlockValueRequest (m, 62);
        EXPECT_EQ (readSeptetField (m, 6, 2), (juce::uint32) c.blockValue) << (int) c.model;
        EXPECT_EQ (readSeptetField (m, 8, 2), 62u);
        EXPECT_EQ (m.getRawData()[4], c.model);
        codec.buildParamValueRequest (m, 1, 2);
        EXPECT_EQ (readSeptetField (m, 6, 2), (juce::uint32) c.paramValue) << (int) c.model;
        codec.buildGen3Request (m, 1, 2, 9, 0);
        EXPECT_EQ (readSeptetField (m, 6, 2), 9u) << "the general builder sends the command as given";
    }
}

TEST (Gen3Codec, TypedRequestsCarryTheirFields)
{
    Gen3Codec codec;
    juce::MidiMessage m;
    struct Case { std::function<void()> build; int command, a, b; juce::uint32 value; };
    // All cases share one codec and run in array order. A builder that leaves the value alone
    // shows the previous case's value: list size keeps 3077 from the slot-name case, and preset
    // names keeps 7 from command 42.
    const Case cases[] = {
        { [&] { codec.buildSlotNameRequest (m, gen3::slotNumber (3, 5)); }, 75, 0, 0, 3077 },
        { [&] { codec.buildListSizeRequest (m, 2); }, 30, 62, 2, 3077 },
        { [&] { codec.buildListEntryNameRequest (m, 62, 1, 9); }, 31, 62, 1, 9 },
        { [&] { codec.buildSelectSceneRequest (m, 2); }, 36, 0, 1, 2 },
        { [&] { codec.buildSavePresetRequest (m, 300); }, 38, 0, 0, 300 },
        { [&] { codec.buildCommand42Request (m, 7); }, 42, 0, 0, 7 },
        { [&] { codec.buildPresetNamesRequest (m); }, 46, 0, 0, 7 },
        { [&] { codec.buildSetBypassRequest (m, 40, 1); }, 18, 40, 0, 1 },
        { [&] { codec.buildToggleBypassRequest (m, 41); }, 20, 41, 0, 1 },
        { [&] { codec.buildSetChannelRequest (m, 42, 3); }, 22, 42, 0, 3 },
        { [&] { codec.buildCommand34Request (m, 5, 6); }, 34, 5, 6, 0 },
        { [&] { codec.buildDataBlockRequest (m, 5, 6); }, 35, 5, 6, 0 },
        { [&] { codec.buildBlockStateRequest (m, 62); }, 1, 62, 0, 0 },
        { [&] { codec.buildParamLabelRequest (m, 62, 4); }, 26, 62, 4, 0 },
    };
    for (const auto& c : cases)
    {
        c.build();
        EXPECT_EQ (m.getRawDataSize(), 23) << c.command;
        EXPECT_EQ (readSeptetField (m, 6, 2), (juce::uint32) c.command);
        EXPECT_EQ (readSeptetField (m, 8, 2), (juce::uint32) c.a) << c.command;
        EXPECT_EQ (readSeptetField (m, 10, 2), (juce::uint32) c.b) << c.command;
        EXPECT_EQ (readSeptetField (m, 12, 5), c.value) << c.command;
    }
}

// The payload goes out as a big-endian bit stream cut into seven-bit groups. Bytes 1..7 form 56
// bits, split as 0000000 1000000 1000000 0110000 0100000 0010100 0001100 0000111. That gives the
// eight septets expected after byte 21.
TEST (Gen3Codec, PayloadsPackEightBitsToSevenAndComeBackWhole)
{
    Gen3Fields f;
    f.command = 9;
    f.payloadLength = 7;
    const Bytes seven { 1, 2, 3, 4, 5, 6, 7 };
    std::copy (seven.begin(), seven.end(), f.payload);
    juce::MidiMessage m;
    encodeGen3Request (m, f, 16);
    const auto b = bytesOf (m);
    ASSERT_EQ (b.size(), 23u + 8u);
    EXPECT_EQ (Bytes (b.begin() + 21, b.begin() + 29), (Bytes { 0x00, 0x40, 0x40, 0x30, 0x20, 0x14, 0x0C, 0x07 }));

    // Decoding restores the length of 7. The eighth byte is read only to show that nothing is
    // written past the payload.
    Gen3Fields back;
    ASSERT_TRUE (decodeGen3Reply (m, back));
    EXPECT_EQ (back.payloadLength, 7);
    EXPECT_EQ (Bytes (back.payload, back.payload + 8), (Bytes { 1, 2, 3, 4, 5, 6, 7, 0 }));

    Bytes all (1024);
    for (size_t i = 0; i < all.size(); ++i)
        all[i] = (juce::uint8) (i * 37 + 11);
    // 1024 bytes take (8*1024+6)/7 = 1171 septets, which is 8192 bits rounded up to whole septets.
    // They are added to the 23 bytes of the empty frame.
    const auto big = gen3Reply (16, 35, 0, 0, 0, 0, all);
    EXPECT_EQ (big.getRawDataSize(), 23 + (8 * 1024 + 6) / 7);
    ASSERT_TRUE (decodeGen3Reply (big, back));
    EXPECT_EQ (Bytes (back.payload, back.payload + 1024), all);
}

TEST (Gen3Codec, ReplyDecoderRefusesShortForeignAndOversizedFrames)
{
    Gen3Fields r;
    r.command = 99;
    const auto frame = bytesOf (gen3Reply (16, 27, 1, 2, 3, 0));
    // Cutting the frame to 21 bytes makes it too short to decode, while 22 bytes still decode. A
    // refused frame must leave the output record unchanged, which the command of 99 shows.
    EXPECT_FALSE (decodeGen3Reply (SysExFrameView (frame.data(), 21), r)) << "21 bytes";
    EXPECT_EQ (r.command, 99) << "a refused frame leaves the record alone";
    EXPECT_TRUE (decodeGen3Reply (SysExFrameView (frame.data(), 22), r)) << "22 bytes";
    EXPECT_EQ (r.command, 27);

    auto foreign = frame;
    // Byte 5 is the function byte. Changing it from 0x01 to 0x02 makes the frame one the decoder
    // does not take.
    foreign[5] = 0x02;
    EXPECT_FALSE (decodeGen3Reply (messageOf (foreign), r));

    // A payload length the record cannot hold, and one whose septets run past the frame.
    struct Case { int length; int septetsPresent; };
    // 1025 and 16383 are more than the record's 1024 bytes, even though 1200 septets would cover
    // 1025 bytes. A length of 10 needs ceil(80/7) = 12 septets, but only 11 are present.
    for (const auto& c : { Case { 1025, 1200 }, Case { 16383, 40 }, Case { 10, 11 } })
    {
        Bytes payload { 27, 0, 1, 0, 2, 0, 3, 0, 0, 0, 0, 0, 0 };
        payload.push_back ((juce::uint8) (c.length & 0x7F));
        payload.push_back ((juce::uint8) (c.length >> 7));
        payload.insert (payload.end(), (size_t) c.septetsPresent, 0x41);
        r.command = 99;
        EXPECT_FALSE (decodeGen3Reply (messageOf (frameOf (16, 0x01, payload)), r)) << c.length;
        EXPECT_EQ (r.command, 99);
    }
}

// The reply to command 27 declares a payload length of 0. The codec then sets payloadLength to 0
// but leaves the payload buffer as the earlier "abc" reply filled it.
TEST (Gen3Codec, AReplyWithoutPayloadKeepsThePreviousPayload)
{
    Gen3Codec codec;
    juce::MemoryBlock block;
    codec.decodePayloadBlock (gen3Reply (16, 35, 0, 0, 0, 0, textBytes ("abc")), block);
    juce::uint32 value = 0;
    codec.decodeReplyValue (gen3Reply (16, 27, 0, 0, 5, 0), value);
    EXPECT_EQ (value, 5u);
    EXPECT_EQ (codec.getReply().payloadLength, 0);
    EXPECT_EQ (codec.getReply().payload[0], 'a');
}

TEST (Gen3Codec, StringDecodersBoundAndCleanTheirTexts)
{
    Gen3Codec codec;
    juce::String name = "old";
    juce::uint32 value = 77;

    // A good reply returns 0, sets the name and copies the reply value (2) into the value output.
    EXPECT_EQ (codec.decodeGen3String (gen3Reply (16, 75, 0, 0, 2, 0, textBytes ("Cab 1")), name, value), 0);
    EXPECT_EQ (name, "Cab 1");
    EXPECT_EQ (value, 2u);

    // A first payload byte of 0x80 empties the name and leaves the value output unchanged.
    EXPECT_EQ (codec.decodeGen3String (gen3Reply (16, 75, 0, 0, 9, 0, { 0x80, 'x' }), name, value), 0);
    EXPECT_TRUE (name.isEmpty());
    EXPECT_EQ (value, 2u) << "a name marked absent leaves the value output alone";

    // A non-ASCII byte such as 0xE9 becomes a space.
    codec.decodeGen3String (gen3Reply (16, 75, 0, 0, 0, 0, { 'a', 0xE9, 'b' }), name, value);
    EXPECT_EQ (name, "a b");

    const auto thirtyOne = std::string (31, 'n');
    codec.decodeGen3String (gen3Reply (16, 75, 0, 0, 0, 0, textBytes (thirtyOne.c_str())), name, value);
    EXPECT_EQ (name, juce::String (thirtyOne)) << "31 characters stay whole";
    codec.decodeGen3String (gen3Reply (16, 75, 0, 0, 0, 0, textBytes (std::string (40, 'n').c_str())), name, value);
    EXPECT_EQ (name, juce::String (thirtyOne)) << "a longer name is cut to 31";

    int a = 0, b = 0;
    // List entry names have a higher limit than slot names: 32 characters are kept and 33 give an
    // empty name.
    codec.decodeListEntryName (gen3Reply (16, 31, 62, 1, 0, 0, textBytes (std::string (32, 'L').c_str())), a, b, name);
    EXPECT_EQ (name.length(), 32);
    EXPECT_EQ (b, 1);
    codec.decodeListEntryName (gen3Reply (16, 31, 62, 1, 0, 0, textBytes (std::string (33, 'L').c_str())), a, b, name);
    EXPECT_TRUE (name.isEmpty()) << "33 bytes";

    // The 32-byte buffer is filled with 'z' so that a missing terminator would show. The
    // 40-character text must come back as 31 characters plus a terminator.
    char text[32];
    std::memset (text, 'z', sizeof (text));
    juce::uint32 v = 0;
    codec.decodeParamTextRecord (gen3Reply (16, 9, 3, 4, 0x3F800000, 0, textBytes (std::string (40, 'T').c_str())), a, b, v, text);
    EXPECT_EQ (std::strlen (text), 31u);
    EXPECT_EQ (v, 0x3F800000u);
}

TEST (Gen3Codec, ErrorAndRefusedRepliesProduceNoOutputs)
{
    Gen3Codec codec;
    juce::uint32 value = 1;
    // A non-zero result (3) is returned as is, and the value output stays at 1.
    EXPECT_EQ (codec.decodeReplyValue (gen3Reply (16, 27, 0, 0, 5, 3), value), 3);
    EXPECT_EQ (value, 1u);

    codec.decodeReplyValue (gen3Reply (16, 27, 0, 0, 5, 0), value);
    // This frame is too short to decode, so the result is gen3::refused. Value 5 from the previous
    // good reply must not be returned again as if this frame had sent it.
    const auto shortFrame = messageOf (frameOf (16, 0x01, { 27, 0, 0, 0 }));
    EXPECT_EQ (codec.decodeReplyValue (shortFrame, value), gen3::refused)
        << "a refused frame does not pass the previous reply off as its own";

    juce::uint8 buffer[8] {};
    int a = 0, b = 0;
    Bytes many (600, 0x55);
    // The last argument, 4, limits the copy: only 4 of the 600 bytes land in the buffer, and bytes
    // 4-7 stay zero.
    EXPECT_EQ (codec.decodeBlockPayloadInto (gen3Reply (16, 35, 1, 2, 0, 0, many), a, b, buffer, 4), 0);
    EXPECT_EQ (Bytes (buffer, buffer + 8), (Bytes { 0x55, 0x55, 0x55, 0x55, 0, 0, 0, 0 }))
        << "at most the buffer's size is copied";
}

// The reply carries the value 99, but the index output takes 12, the value of the command-42
// request built just before. The decode therefore depends on the codec's last request.
TEST (Gen3Codec, PresetNameReplyGivesTheIndexThatWasSent)
{
    Gen3Codec codec;
    juce::MidiMessage m;
    codec.buildCommand42Request (m, 12);
    juce::uint32 index = 0;
    juce::String text;
    EXPECT_EQ (codec.decodeValueAndText (gen3Reply (16, 42, 0, 0, 99, 0, textBytes ("Lead")), index, text), 0);
    EXPECT_EQ (index, 12u);
    EXPECT_EQ (text, "Lead");
}
