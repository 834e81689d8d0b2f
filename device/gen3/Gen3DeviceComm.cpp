/*
 * Wraps the transport for a third-generation device. Each request method builds a frame through
 * the shared codec and sends it. handleReply takes completed transactions whose request used
 * function 0x01, reads the reply's command number and hands the reply to one decoder. Each decoder
 * turns the codec's reply record into a listener event. The codec's model must follow the device
 * model, which setModel keeps in step.
 */
#include "device/gen3/Gen3DeviceComm.h"

#include "device/gen3/Gen3Lookups.h"
#include "engine/irformats/LittleEndian.h"

#include <bit>

namespace kx
{
namespace
{
    // A preset-names reply of any other size is dropped.
    constexpr int presetNamesPayload = 640;
    // The buffer is handed on as 128 four-byte values.
    constexpr int dataBlockBytes = 512;

    // Masks to 16 bits. The codec then keeps only 14 of those bits.
    juce::int32 low16 (int value) noexcept { return value & 0xFFFF; }

    // Reads a little-endian 32-bit value at a byte offset within a converted block-state record.
    juce::int32 readInt (const juce::uint8* bytes, int position) noexcept
    {
        return (juce::int32) readLittleEndian32 (bytes + position);
    }

    // Commands 9 through 16, plus 82, all reply with parameter text and share one decoder.
    bool isParamTextCommand (int command) noexcept
    {
        return (command >= 9 && command <= 16) || command == gen3::paramText82;
    }
} // namespace

Gen3DeviceComm::Gen3DeviceComm (MidiProcessing* transportToUse, juce::uint8 modelByte)
{
    setTransport (transportToUse);
    setModel (modelByte);
}

// Updates the base class and the codec together, so that requests and decoding use the same model
// byte.
void Gen3DeviceComm::setModel (juce::uint8 modelByte)
{
    kxDeviceComm::setModel (modelByte);
    codec.setModel (modelByte);
}

// The parameter number of the system value per model, or -1 for other models.
int Gen3DeviceComm::systemParameter() noexcept
{
    switch (currentSysExModel.load())
    {
        case 16: case 17: return 72;
        case 18: return 83;
        default: return -1;
    }
}

//==============================================================================
void Gen3DeviceComm::requestSystemValue()
{
    // An unknown model's -1 is raised to 0, so the request is still sent as parameter 0 of block
    // 1.
    send ([&] (auto& m) { return codec.buildParamValueRequest (m, 1, juce::jmax (0, systemParameter())); });
}

void Gen3DeviceComm::requestParamValue (int block, int parameter)
{
    send ([&] (auto& m) { return codec.buildParamValueRequest (m, low16 (block), low16 (parameter)); });
}

void Gen3DeviceComm::requestParamLabel (int block, int parameter)
{
    send ([&] (auto& m) { return codec.buildParamLabelRequest (m, low16 (block), low16 (parameter)); });
}

void Gen3DeviceComm::requestSlotName (juce::uint32 slotNumber)
{
    send ([&] (auto& m) { return codec.buildSlotNameRequest (m, slotNumber); });
}

void Gen3DeviceComm::requestCommand34 (int block, int type)
{
    send ([&] (auto& m) { return codec.buildCommand34Request (m, low16 (block), type); });
}

void Gen3DeviceComm::requestDataBlock (int block, int type)
{
    send ([&] (auto& m) { return codec.buildDataBlockRequest (m, low16 (block), type); });
}

void Gen3DeviceComm::requestPresetNames()
{
    send ([&] (auto& m) { return codec.buildPresetNamesRequest (m); });
}

void Gen3DeviceComm::requestBlockState (int block)
{
    send ([&] (auto& m) { return codec.buildBlockStateRequest (m, block); });
}

void Gen3DeviceComm::selectPreset (int number)
{
    send ([&] (auto& m) { return codec.buildSelectPresetRequest (m, number); });
}

void Gen3DeviceComm::savePreset (int number)
{
    send ([&] (auto& m) { return codec.buildSavePresetRequest (m, number); });
}

void Gen3DeviceComm::selectScene (int number)
{
    send ([&] (auto& m) { return codec.buildSelectSceneRequest (m, number); });
}

void Gen3DeviceComm::setBlockBypass (int block, int value)
{
    send ([&] (auto& m) { return codec.buildSetBypassRequest (m, block, value); });
}

void Gen3DeviceComm::toggleBlockBypass (int block)
{
    send ([&] (auto& m) { return codec.buildToggleBypassRequest (m, block); });
}

void Gen3DeviceComm::setBlockChannel (int block, int value)
{
    send ([&] (auto& m) { return codec.buildSetChannelRequest (m, block, value); });
}

void Gen3DeviceComm::requestBlockValue (int block)
{
    send ([&] (auto& m) { return codec.buildBlockValueRequest (m, block); });
}

// The float travels as its raw bit pattern in the 32-bit value.
void Gen3DeviceComm::buildRequest (juce::MidiMessage& message, int block, int parameter, int command, float value)
{
    codec.buildGen3Request (message, block, parameter, command, std::bit_cast<juce::uint32> (value));
}

//==============================================================================
void Gen3DeviceComm::handleReply (SysExTransaction& transaction)
{
    // Transactions that have not completed are ignored here.
    if (transaction.getState() != SysExTransaction::complete)
        return;

    const SysExFrameView request (transaction.getRequest());
    // The request's function byte decides the routing, not the reply's. Frames of other functions
    // go to the listeners unparsed.
    if (request.size > 5 && request.at (0) == sysex::start && request.at (5) == gen3::function)
        dispatchCommandReply (transaction);
    else
        listeners.call ([&] (Listener& l) { l.messageReceived (transaction); });
}

void Gen3DeviceComm::dispatchCommandReply (const SysExTransaction& transaction)
{
    juce::MidiMessage reply;
    if (! transaction.getReply (0, reply))
        return;

    int command = 0;
    if (! readGen3Command (reply, command))
        return;

    // Only one decoder runs per reply. A command with no branch here, such as 28 or 31, produces
    // no event.
    if (command == gen3::blockState) decodeBlockState (reply);
    else if (isParamTextCommand (command)) decodeParamText (reply);
    else if (command == gen3::paramLabel) decodeParamLabel (reply);
    else if (command == gen3::paramValue) decodeParamValue (reply);
    else if (command == gen3::command34) decodeCommand34 (reply);
    else if (command == gen3::dataBlock) decodeDataBlock (reply);
    else if (command == gen3::presetNames) decodePresetNames (reply);
    else if (command == gen3::slotName) decodeSlotName (reply);
    else if (command == 123 || command == 131 || command == 132) decodeBlockValue (reply);
}

void Gen3DeviceComm::decodeBlockState (const juce::MidiMessage& reply)
{
    int a = 0, b = 0;
    juce::MemoryBlock payload;
    if (codec.decodeBlockPayload (reply, a, b, payload) != 0)
        return;

    const int model = currentSysExModel.load();
    // Model 18 needs a payload of exactly blockStateLayout::size bytes. For models 16 and 17, the
    // size is not checked.
    const bool usable = (model == 18 && payload.getSize() == (size_t) blockStateLayout::size)
                        || model == 16 || model == 17;
    DeviceBlockState state;
    if (usable)
    {
        juce::uint8 record[blockStateLayout::size];
        convertBlockState (payload, record);
        state.blockId = readInt (record, 0);
        state.present = readInt (record, 12);
        state.channel = readInt (record, 16);
        state.bypassed = readInt (record, 20);
    }
    // When the payload is not usable, the event still fires, with a default-constructed state.
    listeners.call ([&] (Listener& l) { l.blockStateReceived (state); });
}

void Gen3DeviceComm::decodePresetNames (const juce::MidiMessage& reply)
{
    juce::MemoryBlock payload;
    if (codec.decodePayloadBlock (reply, payload) != 0 || payload.getSize() != (size_t) presetNamesPayload)
        return;

    const auto info = readPresetRecord (static_cast<const juce::uint8*> (payload.getData()), 8);
    listeners.call ([&] (Listener& l) { l.presetNamesReceived (info); });
}

// Shared by the parameter decoders. It stops on a nonzero result code and leaves only 16 bits of
// each id.
bool Gen3DeviceComm::decodeParamRow (const juce::MidiMessage& reply, DeviceParamValue& v, juce::uint32& value)
{
    int a = 0, b = 0;
    if (codec.decodeThreeFields (reply, a, b, value) != 0)
        return false;
    v.blockId = low16 (a);
    v.paramId = low16 (b);
    return true;
}

void Gen3DeviceComm::decodeParamValue (const juce::MidiMessage& reply)
{
    DeviceParamValue v;
    if (! decodeParamRow (reply, v, v.replyValue))
        return;

    // A reply for the model's system parameter goes to systemValueReceived instead of
    // paramValueReceived.
    if (v.paramId == systemParameter())
        listeners.call ([&] (Listener& l) { l.systemValueReceived (v); });
    else
        listeners.call ([&] (Listener& l) { l.paramValueReceived (v); });
}

void Gen3DeviceComm::decodeParamLabel (const juce::MidiMessage& reply)
{
    DeviceParamValue v;
    juce::uint32 value = 0;
    if (! decodeParamRow (reply, v, value))
        return;

    // The reply's 32-bit value is read back as a float, mirroring buildRequest.
    v.requestValue = std::bit_cast<float> (value);
    v.label = gen3PayloadText (codec.getReply(), gen3::maxTextLength - 1, true);
    // The same label is also copied as UTF-8 into the fixed text buffer.
    v.label.copyToUTF8 (v.text, sizeof (v.text));
    listeners.call ([&] (Listener& l) { l.paramLabelReceived (v); });
}

void Gen3DeviceComm::decodeParamText (const juce::MidiMessage& reply)
{
    DeviceParamValue v;
    juce::uint32 value = 0;
    if (! decodeParamRow (reply, v, value))
        return;

    // A missing-text mark gives an empty label.
    v.label = gen3OptionalText (codec.getReply(), gen3::maxTextLength - 1);
    v.requestValue = std::bit_cast<float> (value);
    listeners.call ([&] (Listener& l) { l.paramTextReceived (v); });
}

void Gen3DeviceComm::decodeCommand34 (const juce::MidiMessage& reply)
{
    int a = 0, b = 0;
    juce::uint32 value = 0;
    if (codec.decodeThreeFields (reply, a, b, value) == 0)
        listeners.call ([&] (Listener& l) { l.command34Received (a, b, value); });
}

void Gen3DeviceComm::decodeDataBlock (const juce::MidiMessage& reply)
{
    // The buffer is zeroed, so a payload shorter than 512 bytes leaves the rest at 0. The copy
    // itself is capped at 512.
    juce::uint8 block[dataBlockBytes] {};
    int a = 0, b = 0;
    if (codec.decodeBlockPayloadInto (reply, a, b, block, (int) sizeof (block)) == 0)
        listeners.call ([&] (Listener& l) { l.dataBlockReceived (a, b, block, dataBlockBytes / 4); });
}

void Gen3DeviceComm::decodeSlotName (const juce::MidiMessage& reply)
{
    juce::String name;
    juce::uint32 value = 0;
    if (codec.decodeGen3String (reply, name, value) == 0)
        listeners.call ([&] (Listener& l) { l.slotNameReceived (name, value); });
}

void Gen3DeviceComm::decodeBlockValue (const juce::MidiMessage& reply)
{
    int a = 0;
    juce::uint32 value = 0;
    if (codec.decodeFieldAAndValue (reply, a, value) == 0)
        listeners.call ([&] (Listener& l) { l.blockValueReceived (a, value); });
}
} // namespace kx
