/*
 * Turns the third-generation command records into SysEx frames and back. encodeGen3Request writes
 * the header fields as septets ahead of the packed payload, and decodeGen3Reply validates a frame
 * before it reads the same fields back. The text helpers read a reply's payload as a string.
 * Gen3Codec owns one Gen3Message and reuses it for every call. Its builders fill the request half
 * and encode it, and its typed decoders first decode into the reply half and then copy out only
 * the fields a caller needs, and only when the result code is 0.
 */
#include "device/gen3/Gen3Codec.h"

#include "device/sysex/DeviceText.h"
#include "device/sysex/SeptetPacking.h"

namespace kx
{
namespace
{
    // Mask for the 14-bit fields, which take two septets each. A command or field of 0x4001 goes
    // out as 1.
    constexpr juce::uint32 bits14 = 0x3FFF;
    // The payload starts with command (2), fieldA (2), fieldB (2), value (5), fieldC (2) and
    // length (2), 15 septets in all. They land at frame bytes 6 to 20, so the packed payload
    // begins at frame byte 21, gen3::payloadPosition.
    constexpr int headerFields = 15; // payload bytes before the packed payload
} // namespace

// Each of models 16, 17 and 18 has its own command number for the block-value request. Any other
// model gets 0.
int gen3::blockValueCommand (int model) noexcept
{
    switch (model)
    {
        case 16: return 132;
        case 17: return 131;
        case 18: return 123;
        default: return 0;
    }
}

// Clamps the payload length into 0..1024 and writes the header septets. It packs the payload
// behind them and frames the result with gen3::function and the model byte. It always returns
// true.
bool encodeGen3Request (juce::MidiMessage& out, const Gen3Fields& request, juce::uint8 model)
{
    // A negative length sends no payload, and 2000 is cut to 1024, so packing never reads past the
    // record's array.
    const int n = juce::jlimit (0, gen3::maxPayload, (int) request.payloadLength);
    const int packed = packedSeptetCount (n);
    // The block is zero-initialised, so any septets that the writes and packing leave untouched go
    // out as 0.
    juce::HeapBlock<juce::uint8> payload ((size_t) (headerFields + packed), true);

    auto* p = payload.get();
    writeSeptets (p + 0, (juce::uint32) request.command & bits14, 2);
    writeSeptets (p + 2, (juce::uint32) request.fieldA & bits14, 2);
    writeSeptets (p + 4, (juce::uint32) request.fieldB & bits14, 2);
    // Five septets hold 35 bits, so the full 32-bit value goes out unmasked, unlike the 14-bit
    // fields.
    writeSeptets (p + 6, request.value, 5);
    writeSeptets (p + 11, (juce::uint32) request.fieldC & bits14, 2);
    // The length field holds the clamped n, never the raw payloadLength, so it always matches the
    // packed bytes that follow.
    writeSeptets (p + 13, (juce::uint32) n, 2);
    if (n > 0)
        packSeptets (request.payload, n, p + headerFields);

    buildSysExFrame (out, gen3::function, p, headerFields + packed, model);
    return true;
}

// Checks the start byte, the function byte and the minimum size of 22 before reading anything. A
// refused frame returns false with the record untouched.
bool decodeGen3Reply (SysExFrameView frame, Gen3Fields& reply)
{
    if (frame.size < gen3::minReplySize || frame.data[0] != sysex::start || frame.data[5] != gen3::function)
        return false;

    // The length is read and checked before any field of the record is written, which is what
    // keeps the record unchanged on refusal.
    const auto n = (int) readSeptetField (frame, 19, 2);
    const int packed = packedSeptetCount (n);
    // The packed payload must end before the checksum and F7.
    if (n > gen3::maxPayload || (n > 0 && gen3::payloadPosition + packed > frame.size - 2))
        return false;

    // The frame offsets are the request's payload offsets plus 6: command 6-7, fieldA 8-9, fieldB
    // 10-11, value 12-16, fieldC 17-18.
    reply.command = (juce::int32) readSeptetField (frame, 6, 2);
    reply.fieldA = (juce::int32) readSeptetField (frame, 8, 2);
    reply.fieldB = (juce::int32) readSeptetField (frame, 10, 2);
    reply.value = readSeptetField (frame, 12, 5);
    reply.fieldC = (juce::int32) readSeptetField (frame, 17, 2);
    // A length of 0 is stored, but the payload array keeps the bytes of the previous reply.
    reply.payloadLength = n;
    if (n > 0)
    {
        // Bytes past n are zeroed, so a shorter reply never shows the tail of an earlier, longer
        // one to the text readers.
        std::fill (std::begin (reply.payload), std::end (reply.payload), (juce::uint8) 0);
        unpackSeptets (frame.data + gen3::payloadPosition, packed, reply.payload, n);
    }
    return true;
}

// The limit is the smaller of maxLength and 1024. For maxLength 31 and a payload of 40, at most 31
// bytes are read.
juce::String gen3PayloadText (const Gen3Fields& reply, int maxLength, bool replaceHighBytes)
{
    const int n = juce::jlimit (0, juce::jmin (maxLength, gen3::maxPayload), (int) reply.payloadLength);
    return readDeviceText (reply.payload, n, replaceHighBytes);
}

namespace
{
    // A first byte of 0x80 or more marks a missing text. An empty payload never counts as one.
    bool startsWithHighByte (const Gen3Fields& reply) noexcept
    {
        return reply.payloadLength > 0 && reply.payload[0] >= 0x80;
    }
} // namespace

juce::String gen3OptionalText (const Gen3Fields& reply, int maxLength)
{
    return startsWithHighByte (reply) ? juce::String() : gen3PayloadText (reply, maxLength, false);
}

//==============================================================================
Gen3Codec::Gen3Codec (juce::uint8 modelByte) : model (modelByte), message (std::make_unique<Gen3Message>())
{
}

// Typed requests send command 0 when the model is outside 16..18.
int Gen3Codec::translate (int command) const noexcept
{
    return gen3::isGen3Model (model) ? command : 0;
}

// Only command, fieldA, fieldB and payloadLength are set here. The value and fieldC keep whatever
// the last request left, which is how builders without a value reuse the previous one.
bool Gen3Codec::build (juce::MidiMessage& out, int command, int a, int b)
{
    auto& r = message->request;
    r.command = command;
    r.fieldA = a;
    r.fieldB = b;
    // Cleared so a payload left in the request record is never sent with a typed request.
    r.payloadLength = 0;
    return encodeGen3Request (out, r, model);
}

bool Gen3Codec::build (juce::MidiMessage& out, int command, int a, int b, juce::uint32 value)
{
    // The value is stored first, so the shared four-argument build encodes it with the rest of the
    // record.
    message->request.value = value;
    return build (out, command, a, b);
}

// Requests built through the four-argument build send the value of the previous request unchanged.
// The requests affected are block state, labels, param values, command 28, list size, preset
// names, toggle bypass and block value.
bool Gen3Codec::buildBlockStateRequest (juce::MidiMessage& out, int block) { return build (out, translate (gen3::blockState), block, 0); }
bool Gen3Codec::buildParamLabelRequest (juce::MidiMessage& out, int block, int parameter) { return build (out, translate (gen3::paramLabel), block, parameter); }
bool Gen3Codec::buildParamValueRequest (juce::MidiMessage& out, int block, int parameter) { return build (out, translate (gen3::paramValue), block, parameter); }
bool Gen3Codec::buildCommand28Request (juce::MidiMessage& out, int a, int b) { return build (out, translate (gen3::command28), a, b); }
// List requests always carry gen3::listOwner as fieldA, with the list number in fieldB.
bool Gen3Codec::buildListSizeRequest (juce::MidiMessage& out, int list) { return build (out, translate (gen3::listSize), gen3::listOwner, list); }
// The entry index travels in the 32-bit value, not in a 14-bit field.
bool Gen3Codec::buildListEntryNameRequest (juce::MidiMessage& out, int a, int list, int index) { return build (out, translate (gen3::listEntryName), a, list, (juce::uint32) index); }
bool Gen3Codec::buildCommand34Request (juce::MidiMessage& out, int block, int type) { return build (out, translate (gen3::command34), block, type, 0); }
bool Gen3Codec::buildDataBlockRequest (juce::MidiMessage& out, int block, int type) { return build (out, translate (gen3::dataBlock), block, type, 0); }
// A scene select sends fieldA 0, fieldB 1 and the scene in the value.
bool Gen3Codec::buildSelectSceneRequest (juce::MidiMessage& out, int scene) { return build (out, translate (gen3::selectScene), 0, 1, (juce::uint32) scene); }
bool Gen3Codec::buildSavePresetRequest (juce::MidiMessage& out, int preset) { return build (out, translate (gen3::savePreset), 0, 0, (juce::uint32) preset); }
bool Gen3Codec::buildSelectPresetRequest (juce::MidiMessage& out, int preset) { return build (out, translate (gen3::selectPreset), 0, 0, (juce::uint32) preset); }
bool Gen3Codec::buildCommand42Request (juce::MidiMessage& out, int presetIndex) { return build (out, translate (gen3::presetName), 0, 0, (juce::uint32) presetIndex); }
bool Gen3Codec::buildPresetNamesRequest (juce::MidiMessage& out) { return build (out, translate (gen3::presetNames), 0, 0); }
bool Gen3Codec::buildSlotNameRequest (juce::MidiMessage& out, juce::uint32 slotNumber) { return build (out, translate (gen3::slotName), 0, 0, slotNumber); }
bool Gen3Codec::buildSetBypassRequest (juce::MidiMessage& out, int block, int state) { return build (out, translate (gen3::setBypass), block, 0, (juce::uint32) state); }
bool Gen3Codec::buildToggleBypassRequest (juce::MidiMessage& out, int block) { return build (out, translate (gen3::toggleBypass), block, 0); }
bool Gen3Codec::buildSetChannelRequest (juce::MidiMessage& out, int block, int channel) { return build (out, translate (gen3::setChannel), block, 0, (juce::uint32) channel); }
// Uses the per-model command from blockValueCommand instead of translate. It is still 0 for models
// outside 16..18.
bool Gen3Codec::buildBlockValueRequest (juce::MidiMessage& out, int block) { return build (out, gen3::blockValueCommand (model), block, 0); }

// Takes block, parameter and command in that order and passes the command through unchanged,
// whatever the model.
bool Gen3Codec::buildGen3Request (juce::MidiMessage& out, int block, int parameter, int command, juce::uint32 value)
{
    return build (out, command, block, parameter, value);
}

//==============================================================================
int Gen3Codec::decode (SysExFrameView frame)
{
    // A refused frame must not pass the previous reply off as its own.
    if (! decodeGen3Reply (frame, message->reply))
        return gen3::refused;
    // On success this is the reply's 14-bit result code, so it is never negative, and that keeps
    // it apart from gen3::refused.
    return message->reply.fieldC;
}

int Gen3Codec::decodeGen3String (SysExFrameView frame, juce::String& name, juce::uint32& value)
{
    const auto result = decode (frame);
    if (result != 0)
        return result;
    const auto& r = message->reply;
    // A missing-text mark clears the name but leaves value as the caller passed it.
    if (startsWithHighByte (r))
    {
        name.clear();
        return result;
    }
    // At most 31 characters, with high bytes replaced by spaces.
    name = gen3PayloadText (r, gen3::maxTextLength - 1, true);
    value = r.value;
    return result;
}

int Gen3Codec::decodeListEntryName (SysExFrameView frame, int& a, int& b, juce::String& name)
{
    const auto result = decode (frame);
    if (result != 0)
        return result;
    const auto& r = message->reply;
    a = r.fieldA;
    b = r.fieldB;
    // A payload longer than 32 bytes gives an empty name rather than a cut one. A payload of
    // exactly 32 bytes gives all 32 characters.
    name = r.payloadLength > gen3::maxTextLength ? juce::String() : gen3PayloadText (r, gen3::maxTextLength, true);
    return result;
}

int Gen3Codec::decodeReplyValue (SysExFrameView frame, juce::uint32& value)
{
    const auto result = decode (frame);
    if (result == 0)
        value = message->reply.value;
    return result;
}

int Gen3Codec::decodeFieldAAndValue (SysExFrameView frame, int& a, juce::uint32& value)
{
    const auto result = decode (frame);
    if (result == 0)
    {
        a = message->reply.fieldA;
        value = message->reply.value;
    }
    return result;
}

int Gen3Codec::decodeThreeFields (SysExFrameView frame, int& a, int& b, juce::uint32& value)
{
    const auto result = decode (frame);
    if (result == 0)
    {
        a = message->reply.fieldA;
        b = message->reply.fieldB;
        value = message->reply.value;
    }
    return result;
}

int Gen3Codec::decodeValueAndText (SysExFrameView frame, juce::uint32& value, juce::String& text)
{
    const auto result = decode (frame);
    if (result != 0)
        return result;
    // The value comes from the request half, the one last built on this codec, not from the reply.
    // It is only meaningful when this reply answers that request.
    value = message->request.value;
    text = gen3OptionalText (message->reply, gen3::maxPayload);
    return result;
}

// text32 must hold at least gen3::maxTextLength bytes, because all 32 are cleared.
int Gen3Codec::decodeParamTextRecord (SysExFrameView frame, int& a, int& b, juce::uint32& value, char* text32)
{
    const auto result = decodeThreeFields (frame, a, b, value);
    if (result == 0 && text32 != nullptr)
    {
        const auto& r = message->reply;
        // Clearing 32 bytes and copying at most 31 always leaves a terminating 0. A 40-byte
        // payload copies 31 bytes, and byte 31 stays 0.
        std::fill (text32, text32 + gen3::maxTextLength, (char) 0);
        std::memcpy (text32, r.payload, (size_t) juce::jlimit (0, gen3::maxTextLength - 1, (int) r.payloadLength));
    }
    return result;
}

int Gen3Codec::decodeParamTextString (SysExFrameView frame, int& a, int& b, juce::uint32& value, juce::String& text)
{
    const auto result = decodeThreeFields (frame, a, b, value);
    if (result == 0)
        text = gen3OptionalText (message->reply, gen3::maxTextLength - 1);
    return result;
}

int Gen3Codec::decodeBlockPayload (SysExFrameView frame, int& a, int& b, juce::MemoryBlock& block)
{
    const auto result = decode (frame);
    if (result == 0)
    {
        const auto& r = message->reply;
        a = r.fieldA;
        b = r.fieldB;
        // A length of 0 empties the block.
        block.replaceAll (r.payload, (size_t) juce::jlimit (0, gen3::maxPayload, (int) r.payloadLength));
    }
    return result;
}

int Gen3Codec::decodeBlockPayloadInto (SysExFrameView frame, int& a, int& b, juce::uint8* buffer, int bufferSize)
{
    const auto result = decode (frame);
    if (result == 0)
    {
        const auto& r = message->reply;
        a = r.fieldA;
        b = r.fieldB;
        if (buffer != nullptr)
            std::memcpy (buffer, r.payload, (size_t) juce::jlimit (0, juce::jmin (bufferSize, gen3::maxPayload), (int) r.payloadLength));
    }
    return result;
}

int Gen3Codec::decodePayloadBlock (SysExFrameView frame, juce::MemoryBlock& block)
{
    const auto result = decode (frame);
    if (result == 0)
    {
        const auto& r = message->reply;
        block.replaceAll (r.payload, (size_t) juce::jlimit (0, gen3::maxPayload, (int) r.payloadLength));
    }
    return result;
}
} // namespace kx
