#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace kx
{
/** A MIDI buffer that one thread fills and another empties, each under the buffer's lock. */
class LockedMidiBuffer
{
public:
    void add (const juce::MidiMessage& message)
    {
        const juce::ScopedLock sl (lock);
        buffer.addEvent (message, 0);
    }

    /** Moves every message into the destination, in order, and empties this buffer. */
    void takeAll (juce::MidiBuffer& destination)
    {
        const juce::ScopedLock sl (lock);
        destination.addEvents (buffer, 0, -1, 0);
        buffer.clear();
    }

private:
    juce::CriticalSection lock;
    juce::MidiBuffer buffer;
};
} // namespace kx
