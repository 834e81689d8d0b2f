/*
 * Checks the block-protocol codec from both ends. Request builders are compared byte for byte, or
 * by the ids the reply decoder reads back from them. The reply, name and value decoders are fed
 * frames from blockFrame, which encodes through the codec itself, so most cases are round trips
 * through one layout. A BlockMessageCodec takes a default model from the family it is built with,
 * and several tests overwrite that model to steer the builders. A frame the decoder refuses leaves
 * the previous reply as it was; the typed decoders return the reply's status, or
 * blockReplyRejected when the frame itself is refused.
 */
#include "device/sysex/BlockMessageCodec.h"
#include "tests/device/BlockMessageTestFrames.h"

#include <gtest/gtest.h>

#include <functional>

using namespace kx;
using namespace kx::test;

TEST (BlockMessageCodec, RequestsMatchTheDevicesBytes)
{
    // Each family sets its own default model, 20 for pell4 and 21 for ostra4; later tests assign
    // codec.model after construction to try other pairings.
    BlockMessageCodec pell4 (BlockCodecFamily::pell4), ostra4 (BlockCodecFamily::ostra4);
    EXPECT_EQ (pell4.model, 20);
    EXPECT_EQ (ostra4.model, 21);
    juce::MidiMessage m;

    // The expected arrays are whole frames from start byte to end byte, so any change in how a
    // builder lays out or packs its fields shows up as a byte mismatch here.
    ASSERT_TRUE (buildBlockValueRequest (pell4, m, 195));
    EXPECT_EQ (bytesOf (m), (Bytes { 0xF0, 0x00, 0x01, 0x74, 0x14, 0x01, 0x43, 0x01, 0x66, 0x0F, 0x0D, 0x00,
                                     0x00, 0x00, 0x00, 0x00, 0x36, 0xF7 }));

    ASSERT_TRUE (buildCommand39Request (pell4, m, 1));
    EXPECT_EQ (bytesOf (m), (Bytes { 0xF0, 0x00, 0x01, 0x74, 0x14, 0x01, 0x4E, 0x01, 0x0A, 0x00, 0x01, 0x00,
                                     0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x10, 0x03, 0x78, 0x3B, 0xF7 }));

    ASSERT_TRUE (buildCabinetNameRequest (ostra4, m, 5));
    EXPECT_EQ (bytesOf (m), (Bytes { 0xF0, 0x00, 0x01, 0x74, 0x15, 0x01, 0x3E, 0x00, 0x0C, 0x00, 0x12, 0x00,
                                     0x00, 0x00, 0x04, 0x00, 0x02, 0x40, 0x00, 0x00, 0x00, 0x77, 0xF7 }));

    // Frame length: (8n + 6) / 7 + 18, the 8-byte bank-entry request included.
    ASSERT_TRUE (buildBankEntryRequest (pell4, m, 10, 3));
    // With n = 8 payload bytes, (8 × 8 + 6) / 7 = 10 bytes of packed data, plus the 18 fixed
    // bytes, gives the 28 checked here.
    EXPECT_EQ (m.getRawDataSize(), 10 + 18);
    BlockMessage decoded;
    // The request is read back through the reply decoder, which works because requests and replies
    // share one layout; the payload then holds the first argument 10 at offset 0 and the 3 at
    // offset 4 as 32-bit words.
    ASSERT_TRUE (decodeBlockReply (m, decoded));
    EXPECT_EQ (decoded.length, 8u);
    EXPECT_EQ (readPayloadWord (decoded, 0), 10u);
    EXPECT_EQ (readPayloadWord (decoded, 4), 3u);
}

// Runs every builder against five codec setups and checks which ids it writes. When the codec's
// model passes the test for its family, the builder fills block, parameter and command as in
// matching; otherwise it writes only what other lists, mostly leaving parameter and command zero.
// Only buildParamRequest writes the same ids either way.
TEST (BlockMessageCodec, ModelTestDecidesWhichFieldsTheBuildersFill)
{
    using Build = std::function<bool (BlockMessageCodec&, juce::MidiMessage&)>;
    struct Case
    {
        const char* name;
        Build build;
        BlockIds matching, other;  // fields on a model that passes the codec's test, and on one that fails it
    };
    const Case cases[] = {
        { "param value", [] (auto& c, auto& m) { return buildParamValueRequest (c, m, 9, 44); }, { 9, 44, 14 }, { 9, 44, 0 } },
        { "param label", [] (auto& c, auto& m) { return buildParamLabelRequest (c, m, 9, 44); }, { 9, 44, 13 }, { 9, 44, 0 } },
        { "block state", [] (auto& c, auto& m) { return buildBlockStateRequest (c, m, 5); }, { 5, 2013, 13 }, { 5, 0, 0 } },
        { "data block 2", [] (auto& c, auto& m) { return buildDataBlockRequest (c, m, 5, 2); }, { 5, 2016, 13 }, { 5, 0, 0 } },
        { "data block 4", [] (auto& c, auto& m) { return buildDataBlockRequest (c, m, 5, 4); }, { 5, 0, 13 }, { 5, 0, 0 } },
        { "command 34 type 3", [] (auto& c, auto& m) { return buildCommand34Request (c, m, 5, 3); }, { 5, 2021, 13 }, { 5, 0, 0 } },
        { "command 34 type -1", [] (auto& c, auto& m) { return buildCommand34Request (c, m, 5, -1); }, { 5, 0, 13 }, { 5, 0, 0 } },
        { "block value", [] (auto& c, auto& m) { return buildBlockValueRequest (c, m, 7); }, { 7, 2022, 13 }, { 7, 0, 0 } },
        { "preset names", [] (auto& c, auto& m) { return buildPresetNamesRequest (c, m); }, { 206, 0, 31 }, { 0, 0, 0 } },
        { "select preset", [] (auto& c, auto& m) { return buildCommand39Request (c, m, 3); }, { 206, 10, 1 }, { 0, 0, 0 } },
        { "save preset", [] (auto& c, auto& m) { return buildCommand38Request (c, m, 3); }, { 0, 0, 27 }, { 0, 0, 0 } },
        { "select scene", [] (auto& c, auto& m) { return buildCommand36Request (c, m, 3); }, { 206, 13, 1 }, { 0, 0, 0 } },
        { "bypass", [] (auto& c, auto& m) { return buildCommand18Request (c, m, 8, 1); }, { 8, 3, 1 }, { 8, 0, 0 } },
        { "channel", [] (auto& c, auto& m) { return buildCommand22Request (c, m, 8, 2); }, { 8, 2002, 1 }, { 8, 0, 0 } },
        { "any request", [] (auto& c, auto& m) { return buildParamRequest (c, m, 8, 9, 10, 0.5f); }, { 8, 9, 10 }, { 8, 9, 10 } },
        { "preset name", [] (auto& c, auto& m) { return buildPresetNameRequest (c, m, 4); }, { 206, 11, 18 }, { 0, 0, 0 } },
        { "bank info", [] (auto& c, auto& m) { return buildBankInfoRequest (c, m, 10); }, { 195, 2012, 13 }, { 195, 0, 0 } },
        { "bank entry", [] (auto& c, auto& m) { return buildBankEntryRequest (c, m, 10, 2); }, { 195, 2027, 13 }, { 195, 0, 0 } },
    };

    struct Codec
    {
        BlockCodecFamily family;
        juce::uint8 model;
        bool passes;
    };
    // pell4 passes only with model 20, while ostra4 passes with 20 and 21 but not with 16, so each
    // family has its own rule rather than a match with its default model.
    const Codec codecs[] = {
        { BlockCodecFamily::pell4, 20, true },
        { BlockCodecFamily::pell4, 21, false },
        { BlockCodecFamily::ostra4, 21, true },
        { BlockCodecFamily::ostra4, 20, true },
        { BlockCodecFamily::ostra4, 16, false },
    };

    for (const auto& codecCase : codecs)
        for (const auto& c : cases)
        {
            // A fresh codec per case keeps request fields written by the previous builder from
            // leaking into the next frame.
            BlockMessageCodec codec (codecCase.family);
            codec.model = codecCase.model;
            juce::MidiMessage m;
            ASSERT_TRUE (c.build (codec, m));
            // Byte 4 carries codec.model whether or not the model test passes, so the test only
            // gates the id fields.
            EXPECT_EQ (m.getRawData()[4], codecCase.model) << c.name;
            // idsOf also expects the decoder to accept the frame, so a builder that produced a
            // malformed frame fails here too.
            EXPECT_EQ (idsOf (m), codecCase.passes ? c.matching : c.other)
                << c.name << " on model " << (int) codecCase.model;
        }
}

// Cabinet name ids come from the family alone: pell4 with model 16, which fails pell4's model test
// above, still gets them. The index is clamped to 0..255, so -3 is sent as 0 and 300 as 255.
TEST (BlockMessageCodec, CabinetNameRequestsUseTheFamilysIdsAndClampTheIndex)
{
    struct Case
    {
        BlockCodecFamily family;
        juce::uint8 model;
        int index;
        BlockIds fields;
        juce::uint32 sent;
    };
    const Case cases[] = {
        { BlockCodecFamily::pell4, 20, 7, { 195, 11, 18 }, 7 },
        { BlockCodecFamily::pell4, 16, 7, { 195, 11, 18 }, 7 },  // no model test
        { BlockCodecFamily::ostra4, 21, 7, { 62, 12, 18 }, 7 },
        { BlockCodecFamily::pell4, 20, -3, { 195, 11, 18 }, 0 },
        { BlockCodecFamily::ostra4, 21, 300, { 62, 12, 18 }, 255 },
    };
    for (const auto& c : cases)
    {
        BlockMessageCodec codec (c.family);
        codec.model = c.model;
        juce::MidiMessage m;
        ASSERT_TRUE (buildCabinetNameRequest (codec, m, c.index));
        EXPECT_EQ (idsOf (m), c.fields);
        BlockMessage decoded;
        ASSERT_TRUE (decodeBlockReply (m, decoded));
        // The first payload word is the index after clamping, read back through the decoder.
        EXPECT_EQ (getIntPayload (decoded), c.sent) << c.index;
    }
}

TEST (BlockMessageCodec, DecoderRefusesWhatIsNotABlockReplyAndLeavesTheReplyAlone)
{
    BlockMessage reply;
    // Primes reply with known values (block 1, length 2, second byte 0xBB) so the loop below can
    // show that each refused frame leaves them unchanged.
    ASSERT_TRUE (decodeBlockReply (messageOf (blockFrame (20, 1, 2, 13, 0, { 0xAA, 0xBB })), reply));

    auto shortFrame = blockFrame (20, 5, 6, 14, 0);
    // Without a payload blockFrame gives 18 bytes; dropping one leaves 17, below what the decoder
    // accepts.
    shortFrame.erase (shortFrame.begin() + 10);
    auto otherFunction = blockFrame (20, 5, 6, 14, 0);
    // Byte 5 holds the function; replacing it makes the frame one of another function, which the
    // block decoder refuses.
    otherFunction[5] = 0x08;
    auto noStart = blockFrame (20, 5, 6, 14, 0);
    noStart[0] = 0x00;
    // Length fields the frame cannot hold: over 1024, and 3 bytes announced but only 2 septets sent.
    auto tooLong = blockFrame (20, 5, 6, 14, 0, Bytes (8, 1));
    // The length is sent as two 7-bit bytes, low first: 0x01 + (0x08 << 7) = 1025, one more than
    // the payload can hold.
    tooLong[14] = 0x01;
    tooLong[15] = 0x08;  // 1025
    auto pastTheFrame = blockFrame (20, 5, 6, 14, 0, { 1, 2 });
    pastTheFrame[14] = 3;
    auto maxLength = blockFrame (20, 5, 6, 14, 0, Bytes (1024, 0x5A));
    // The 1024 bytes actually sent fit the payload, so this frame is refused for the announced
    // length alone.
    maxLength[14] = 0x7F;
    maxLength[15] = 0x7F;  // 16383 announced

    // Each refused frame must leave blockId, length and the payload from the first decode
    // untouched.
    for (const auto* frame : { &shortFrame, &otherFunction, &noStart, &tooLong, &pastTheFrame, &maxLength })
    {
        EXPECT_FALSE (decodeBlockReply (messageOf (*frame), reply)) << frame->size();
        EXPECT_EQ (reply.blockId, 1u);
        EXPECT_EQ (reply.length, 2u);
        EXPECT_EQ (reply.payload[1], 0xBB);
    }

    // 18 bytes is enough; a frame of 1024 payload bytes decodes whole.
    EXPECT_TRUE (decodeBlockReply (messageOf (blockFrame (20, 5, 6, 14, 0)), reply));
    EXPECT_EQ (reply.payload[1], 0xBB) << "a reply without payload keeps the previous bytes";
    EXPECT_EQ (reply.length, 0u);
    Bytes full (1024);
    for (size_t i = 0; i < full.size(); ++i)
        full[i] = (juce::uint8) (i * 7);
    // i * 7 wraps modulo 256 and, since 7 is odd, the first 256 bytes take every byte value, high
    // bit set or not, so the 7-bit packing is exercised for all of them; status 3 must come back
    // as well.
    ASSERT_TRUE (decodeBlockReply (messageOf (blockFrame (21, 5, 6, 14, 3, full)), reply));
    EXPECT_EQ (reply.status, 3u);
    // Comparing begin() to end() pins the payload buffer at exactly 1024 bytes.
    EXPECT_EQ (Bytes (reply.payload.begin(), reply.payload.end()), full);

    juce::uint32 command = 0, block = 0, param = 0;
    // decodeReplyHeader reads only the ids; block 300 and parameter 2013 both need more than seven
    // bits, so multi-byte ids are covered.
    EXPECT_TRUE (decodeReplyHeader (messageOf (blockFrame (20, 300, 2013, 13, 0)), command, block, param));
    EXPECT_EQ (BlockIds ({ block, param, command }), (BlockIds { 300, 2013, 13 }));
    EXPECT_FALSE (decodeReplyHeader (messageOf (otherFunction), command, block, param));
}

// Name decoders turn high bytes inside the text into spaces, stop at their field's length, and on
// an unusable payload clear the name and number.
TEST (BlockMessageCodec, NameDecodersCleanAndCutTheText)
{
    BlockMessageCodec codec (BlockCodecFamily::ostra4);
    juce::String name = "old";
    int number = 9;

    Bytes payload (40, 0);
    // 0x81 in mid-text reads as a space, giving Cab One; byte 32, right after the 32-byte text
    // field, is the number.
    putText (payload, 0, "Cab\x81One");
    payload[32] = 2;
    EXPECT_EQ (decodeCabinetName (codec, messageOf (blockFrame (21, 62, 12, 18, 0, payload)), name, number), 0);
    EXPECT_EQ (name, "Cab One");
    EXPECT_EQ (number, 2);

    Bytes full (33, 'x');
    full[32] = 1;
    // With no zero byte the cabinet name stops at 31 characters, although 32 bytes precede the
    // number.
    decodeCabinetName (codec, messageOf (blockFrame (21, 62, 12, 18, 0, full)), name, number);
    EXPECT_EQ (name, juce::String::repeatedString ("x", 31));

    // A name that starts with a high byte, or a payload shorter than 32 bytes: empty name, number 0.
    payload[0] = 0x80;
    decodeCabinetName (codec, messageOf (blockFrame (21, 62, 12, 18, 0, payload)), name, number);
    EXPECT_EQ (name, "");
    EXPECT_EQ (number, 0);
    // number is set to 5 so that clearing it to 0 on a payload of only 31 bytes is visible.
    number = 5;
    decodeCabinetName (codec, messageOf (blockFrame (21, 62, 12, 18, 0, Bytes (31, 'y'))), name, number);
    EXPECT_EQ (name, "");
    EXPECT_EQ (number, 0);

    // A refused reply leaves the outputs alone and hands the status back.
    name = "kept";
    EXPECT_EQ (decodeCabinetName (codec, messageOf (blockFrame (21, 62, 12, 18, 4, full)), name, number), 4);
    EXPECT_EQ (name, "kept");

    // decodeNameText, unlike decodeCabinetName, keeps all 32 characters of a 40-byte payload with
    // no zero byte.
    EXPECT_EQ (decodeNameText (codec, messageOf (blockFrame (21, 206, 11, 18, 0, Bytes (40, 'p'))), name), 0);
    EXPECT_EQ (name, juce::String::repeatedString ("p", 32));
    // A first byte of 0xC0 empties the name, as 0x80 did for the cabinet name.
    EXPECT_EQ (decodeNameText (codec, messageOf (blockFrame (21, 206, 11, 18, 0, { 0xC0, 'a' })), name), 0);
    EXPECT_EQ (name, "");
}

TEST (BlockMessageCodec, ValueDecodersReadTheRecordOnlyWhenItIsWhole)
{
    BlockMessageCodec codec (BlockCodecFamily::pell4);
    // The 40-byte record holds a first word, the value word at offset 4 and text from offset 8;
    // 0xA0 in the text becomes a space.
    const auto record = valueTextRecord (0x12345, 0x3F800000, "Gain\xA0" "dB");

    BlockValueText text;
    EXPECT_EQ (decodeValueTextRecord (codec, messageOf (blockFrame (20, 4, 5, 1, 0, record)), text), 0);
    EXPECT_EQ (text.value, 0x3F800000u);
    EXPECT_EQ (text.getText(), "Gain dB");

    juce::uint32 block = 0, param = 0, value = 0;
    int type = 0;
    // decodeCommand34 takes the type from the frame, here parameter 2020 giving 2, and the value
    // word 0x3F800000, checked in decimal.
    EXPECT_EQ (decodeCommand34 (codec, messageOf (blockFrame (20, 4, 2020, 13, 0, record)), block, type, value), 0);
    EXPECT_EQ (block, 4u);
    EXPECT_EQ (type, 2);
    EXPECT_EQ (value, 1065353216u);

    juce::uint16 first = 0;
    juce::String label;
    EXPECT_EQ (decodeParamText (codec, messageOf (blockFrame (20, 4, 5, 1, 0, record)), block, first, label), 0);
    // The first word 0x12345 is cut to its low 16 bits, 0x2345.
    EXPECT_EQ (first, 0x2345);
    EXPECT_EQ (label, "Gain dB");
    // A nonzero status is returned as is, and the label is cleared rather than left at the
    // previous text.
    EXPECT_EQ (decodeParamText (codec, messageOf (blockFrame (20, 4, 5, 1, 7, record)), block, first, label), 7);
    EXPECT_EQ (label, "");

    // A record of another length is all zero.
    EXPECT_EQ (decodeBlockValue (codec, messageOf (blockFrame (20, 4, 2022, 13, 0, Bytes (41, 1))), block, value), 0);
    EXPECT_EQ (value, 0u);

    // Bytes 1, 2, 3, 4 read little-endian give 0x04030201.
    EXPECT_EQ (decodeParamValue (codec, messageOf (blockFrame (20, 4, 5, 14, 0, { 1, 2, 3, 4 })), block, param, value), 0);
    EXPECT_EQ (value, 0x04030201u);

    // bytes starts as stale so the check shows it is replaced by the payload, not appended to.
    juce::MemoryBlock bytes ("stale", 5);
    juce::uint32 word = 0;
    // word is the first four payload bytes read little-endian, 9.
    EXPECT_EQ (decodeIdAndPayload (codec, messageOf (blockFrame (20, 6, 2015, 13, 0, { 9, 0, 0, 0, 7 })), block, word, bytes), 0);
    EXPECT_EQ (bytesOf (bytes), (Bytes { 9, 0, 0, 0, 7 }));
    EXPECT_EQ (word, 9u);
    // A 600-byte payload comes back whole; parameter 2015 gives type 1.
    EXPECT_EQ (decodeDataBlock (codec, messageOf (blockFrame (20, 6, 2015, 13, 0, Bytes (600, 3))), block, type, bytes), 0);
    EXPECT_EQ (type, 1);
    EXPECT_EQ (bytes.getSize(), 600u);

    // A frame the decoder refuses reports that, whatever the previous reply's status was.
    EXPECT_EQ (decodeRawPayload (codec, messageOf ({ 0xF0, 0x00, 0x01, 0x74, 0x14, 0x01, 0xF7 }), bytes), blockReplyRejected);
}

TEST (BlockMessageCodec, PayloadWordsAreLittleEndian)
{
    BlockMessage message;
    // 1.0f is stored as its IEEE-754 bit pattern 0x3F800000, least significant byte first, and
    // length becomes 4.
    setFloatPayload (message, 1.0f);
    EXPECT_EQ (message.length, 4u);
    EXPECT_EQ (Bytes (message.payload.begin(), message.payload.begin() + 4), (Bytes { 0x00, 0x00, 0x80, 0x3F }));
    setIntPayload (message, 0xFFFFFFFE);
    EXPECT_EQ (getIntPayload (message), 0xFFFFFFFEu);
    // Offset 1021 plus four bytes would end at 1025, past the 1024-byte payload, so the read gives
    // 0.
    EXPECT_EQ (readPayloadWord (message, 1021), 0u);  // does not fit
}
