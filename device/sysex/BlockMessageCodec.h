#pragma once

#include "device/sysex/SysExFrame.h"

#include <array>

namespace kx
{
/** One request or one decoded reply of the block protocol that the Pell4 and Ostra4 speak on
    function 0x01. On the wire (bytes from the F0):

        6-7 blockId, 8-9 paramId, 10-11 command, 12-13 status, 14-15 length (14-bit septet fields)
        16...  the payload packed 8 to 7, (8 * length + 6) / 7 septets; nothing when length is 0

    followed by the checksum and F7. Payload words are little-endian; floats are IEEE single
    precision. */
struct BlockMessage
{
    static constexpr int maxPayload = 1024;

    juce::uint32 blockId = 0;
    juce::uint32 paramId = 0;
    juce::uint32 command = 0;
    juce::uint32 status = 0;   // 0 in requests; a reply's result code, 0 meaning success
    juce::uint32 length = 0;   // payload bytes, 0 to 1024
    std::array<juce::uint8, maxPayload> payload {};
};

/** The two processors share the format; they differ in which model bytes get the fixed ids and
    commands of the builders, and in the ids of the cabinet-name request. */
enum class BlockCodecFamily
{
    pell4,
    ostra4
};

/** The model byte a codec of the family starts with. */
constexpr juce::uint8 familyModel (BlockCodecFamily family) noexcept
{
    return family == BlockCodecFamily::pell4 ? sysex::modelPell4 : sysex::modelOstra4;
}

/** Block and parameter ids of the family's cabinet-name request and reply. */
constexpr juce::uint32 cabinetNameBlock (BlockCodecFamily family) noexcept { return family == BlockCodecFamily::pell4 ? 195 : 62; }
constexpr juce::uint32 cabinetNameParam (BlockCodecFamily family) noexcept { return family == BlockCodecFamily::pell4 ? 11 : 12; }

/** The codec context: the model byte written into every frame, the request being built and the
    reply last decoded. Each message layer and each worker run owns one; it has no lock. */
struct BlockMessageCodec
{
    explicit BlockMessageCodec (BlockCodecFamily familyToUse) noexcept;

    /** True when the builders fill in their model-dependent ids and commands: model 20 for the
        Pell4 codec, 20 or 21 for the Ostra4 codec. */
    bool modelPassesTest() const noexcept;

    BlockCodecFamily family;
    juce::uint8 model;         // 20 (Pell4) or 21 (Ostra4) at creation; the owner may change it
    BlockMessage request;
    BlockMessage reply;
};

/** The value/text record that most value and parameter replies carry (40 payload bytes). */
struct BlockValueText
{
    static constexpr int size = 40;

    juce::uint32 firstWord = 0;
    juce::uint32 value = 0;                // a float's bits in parameter replies
    std::array<juce::uint8, 32> text {};   // bytes of 0x80 or above already turned into spaces

    /** The record of a payload of exactly 40 bytes; all zero for any other length. */
    static BlockValueText fromPayload (const BlockMessage& message);
    juce::String getText() const;
};

/** Returned by the typed decoders for a frame that is not an acceptable block reply. */
constexpr int blockReplyRejected = -1;

// Core --------------------------------------------------------------------------------------

/** Encodes the codec's request into the message as a function-0x01 frame with the codec's model
    byte; true. A length above 1024 is sent as 1024. */
bool encodeBlockRequest (const BlockMessageCodec& codec, juce::MidiMessage& message);

/** Decodes a function-0x01 frame of at least 18 bytes into the reply; false, leaving the reply
    untouched, for any other frame and for one whose length is above 1024 or whose packed payload
    runs past the checksum. A length of 0 leaves the previous payload bytes in place. The header
    bytes 1-4 and the checksum are not examined: reply matching has tested them. */
bool decodeBlockReply (SysExFrameView frame, BlockMessage& reply);

/** The same acceptance test; on success only the command, block and parameter ids. */
bool decodeReplyHeader (SysExFrameView frame, juce::uint32& command, juce::uint32& blockId, juce::uint32& paramId);

/** The Ostra4 names of the core operations; the format is the same. */
inline bool encodeOstra4Request (const BlockMessageCodec& codec, juce::MidiMessage& message) { return encodeBlockRequest (codec, message); }
inline bool decodeOstra4Reply (SysExFrameView frame, BlockMessage& reply) { return decodeBlockReply (frame, reply); }

/** The cabinet name of a decoded reply (at most 31 characters) and the slot status in payload byte
    32; an empty name and 0 unless the payload holds 32 bytes or more and does not start with a
    byte of 0x80 or above. */
void readCabinetName (const BlockMessage& reply, juce::String& name, int& number);
/** The whole payload of a decoded reply as a name of at most 32 characters; empty when it starts
    with a byte of 0x80 or above. */
juce::String readNameText (const BlockMessage& reply);

/** Payload word 0 := the value, length := 4. */
void setFloatPayload (BlockMessage& message, float value) noexcept;
void setIntPayload (BlockMessage& message, juce::uint32 value) noexcept;
/** Payload word 0 as an integer. */
juce::uint32 getIntPayload (const BlockMessage& message) noexcept;
/** The little-endian word at a byte offset of the payload; 0 when it does not fit. */
juce::uint32 readPayloadWord (const BlockMessage& message, int offset) noexcept;

// Builders: each fills the codec's request and encodes it into the message ------------------

bool buildParamValueRequest (BlockMessageCodec& codec, juce::MidiMessage& message, juce::uint32 block, juce::uint32 param);
bool buildParamLabelRequest (BlockMessageCodec& codec, juce::MidiMessage& message, juce::uint32 block, juce::uint32 param);
bool buildBlockStateRequest (BlockMessageCodec& codec, juce::MidiMessage& message, juce::uint32 block);
bool buildDataBlockRequest (BlockMessageCodec& codec, juce::MidiMessage& message, juce::uint32 block, int type);
bool buildCommand34Request (BlockMessageCodec& codec, juce::MidiMessage& message, juce::uint32 block, int type);
bool buildBlockValueRequest (BlockMessageCodec& codec, juce::MidiMessage& message, juce::uint32 block);
bool buildPresetNamesRequest (BlockMessageCodec& codec, juce::MidiMessage& message);
/** Select preset x. */
bool buildCommand39Request (BlockMessageCodec& codec, juce::MidiMessage& message, int preset);
/** Save preset x. */
bool buildCommand38Request (BlockMessageCodec& codec, juce::MidiMessage& message, int preset);
/** Select scene x. */
bool buildCommand36Request (BlockMessageCodec& codec, juce::MidiMessage& message, int scene);
/** Set a block's bypass. */
bool buildCommand18Request (BlockMessageCodec& codec, juce::MidiMessage& message, juce::uint32 block, int value);
/** Set a block's channel. */
bool buildCommand22Request (BlockMessageCodec& codec, juce::MidiMessage& message, juce::uint32 block, int value);
/** Any request with a float payload; no model test. */
bool buildParamRequest (BlockMessageCodec& codec, juce::MidiMessage& message, juce::uint32 block, juce::uint32 param,
                        juce::uint32 command, float value);
/** The name of cabinet slot n, clamped to 0-255. */
bool buildCabinetNameRequest (BlockMessageCodec& codec, juce::MidiMessage& message, int slot);
bool buildPresetNameRequest (BlockMessageCodec& codec, juce::MidiMessage& message, int preset);
bool buildBankInfoRequest (BlockMessageCodec& codec, juce::MidiMessage& message, int listId);
bool buildBankEntryRequest (BlockMessageCodec& codec, juce::MidiMessage& message, int listId, int index);

// Typed decoders: decode into the codec's reply, return its status (or blockReplyRejected);
// outputs are written only for status 0 ------------------------------------------------------

int decodeValueTextRecord (BlockMessageCodec& codec, SysExFrameView frame, BlockValueText& record);
/** As readCabinetName. */
int decodeCabinetName (BlockMessageCodec& codec, SysExFrameView frame, juce::String& name, int& number);
/** As readNameText. */
int decodeNameText (BlockMessageCodec& codec, SysExFrameView frame, juce::String& name);
/** Also empties the text on a non-zero status. */
int decodeParamText (BlockMessageCodec& codec, SysExFrameView frame, juce::uint32& blockId, juce::uint16& firstWord,
                     juce::String& text);
int decodeParamValue (BlockMessageCodec& codec, SysExFrameView frame, juce::uint32& blockId, juce::uint32& paramId,
                      juce::uint32& value);
int decodeBlockValue (BlockMessageCodec& codec, SysExFrameView frame, juce::uint32& blockId, juce::uint32& value);
int decodeCommand34 (BlockMessageCodec& codec, SysExFrameView frame, juce::uint32& blockId, int& type, juce::uint32& value);
int decodeDataBlock (BlockMessageCodec& codec, SysExFrameView frame, juce::uint32& blockId, int& type,
                     juce::MemoryBlock& bytes);
int decodeValueRecordWithIds (BlockMessageCodec& codec, SysExFrameView frame, juce::uint32& blockId,
                              juce::uint32& paramId, BlockValueText& record);
int decodeRawPayload (BlockMessageCodec& codec, SysExFrameView frame, juce::MemoryBlock& bytes);
int decodeIdAndPayload (BlockMessageCodec& codec, SysExFrameView frame, juce::uint32& blockId, juce::uint32& word,
                        juce::MemoryBlock& bytes);
} // namespace kx
