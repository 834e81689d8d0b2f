#include "device/block/BlockDevice.h"

#include "engine/irformats/SysExIrDump.h"

namespace kx
{
BlockDevice::BlockDevice (const Setup& setupToUse) : setup (setupToUse)
{
    addModel ({ familyModel (setup.family), setup.name, setup.name, setup.name, setup.requiredMajor, setup.requiredMinor });
    setCapabilities (true, true, false, true, true);
    // The label names the device's numbering although the bank holds 256 slots.
    userBanks.add ({ "User", {}, "User Bank (1-1024)", (juce::uint16) userBankKind, (juce::uint16) userBankSlots });
}

void BlockDevice::buildSlotSelectMessage (int n, juce::MidiMessage& message)
{
    BlockMessageCodec codec (setup.family);
    buildParamRequest (codec, message, 1, 92, 1, 2.0f * (float) n);
}

bool BlockDevice::buildIrSysEx (const juce::MemoryBlock& irRecord, int bankKind, int slot, juce::MemoryBlock& out)
{
    if (bankKind != userBankKind)
        return false;
    constexpr int slotItself = 2; // the address selector under which these models take the slot as given
    return buildSysExIrDump7A (irRecord, slotItself, slot, version, &status, out);
}
} // namespace kx
