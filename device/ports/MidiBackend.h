#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <memory>

namespace kx
{
/** The operating system's MIDI service as the port manager sees it: lists of input and
    output devices, and opening one of them by identifier. The real backend goes through
    the framework; tests put an in-process peer behind this interface. */
class MidiBackend
{
public:
    /** An open input; it hands received messages to the callback given when it was opened
        once started, on a thread of the backend. */
    class Input
    {
    public:
        virtual ~Input() = default;
        virtual void start() = 0;
        virtual void stop() = 0;
    };

    /** An open output; `send` delivers the message at once. */
    class Output
    {
    public:
        virtual ~Output() = default;
        virtual void send (const juce::MidiMessage& message) = 0;
    };

    virtual ~MidiBackend() = default;

    virtual juce::Array<juce::MidiDeviceInfo> getInputs() = 0;
    virtual juce::Array<juce::MidiDeviceInfo> getOutputs() = 0;

    /** Null when the device cannot be opened. */
    virtual std::unique_ptr<Input> openInput (const juce::String& identifier,
                                              juce::MidiInputCallback& callback) = 0;
    virtual std::unique_ptr<Output> openOutput (const juce::String& identifier) = 0;

    /** The framework's MIDI devices. */
    static std::unique_ptr<MidiBackend> createSystemBackend();
};
} // namespace kx
