#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

namespace kx
{
class MidiPortManager;

/** The receiver through which the framework's MIDI input and the serial thread hand
    complete messages to the port manager. */
class BVSMidiInputCallback final : public juce::MidiInputCallback
{
public:
    explicit BVSMidiInputCallback (MidiPortManager* ownerToUse) : owner (ownerToUse) {}

    void handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage& message) override;
    void handlePartialSysexMessage (juce::MidiInput*, const juce::uint8*, int, double) override {}

private:
    MidiPortManager* owner;
};
} // namespace kx
