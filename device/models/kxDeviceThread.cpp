/*
 * Runs one name-reading task of a device on its own thread. startTask stores the task and starts
 * the thread, and run() dispatches to the model's reader. Each reader step goes through
 * requestStep, which queues a transaction on the transport, polls it in sendAndWait and hands it
 * to release. Results are written under listLock, and the getters refuse to read them while the
 * thread runs. Progress text is guarded by statusLock.
 */
#include "device/models/kxDeviceThread.h"

#include "device/comm/OrphanedTransactions.h"

namespace kx
{
kxDeviceThread::kxDeviceThread (MidiProcessing* transportToUse, const DeviceVersionInfo& versionInfo,
                                const DeviceStatusInfo& statusInfo, juce::uint8 codecModel)
    : juce::Thread ("kxDeviceThread"), transport (transportToUse), version (versionInfo), status (statusInfo),
      codec (codecModel)
{
}

kxDeviceThread::~kxDeviceThread()
{
    // The model destructors have already stopped the thread, so this call is the base's last guard
    // and returns once the thread has ended.
    stopTask();
}

void kxDeviceThread::stopTask()
{
    // JUCE's stopThread asks the thread to exit and waits up to stopTimeOutMs (5000 ms) before
    // killing it.
    stopThread (stopTimeOutMs);
}

bool kxDeviceThread::startTask (int newTask)
{
    // A running task is never replaced: run() reads task on the worker thread, and changing it
    // mid-task would mix result lists.
    if (isThreadRunning())
        return false;
    task = newTask;
    startThread();
    return true;
}

void kxDeviceThread::setProgress (const juce::String& text)
{
    const juce::ScopedLock sl (statusLock);
    progress = text;
}

void kxDeviceThread::getStatusText (juce::String& text) const
{
    text.clear();
    // Once the thread has stopped, the text is empty even though progress still holds the last
    // message.
    if (! isThreadRunning())
        return;
    const juce::ScopedLock sl (statusLock);
    text = progress;
}

bool kxDeviceThread::getCabinetNames (juce::Array<DeviceCabinetEntry>& user, juce::Array<DeviceCabinetEntry>& scratchpad) const
{
    // A running task holds the lists' lock for its whole length: answer before waiting on it.
    if (isThreadRunning())
        return false;
    const juce::ScopedLock sl (listLock);
    user = userCabinets;
    scratchpad = scratchpadCabinets;
    return true;
}

bool kxDeviceThread::getBankNames (juce::StringArray& bank0, juce::StringArray& bank1, juce::StringArray& bank2,
                                   juce::StringArray& bank3) const
{
    // This follows the same rule as getCabinetNames: while a task runs, nothing is copied and the
    // caller gets false.
    if (isThreadRunning())
        return false;
    const juce::ScopedLock sl (listLock);
    bank0 = bankNames[0];
    bank1 = bankNames[1];
    bank2 = bankNames[2];
    bank3 = bankNames[3];
    return true;
}

void kxDeviceThread::getPresetNames (juce::StringArray& names) const
{
    // While the thread runs, names is left untouched, and the caller gets no flag to tell this
    // apart from an empty result.
    if (isThreadRunning())
        return;
    const juce::ScopedLock sl (listLock);
    names = presetNames;
}

//==============================================================================
void kxDeviceThread::run()
{
    // Progress is set before dispatch, so getStatusText shows text from the thread's first moment.
    setProgress ("Initializing...");
    // noTask and any unknown value run nothing, so the thread ends at once.
    switch (task.load())
    {
        case cabinetNamesTask: readUserCabinetNames(); break;
        case bankNamesTask:    readBankNames(); break;
        case presetNamesTask:  readPresetNames(); break;
        default: break;
    }
}

int kxDeviceThread::sendAndWait (SysExTransaction* transaction)
{
    // A null transaction comes from requestStep when there is no transport.
    if (transaction == nullptr)
        return SysExTransaction::pending;

    for (;;)
    {
        const auto state = transaction->getState();
        if (state == SysExTransaction::complete || state == SysExTransaction::cancelled)
            return state;
        // On a time-out with a live link, timedOut is returned and the reader goes on to its next
        // step. With the link down, the exit signal makes every reader loop that tests
        // threadShouldExit stop.
        if (state == SysExTransaction::timedOut)
        {
            if (transport == nullptr || ! transport->isLinkReady())
                signalThreadShouldExit();
            return state;
        }
        // Polling every 1 ms and then checking threadShouldExit lets stopTask end this wait within
        // about a millisecond. The transaction stays queued for release to cancel.
        wait (1);
        if (threadShouldExit())
            return SysExTransaction::pending;
    }
}

void kxDeviceThread::release (SysExTransaction* transaction)
{
    if (transaction == nullptr)
        return;
    if (transaction->isQueued() && transport != nullptr)
        transport->cancelTransactions ({ transaction });
    // Still held (in flight, or not yet popped): the transport frees its pointer on its own
    // schedule, so the transaction goes to the orphan store instead of being deleted here.
    OrphanedTransactions::adopt (transaction);
}

int kxDeviceThread::requestStep (juce::MidiMessage& message, const std::function<void (const SysExTransaction&)>& onComplete)
{
    SysExTransaction* t = nullptr;
    if (transport != nullptr)
    {
        // A transaction exists only with a transport. Otherwise t stays null, sendAndWait returns
        // pending, and release does nothing.
        t = new SysExTransaction (stepTimeOutMs);
        t->setRequest (message);
        transport->queueTransaction (t);
    }

    const auto state = sendAndWait (t);
    if (state == SysExTransaction::complete)
    {
        juce::MidiMessage reply;
        // On any state other than complete, or with no reply, message keeps the request it was
        // given.
        if (t->getReply (0, reply))
            message = reply;
        if (onComplete)
            onComplete (*t);
    }
    release (t);
    return state;
}

//==============================================================================
void kxDeviceThread::readPresetNames()
{
    {
        const juce::ScopedLock sl (listLock);
        // The list is cleared first so names from an earlier run are never mixed with this one.
        presetNames.clear();
    }

    // A device count above maxCount is clamped: 5000 presets give 1024 requests.
    const int n = juce::jmin (getPresetCount (version, &status), maxCount);
    for (int i = 0; i < n && ! threadShouldExit(); ++i)
    {
        setProgress (juce::String::formatted ("Reading preset name %d of %d...", i + 1, n));
        juce::MidiMessage message;
        codec.buildCommand42Request (message, i);
        // A failed or rejected step stores nothing, so the list can end up shorter than n.
        requestStep (message, [this] (const SysExTransaction& t) { handleReply (t); });
    }
}

void kxDeviceThread::handleReply (const SysExTransaction& transaction)
{
    juce::MidiMessage reply;
    if (! transaction.getReply (0, reply))
        return;

    const SysExFrameView request (transaction.getRequest());
    const SysExFrameView frame (reply);
    // The request is checked as well as the reply, so only command-42 transactions of this reader
    // are accepted.
    if (request.at (0) != sysex::start || request.at (5) != gen3::function)
        return;
    // size <= 8 rejects frames shorter than 9 bytes before bytes 5 to 7 are compared.
    if (frame.at (0) != sysex::start || frame.size <= 8 || frame.at (5) != gen3::function
        || frame.at (6) != gen3::presetName || frame.at (7) != 0)
        return;

    auto& r = codec.getMessage().reply;
    if (! decodeGen3Reply (frame, r) || r.fieldC != 0)
        return;

    // The index comes from the reply, not the loop counter. A value such as 0xFFFFFFFF casts to -1
    // and is dropped.
    const auto index = (juce::int32) r.value;
    if (index >= 0)
        storePresetName (index, gen3OptionalText (r, gen3::maxTextLength));
}

void kxDeviceThread::storePresetName (int index, const juce::String& name)
{
    const juce::ScopedLock sl (listLock);
    // An index past the end appends instead of placing the name there. With 3 names, index 7
    // becomes entry 3.
    if (index < presetNames.size())
        presetNames.set (index, name);
    else
        presetNames.add (name);
}
} // namespace kx
