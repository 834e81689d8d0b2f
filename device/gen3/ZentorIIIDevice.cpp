/*
 * Describes the model with two user banks, a scratchpad and a kind-6 bank. checkFirmware decides
 * which banks use the 0x5A dump form. chooseDumpForm turns a bank kind and slot into the form, a
 * bank field and a slot number. Its name thread makes one try per slot and maps slot status
 * according to the firmware.
 */
#include "device/gen3/ZentorIIIDevice.h"

namespace kx
{
ZentorIIIDevice::ZentorIIIDevice() : Gen3Device (sysex::modelZentorIII, "Zentor III", 114, 5, false)
{
    userBanks.add (makeBank ("User 1", "U1:", "User Bank 1 (1-1024)", 2, 1024));
    userBanks.add (makeBank ("User 2", "U2:", "User Bank 2 (1-1024)", 3, 1024));
    scratchpadBanks.add (makeBank ("Scratchpad", "S:", "Scratchpad (1-16)", 5, 16));
}

bool ZentorIIIDevice::checkFirmware (int model, const DeviceVersionInfo& newVersion, const DeviceStatusInfo& newStatus,
                                     juce::String& error)
{
    if (! Gen3Device::checkFirmware (model, newVersion, newStatus, error))
        return false;

    // Both flags are cleared before the test, so a device with older firmware never keeps the
    // forms of an earlier check. When the base check fails, they keep their old values.
    userBanks5A = false;
    scratchpad5A = false;
    if (newVersion.model == sysex::modelZentorIII && firmwareMajor ((juce::uint32) newVersion.major) >= 17)
    {
        userBanks5A = newStatus.status5 == 1024;
        scratchpad5A = true;
    }
    return true;
}

Gen3Device::DumpForm ZentorIIIDevice::chooseDumpForm (int bankKind, int slot) const
{
    switch (bankKind)
    {
        case 2: return userBanks5A ? DumpForm { DumpForm::form5A, 0, slot } : DumpForm { DumpForm::form7A, 2, slot };
        // In the 0x7A form both user banks use bank field 2, with user 2 offset by 1024. Slot 5 of
        // user 1 is sent as 5, and slot 5 of user 2 as 1029.
        case 3: return userBanks5A ? DumpForm { DumpForm::form5A, 0, slot } : DumpForm { DumpForm::form7A, 2, slot + 1024 };
        case 5: return scratchpad5A ? DumpForm { DumpForm::form5A, 0, slot } : DumpForm { DumpForm::form7A, 1, slot };
        // Kind 6 always uses the 0x5A form, whatever the firmware. Any other kind gets a default
        // DumpForm.
        case 6: return { DumpForm::form5A, 0, slot };
        default: return {};
    }
}

std::unique_ptr<kxDeviceThread> ZentorIIIDevice::createThread()
{
    return std::make_unique<ZentorIIIDeviceThread> (getTransport(), version, status);
}

//==============================================================================
ZentorIIIDeviceThread::ZentorIIIDeviceThread (MidiProcessing* transportToUse, const DeviceVersionInfo& versionInfo,
                                              const DeviceStatusInfo& statusInfo)
    : Gen3DeviceThread (transportToUse, versionInfo, statusInfo, sysex::modelZentorIII, 1)
{
}

ZentorIIIDeviceThread::~ZentorIIIDeviceThread()
{
    stopTask();
}

int ZentorIIIDeviceThread::mapSlotStatus (juce::uint32 slotStatus) const
{
    // Firmware 16 and earlier use the shared bit mapping. Later firmware passes values up to
    // irClass::widegrain through unchanged and maps anything above it to unknown.
    if (getFirmwareMajor() <= 16)
        return Gen3DeviceThread::mapSlotStatus (slotStatus);
    return slotStatus <= (juce::uint32) irClass::widegrain ? (int) slotStatus : irClass::unknown;
}

Gen3DeviceThread::CabinetBank ZentorIIIDeviceThread::describeCabinetBank (int bankKind) const
{
    // after1700 is false for 17.0 and earlier, which read 189 legacy slots. 17.1, 18.0 and later
    // read 199.
    const bool after1700 = getFirmwareMajor() > 17 || (getFirmwareMajor() == 17 && version.minor != 0);
    switch (bankKind)
    {
        case 0: return { 1024, "Factory 1" };
        case 1: return { 1024, "Factory 2" };
        case 2: return { 1024, "User 1" };
        case 3: return { 1024, "User 2" };
        case 4: return { after1700 ? 199 : 189, "Legacy" };
        case 5: return { 16, "Scratchpad" };
        case 6: return { 64, "User 3 (WG)" };
        default: return {};
    }
}
} // namespace kx
