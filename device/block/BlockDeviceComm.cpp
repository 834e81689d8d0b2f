/*
 * The block-protocol communication layer. Each request method hands `send` a lambda that builds
 * its message with the codec, which is made for the family given at construction. Replies come
 * back through `handleReply`. Complete replies with function byte 0x01 are decoded into
 * `codec.reply` and dispatched by command number to listener callbacks; command 13 is split
 * further by parameter id. Other complete replies reach listeners undecoded. `setModel` keeps the
 * codec's model byte in step with the base class.
 */
#include "device/block/BlockDeviceComm.h"

#include <array>
#include <bit>
#include <cstring>

namespace kx
{
namespace
{
    // Keeps the low 16 bits as a non-negative signed value; for example 0x0001FFFF becomes 65535.
    juce::int32 low16 (juce::uint32 value) noexcept { return (juce::int32) (value & 0xFFFF); }

} // namespace

BlockDeviceComm::BlockDeviceComm (BlockCodecFamily family) : codec (family)
{
}

void BlockDeviceComm::setModel (juce::uint8 modelByte)
{
    kxDeviceComm::setModel (modelByte);
    // Every builder goes through `codec`, so it must carry the same model byte the base class was
    // just given.
    codec.model = modelByte;
}

void BlockDeviceComm::requestSystemValue()
{
    // Nothing is sent to the device: listeners get block 1, parameter 0xFFFF, command 0 at once,
    // inside this call.
    DeviceParamValue value;
    value.blockId = 1;
    value.paramId = 0xFFFF;
    value.command = 0;
    listeners.call ([&] (Listener& l) { l.systemValueReceived (value); });
}

void BlockDeviceComm::requestParamValue (int block, int parameter)
{
    send ([&] (auto& m) { return buildParamValueRequest (codec, m, (juce::uint16) block, (juce::uint16) parameter); });
}

void BlockDeviceComm::requestParamLabel (int block, int parameter)
{
    send ([&] (auto& m) { return buildParamLabelRequest (codec, m, (juce::uint16) block, (juce::uint16) parameter); });
}

void BlockDeviceComm::requestSlotName (juce::uint32 slotNumber)
{
    // The number arrives as a signed integer from its callers; -1 asks for slot 0.
    send ([&] (auto& m) { return buildCabinetNameRequest (codec, m, (int) (juce::int32) slotNumber); });
}

void BlockDeviceComm::requestCommand34 (int block, int type)
{
    send ([&] (auto& m) { return buildCommand34Request (codec, m, (juce::uint16) block, type); });
}

void BlockDeviceComm::requestDataBlock (int block, int type)
{
    send ([&] (auto& m) { return buildDataBlockRequest (codec, m, (juce::uint16) block, type); });
}

void BlockDeviceComm::requestPresetNames()
{
    send ([&] (auto& m) { return buildPresetNamesRequest (codec, m); });
}

void BlockDeviceComm::requestBlockState (int block)
{
    send ([&] (auto& m) { return buildBlockStateRequest (codec, m, (juce::uint32) block); });
}

void BlockDeviceComm::selectPreset (int number)
{
    send ([&] (auto& m) { return buildCommand39Request (codec, m, number); });
}

void BlockDeviceComm::savePreset (int number)
{
    send ([&] (auto& m) { return buildCommand38Request (codec, m, number); });
}

void BlockDeviceComm::selectScene (int number)
{
    send ([&] (auto& m) { return buildCommand36Request (codec, m, number); });
}

void BlockDeviceComm::setBlockBypass (int block, int value)
{
    send ([&] (auto& m) { return buildCommand18Request (codec, m, (juce::uint32) block, value); });
}

void BlockDeviceComm::toggleBlockBypass (int block)
{
    // Command 7 on parameter 3 with a zero word; the float 0.0 has the same bits as the integer 0.
    send ([&] (auto& m) { return buildParamRequest (codec, m, (juce::uint32) block, 3, 7, 0.0f); });
}

void BlockDeviceComm::setBlockChannel (int block, int value)
{
    send ([&] (auto& m) { return buildCommand22Request (codec, m, (juce::uint32) block, value); });
}

void BlockDeviceComm::requestBlockValue (int block)
{
    send ([&] (auto& m) { return buildBlockValueRequest (codec, m, (juce::uint32) block); });
}

void BlockDeviceComm::buildRequest (juce::MidiMessage& message, int block, int parameter, int command, float value)
{
    // Only fills the caller's message; unlike the request methods it does not go through `send`.
    buildParamRequest (codec, message, (juce::uint32) block, (juce::uint32) parameter, (juce::uint32) command, value);
}

void BlockDeviceComm::handleReply (SysExTransaction& transaction)
{
    // Any transaction not in the complete state is dropped without notifying listeners.
    if (transaction.getState() != SysExTransaction::complete)
        return;
    if (transaction.getFunctionByte() == 0x01)
        decodeReply (transaction);
    else
        listeners.call ([&] (Listener& l) { l.messageReceived (transaction); });
}

DeviceParamValue BlockDeviceComm::textValue (const BlockMessage& reply, bool withText) const
{
    // Ids keep their low 16 bits and `replyValue` is 0. `requestValue` reinterprets the record's
    // value bits as a float. The raw fixed-size text is copied only when `withText` is set, while
    // `label` is always filled.
    const auto record = BlockValueText::fromPayload (reply);
    DeviceParamValue value;
    value.blockId = low16 (reply.blockId);
    value.paramId = low16 (reply.paramId);
    value.command = 0;
    if (withText)
        std::memcpy (value.text, record.text.data(), sizeof (value.text));
    value.label = record.getText();
    value.requestValue = std::bit_cast<float> (record.value);
    value.replyValue = 0;
    return value;
}

void BlockDeviceComm::decodeReply (const SysExTransaction& transaction)
{
    juce::MidiMessage first;
    // Only the first reply message is decoded. It overwrites `codec.reply`, the state shared by
    // every decode, and a missing or undecodable message ends handling here.
    if (! transaction.getReply (0, first) || ! decodeBlockReply (first, codec.reply))
        return;
    const auto& reply = codec.reply;
    // A reply with a nonzero status is ignored silently.
    if (reply.status != 0)
        return;

    switch (reply.command)
    {
        // All these commands answer with a value-and-text record; the raw text buffer is not
        // copied.
        case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 24:
        {
            const auto value = textValue (reply, false);
            listeners.call ([&] (Listener& l) { l.paramTextReceived (value); });
            break;
        }
        case 13:
            dispatchCommand13 (reply);
            break;
        case 14:
        {
            DeviceParamValue value;
            value.blockId = low16 (reply.blockId);
            value.paramId = low16 (reply.paramId);
            value.command = 0;
            // A reply without payload carries no value (the record still holds an older one).
            value.replyValue = reply.length > 0 ? getIntPayload (reply) : 0;
            listeners.call ([&] (Listener& l) { l.paramValueReceived (value); });
            break;
        }
        case 18:
            // Only replies from the family's cabinet-name block and parameter count as slot names;
            // any other command-18 reply is ignored.
            if (reply.blockId == cabinetNameBlock (codec.family) && reply.paramId == cabinetNameParam (codec.family))
            {
                juce::String name;
                int number = 0;
                readCabinetName (reply, name, number);
                listeners.call ([&] (Listener& l) { l.slotNameReceived (name, (juce::uint32) number); });
            }
            break;
        case 31:
            // Preset names are read only from a 192-byte payload; any other length is ignored.
            if (reply.length == 192)
            {
                // The block models send four scene names.
                const auto info = readPresetRecord (reply.payload.data(), 4);
                listeners.call ([&] (Listener& l) { l.presetNamesReceived (info); });
            }
            break;
        default:
            break;
    }
}

void BlockDeviceComm::dispatchCommand13 (const BlockMessage& reply)
{
    const auto block = low16 (reply.blockId);
    // Unlike `block`, the parameter keeps all 32 bits, so an id above 0xFFFF matches none of the
    // ranges below and falls through to the label branch.
    const auto param = reply.paramId;

    if (param == 2013)
    {
        // If the model or length check fails, listeners still get this default-constructed state.
        DeviceBlockState state;
        // Block-state replies are read only while a model of the layer's own family is connected.
        if (currentSysExModel.load() == familyModel (codec.family) && reply.length == 54)
        {
            // The word at payload offset 48 packs presence in its low half and the channel in its
            // high half; for example 0x00030001 gives present 1 and channel 3.
            const auto word = readPayloadWord (reply, 48);
            state.blockId = low16 (readPayloadWord (reply, 0));
            state.present = low16 (word);
            state.channel = (juce::int32) (word >> 16);
        }
        listeners.call ([&] (Listener& l) { l.blockStateReceived (state); });
    }
    else if (param >= 2014 && param <= 2017)
    {
        // The listeners get a fixed block of 512 bytes; a longer payload is cut to fit.
        std::array<juce::uint8, dataBlockSize> data {};
        // A shorter payload leaves the rest zero. The count passed on is in four-byte words, so
        // 512 bytes gives 128. Parameters 2014 to 2017 become indices 0 to 3.
        std::memcpy (data.data(), reply.payload.data(), juce::jmin ((size_t) reply.length, data.size()));
        listeners.call ([&] (Listener& l) { l.dataBlockReceived (block, (int) param - 2014, data.data(), dataBlockSize / 4); });
    }
    else if (param >= 2018 && param <= 2021)
    {
        const auto value = BlockValueText::fromPayload (reply).value;
        // Parameters 2018 to 2021 map to indices 0 to 3.
        listeners.call ([&] (Listener& l) { l.command34Received (block, (int) param - 2018, value); });
    }
    else if (param == 2022)
    {
        const auto value = BlockValueText::fromPayload (reply).value;
        listeners.call ([&] (Listener& l) { l.blockValueReceived (block, value); });
    }
    else
    {
        // Any other parameter id is treated as a label reply, and here the raw text is copied too.
        const auto value = textValue (reply, true);
        listeners.call ([&] (Listener& l) { l.paramLabelReceived (value); });
    }
}
} // namespace kx
