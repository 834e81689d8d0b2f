/*
 * Guards a device and its port pair against a second application through a named system-wide lock,
 * whose name is built from the device id and the port names. The holder is a unique_ptr, and null
 * means no lock is held. Acquiring always drops any lock held before.
 */
#include "device/link/DeviceInUseLock.h"

#include "engine/PromptService.h"

namespace kx
{
juce::String makeDeviceLockName (int id, const juce::String& inputPortName, const juce::String& outputPortName)
{
    // Only the low 16 bits of id are used, so 0x12ABCD becomes "ABCD". A port named "MIDI In"
    // appears as "MIDI-In".
    return "BVS." + juce::String::toHexString (id & 0xFFFF).toUpperCase() + "."
           + inputPortName.replaceCharacter (' ', '-') + "." + outputPortName.replaceCharacter (' ', '-');
}

bool acquireDeviceLock (DeviceInUseLock& holder, int id, const juce::String& inputPortName,
                        const juce::String& outputPortName, bool showAlert)
{
    // Releasing first means a failed acquire leaves no lock at all rather than the previous one.
    releaseDeviceLock (holder);

    holder = std::make_unique<NamedProcessLock> (makeDeviceLockName (id, inputPortName, outputPortName));
    if (holder->tryEnter())
        return true;

    // The lock object is dropped on failure, so isDeviceLockHeld reports false.
    holder.reset();
    if (showAlert)
        PromptService::get().showAlert (
            PromptService::Icon::info, "Kestrix 4",
            juce::String ("The device you selected is in use by another Brelvin Audio application.\n\n")
                + "Please quit that application before continuing with " + "Kestrix 4" + ".");
    return false;
}

void releaseDeviceLock (DeviceInUseLock& holder)
{
    holder.reset();
}

bool isDeviceLockHeld (const DeviceInUseLock& holder)
{
    return holder != nullptr;
}
} // namespace kx
