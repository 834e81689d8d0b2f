#pragma once

#include "device/gen3/Gen3Device.h"
#include "device/gen3/Gen3DeviceThread.h"

namespace kx
{
/** Model 16: two user banks of 1024 slots (kinds 2 and 3), the scratchpad (kind 5) and the
    Widegrain bank (kind 6). From firmware 17 the scratchpad, and with 1024 presets the user
    banks too, take the 0x5A dump. */
class ZentorIIIDevice final : public Gen3Device
{
public:
    ZentorIIIDevice();

    bool checkFirmware (int model, const DeviceVersionInfo& version, const DeviceStatusInfo& status,
                        juce::String& error) override;
    std::unique_ptr<kxDeviceThread> createThread() override;

    bool userBanksUse5A() const noexcept { return userBanks5A; }
    bool scratchpadUses5A() const noexcept { return scratchpad5A; }

protected:
    DumpForm chooseDumpForm (int bankKind, int slot) const override;

private:
    bool userBanks5A = false, scratchpad5A = false;
};

class ZentorIIIDeviceThread final : public Gen3DeviceThread
{
public:
    ZentorIIIDeviceThread (MidiProcessing* transport, const DeviceVersionInfo& version, const DeviceStatusInfo& status);
    ~ZentorIIIDeviceThread() override;

    /** Up to firmware 16 as the other models; later firmware reports the IR class itself. */
    int mapSlotStatus (juce::uint32 slotStatus) const override;

protected:
    CabinetBank describeCabinetBank (int bankKind) const override;
    juce::Array<int> userCabinetKinds() const override { return { 2, 3 }; }
    int scratchpadCabinetKind() const override { return 5; }
};
} // namespace kx
