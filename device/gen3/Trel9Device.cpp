/*
 * Registers the fixed 1024-slot user bank (kind 2) and the 16-slot scratchpad (kind 4) once, in
 * the constructor, and creates a name thread that tries each slot up to trelAttempts times.
 */
#include "device/gen3/Trel9Device.h"

namespace kx
{
Trel9Device::Trel9Device() : Gen3Device (sysex::modelTrel9, "Trel9", 128, 4, false)
{
    userBanks.add (makeBank ("User", "U:", "User Bank (1-1024)", 2, 1024));
    scratchpadBanks.add (makeBank ("Scratchpad", "S:", "Scratchpad (1-16)", 4, 16));
}

std::unique_ptr<kxDeviceThread> Trel9Device::createThread()
{
    return std::make_unique<Trel9DeviceThread> (getTransport(), version, status);
}

Trel9DeviceThread::Trel9DeviceThread (MidiProcessing* transportToUse, const DeviceVersionInfo& versionInfo,
                                      const DeviceStatusInfo& statusInfo)
    : Gen3DeviceThread (transportToUse, versionInfo, statusInfo, sysex::modelTrel9, trelAttempts)
{
}

Trel9DeviceThread::~Trel9DeviceThread()
{
    // The task stops before the derived part of the thread is destroyed, while its bank overrides
    // can still be called.
    stopTask();
}
} // namespace kx
