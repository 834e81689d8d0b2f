/*
 * An in-process MIDI service kept behind one mutex: a map of named ports, a list of open inputs
 * and a queue of timed deliveries. addPort gives each port a new generation number. Input and
 * output handles keep the generation they were opened on, so removing or re-adding a port makes
 * isLive reject them. A send runs the port's peer on the caller's thread, outside the lock.
 * deliver queues a message that the single delivery thread later hands to the started inputs of
 * that port name.
 */
#include "tests/device/emulator/FakeMidiBackend.h"

namespace kx::test
{
class FakeMidiBackend::FakeInput final : public MidiBackend::Input
{
public:
    FakeInput (FakeMidiBackend& b, juce::String n, int g, juce::MidiInputCallback& c)
        : backend (b), name (std::move (n)), generation (g), callback (c)
    {
        // Registration happens under the lock so the delivery loop never walks the list while it
        // changes.
        const std::lock_guard<std::mutex> guard (backend.lock);
        backend.inputs.push_back (this);
    }

    ~FakeInput() override
    {
        const std::lock_guard<std::mutex> guard (backend.lock);
        // The delivery loop holds the lock while it calls callbacks, so this waits for any
        // delivery in progress. No callback can reach an input after its destructor returns.
        backend.inputs.erase (std::find (backend.inputs.begin(), backend.inputs.end(), this));
    }

    void start() override
    {
        const std::lock_guard<std::mutex> guard (backend.lock);
        started = true;
    }

    // Deliveries run under the backend's lock, so none is in progress once stop returns.
    void stop() override
    {
        const std::lock_guard<std::mutex> guard (backend.lock);
        started = false;
    }

    FakeMidiBackend& backend;
    const juce::String name;
    const int generation;
    juce::MidiInputCallback& callback;
    // Changed only under the lock; the delivery loop skips inputs that are not started.
    bool started = false;
};

class FakeMidiBackend::FakeOutput final : public MidiBackend::Output
{
public:
    FakeOutput (FakeMidiBackend& b, juce::String n, int g) : backend (b), name (std::move (n)), generation (g) {}
    // Uses the generation captured at open, so a send on a handle to a removed or re-added port is
    // dropped.
    void send (const juce::MidiMessage& message) override { backend.sendFrom (name, generation, message); }

private:
    FakeMidiBackend& backend;
    const juce::String name;
    const int generation;
};

// deliveryThread is declared last, so the lock, queue and flag it uses are built before the loop
// starts.
FakeMidiBackend::FakeMidiBackend() : deliveryThread ([this] { deliveryLoop(); })
{
}

FakeMidiBackend::~FakeMidiBackend()
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        // Setting the flag under the lock means the loop cannot check it and then miss the notify.
        // Queued deliveries that are still pending are dropped.
        quitting = true;
    }
    wake.notify_all();
    deliveryThread.join();
}

void FakeMidiBackend::addPort (const juce::String& name, Peer peer)
{
    const std::lock_guard<std::mutex> guard (lock);
    // operator[] creates the port or reuses it. Re-adding a live name keeps its open counts but
    // gives it a new generation, which kills earlier handles. After removePort the counts start
    // again at 0: add "A" gives generation 1, remove, add "A" again gives 2.
    auto& port = ports[name];
    port.generation = nextGeneration++;
    port.peer = std::move (peer);
}

void FakeMidiBackend::removePort (const juce::String& name)
{
    const std::lock_guard<std::mutex> guard (lock);
    // Erasing drops the peer, the generation and the open counts.
    ports.erase (name);
}

void FakeMidiBackend::setPeer (const juce::String& name, Peer peer)
{
    const std::lock_guard<std::mutex> guard (lock);
    const auto found = ports.find (name);
    if (found != ports.end())
        found->second.peer = std::move (peer);
}

void FakeMidiBackend::deliver (const juce::String& name, const juce::MidiMessage& message, int delayMs)
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        // The due time is fixed now, and the queue stays in push order. A 0 ms delivery pushed
        // after a 100 ms one waits for it.
        deliveries.push_back ({ std::chrono::steady_clock::now() + std::chrono::milliseconds (delayMs), name, message });
    }
    wake.notify_all();
}

int FakeMidiBackend::getInputOpenCount (const juce::String& name) const
{
    const std::lock_guard<std::mutex> guard (lock);
    const auto found = ports.find (name);
    return found == ports.end() ? 0 : found->second.inputOpens;
}

int FakeMidiBackend::getOutputOpenCount (const juce::String& name) const
{
    const std::lock_guard<std::mutex> guard (lock);
    const auto found = ports.find (name);
    return found == ports.end() ? 0 : found->second.outputOpens;
}

juce::Array<juce::MidiDeviceInfo> FakeMidiBackend::listPorts() const
{
    const std::lock_guard<std::mutex> guard (lock);
    juce::Array<juce::MidiDeviceInfo> list;
    for (const auto& [name, port] : ports)
        list.add ({ name, identifierFor (name) });
    return list;
}

juce::Array<juce::MidiDeviceInfo> FakeMidiBackend::getInputs()
{
    return listPorts();
}

juce::Array<juce::MidiDeviceInfo> FakeMidiBackend::getOutputs()
{
    return listPorts();
}

std::unique_ptr<MidiBackend::Input> FakeMidiBackend::openInput (const juce::String& identifier,
                                                               juce::MidiInputCallback& callback)
{
    int generation = 0;
    juce::String name;
    {
        const std::lock_guard<std::mutex> guard (lock);
        // Names are unique map keys, so at most one port matches. Generations start at 1, so 0
        // left here means no match.
        for (auto& [portName, port] : ports)
            if (identifierFor (portName) == identifier)
            {
                ++port.inputOpens;
                generation = port.generation;
                name = portName;
            }
    }
    if (generation == 0)
        return nullptr;
    // Built outside the lock, because FakeInput's constructor takes the same non-recursive mutex.
    return std::make_unique<FakeInput> (*this, name, generation, callback);
}

std::unique_ptr<MidiBackend::Output> FakeMidiBackend::openOutput (const juce::String& identifier)
{
    const std::lock_guard<std::mutex> guard (lock);
    for (auto& [name, port] : ports)
        if (identifierFor (name) == identifier)
        {
            ++port.outputOpens;
            // Returning while locked is fine: FakeOutput's constructor does not lock.
            return std::make_unique<FakeOutput> (*this, name, port.generation);
        }
    return nullptr;
}

// Takes no lock; every caller must already hold it.
bool FakeMidiBackend::isLive (const juce::String& name, int generation) const
{
    const auto found = ports.find (name);
    return found != ports.end() && found->second.generation == generation;
}

void FakeMidiBackend::sendFrom (const juce::String& name, int generation, const juce::MidiMessage& message)
{
    Peer peer;
    {
        const std::lock_guard<std::mutex> guard (lock);
        if (! isLive (name, generation))
            return;
        // The peer is copied so that it can run after the lock is released. A peer may call
        // deliver or removePort, which take the lock.
        peer = ports[name].peer;
    }
    if (peer)
        peer (message);
}

void FakeMidiBackend::deliveryLoop()
{
    // The lock is held except inside waits, and callbacks run under it. A callback that calls back
    // into the backend would try to take a lock its thread already holds.
    std::unique_lock<std::mutex> guard (lock);
    for (;;)
    {
        if (quitting)
            return;
        if (deliveries.empty())
        {
            wake.wait (guard);
            // The loop re-checks every condition after each wake, so spurious and early wakes are
            // harmless.
            continue;
        }
        const auto due = deliveries.front().due;
        if (std::chrono::steady_clock::now() < due)
        {
            // A new delivery notifies here and the loop recomputes, but it always waits for the
            // queue's front.
            wake.wait_until (guard, due);
            continue;
        }

        // Copied before pop_front, which would leave a reference dangling.
        const auto delivery = deliveries.front();
        deliveries.pop_front();
        // Every matching live, started input gets the message; with none, it is dropped.
        for (auto* input : inputs)
            if (input->started && input->name == delivery.name && isLive (input->name, input->generation))
                input->callback.handleIncomingMidiMessage (nullptr, delivery.message);
    }
}
} // namespace kx::test
