/*
 * Reads the cabinet and bank names of the third-generation processors on the worker thread, one
 * request at a time through requestStep. Subclasses give each bank kind's slot count and progress
 * name through describeCabinetBank, and they name the kinds to read. readUserCabinetNames and
 * readBankNames clear their lists and fill them again while they hold listLock for the whole read.
 * Every loop checks threadShouldExit between requests, so a stop leaves the lists partly filled.
 */
#include "device/gen3/Gen3DeviceThread.h"

namespace kx
{
Gen3DeviceThread::Gen3DeviceThread (MidiProcessing* transportToUse, const DeviceVersionInfo& versionInfo,
                                    const DeviceStatusInfo& statusInfo, juce::uint8 model, int attemptsPerSlot)
    : kxDeviceThread (transportToUse, versionInfo, statusInfo, model), attempts (attemptsPerSlot)
{
}

juce::uint32 Gen3DeviceThread::getFirmwareMajor() const noexcept
{
    return firmwareMajor ((juce::uint32) version.major);
}

// Bits 0x10 and 0x20 are tested before anything else, so a status of 0x31 still maps to
// irClass::maxgrain. Only an exact 0 maps to standard.
int Gen3DeviceThread::mapSlotStatus (juce::uint32 slotStatus) const
{
    if ((slotStatus & 0x30) != 0)
        return irClass::maxgrain;
    return slotStatus == 0 ? irClass::standard : irClass::unknown;
}

// Only kinds 0-4 are described. Any other kind gets a zero count and an empty name, so
// readCabinetNames reads nothing for it.
Gen3DeviceThread::CabinetBank Gen3DeviceThread::trelCabinetBank (int bankKind, int userCount)
{
    switch (bankKind)
    {
        case 0: return { 1024, "Factory 1" };
        case 1: return { 1024, "Factory 2" };
        case 2: return { userCount, "User" };
        case 3: return { 189, "Legacy" };
        case 4: return { 16, "Scratchpad" };
        default: return {};
    }
}

void Gen3DeviceThread::readUserCabinetNames()
{
    const juce::ScopedLock sl (listLock);
    userCabinets.clear();
    scratchpadCabinets.clear();
    // The status carried from slot to slot starts at 0 for each full read.
    lastSlotStatus = 0;
    for (const auto kind : userCabinetKinds())
        readCabinetNames (kind, userCabinets);
    readCabinetNames (scratchpadCabinetKind(), scratchpadCabinets);
}

void Gen3DeviceThread::readCabinetNames (int bankKind, juce::Array<DeviceCabinetEntry>& list)
{
    const auto bank = describeCabinetBank (bankKind);
    // jlimit keeps the count within 0..maxCount, so a negative bank size reads nothing and an
    // oversized one is cut to maxCount.
    const int count = juce::jlimit (0, maxCount, bank.count);
    for (int n = 0; n < count && ! threadShouldExit(); ++n)
    {
        setProgress ("Reading cabinet names (" + bank.name + juce::String::formatted (", slot %d)...", n + 1));
        // A slot gets up to attempts tries. A failed request or a nonzero decode result moves on
        // to the next try. After the last failed try the slot is left out, so list positions need
        // not match slot numbers, which is why n is stored in each entry.
        for (int attempt = 0; attempt < attempts && ! threadShouldExit(); ++attempt)
        {
            juce::MidiMessage message;
            codec.buildSlotNameRequest (message, gen3::slotNumber (bankKind, n));
            if (requestStep (message) != SysExTransaction::complete)
                continue;

            juce::String name;
            if (codec.decodeGen3String (message, name, lastSlotStatus) != 0)
                continue;
            list.add ({ (juce::int16) bankKind, (juce::int16) n, name, mapSlotStatus (lastSlotStatus) });
            break;
        }
    }
}

void Gen3DeviceThread::readBankNames()
{
    const juce::ScopedLock sl (listLock);
    for (auto& names : bankNames)
        names.clear();

    for (int b = 0; b < 4 && ! threadShouldExit(); ++b)
    {
        setProgress ("Reading bank names (" + juce::String::formatted ("slot %d)...", b + 1));
        juce::MidiMessage message;
        codec.buildListSizeRequest (message, b);
        juce::uint32 size = 0;
        if (requestStep (message) != SysExTransaction::complete || codec.decodeReplyValue (message, size) != 0)
            size = 0;

        // The reported size is capped at maxCount. A failed size request or decode leaves 0, so
        // that bank's list stays empty.
        const int m = (int) juce::jmin (size, (juce::uint32) maxCount);
        for (int i = 0; i < m && ! threadShouldExit(); ++i)
        {
            codec.buildListEntryNameRequest (message, gen3::listOwner, b, i);
            if (requestStep (message) != SysExTransaction::complete)
                continue;
            int a = 0, list = 0;
            juce::String name;
            // Entries whose request or decode fails are skipped, so bankNames[b] holds only the
            // names that decoded, in slot order. The a and list outputs are discarded.
            if (codec.decodeListEntryName (message, a, list, name) == 0)
                bankNames[b].add (name);
        }
    }
}
} // namespace kx
