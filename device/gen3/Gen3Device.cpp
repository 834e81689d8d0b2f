/*
 * Holds what the three third-generation device models share, and each model passes its own name,
 * live-mode parameter, scratchpad bank kind and serial flag to the constructor. A slot is selected
 * by sending a parameter-set command through the codec, with the slot number carried as a float.
 * IR dumps are routed to the 0x5A or the 0x7A builder according to the form that chooseDumpForm
 * returns for the bank.
 */
#include "device/gen3/Gen3Device.h"

#include "engine/irformats/SysExIrDump.h"

#include <bit>

namespace kx
{
Gen3Device::Gen3Device (juce::uint8 model, const juce::String& name, int liveModeParameterToUse,
                        int scratchpadBankKind, bool serial)
    : codec (model), liveModeParameter (liveModeParameterToUse), scratchpadKind (scratchpadBankKind)
{
    addModel ({ model, name, name, name, 0, 0 });
    setCapabilities (true, true, serial, true, true);
}

DeviceBankInfo Gen3Device::makeBank (const juce::String& name, const juce::String& prefix, const juce::String& label,
                                     int kind, int slots)
{
    return { name, prefix, label, (juce::uint16) kind, (juce::uint16) slots };
}

void Gen3Device::buildSlotSelectMessage (int n, juce::MidiMessage& message)
{
    // The value is the bit pattern of the float 2 × n. For n = 3, that is the bits of 6.0f.
    codec.buildGen3Request (message, liveModeBlock, liveModeParameter, gen3::setParameter,
                            std::bit_cast<juce::uint32> (2.0f * (float) n));
}

// Bank kind 2 maps to selector 2 and kind 4 to selector 1, both keeping the slot as given. Any
// other kind yields none.
Gen3Device::DumpForm Gen3Device::chooseDumpForm (int bankKind, int slot) const
{
    // Trel3 and Trel9: the user bank by its slot, the scratchpad counted from the user slots.
    if (bankKind == 2)
        return { DumpForm::form7A, 2, slot };
    if (bankKind == 4)
        return { DumpForm::form7A, 1, slot };
    return {};
}

bool Gen3Device::buildIrSysEx (const juce::MemoryBlock& irRecord, int bankKind, int slot, juce::MemoryBlock& out)
{
    const auto form = chooseDumpForm (bankKind, slot);
    switch (form.kind)
    {
        case DumpForm::form5A: return buildSysExIrDump5A (irRecord, version.model, bankKind, form.slot, out);
        case DumpForm::form7A: return buildSysExIrDump7A (irRecord, form.selector, form.slot, version, &status, out);
        case DumpForm::none:   break;
    }
    // Reached for the none form, so a bank the model does not write produces no dump.
    return false;
}
} // namespace kx
