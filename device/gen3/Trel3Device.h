#pragma once

#include "device/gen3/Gen3Device.h"
#include "device/gen3/Gen3DeviceThread.h"

namespace kx
{
/** Model 17: one user bank whose size the status reply gives (status3), and the scratchpad
    (kind 4); reached over MIDI or its USB serial port. */
class Trel3Device final : public Gen3Device
{
public:
    Trel3Device();

    /** The base check; the bank lists are rebuilt from the status record whatever its result. */
    bool checkFirmware (int model, const DeviceVersionInfo& version, const DeviceStatusInfo& status,
                        juce::String& error) override;
    std::unique_ptr<kxDeviceThread> createThread() override;
};

class Trel3DeviceThread final : public Gen3DeviceThread
{
public:
    Trel3DeviceThread (MidiProcessing* transport, const DeviceVersionInfo& version, const DeviceStatusInfo& status);
    ~Trel3DeviceThread() override;

protected:
    CabinetBank describeCabinetBank (int bankKind) const override;
    juce::Array<int> userCabinetKinds() const override { return { 2 }; }
    int scratchpadCabinetKind() const override { return 4; }
};
} // namespace kx
