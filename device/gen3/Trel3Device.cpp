/*
 * Connects this model to the third-generation device and thread. Its bank lists are rebuilt from
 * the status record at every firmware check. Its name thread uses the shared bank table with the
 * user count from the status and tries each slot up to trelAttempts times.
 */
#include "device/gen3/Trel3Device.h"

namespace kx
{
Trel3Device::Trel3Device() : Gen3Device (sysex::modelTrel3, "Trel3", 114, 4, true)
{
}

bool Trel3Device::checkFirmware (int model, const DeviceVersionInfo& newVersion, const DeviceStatusInfo& newStatus,
                                 juce::String& error)
{
    const bool accepted = Gen3Device::checkFirmware (model, newVersion, newStatus, error);
    // n is both the user bank's slot count and the upper bound in its label, so a status3 of 512
    // gives "User Bank (1-512)" with 512 slots. The lists are cleared first, so repeated checks
    // never stack banks.
    const int n = newStatus.status3;
    userBanks.clearQuick();
    scratchpadBanks.clearQuick();
    userBanks.add (makeBank ("User", "U:", juce::String::formatted ("User Bank (1-%d)", n), 2, n));
    scratchpadBanks.add (makeBank ("Scratchpad", "S:", "Scratchpad (1-16)", 4, 16));
    return accepted;
}

std::unique_ptr<kxDeviceThread> Trel3Device::createThread()
{
    return std::make_unique<Trel3DeviceThread> (getTransport(), version, status);
}

Trel3DeviceThread::Trel3DeviceThread (MidiProcessing* transportToUse, const DeviceVersionInfo& versionInfo,
                                      const DeviceStatusInfo& statusInfo)
    : Gen3DeviceThread (transportToUse, versionInfo, statusInfo, sysex::modelTrel3, trelAttempts)
{
}

Trel3DeviceThread::~Trel3DeviceThread()
{
    // The task is stopped here, while this class's describeCabinetBank and kind overrides still
    // exist for a read that is still running.
    stopTask();
}

Gen3DeviceThread::CabinetBank Trel3DeviceThread::describeCabinetBank (int bankKind) const
{
    // The user count comes from the status the thread was created with, so a later firmware check
    // does not resize a read already made.
    return trelCabinetBank (bankKind, status.status3);
}
} // namespace kx
