#pragma once

#include "device/block/BlockDeviceThread.h"
#include "device/models/kxDevice.h"

namespace kx
{
/** The device object of the block-protocol processors (Pell4, Ostra4): one user bank of 256
    cabinet slots (bank kind 0) and no scratchpad; IR dumps go out in the 0x7A form addressed to
    the slot itself. */
class BlockDevice : public kxDevice
{
public:
    struct Setup
    {
        BlockCodecFamily family;
        const char* name;
        juce::uint16 requiredMajor, requiredMinor;
    };

    static constexpr int userBankKind = 0;
    static constexpr int userBankSlots = 256;

    explicit BlockDevice (const Setup& setup);

    int getNumScratchpads() const override { return 0; }
    int getScratchpadBankKind() const override { return -1; }

    /** Block 1, parameter 92, command 1 with the float 2n: live mode on (n = 1) or off. */
    void buildSlotSelectMessage (int n, juce::MidiMessage& message) override;
    /** Only bank kind 0 is written. */
    bool buildIrSysEx (const juce::MemoryBlock& irRecord, int bankKind, int slot, juce::MemoryBlock& out) override;

private:
    const Setup setup;
};
} // namespace kx
