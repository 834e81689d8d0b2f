#pragma once

#include "device/link/NamedProcessLock.h"

#include <memory>

namespace kx
{
/** The holder of the device-in-use lock: null while no lock is held. */
using DeviceInUseLock = std::unique_ptr<NamedProcessLock>;

/** "BVS.<id in upper-case hex>.<input>.<output>" with every space of the port names
    replaced by '-': the name that the maker's other applications use for the same device. */
juce::String makeDeviceLockName (int id, const juce::String& inputPortName, const juce::String& outputPortName);

/** Releases any lock held, then takes the lock of this device and ports without waiting.
    On failure the holder is null and, when asked, the user is told that another
    application uses the device. Message thread only. */
bool acquireDeviceLock (DeviceInUseLock& holder, int id, const juce::String& inputPortName,
                        const juce::String& outputPortName, bool showAlert);

void releaseDeviceLock (DeviceInUseLock& holder);
bool isDeviceLockHeld (const DeviceInUseLock& holder);
} // namespace kx
