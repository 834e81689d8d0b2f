#pragma once

#include "device/comm/kxDeviceComm.h"
#include "device/gen3/Gen3Codec.h"

namespace kx
{
/** The message layer of the third-generation processors: the panels' requests become
    function-0x01 command frames, and the replies handed over by the base's pump are decoded
    and passed to the matching listener callback. Message thread only. */
class Gen3DeviceComm : public kxDeviceComm
{
public:
    /** A layer on the transport (may be null: nothing is sent) for a model. */
    explicit Gen3DeviceComm (MidiProcessing* transport = nullptr, juce::uint8 model = sysex::modelZentorIII);

    void setModel (juce::uint8 modelByte) override;

    void requestSystemValue() override;
    void requestParamValue (int block, int parameter) override;
    void requestParamLabel (int block, int parameter) override;
    void requestSlotName (juce::uint32 slotNumber) override;
    void requestCommand34 (int block, int type) override;
    void requestDataBlock (int block, int type) override;
    void requestPresetNames() override;
    void requestBlockState (int block) override;
    void selectPreset (int number) override;
    void savePreset (int number) override;
    void selectScene (int number) override;
    void setBlockBypass (int block, int value) override;
    void toggleBlockBypass (int block) override;
    void setBlockChannel (int block, int value) override;
    void requestBlockValue (int block) override;
    void buildRequest (juce::MidiMessage& message, int block, int parameter, int command, float value) override;

    /** The parameter whose value offsets the device's preset numbers: 72 while the current
        model is 16 or 17, 83 while it is 18, none (-1) otherwise. */
    static int systemParameter() noexcept;

    Gen3Codec& getCodec() noexcept { return codec; }

    void handleReply (SysExTransaction& transaction) override;

private:
    void dispatchCommandReply (const SysExTransaction& transaction);
    void decodeBlockState (const juce::MidiMessage& reply);
    void decodePresetNames (const juce::MidiMessage& reply);
    /** Block and parameter ids (16 bits each) and the value of a reply; false for an error reply. */
    bool decodeParamRow (const juce::MidiMessage& reply, DeviceParamValue& v, juce::uint32& value);
    void decodeParamValue (const juce::MidiMessage& reply);
    void decodeParamLabel (const juce::MidiMessage& reply);
    void decodeParamText (const juce::MidiMessage& reply);
    void decodeCommand34 (const juce::MidiMessage& reply);
    void decodeDataBlock (const juce::MidiMessage& reply);
    void decodeSlotName (const juce::MidiMessage& reply);
    void decodeBlockValue (const juce::MidiMessage& reply);

    Gen3Codec codec;
};
} // namespace kx
