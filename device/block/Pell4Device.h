/*
 * Binds the Pell4 to the block-protocol classes: its thread reads with the Pell4 codec family and
 * bank-name lists 10 and 17, and the device creates that thread with its transport, version and
 * status.
 */
#pragma once

#include "device/block/BlockDevice.h"

namespace kx
{
/** The Pell4 (model byte 20): firmware 3.00 or newer; bank-name lists 10 and 17. */
class Pell4DeviceThread final : public BlockDeviceThread
{
public:
    Pell4DeviceThread (MidiProcessing* transport, const DeviceVersionInfo& version, const DeviceStatusInfo& status)
        : BlockDeviceThread (BlockCodecFamily::pell4, { 10, 17 }, transport, version, status) {}
};

class Pell4Device final : public BlockDevice
{
public:
    Pell4Device() : BlockDevice ({ BlockCodecFamily::pell4, "Pell4", 3, 0 }) {}

    std::unique_ptr<kxDeviceThread> createThread() override
    {
        // Each call builds a new thread, owned by the caller.
        return std::make_unique<Pell4DeviceThread> (getTransport(), version, status);
    }
};
} // namespace kx
