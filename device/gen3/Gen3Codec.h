#pragma once

#include "device/sysex/SysExFrame.h"

namespace kx
{
/** The command protocol of the third-generation processors (model bytes 16 Zentor III,
    17 Trel3, 18 Trel9), carried in frames of function 0x01. A request names a numbered command
    and carries three 14-bit fields, a 32-bit value and an optional binary payload; the reply
    has the same shape and carries a result code in fieldC (0 = success):

        bytes 6-7 command, 8-9 fieldA, 10-11 fieldB, 12-16 value (five septets),
        17-18 fieldC, 19-20 payload length N, then the payload packed 8 bits to 7
        (packedSeptetCount (N) septets), checksum, F7.
*/
namespace gen3
{
    constexpr int function = 0x01;
    constexpr int maxPayload = 1024;
    constexpr int minReplySize = 22;
    constexpr int payloadPosition = 21;
    constexpr int maxTextLength = 32;

    // Command numbers.
    constexpr int blockState = 1;
    constexpr int setParameter = 9;
    constexpr int setBypass = 18;
    constexpr int toggleBypass = 20;
    constexpr int setChannel = 22;
    constexpr int paramLabel = 26;
    constexpr int paramValue = 27;
    constexpr int command28 = 28;
    constexpr int listSize = 30;
    constexpr int listEntryName = 31;
    constexpr int command34 = 34;
    constexpr int dataBlock = 35;
    constexpr int selectScene = 36;
    constexpr int savePreset = 38;
    constexpr int selectPreset = 39;
    constexpr int presetName = 42;
    constexpr int presetNames = 46;
    constexpr int slotName = 75;
    constexpr int paramText82 = 82;

    constexpr int listOwner = 62;   // fieldA of the list requests

    /** What a typed decoder returns for a frame that decodeGen3Reply refuses (no 14-bit result
        code can be negative). */
    constexpr int refused = -1;

    /** True for the models that speak this protocol. */
    constexpr bool isGen3Model (int model) noexcept { return model >= 16 && model <= 18; }

    /** The block-value command: 132, 131 or 123 for models 16, 17, 18; else 0. */
    int blockValueCommand (int model) noexcept;

    /** The slot number of an IR slot: bank kind x 1024 + slot index within the bank. */
    constexpr juce::uint32 slotNumber (int bankKind, int slotIndex) noexcept
    {
        return (juce::uint32) (bankKind * 1024 + slotIndex);
    }
} // namespace gen3

/** One half of the work record: a request or a decoded reply. */
struct Gen3Fields
{
    juce::int32 command = 0;
    juce::int32 fieldA = 0;
    juce::int32 fieldB = 0;
    juce::uint32 value = 0;
    juce::int32 fieldC = 0;         // 0 in requests; the result code of a reply
    juce::int32 payloadLength = 0;  // 0 to 1024
    juce::uint8 payload[gen3::maxPayload] {};
};

/** The request half and the decoded reply half, reused for every message. */
struct Gen3Message
{
    Gen3Fields request;
    Gen3Fields reply;
};

/** Builds the frame of a request record with the model byte; false without a record. */
bool encodeGen3Request (juce::MidiMessage& out, const Gen3Fields& request, juce::uint8 model);

/** Decodes a function-0x01 frame of at least 22 bytes into the record. Refuses (record untouched)
    a payload length over 1024 and a packed payload that does not end before the checksum. A
    payload length of 0 leaves the payload bytes as they were. */
bool decodeGen3Reply (SysExFrameView frame, Gen3Fields& reply);

/** The codec object of one owner (message layer, device, device thread, capture thread): a model
    byte and one work record. Every builder overwrites the request half; a value that a builder
    does not set is kept from the previous request. Every decoder overwrites the reply half and
    returns the reply's fieldC (gen3::refused for a frame it cannot decode); outputs are written
    only when it is 0. One thread at a time. */
class Gen3Codec
{
public:
    explicit Gen3Codec (juce::uint8 modelByte = sysex::modelZentorIII);

    void setModel (juce::uint8 modelByte) noexcept { model = modelByte; }
    juce::uint8 getModel() const noexcept { return model; }

    Gen3Message& getMessage() noexcept { return *message; }
    const Gen3Fields& getRequest() const noexcept { return message->request; }
    const Gen3Fields& getReply() const noexcept { return message->reply; }

    // Typed requests: payloadLength 0, fieldC untouched. Command numbers are 0 for a model
    // outside 16-18, except in buildGen3Request, which sends the command as given.
    bool buildBlockStateRequest (juce::MidiMessage& out, int block);
    bool buildParamLabelRequest (juce::MidiMessage& out, int block, int parameter);
    bool buildParamValueRequest (juce::MidiMessage& out, int block, int parameter);
    bool buildCommand28Request (juce::MidiMessage& out, int a, int b);
    bool buildListSizeRequest (juce::MidiMessage& out, int list);
    bool buildListEntryNameRequest (juce::MidiMessage& out, int a, int list, int index);
    bool buildCommand34Request (juce::MidiMessage& out, int block, int type);
    bool buildDataBlockRequest (juce::MidiMessage& out, int block, int type);
    bool buildSelectSceneRequest (juce::MidiMessage& out, int scene);
    bool buildSavePresetRequest (juce::MidiMessage& out, int preset);
    bool buildSelectPresetRequest (juce::MidiMessage& out, int preset);
    bool buildCommand42Request (juce::MidiMessage& out, int presetIndex);
    bool buildPresetNamesRequest (juce::MidiMessage& out);
    bool buildSlotNameRequest (juce::MidiMessage& out, juce::uint32 slotNumber);
    bool buildSetBypassRequest (juce::MidiMessage& out, int block, int state);
    bool buildToggleBypassRequest (juce::MidiMessage& out, int block);
    bool buildSetChannelRequest (juce::MidiMessage& out, int block, int channel);
    bool buildBlockValueRequest (juce::MidiMessage& out, int block);
    bool buildGen3Request (juce::MidiMessage& out, int block, int parameter, int command, juce::uint32 value);

    // Typed replies. A frame that decodeGen3Reply refuses gives gen3::refused and no outputs.
    /** Name of at most 31 characters (bytes of 0x80 or more become spaces) and the value; a first
        payload byte of 0x80 or more gives an empty name and leaves the value alone. */
    int decodeGen3String (SysExFrameView frame, juce::String& name, juce::uint32& value);
    /** A payload over 32 bytes gives an empty name; else up to 32 characters. */
    int decodeListEntryName (SysExFrameView frame, int& a, int& b, juce::String& name);
    int decodeReplyValue (SysExFrameView frame, juce::uint32& value);
    int decodeFieldAAndValue (SysExFrameView frame, int& a, juce::uint32& value);
    int decodeThreeFields (SysExFrameView frame, int& a, int& b, juce::uint32& value);
    /** The reply to command 42: the preset index that was sent (the request's value) and the text. */
    int decodeValueAndText (SysExFrameView frame, juce::uint32& value, juce::String& text);
    /** The text buffer, when given, gets at most 31 payload bytes and a terminating 0. */
    int decodeParamTextRecord (SysExFrameView frame, int& a, int& b, juce::uint32& value, char* text32);
    int decodeParamTextString (SysExFrameView frame, int& a, int& b, juce::uint32& value, juce::String& text);
    int decodeBlockPayload (SysExFrameView frame, int& a, int& b, juce::MemoryBlock& block);
    /** Copies at most bufferSize payload bytes. */
    int decodeBlockPayloadInto (SysExFrameView frame, int& a, int& b, juce::uint8* buffer, int bufferSize);
    int decodePayloadBlock (SysExFrameView frame, juce::MemoryBlock& block);

private:
    bool build (juce::MidiMessage& out, int command, int a, int b);
    bool build (juce::MidiMessage& out, int command, int a, int b, juce::uint32 value);
    int translate (int command) const noexcept;
    int decode (SysExFrameView frame);

    juce::uint8 model;
    std::unique_ptr<Gen3Message> message;

    JUCE_DECLARE_NON_COPYABLE (Gen3Codec)
};

/** The payload text of a reply: at most maxLength bytes, cut at the first 0, bytes of 0x80 or
    more replaced by spaces when asked. */
juce::String gen3PayloadText (const Gen3Fields& reply, int maxLength, bool replaceHighBytes);

/** The payload text of a reply as it stands (high bytes kept), or empty when the payload starts
    with a byte of 0x80 or more, the device's mark for a missing text. */
juce::String gen3OptionalText (const Gen3Fields& reply, int maxLength);
} // namespace kx
