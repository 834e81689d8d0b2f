#pragma once

#include "device/comm/kxDeviceComm.h"
#include "device/sysex/BlockMessageCodec.h"

namespace kx
{
/** The message layer of the block-protocol processors (Pell4, Ostra4): every request is one
    function-0x01 block message of the layer's codec, and every finished reply is decoded into
    a listener callback. The two models differ only in their codec family: which model bytes
    get the fixed ids and commands, the ids of the cabinet-name request and reply, and the
    model under which block-state replies are read. The system value is not asked of the
    device; it is answered at once. Owner's (message) thread only. */
class BlockDeviceComm : public kxDeviceComm
{
public:
    explicit BlockDeviceComm (BlockCodecFamily family);

    /** Stores the model in the base and in the codec. */
    void setModel (juce::uint8 modelByte) override;

    void requestSystemValue() override;
    void requestParamValue (int block, int parameter) override;
    void requestParamLabel (int block, int parameter) override;
    /** The slot number is clamped to 0-255. */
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

    void handleReply (SysExTransaction& transaction) override;

    /** Bytes of the data block handed to dataBlockReceived. */
    static constexpr int dataBlockSize = 512;

protected:
    BlockMessageCodec codec;

private:
    void decodeReply (const SysExTransaction& transaction);
    void dispatchCommand13 (const BlockMessage& reply);
    DeviceParamValue textValue (const BlockMessage& reply, bool withText) const;
};
} // namespace kx
