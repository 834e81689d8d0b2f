/*
 * Declares the device and the name-reading thread of the model whose single user bank always has
 * 1024 slots.
 */
#pragma once

#include "device/gen3/Gen3Device.h"
#include "device/gen3/Gen3DeviceThread.h"

namespace kx
{
/** Model 18: one user bank of 1024 slots (kind 2) and the scratchpad (kind 4). */
class Trel9Device final : public Gen3Device
{
public:
    Trel9Device();
    std::unique_ptr<kxDeviceThread> createThread() override;
};

class Trel9DeviceThread final : public Gen3DeviceThread
{
public:
    Trel9DeviceThread (MidiProcessing* transport, const DeviceVersionInfo& version, const DeviceStatusInfo& status);
    ~Trel9DeviceThread() override;

protected:
    // 1024 matches the fixed user bank that the device constructor registers, so the thread reads
    // exactly the slots the device lists.
    CabinetBank describeCabinetBank (int bankKind) const override { return trelCabinetBank (bankKind, 1024); }
    juce::Array<int> userCabinetKinds() const override { return { 2 }; }
    int scratchpadCabinetKind() const override { return 4; }
};
} // namespace kx
