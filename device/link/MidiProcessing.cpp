/*
 * Runs the sysex link to a processor on its own thread. Callers queue SysExTransaction objects.
 * Each pass of run() collects received messages, matches sysex frames against the one transaction
 * in flight, completes it or times it out, and then sends the next uncancelled one. Messages pass
 * through the port manager in own-port mode, or through hostIn and hostOut when portsOpened was
 * asked for neither side. A pause of a serial port closes it but keeps its names, so a resume can
 * reopen it. queueLock guards the queue and inFlight, and is taken before pauseLock wherever both
 * are held.
 */
#include "device/link/MidiProcessing.h"

#include "device/link/ReplyMatcher.h"
#include "device/ports/SerialPortList.h"
#include "engine/MillisecondClock.h"

namespace kx
{
namespace
{
    juce::CriticalSection instanceLock;
    MidiProcessing* instance = nullptr;
    // Once this is set, getInstance never creates another instance, so a call during or after
    // shutdown gets null.
    bool instanceDeleted = false;

    constexpr int stopTimeOutMs = 5000;

    MidiBackend& systemMidiBackend()
    {
        // The backend is created on first use and shared by every default-constructed instance.
        static const auto backend = MidiBackend::createSystemBackend();
        return *backend;
    }
} // namespace

MidiProcessing::MidiProcessing() : MidiProcessing (systemMidiBackend())
{
}

MidiProcessing::MidiProcessing (MidiBackend& backendToUse)
    : juce::Thread ("MidiProcessing"),
      backend (backendToUse),
      portManager (backend),
      multiMsgSender (this, SysExTransaction::defaultTimeOutMs)
{
    // The first list has no serial ports. They join at the first timer refresh after
    // enableSerialPorts.
    refreshPortLists (false);
    // The timer ticks every 100 ms, but timerCallback only refreshes after listRefreshIntervalMs
    // has passed.
    startTimer (100);
}

MidiProcessing::~MidiProcessing()
{
    // The timer stops first, so no refresh runs during shutdown. stopLink then ends the thread,
    // whose exit path gives every held transaction a final state.
    stopTimer();
    stopLink();
    multiMsgSender.stop();

    // The singleton pointer is cleared only when it is this object, so a separately constructed
    // instance leaves it alone.
    const juce::ScopedLock sl (instanceLock);
    if (instance == this)
        instance = nullptr;
}

MidiProcessing* MidiProcessing::getInstance()
{
    const juce::ScopedLock sl (instanceLock);
    if (instance == nullptr && ! instanceDeleted)
        instance = new MidiProcessing();
    return instance;
}

void MidiProcessing::deleteInstance()
{
    MidiProcessing* toDelete = nullptr;
    {
        const juce::ScopedLock sl (instanceLock);
        toDelete = instance;
        instance = nullptr;
        instanceDeleted = true;
    }
    // The delete happens outside the lock. The destructor then finds instance already null and
    // leaves it alone.
    delete toDelete;
}

//==============================================================================
bool MidiProcessing::queueTransaction (SysExTransaction* transaction)
{
    // Only a null transaction returns false. Every other one returns true, even when it is ended
    // at once instead of being queued.
    if (transaction == nullptr)
        return false;

    {
        const juce::ScopedLock sl (queueLock);
        if (! accepting)
        {
            // Nobody would ever send it: end it now rather than leave its owner waiting.
            transaction->setState (transaction->isCancelled() ? SysExTransaction::cancelled
                                                               : SysExTransaction::timedOut);
            transaction->setQueued (false);
            return true;
        }

        {
            const juce::ScopedLock pl (pauseLock);
            // A transaction queued during a pause is still queued, but it is marked cancelled.
            // serviceTransactions then ends it as cancelled without sending it.
            if (paused)
                transaction->cancel();
        }
        transaction->setQueued (true);
        transaction->setState (SysExTransaction::pending);
        queue.add (transaction);
    }
    // Wakes the thread from its 1 ms wait, so the request goes out on the next pass.
    notify();
    return true;
}

int MidiProcessing::getQueueLength() const
{
    const juce::ScopedLock sl (queueLock);
    return queue.size();
}

void MidiProcessing::cancelTransactions (const juce::Array<SysExTransaction*>& transactions)
{
    const juce::ScopedLock sl (queueLock);
    for (auto* t : transactions)
        if (t != nullptr && t != inFlight)
            t->cancel();
}

//==============================================================================
bool MidiProcessing::portsOpened (bool usesInput, bool usesOutput)
{
    bool in = false, out = false;
    // Asking for neither side selects host mode. No ports are used, both directions count as open,
    // and traffic flows through hostIn and hostOut.
    if (usesInput || usesOutput)
    {
        juce::String inputName, outputName;
        if (usesInput)
            in = portManager.getInputPortName (inputName);
        if (usesOutput)
            out = portManager.getOutputPortName (outputName);

        const juce::ScopedLock sl (openLock);
        savedInputName = in ? inputName : juce::String();
        savedOutputName = out ? outputName : juce::String();
        // The saved names are updated before this test, so a call that finds no port clears both
        // names and does not start the thread.
        if (! in && ! out)
            return false;
        ownPortMode = true;
    }
    else
    {
        ownPortMode = false;
        in = out = true;
    }

    setOpenFlags (in, out);
    {
        const juce::ScopedLock sl (queueLock);
        accepting = true;
    }
    startThread();
    return true;
}

bool MidiProcessing::isRunning() const
{
    return isThreadRunning();
}

void MidiProcessing::stopLink()
{
    // The thread never waits for itself: from its own loop a stop is only requested.
    if (juce::Thread::getCurrentThreadId() == getThreadId())
        signalThreadShouldExit();
    else
        stopThread (stopTimeOutMs);

    setOpenFlags (false, false);
    ownPortMode = true;
}

void MidiProcessing::setOpenFlags (bool input, bool output)
{
    const juce::ScopedLock sl (openLock);
    inputOpen = input;
    outputOpen = output;
}

bool MidiProcessing::isInputOpen() const
{
    {
        const juce::ScopedLock sl (openLock);
        // During a serial pause the ports are closed, but isPaused still makes this side report
        // open.
        if (inputOpen)
            return true;
    }
    return isPaused();
}

bool MidiProcessing::isOutputOpen() const
{
    {
        const juce::ScopedLock sl (openLock);
        if (outputOpen)
            return true;
    }
    return isPaused();
}

bool MidiProcessing::isLinkReady() const
{
    // A serial pause counts as ready although no port is open. Requests queued then are cancelled
    // by queueTransaction.
    if (isPaused())
        return true;
    const juce::ScopedLock sl (openLock);
    return inputOpen && outputOpen;
}

//==============================================================================
void MidiProcessing::setPaused (bool pause)
{
    bool resumeFailed = false;
    {
        const juce::ScopedLock pl (pauseLock);
        if (pause && ! paused)
        {
            int type = MidiPortInfo::midiPort;
            // With no input open, the pause is recorded as a MIDI pause. That pause closes
            // nothing, and isPaused does not report it.
            pausedPortType = portManager.getOpenInputType (type) ? type : (int) MidiPortInfo::midiPort;
            // A serial port is given up for the pause so another application can use it;
            // MIDI ports can be shared and stay open.
            if (pausedPortType == MidiPortInfo::serialPort)
            {
                portManager.getInputPortName (pausedInputName);
                portManager.getOutputPortName (pausedOutputName);
                portManager.closeInput();
                portManager.closeOutput();
            }
        }
        else if (! pause && paused && pausedPortType == MidiPortInfo::serialPort)
        {
            // A side with no saved name counts as restored, so a pause taken with only an input
            // open reopens just the input.
            const bool inputBack = pausedInputName.isEmpty() || portManager.openInputByName (pausedInputName);
            const bool outputBack = pausedOutputName.isEmpty() || portManager.openOutputByName (pausedOutputName);
            // If either side fails to reopen, both are closed and the pause record is cleared. The
            // link is stopped once the pause lock is released.
            if (! inputBack || ! outputBack)
            {
                resumeFailed = true;
                portManager.closeInput();
                portManager.closeOutput();
                clearPauseRecord();
            }
        }

        // A failed resume leaves paused false, as does every call with pause false.
        paused = pause && ! resumeFailed;
    }

    // Outside the pause lock (queueTransaction takes the queue lock first, then the pause
    // lock): anything queued from here on sees the pause and is cancelled at once.
    if (pause)
    {
        const juce::ScopedLock sl (queueLock);
        cancelQueuedLocked();
    }

    // Outside the pause lock as well: the thread's exit path takes it.
    if (resumeFailed)
        stopLink();
}

bool MidiProcessing::isPaused() const
{
    const juce::ScopedLock pl (pauseLock);
    // A pause of a MIDI port keeps paused set but reports false here, so the open tests, the ready
    // test and the port names follow the real ports.
    return paused && pausedPortType == MidiPortInfo::serialPort;
}

void MidiProcessing::clearPauseRecord()
{
    const juce::ScopedLock pl (pauseLock);
    paused = false;
    pausedInputName.clear();
    pausedOutputName.clear();
    pausedPortType = MidiPortInfo::midiPort;
}

void MidiProcessing::cancelQueuedLocked()
{
    // The caller holds queueLock. Entries are only marked here, and serviceTransactions gives them
    // the cancelled state when it takes them off the queue.
    for (auto* t : queue)
        t->cancel();
}

bool MidiProcessing::getInputPortName (juce::String& name) const
{
    {
        const juce::ScopedLock pl (pauseLock);
        // During a serial pause the saved name is returned with true, although the port itself is
        // closed.
        if (paused && pausedPortType == MidiPortInfo::serialPort)
        {
            name = pausedInputName;
            return true;
        }
    }
    return portManager.getInputPortName (name);
}

bool MidiProcessing::getOutputPortName (juce::String& name) const
{
    {
        const juce::ScopedLock pl (pauseLock);
        if (paused && pausedPortType == MidiPortInfo::serialPort)
        {
            name = pausedOutputName;
            return true;
        }
    }
    return portManager.getOutputPortName (name);
}

//==============================================================================
void MidiProcessing::enableSerialPorts()
{
    const juce::ScopedLock sl (refreshLock);
    includeSerialPorts = true;
    // Resetting the stamp means the next tick is not held back by the interval since the last
    // refresh, so serial ports appear soon.
    lastListRefresh = 0;
}

void MidiProcessing::timerCallback()
{
    bool withSerial = false;
    {
        const juce::ScopedLock sl (refreshLock);
        // The test and the new stamp happen under refreshLock. The listing itself runs outside the
        // lock.
        if (MillisecondClock::since (lastListRefresh) <= (juce::uint32) listRefreshIntervalMs)
            return;
        lastListRefresh = MillisecondClock::now();
        withSerial = includeSerialPorts;
    }
    refreshPortLists (withSerial);
}

void MidiProcessing::refreshPortLists (bool withSerial)
{
    juce::Array<MidiPortInfo> inputs, outputs;
    for (const auto& device : backend.getInputs())
        inputs.add ({ device.name, device.name, device.identifier, MidiPortInfo::midiPort });
    for (const auto& device : backend.getOutputs())
        outputs.add ({ device.name, device.name, device.identifier, MidiPortInfo::midiPort });

    if (withSerial)
    {
        for (const auto& port : SerialPortList::list())
        {
            // A serial port without a usable friendly name is described by its port name. Each
            // serial port goes into both lists, since one port carries both directions.
            const auto description = (port.friendlyName.isEmpty() || port.friendlyName == "n/a")
                                         ? port.portName
                                         : port.friendlyName;
            const MidiPortInfo entry { port.portName, description, port.hardwareId, MidiPortInfo::serialPort };
            inputs.add (entry);
            outputs.add (entry);
        }
    }

    portManager.setInputList (inputs);
    portManager.setOutputList (outputs);
}

//==============================================================================
void MidiProcessing::addHostInput (const juce::MidiMessage& message)
{
    // In host mode, serviceTransactions drains this buffer on each pass.
    hostIn.add (message);
}

void MidiProcessing::takeHostOutput (juce::MidiBuffer& destination)
{
    // Requests sent in host mode collect here until the host takes them.
    hostOut.takeAll (destination);
}

//==============================================================================
void MidiProcessing::run()
{
    // Each pass services transactions, checks the ports, and then waits up to 1 ms or until notify
    // wakes it.
    while (! threadShouldExit())
    {
        serviceTransactions();
        checkPorts();
        wait (1);
    }

    // On exit the link is paused first, so anything queued meanwhile is cancelled. Then every held
    // transaction gets a final state and the pause record is dropped, so a serial port closed by
    // the pause stays closed.
    setPaused (true);
    releaseEverythingHeld();
    clearPauseRecord();
}

void MidiProcessing::releaseEverythingHeld()
{
    // Every transaction still held gets a final state before the thread ends: its owner
    // may then read the result and delete it. Cancellable ones count as cancelled, the
    // rest as unanswered.
    const auto finalState = [] (SysExTransaction* t)
    {
        return (t->isCancelled() || t->isCancellable()) ? SysExTransaction::cancelled
                                                        : SysExTransaction::timedOut;
    };

    const juce::ScopedLock sl (queueLock);
    // With accepting false, queueTransaction ends new transactions at once instead of queueing
    // them.
    accepting = false;
    if (inFlight != nullptr)
    {
        auto* t = inFlight;
        inFlight = nullptr;
        const auto state = t->getStateCode();
        // A transaction already complete or timed out keeps its own state.
        if (state != SysExTransaction::complete && state != SysExTransaction::timedOut)
            t->setState (finalState (t));
        t->setQueued (false);
    }
    // Walking from the end means each removal shifts no entry that is still to be visited.
    for (int i = queue.size(); --i >= 0;)
    {
        auto* t = queue.removeAndReturn (i);
        t->setState (finalState (t));
        t->setQueued (false);
    }
}

void MidiProcessing::releaseInFlight (SysExTransaction* transaction)
{
    {
        const juce::ScopedLock sl (queueLock);
        // inFlight is cleared before setQueued(false), so no pointer to the transaction remains in
        // the link once its owner may delete it.
        inFlight = nullptr;
    }
    transaction->setQueued (false); // from here on the owner may delete it
}

bool MidiProcessing::matchReply (const juce::MidiMessage& frame, SysExTransaction* transaction)
{
    const auto* data = frame.getRawData();
    // Frames shorter than 6 bytes, or with any other header, go to the legacy matcher with
    // legacyState, even when nothing is in flight.
    const bool currentGeneration = frame.getRawDataSize() >= 6 && data[0] == 0xF0 && data[1] == 0x00
                                   && data[2] == 0x01 && data[3] == 0x74 && data[4] >= 16;
    if (currentGeneration)
        return matchGen3Reply (frame, transaction);
    return matchLegacyReply (legacyState, transaction, frame);
}

void MidiProcessing::serviceTransactions()
{
    ++servicePasses;
    juce::MidiBuffer received;
    // Own-port mode reads what the port manager has received. Host mode takes what the host handed
    // in.
    if (ownPortMode)
        portManager.takeReceived (received);
    else
        hostIn.takeAll (received);

    // Replies are matched before the completion test, so that a transaction completes in
    // the pass in which its last reply arrives.
    auto* current = inFlight;
    for (const auto metadata : received)
    {
        // Only messages starting with F0 are looked at. Any other MIDI received in the pass is
        // dropped with the local buffer.
        if (metadata.numBytes < 1 || metadata.data[0] != 0xF0)
            continue;
        const auto frame = metadata.getMessage();
        // matchReply runs even with nothing in flight. A frame is added as a reply only to the
        // transaction in flight, and only when the matcher accepts it.
        if (matchReply (frame, current) && current != nullptr)
            current->addReply (frame);
    }

    if (current != nullptr)
    {
        // A transaction that expects no replies completes in the pass after it was sent, without
        // waiting for any frame.
        if (current->getExpectedReplies() == 0)
            current->setState (SysExTransaction::complete);
        const bool done = current->getStateCode() == SysExTransaction::complete || current->checkTimeout();
        if (done)
        {
            releaseInFlight (current);
            current = nullptr;
        }
    }

    // Only one transaction is in flight at a time. The next is taken from the queue only after the
    // current one has been released.
    if (current != nullptr)
        return;

    SysExTransaction* next = nullptr;
    {
        const juce::ScopedLock sl (queueLock);
        while (! queue.isEmpty())
        {
            auto* head = queue.removeAndReturn (0);
            // Cancelled transactions at the head are ended here without being sent, and the loop
            // moves on to the next one.
            if (head->isCancelled())
            {
                head->setState (SysExTransaction::cancelled);
                head->setQueued (false);
                continue;
            }
            next = head;
            inFlight = head;
            break;
        }
    }
    if (next == nullptr)
        return;

    // With the output closed, the transaction just taken times out at once and is released instead
    // of being sent.
    if (! isOutputOpen())
    {
        next->setState (SysExTransaction::timedOut);
        releaseInFlight (next);
        return;
    }

    next->markSent();
    if (ownPortMode)
        portManager.send (next->getRequest());
    else
        hostOut.add (next->getRequest());
}

void MidiProcessing::checkPorts()
{
    // Host mode has no ports to check. Otherwise the check runs at most once every
    // portCheckIntervalMs.
    if (! ownPortMode || MillisecondClock::since (lastPortCheck) < (juce::uint32) portCheckIntervalMs)
        return;
    lastPortCheck = MillisecondClock::now();

    if (isPaused())
    {
        juce::String in, out;
        {
            const juce::ScopedLock pl (pauseLock);
            in = pausedInputName;
            out = pausedOutputName;
        }
        // If either saved name is empty or gone from the system lists, the pause is abandoned and
        // both sides are closed, so a later resume has nothing to reopen.
        if (in.isEmpty() || out.isEmpty() || ! portManager.isInputPresent (in) || ! portManager.isOutputPresent (out))
        {
            portManager.closeInput();
            portManager.closeOutput();
            setOpenFlags (false, false);
            clearPauseRecord();
        }
        return;
    }

    // The names saved by portsOpened drive reconnection. A side that had no name at open is never
    // reopened here.
    auto in = portManager.isOpenInputPresent();
    auto out = portManager.isOpenOutputPresent();
    juce::String savedIn, savedOut;
    {
        const juce::ScopedLock sl (openLock);
        savedIn = savedInputName;
        savedOut = savedOutputName;
    }

    // A processor that was unplugged is picked up again by name once it is back. Closing
    // or opening one side of a serial port changes both, so both are read again.
    if (savedIn.isNotEmpty() && ! in)
    {
        portManager.closeInput();
        portManager.openInputByName (savedIn);
        in = portManager.isOpenInputPresent();
        out = portManager.isOpenOutputPresent();
    }
    if (savedOut.isNotEmpty() && ! out)
    {
        portManager.closeOutput();
        portManager.openOutputByName (savedOut);
        in = portManager.isOpenInputPresent();
        out = portManager.isOpenOutputPresent();
    }
    // The flags follow what is actually present after any reopen, so isLinkReady is false while
    // the processor is unplugged.
    setOpenFlags (in, out);
}
} // namespace kx
