#pragma once

#include "device/gen3/Gen3Codec.h"
#include "device/models/kxDevice.h"

namespace kx
{
/** What the three third-generation device objects share: one model record, both ports and both
    queries, 16 scratchpads, the live-mode message (command 9 on block 1 with the model's
    parameter, value 2 x n), and the IR dump built in the form the model chooses per bank. */
class Gen3Device : public kxDevice
{
public:
    int getNumScratchpads() const override { return 16; }
    int getScratchpadBankKind() const override { return scratchpadKind; }
    void buildSlotSelectMessage (int n, juce::MidiMessage& message) override;
    bool buildIrSysEx (const juce::MemoryBlock& irRecord, int bankKind, int slot, juce::MemoryBlock& out) override;

    static constexpr int liveModeBlock = 1;

protected:
    Gen3Device (juce::uint8 model, const juce::String& name, int liveModeParameter, int scratchpadBankKind,
                bool serial);

    /** How one bank slot is written: none (the model does not write the bank), the 0x5A form
        with bank kind and slot, or the 0x7A form with a slot selector and slot. */
    struct DumpForm
    {
        enum Kind { none, form5A, form7A };
        Kind kind = none;
        int selector = 0;
        int slot = 0;
    };
    virtual DumpForm chooseDumpForm (int bankKind, int slot) const;

    static DeviceBankInfo makeBank (const juce::String& name, const juce::String& prefix, const juce::String& label,
                                    int kind, int slots);

    Gen3Codec codec;

private:
    const int liveModeParameter;
    const int scratchpadKind;
};
} // namespace kx
