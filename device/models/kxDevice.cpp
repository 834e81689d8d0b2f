/*
 * Provides the behaviour shared by the device objects: the list of models an object answers for,
 * its capability flags, the firmware check that records the connected model, and bank lookup.
 * Models without messages of their own get the empty frame F0 F7 for slot selection and
 * disconnect.
 */
#include "device/models/kxDevice.h"

#include "device/models/kxDeviceThread.h"
#include "engine/context/AppContext.h"

namespace kx
{
juce::MidiMessage emptySysExFrame()
{
    const juce::uint8 bytes[] = { sysex::start, sysex::end };
    return juce::MidiMessage (bytes, (int) sizeof (bytes));
}

MidiProcessing* kxDevice::getTransport() const noexcept
{
    // A context always wins over a transport set with setTransport, and the context's transport is
    // read again at each call.
    return context != nullptr ? context->midiProcessing : transport;
}

void kxDevice::addModel (const DeviceModelInfo& info)
{
    // A second model with the same byte is ignored, so the first entry stays.
    if (! hasModel (info.model))
        models.add (info);
}

bool kxDevice::hasModel (int model) const
{
    DeviceModelInfo ignored;
    return findModel (model, ignored);
}

bool kxDevice::findModel (int model, DeviceModelInfo& info) const
{
    for (const auto& m : models)
    {
        if (m.model == model)
        {
            info = m;
            return true;
        }
    }
    return false;
}

void kxDevice::setCapabilities (bool input, bool output, bool serial, bool queryVersion, bool queryStatus) noexcept
{
    needsInputPort = input;
    needsOutputPort = output;
    serialPort = serial;
    sendsVersionQuery = queryVersion;
    sendsStatusQuery = queryStatus;
}

void kxDevice::buildSlotSelectMessage (int, juce::MidiMessage& message)
{
    message = emptySysExFrame();
}

void kxDevice::buildDisconnectMessage (juce::MidiMessage& message)
{
    message = emptySysExFrame();
}

bool kxDevice::checkFirmware (int model, const DeviceVersionInfo& newVersion, const DeviceStatusInfo& newStatus,
                              juce::String& error)
{
    error.clear();
    DeviceModelInfo info;
    if (! findModel (model, info))
        return false;

    const auto major = firmwareMajor ((juce::uint32) newVersion.major);
    const auto minor = (juce::uint32) newVersion.minor;
    // The comparison uses the major without its beta bit: a required 5.10 accepts 5.10 and 6.00
    // but rejects 5.09.
    const bool newEnough = major > info.requiredMajor || (major == info.requiredMajor && minor >= info.requiredMinor);
    if (! newEnough)
    {
        error = "The " + info.displayName
                + juce::String::formatted (" requires firmware version %d.%02d for use with Kestrix 4.",
                                           (int) info.requiredMajor, (int) info.requiredMinor);
        return false;
    }

    // The model, version and status are stored only when the firmware passes, so a failed check
    // leaves the previous connection's records in place.
    connectedModel = model;
    version = newVersion;
    status = newStatus;
    return true;
}

void kxDevice::getBanks (juce::Array<DeviceBankInfo>& user, juce::Array<DeviceBankInfo>& scratchpad) const
{
    user.addArray (userBanks);
    scratchpad.addArray (scratchpadBanks);
}

bool kxDevice::findBank (int kind, DeviceBankInfo& bank) const
{
    // User banks are searched before scratchpad banks, so a kind listed in both returns the user
    // bank.
    for (const auto* list : { &userBanks, &scratchpadBanks })
    {
        for (const auto& b : *list)
        {
            if (b.kind == kind)
            {
                bank = b;
                return true;
            }
        }
    }
    return false;
}
} // namespace kx
