#pragma once

#include "device/ports/MidiBackend.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace kx::test
{
/** An in-process MIDI service: ports are added and removed by the test, every port is an
    input and an output of the same name, and what is sent to a port's output goes to that
    port's peer function. Messages for a port's input are delivered on a thread of the
    backend (like the framework's MIDI thread), optionally after a delay.

    Removing a port makes it vanish: it is no longer listed, and handles opened on it go
    dead (sends and deliveries are dropped) even when a port of the same name is added again.
*/
class FakeMidiBackend final : public MidiBackend
{
public:
    using Peer = std::function<void (const juce::MidiMessage&)>;

    FakeMidiBackend();
    ~FakeMidiBackend() override;

    void addPort (const juce::String& name, Peer peer = {});
    void removePort (const juce::String& name);
    void setPeer (const juce::String& name, Peer peer);

    /** Hands a message to the open, started input of the port after the delay. */
    void deliver (const juce::String& name, const juce::MidiMessage& message, int delayMs = 0);

    /** How often an input / output of this name was opened. */
    int getInputOpenCount (const juce::String& name) const;
    int getOutputOpenCount (const juce::String& name) const;

    juce::Array<juce::MidiDeviceInfo> getInputs() override;
    juce::Array<juce::MidiDeviceInfo> getOutputs() override;
    std::unique_ptr<Input> openInput (const juce::String& identifier, juce::MidiInputCallback& callback) override;
    std::unique_ptr<Output> openOutput (const juce::String& identifier) override;

    static juce::String identifierFor (const juce::String& name) { return "fake:" + name; }

private:
    class FakeInput;
    class FakeOutput;
    struct Port
    {
        int generation = 0;
        Peer peer;
        int inputOpens = 0, outputOpens = 0;
    };
    struct Delivery
    {
        std::chrono::steady_clock::time_point due;
        juce::String name;
        juce::MidiMessage message;
    };

    juce::Array<juce::MidiDeviceInfo> listPorts() const;
    void sendFrom (const juce::String& name, int generation, const juce::MidiMessage& message);
    bool isLive (const juce::String& name, int generation) const;
    void deliveryLoop();

    mutable std::mutex lock; // ports, inputs and deliveries
    std::condition_variable wake;
    std::map<juce::String, Port> ports;
    int nextGeneration = 1;
    std::vector<FakeInput*> inputs;
    std::deque<Delivery> deliveries;
    bool quitting = false;
    std::thread deliveryThread;
};
} // namespace kx::test
