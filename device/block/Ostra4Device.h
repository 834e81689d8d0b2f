/*
 * Binds the Ostra4 to the block-protocol classes: its thread reads with the Ostra4 codec family
 * and bank-name lists 10 and 21, and the device creates that thread with its transport, version
 * and status.
 */
#pragma once

#include "device/block/BlockDevice.h"

namespace kx
{
/** The Ostra4 (model byte 21): any firmware; bank-name lists 10 and 21. */
class Ostra4DeviceThread final : public BlockDeviceThread
{
public:
    Ostra4DeviceThread (MidiProcessing* transport, const DeviceVersionInfo& version, const DeviceStatusInfo& status)
        : BlockDeviceThread (BlockCodecFamily::ostra4, { 10, 21 }, transport, version, status) {}
};

class Ostra4Device final : public BlockDevice
{
public:
    Ostra4Device() : BlockDevice ({ BlockCodecFamily::ostra4, "Ostra4", 0, 0 }) {}

    std::unique_ptr<kxDeviceThread> createThread() override
    {
        // Each call builds a new thread, owned by the caller.
        return std::make_unique<Ostra4DeviceThread> (getTransport(), version, status);
    }
};
} // namespace kx
