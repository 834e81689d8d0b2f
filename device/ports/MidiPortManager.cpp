/*
 * Keeps the port lists, the open MIDI or serial ports and the received messages, each behind its
 * own lock. Opening goes through openListed, which closes the previous port of that direction,
 * opens through the backend or starts a CommPortThread, stores the port under portLock and records
 * the entry as current. Any close also tears down an open serial port, which clears both current
 * entries. Incoming frames from the backend's thread or the serial thread land in received, and
 * the transport drains them with takeReceived.
 */
#include "device/ports/MidiPortManager.h"

namespace kx
{
void BVSMidiInputCallback::handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message)
{
    if (owner != nullptr)
        owner->handleIncoming (message);
}

MidiPortManager::MidiPortManager (MidiBackend& backendToUse) : backend (backendToUse)
{
}

MidiPortManager::~MidiPortManager()
{
    // Both directions are closed here, so the input callback's owner pointer is never used after
    // destruction.
    closeInput();
    closeOutput();
}

void MidiPortManager::setInputList (const juce::Array<MidiPortInfo>& list)
{
    const juce::ScopedLock sl (inputListLock);
    inputList = list;
}

void MidiPortManager::setOutputList (const juce::Array<MidiPortInfo>& list)
{
    const juce::ScopedLock sl (outputListLock);
    outputList = list;
}

juce::Array<MidiPortInfo> MidiPortManager::getInputList() const
{
    const juce::ScopedLock sl (inputListLock);
    return inputList;
}

juce::Array<MidiPortInfo> MidiPortManager::getOutputList() const
{
    const juce::ScopedLock sl (outputListLock);
    return outputList;
}

bool MidiPortManager::openInputByName (const juce::String& text)
{
    return openByName (Direction::input, text);
}

bool MidiPortManager::openOutputByName (const juce::String& text)
{
    return openByName (Direction::output, text);
}

bool MidiPortManager::openByName (Direction direction, const juce::String& text)
{
    const bool isInput = direction == Direction::input;
    // JUCE's CriticalSection is re-entrant, so openListed taking the same list lock again on this
    // thread does not deadlock.
    const juce::ScopedLock sl (isInput ? inputListLock : outputListLock);
    const auto& list = isInput ? inputList : outputList;

    for (int i = 0; i < list.size(); ++i)
    {
        const auto& entry = list.getReference (i);
        // When a matching port fails to open, the loop tries the next match. An empty text opens
        // the first port that succeeds.
        const bool matches = text.isEmpty() || entry.name.contains (text) || entry.description.contains (text);
        if (matches && (isInput ? openInput (i) : openOutput (i)))
            return true;
    }
    return false;
}

bool MidiPortManager::openInput (int index)
{
    return openListed (Direction::input, index);
}

bool MidiPortManager::openOutput (int index)
{
    return openListed (Direction::output, index);
}

bool MidiPortManager::openListed (Direction direction, int index)
{
    const bool isInput = direction == Direction::input;
    const juce::ScopedLock sl (isInput ? inputListLock : outputListLock);
    const auto& list = isInput ? inputList : outputList;
    if (! juce::isPositiveAndBelow (index, list.size()))
        return false;

    const auto entry = list.getReference (index);
    // Serial entries skip the close below because openSerial closes both directions itself.
    if (entry.type == MidiPortInfo::serialPort)
        return openSerial (entry);
    if (entry.type != MidiPortInfo::midiPort)
        return false;

    if (isInput)
    {
        // closeInput also stops an open serial port, which clears the current output as well.
        closeInput();
        auto input = backend.openInput (entry.identifier, inputCallback);
        if (input == nullptr)
            return false;
        // The input is started before it is published under portLock.
        input->start();
        const juce::ScopedLock pl (portLock);
        midiInput = std::move (input);
    }
    else
    {
        closeOutput();
        auto output = backend.openOutput (entry.identifier);
        if (output == nullptr)
            return false;
        const juce::ScopedLock pl (portLock);
        midiOutput = std::move (output);
    }
    setCurrent (direction, entry);
    return true;
}

bool MidiPortManager::openSerial (const MidiPortInfo& entry)
{
    {
        const juce::ScopedLock pl (portLock);
        // Reopening the same serial port keeps the running thread instead of restarting it.
        if (serialThread != nullptr && getCurrent (Direction::input).name == entry.name)
            return true; // already open in both directions
    }

    // One serial port is the input and the output at once: nothing else stays open.
    closeInput();
    closeOutput();

    auto thread = std::make_unique<CommPortThread> (this, entry.name, serialBaudRate);
    thread->startThread();
    {
        const juce::ScopedLock pl (portLock);
        serialThread = std::move (thread);
    }
    setCurrent (Direction::input, entry);
    setCurrent (Direction::output, entry);
    // Opening goes on in the thread; a port that cannot be opened still counts as opened
    // here, and the thread's status tells why it does not talk.
    return true;
}

bool MidiPortManager::closeSerial()
{
    std::unique_ptr<CommPortThread> thread;
    {
        const juce::ScopedLock pl (portLock);
        thread = std::move (serialThread);
    }
    if (thread == nullptr)
        return false;

    // The thread is stopped outside portLock, so send and getSerialStatus do not wait up to 1000
    // ms on it.
    thread->stopThread (1000);
    thread.reset();
    // A serial port is both directions, so both current entries are cleared.
    setCurrent (Direction::input, {});
    setCurrent (Direction::output, {});
    return true;
}

bool MidiPortManager::closeInput()
{
    std::unique_ptr<MidiBackend::Input> input;
    {
        const juce::ScopedLock pl (portLock);
        input = std::move (midiInput);
    }
    // The result is true when a serial port, a MIDI input or both were closed.
    bool closed = closeSerial();
    if (input != nullptr)
    {
        input->stop();
        input.reset();
        setCurrent (Direction::input, {});
        closed = true;
    }
    return closed;
}

bool MidiPortManager::closeOutput()
{
    std::unique_ptr<MidiBackend::Output> output;
    {
        const juce::ScopedLock pl (portLock);
        output = std::move (midiOutput);
    }
    // This call also closes a serial port serving as the input.
    bool closed = closeSerial();
    if (output != nullptr)
    {
        output.reset();
        setCurrent (Direction::output, {});
        closed = true;
    }
    return closed;
}

void MidiPortManager::send (const juce::MidiMessage& message)
{
    const juce::ScopedLock pl (portLock);
    // A MIDI output takes precedence. A serial frame is only queued, and its thread writes it
    // within about a millisecond.
    if (midiOutput != nullptr)
        midiOutput->send (message);
    else if (serialThread != nullptr)
        serialThread->queueOutgoing (message);
}

void MidiPortManager::handleIncoming (const juce::MidiMessage& message)
{
    // This runs on the backend's or the serial thread. The buffer's lock orders it against
    // takeReceived.
    received.add (message);
}

void MidiPortManager::takeReceived (juce::MidiBuffer& destination)
{
    received.takeAll (destination);
}

bool MidiPortManager::listContains (const juce::Array<MidiPortInfo>& list, const juce::String& name)
{
    for (const auto& entry : list)
        if (entry.name == name)
            return true;
    return false;
}

bool MidiPortManager::isInputPresent (const juce::String& name) const
{
    const juce::ScopedLock sl (inputListLock);
    return listContains (inputList, name);
}

bool MidiPortManager::isOutputPresent (const juce::String& name) const
{
    const juce::ScopedLock sl (outputListLock);
    return listContains (outputList, name);
}

bool MidiPortManager::isOpenInputPresent() const
{
    juce::String name;
    // This is false when nothing is open, or when the open port is missing from the latest list
    // given to setInputList.
    return getInputPortName (name) && isInputPresent (name);
}

bool MidiPortManager::isOpenOutputPresent() const
{
    juce::String name;
    return getOutputPortName (name) && isOutputPresent (name);
}

bool MidiPortManager::getInputPortName (juce::String& name) const
{
    const auto current = getCurrent (Direction::input);
    name = current.name;
    // With nothing open, name becomes empty and the result is false.
    return ! current.isEmpty();
}

bool MidiPortManager::getOutputPortName (juce::String& name) const
{
    const auto current = getCurrent (Direction::output);
    name = current.name;
    return ! current.isEmpty();
}

bool MidiPortManager::getOpenInputType (int& type) const
{
    const auto current = getCurrent (Direction::input);
    if (current.isEmpty())
        return false;
    type = current.type;
    return true;
}

bool MidiPortManager::getSerialStatus (CommPortThread::Status& status, juce::String& error) const
{
    // The thread is read under portLock because closeSerial takes it out under the same lock, so
    // it cannot be destroyed mid-read.
    const juce::ScopedLock pl (portLock);
    if (serialThread == nullptr)
        return false;
    status = serialThread->getStatus();
    error = serialThread->getError();
    return true;
}

MidiPortInfo MidiPortManager::getCurrent (Direction direction) const
{
    const bool isInput = direction == Direction::input;
    // Each direction has its own lock, so input and output records can be read and written
    // independently.
    const juce::ScopedLock sl (isInput ? currentInputLock : currentOutputLock);
    return isInput ? currentInput : currentOutput;
}

void MidiPortManager::setCurrent (Direction direction, const MidiPortInfo& info)
{
    const bool isInput = direction == Direction::input;
    const juce::ScopedLock sl (isInput ? currentInputLock : currentOutputLock);
    (isInput ? currentInput : currentOutput) = info;
}
} // namespace kx
