#pragma once

#include <juce_core/juce_core.h>

namespace kx
{
/** One entry of a port list, MIDI or serial. */
struct MidiPortInfo
{
    enum Type
    {
        midiPort = 0,
        serialPort = 1
    };

    juce::String name;        // MIDI: the device name; serial: the device path
    juce::String description; // MIDI: the device name; serial: the friendly name
    juce::String identifier;  // MIDI: the device identifier; serial: the hardware id
    int type = midiPort;

    bool isEmpty() const noexcept { return name.isEmpty(); }
};
} // namespace kx
