#pragma once

#include "tests/device/emulator/DeviceEmulator.h"
#include "tests/device/emulator/FakeMidiBackend.h"

namespace kx::test
{
/** Puts a device emulator behind a port of the in-process MIDI backend: what the system
    sends to the port reaches the emulator, its answers come back through the port's input
    on the backend's delivery thread, and its "vanish" fault removes the port. */
class EmulatedMidiDevice
{
public:
    EmulatedMidiDevice (FakeMidiBackend& backendToUse, const juce::String& name, DeviceEmulator& emulatorToUse)
        : backend (backendToUse), portName (name), emulator (emulatorToUse)
    {
        backend.addPort (portName, [this] (const juce::MidiMessage& m) { handle (m); });
    }

    ~EmulatedMidiDevice() { backend.setPeer (portName, {}); }

    /** Brings a vanished port back under the same name. */
    void plugIn() { backend.addPort (portName, [this] (const juce::MidiMessage& m) { handle (m); }); }
    void unplug() { backend.removePort (portName); }

private:
    void handle (const juce::MidiMessage& message)
    {
        const auto response = emulator.receive (message);
        for (const auto& reply : response.replies)
            backend.deliver (portName, reply, response.delayMs);
        if (response.vanish)
            unplug();
    }

    FakeMidiBackend& backend;
    const juce::String portName;
    DeviceEmulator& emulator;
};
} // namespace kx::test
