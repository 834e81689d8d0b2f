/*
 * Builds and parses the function-0x01 block-protocol frames of the two processor families. Each
 * builder fills the codec's request through setRequest, which zeroes the fields named by its
 * tested mask when the codec's model fails modelPassesTest, puts an optional four- or eight-byte
 * payload in place and encodes the request with encodeBlockRequest. Each typed decoder goes
 * through decodeAndFill: decodeBlockReply checks and unpacks the frame into the codec's reply, and
 * only a status of 0 lets the decoder's lambda copy fields out. The codec's request and reply are
 * overwritten by every call, so one codec must not serve two threads.
 */
#include "device/sysex/BlockMessageCodec.h"

#include "device/sysex/DeviceText.h"
#include "device/sysex/SeptetPacking.h"
#include "engine/irformats/LittleEndian.h"

#include <bit>
#include <cstring>

namespace kx
{
namespace
{
    // blockId, paramId, command, status and length, two septets each.
    constexpr int fieldBytes = 10;          // five 14-bit fields
    // 16 header bytes up to the payload plus the checksum and the F7, for a reply with no payload.
    constexpr int minimumReplySize = 18;    // header, fields, checksum, F7
    constexpr int payloadStart = 16;        // frame byte of the first packed septet

    // Which request fields the model test governs; a field whose test fails is sent as 0.
    enum TestedField
    {
        testsNone = 0,
        testsBlock = 1,
        testsParam = 2,
        testsCommand = 4,
        testsAll = testsBlock | testsParam | testsCommand
    };

    // tested selects which of the three ids are zeroed when the model fails; with testsNone the
    // ids are always sent as given. length is reset to 0 so that a bare request carries no payload
    // left from an earlier build.
    void setRequest (BlockMessageCodec& codec, juce::uint32 block, juce::uint32 param, juce::uint32 command, int tested)
    {
        const bool pass = codec.modelPassesTest();
        auto& r = codec.request;
        r.blockId = (tested & testsBlock) != 0 && ! pass ? 0 : block;
        r.paramId = (tested & testsParam) != 0 && ! pass ? 0 : param;
        r.command = (tested & testsCommand) != 0 && ! pass ? 0 : command;
        r.length = 0;
    }

    void writePayloadWord (BlockMessage& message, int offset, juce::uint32 value) noexcept
    {
        writeLittleEndian32 (value, message.payload.data() + offset);
    }

    /** Parameter id base + type for the types 0-3, else 0. */
    juce::uint32 typedParam (juce::uint32 base, int type) noexcept
    {
        // Example: base 2014 with type 2 gives 2016; type 4 or -1 gives 0.
        return type >= 0 && type <= 3 ? base + (juce::uint32) type : 0;
    }

    bool encodeBare (BlockMessageCodec& codec, juce::MidiMessage& message, juce::uint32 block, juce::uint32 param,
                 juce::uint32 command, int tested)
    {
        setRequest (codec, block, param, command, tested);
        return encodeBlockRequest (codec, message);
    }

    bool encodeWithFloat (BlockMessageCodec& codec, juce::MidiMessage& message, juce::uint32 block, juce::uint32 param,
                      juce::uint32 command, int tested, float value)
    {
        setRequest (codec, block, param, command, tested);
        setFloatPayload (codec.request, value);
        return encodeBlockRequest (codec, message);
    }

    bool encodeWithInt (BlockMessageCodec& codec, juce::MidiMessage& message, juce::uint32 block, juce::uint32 param,
                    juce::uint32 command, int tested, int value)
    {
        setRequest (codec, block, param, command, tested);
        setIntPayload (codec.request, (juce::uint32) value);
        return encodeBlockRequest (codec, message);
    }

    /** Runs decodeBlockReply into the codec's reply; the status, or blockReplyRejected. */
    int decodeStatus (BlockMessageCodec& codec, SysExFrameView frame)
    {
        // status is a 14-bit field, 0 to 16383, so it never collides with the rejection value -1.
        return decodeBlockReply (frame, codec.reply) ? (int) codec.reply.status : blockReplyRejected;
    }

    /** Decodes into the codec's reply and, for status 0, hands the reply to fill. */
    template <typename Fill>
    int decodeAndFill (BlockMessageCodec& codec, SysExFrameView frame, Fill&& fill)
    {
        // On a non-zero status or a rejection, fill is not called and the caller's outputs keep
        // their previous values.
        const int status = decodeStatus (codec, frame);
        if (status == 0)
        fill (codec.reply);
        return status;
    }

    void copyPayload (const BlockMessage& message, juce::MemoryBlock& bytes)
    {
        // Copies message.length bytes, never more than the payload array holds; a length of 0
        // leaves the block empty.
        bytes.replaceAll (message.payload.data(), juce::jmin ((size_t) message.length, message.payload.size()));
    }
} // namespace

BlockMessageCodec::BlockMessageCodec (BlockCodecFamily familyToUse) noexcept
    : family (familyToUse), model (familyModel (familyToUse))
{
}

bool BlockMessageCodec::modelPassesTest() const noexcept
{
    // The Pell4 codec accepts only its own model byte; the Ostra4 codec accepts either family's.
    if (family == BlockCodecFamily::pell4)
        return model == sysex::modelPell4;
    return model == sysex::modelPell4 || model == sysex::modelOstra4;
}

BlockValueText BlockValueText::fromPayload (const BlockMessage& message)
{
    BlockValueText record;
    // Any length other than 40 returns the all-zero record.
    if (message.length != (juce::uint32) size)
        return record;
    record.firstWord = readPayloadWord (message, 0);
    record.value = readPayloadWord (message, 4);
    std::memcpy (record.text.data(), message.payload.data() + 8, record.text.size());
    // Bytes of 0x80 or above in the text become spaces before the text is stored.
    blankHighTextBytes (record.text.data(), (int) record.text.size());
    return record;
}

juce::String BlockValueText::getText() const
{
    return readDeviceText (text.data(), (int) text.size());
}

// Core --------------------------------------------------------------------------------------

bool encodeBlockRequest (const BlockMessageCodec& codec, juce::MidiMessage& message)
{
    const auto& r = codec.request;
    // Septet count example: a length of 4 gives (8 * 4 + 6) / 7 = 5 septets, 40 gives 46.
    const int length = (int) juce::jmin (r.length, (juce::uint32) BlockMessage::maxPayload);
    const int septets = packedSeptetCount (length);
    // Sized with room for at least one septet so that the pointer past the fields is valid even
    // for an empty payload; only fieldBytes + septets bytes are framed.
    std::vector<juce::uint8> buffer ((size_t) (fieldBytes + juce::jmax (1, septets)), 0);

    // Each field is written as two septets, keeping only its low 14 bits.
    writeSeptets (buffer.data(), r.blockId, 2);
    writeSeptets (buffer.data() + 2, r.paramId, 2);
    writeSeptets (buffer.data() + 4, r.command, 2);
    writeSeptets (buffer.data() + 6, r.status, 2);
    writeSeptets (buffer.data() + 8, (juce::uint32) length, 2);
    if (length > 0)
        packSeptets (r.payload.data(), length, buffer.data() + fieldBytes);

    buildSysExFrame (message, 0x01, buffer.data(), fieldBytes + septets, codec.model);
    return true;
}

bool decodeBlockReply (SysExFrameView frame, BlockMessage& reply)
{
    // Byte 5 is the function byte; a too-short frame is turned away before any byte past the end
    // is read.
    if (frame.size < minimumReplySize || frame.at (0) != sysex::start || frame.at (5) != 0x01)
        return false;

    const auto length = readSeptetField (frame, 14, 2);
    const int septets = packedSeptetCount ((int) length);
    // The packed payload must end before the checksum and F7: a length of 4 needs 16 + 5 + 2 = 23
    // frame bytes or more.
    if (length > (juce::uint32) BlockMessage::maxPayload || payloadStart + septets > frame.size - 2)
        return false;

    reply.blockId = readSeptetField (frame, 6, 2);
    reply.paramId = readSeptetField (frame, 8, 2);
    reply.command = readSeptetField (frame, 10, 2);
    reply.status = readSeptetField (frame, 12, 2);
    reply.length = length;
    if (length != 0)
    {
        // Zeroed first so that bytes past length read as 0 in later word reads.
        reply.payload.fill (0);
        unpackSeptets (frame.data + payloadStart, septets, reply.payload.data(), (int) length);
    }
    return true;
}

bool decodeReplyHeader (SysExFrameView frame, juce::uint32& command, juce::uint32& blockId, juce::uint32& paramId)
{
    // A local scratch message, so the codec's reply is left as it was.
    BlockMessage scratch;
    if (! decodeBlockReply (frame, scratch))
        return false;
    command = scratch.command;
    blockId = scratch.blockId;
    paramId = scratch.paramId;
    return true;
}

void readCabinetName (const BlockMessage& reply, juce::String& name, int& number)
{
    name = {};
    number = 0;
    // The name takes payload bytes 0-30; byte 32 is read as the number.
    if (reply.payload[0] < 0x80 && reply.length >= 32)
    {
        name = readDeviceText (reply.payload.data(), 31); // byte 31 always ends the text
        number = reply.payload[32];
    }
}

juce::String readNameText (const BlockMessage& reply)
{
    if (reply.payload[0] >= 0x80)
        return {};
    // Reads at most 32 bytes, fewer when the reply's length is shorter.
    return readDeviceText (reply.payload.data(), (int) juce::jmin (reply.length, 32u));
}

void setFloatPayload (BlockMessage& message, float value) noexcept
{
    // The float's IEEE bits go out as a little-endian word: 1.0f becomes 0x3F800000, bytes 00 00
    // 80 3F.
    setIntPayload (message, std::bit_cast<juce::uint32> (value));
}

void setIntPayload (BlockMessage& message, juce::uint32 value) noexcept
{
    writePayloadWord (message, 0, value);
    message.length = 4;
}

juce::uint32 getIntPayload (const BlockMessage& message) noexcept
{
    return readPayloadWord (message, 0);
}

juce::uint32 readPayloadWord (const BlockMessage& message, int offset) noexcept
{
    // Bounded by the array, not by message.length: offset 1020 still reads, 1021 returns 0.
    if (offset < 0 || offset + 4 > BlockMessage::maxPayload)
        return 0;
    return readLittleEndian32 (message.payload.data() + offset);
}

// Builders ----------------------------------------------------------------------------------

bool buildParamValueRequest (BlockMessageCodec& codec, juce::MidiMessage& message, juce::uint32 block, juce::uint32 param)
{
    // Only the command is zeroed when the model fails; block and parameter go as given.
    return encodeBare (codec, message, block, param, 14, testsCommand);
}

bool buildParamLabelRequest (BlockMessageCodec& codec, juce::MidiMessage& message, juce::uint32 block, juce::uint32 param)
{
    return encodeBare (codec, message, block, param, 13, testsCommand);
}

bool buildBlockStateRequest (BlockMessageCodec& codec, juce::MidiMessage& message, juce::uint32 block)
{
    // The parameter id and command are both governed by the model test; block stays as given.
    return encodeBare (codec, message, block, 2013, 13, testsParam | testsCommand);
}

bool buildDataBlockRequest (BlockMessageCodec& codec, juce::MidiMessage& message, juce::uint32 block, int type)
{
    return encodeBare (codec, message, block, typedParam (2014, type), 13, testsParam | testsCommand);
}

bool buildCommand34Request (BlockMessageCodec& codec, juce::MidiMessage& message, juce::uint32 block, int type)
{
    return encodeBare (codec, message, block, typedParam (2018, type), 13, testsParam | testsCommand);
}

bool buildBlockValueRequest (BlockMessageCodec& codec, juce::MidiMessage& message, juce::uint32 block)
{
    return encodeBare (codec, message, block, 2022, 13, testsParam | testsCommand);
}

bool buildPresetNamesRequest (BlockMessageCodec& codec, juce::MidiMessage& message)
{
    // Block and command are zeroed when the model fails; the parameter is 0 in any case.
    return encodeBare (codec, message, 206, 0, 31, testsBlock | testsCommand);
}

bool buildCommand39Request (BlockMessageCodec& codec, juce::MidiMessage& message, int preset)
{
    // The preset goes as a float: preset 5 is sent as 5.0f.
    return encodeWithFloat (codec, message, 206, 10, 1, testsAll, (float) preset);
}

bool buildCommand38Request (BlockMessageCodec& codec, juce::MidiMessage& message, int preset)
{
    // Block and parameter are 0, and only the command is governed by the model test.
    return encodeWithInt (codec, message, 0, 0, 27, testsCommand, preset);
}

bool buildCommand36Request (BlockMessageCodec& codec, juce::MidiMessage& message, int scene)
{
    return encodeWithInt (codec, message, 206, 13, 1, testsAll, scene);
}

bool buildCommand18Request (BlockMessageCodec& codec, juce::MidiMessage& message, juce::uint32 block, int value)
{
    return encodeWithFloat (codec, message, block, 3, 1, testsParam | testsCommand, (float) value);
}

bool buildCommand22Request (BlockMessageCodec& codec, juce::MidiMessage& message, juce::uint32 block, int value)
{
    return encodeWithFloat (codec, message, block, 2002, 1, testsParam | testsCommand, (float) value);
}

bool buildParamRequest (BlockMessageCodec& codec, juce::MidiMessage& message, juce::uint32 block, juce::uint32 param,
                    juce::uint32 command, float value)
{
    return encodeWithFloat (codec, message, block, param, command, testsNone, value);
}

bool buildCabinetNameRequest (BlockMessageCodec& codec, juce::MidiMessage& message, int slot)
{
    // The family chooses the ids: Pell4 asks block 195 parameter 11, Ostra4 block 62 parameter 12;
    // a slot of 300 is sent as 255, -1 as 0.
    return encodeWithInt (codec, message, cabinetNameBlock (codec.family), cabinetNameParam (codec.family), 18, testsNone,
                          juce::jlimit (0, 255, slot));
}

bool buildPresetNameRequest (BlockMessageCodec& codec, juce::MidiMessage& message, int preset)
{
    return encodeWithInt (codec, message, 206, 11, 18, testsAll, preset);
}

bool buildBankInfoRequest (BlockMessageCodec& codec, juce::MidiMessage& message, int listId)
{
    return encodeWithInt (codec, message, 195, 2012, 13, testsParam | testsCommand, listId);
}

bool buildBankEntryRequest (BlockMessageCodec& codec, juce::MidiMessage& message, int listId, int index)
{
    // Two payload words: listId at bytes 0-3, index at 4-7.
    setRequest (codec, 195, 2027, 13, testsParam | testsCommand);
    setIntPayload (codec.request, (juce::uint32) listId);
    writePayloadWord (codec.request, 4, (juce::uint32) index);
    // Set after setIntPayload, which sets length to 4, so both words are sent.
    codec.request.length = 8;
    return encodeBlockRequest (codec, message);
}

// Typed decoders ----------------------------------------------------------------------------

int decodeValueTextRecord (BlockMessageCodec& codec, SysExFrameView frame, BlockValueText& record)
{
    return decodeAndFill (codec, frame, [&] (const BlockMessage& r)
    {
        // The record is replaced only by a 40-byte payload; any other length leaves it untouched.
        if (r.length == (juce::uint32) BlockValueText::size)
            record = BlockValueText::fromPayload (r);
    });
}

int decodeCabinetName (BlockMessageCodec& codec, SysExFrameView frame, juce::String& name, int& number)
{
    return decodeAndFill (codec, frame, [&] (const BlockMessage& r) { readCabinetName (r, name, number); });
}

int decodeNameText (BlockMessageCodec& codec, SysExFrameView frame, juce::String& name)
{
    return decodeAndFill (codec, frame, [&] (const BlockMessage& r) { name = readNameText (r); });
}

int decodeParamText (BlockMessageCodec& codec, SysExFrameView frame, juce::uint32& blockId, juce::uint16& firstWord,
                 juce::String& text)
{
    // Cleared before decoding, so a rejected frame or a non-zero status leaves it empty while
    // blockId and firstWord keep their values.
    text = {}; // also when the device refuses
    return decodeAndFill (codec, frame, [&] (const BlockMessage& r)
    {
        const auto record = BlockValueText::fromPayload (r);
        blockId = r.blockId;
        // Only the low 16 bits of the record's first word are kept.
        firstWord = (juce::uint16) record.firstWord;
        text = record.getText();
    });
}

int decodeParamValue (BlockMessageCodec& codec, SysExFrameView frame, juce::uint32& blockId, juce::uint32& paramId,
                  juce::uint32& value)
{
    return decodeAndFill (codec, frame, [&] (const BlockMessage& r)
    {
        blockId = r.blockId;
        paramId = r.paramId;
        value = getIntPayload (r);
    });
}

int decodeBlockValue (BlockMessageCodec& codec, SysExFrameView frame, juce::uint32& blockId, juce::uint32& value)
{
    return decodeAndFill (codec, frame, [&] (const BlockMessage& r)
    {
        blockId = r.blockId;
        // 0 unless the payload is exactly 40 bytes.
        value = BlockValueText::fromPayload (r).value;
    });
}

int decodeCommand34 (BlockMessageCodec& codec, SysExFrameView frame, juce::uint32& blockId, int& type, juce::uint32& value)
{
    return decodeAndFill (codec, frame, [&] (const BlockMessage& r)
    {
        blockId = r.blockId;
        // Undoes typedParam: parameter 2020 gives type 2; an id below 2018 gives a negative type.
        type = (int) r.paramId - 2018;
        value = BlockValueText::fromPayload (r).value;
    });
}

int decodeDataBlock (BlockMessageCodec& codec, SysExFrameView frame, juce::uint32& blockId, int& type,
                 juce::MemoryBlock& bytes)
{
    return decodeAndFill (codec, frame, [&] (const BlockMessage& r)
    {
        blockId = r.blockId;
        // Undoes typedParam on base 2014: parameter 2016 gives type 2.
        type = (int) r.paramId - 2014;
        copyPayload (r, bytes);
    });
}

int decodeValueRecordWithIds (BlockMessageCodec& codec, SysExFrameView frame, juce::uint32& blockId,
                          juce::uint32& paramId, BlockValueText& record)
{
    return decodeAndFill (codec, frame, [&] (const BlockMessage& r)
    {
        blockId = r.blockId;
        paramId = r.paramId;
        record = BlockValueText::fromPayload (r);
    });
}

int decodeRawPayload (BlockMessageCodec& codec, SysExFrameView frame, juce::MemoryBlock& bytes)
{
    return decodeAndFill (codec, frame, [&] (const BlockMessage& r) { copyPayload (r, bytes); });
}

int decodeIdAndPayload (BlockMessageCodec& codec, SysExFrameView frame, juce::uint32& blockId, juce::uint32& word,
                    juce::MemoryBlock& bytes)
{
    return decodeAndFill (codec, frame, [&] (const BlockMessage& r)
    {
        blockId = r.blockId;
        // The first payload word is read even when length is under 4; bytes gets only the length
        // bytes.
        word = getIntPayload (r);
        copyPayload (r, bytes);
    });
}
} // namespace kx
