/*
 * Serves one serial port on its own thread. run() opens the port, then loops: it feeds waiting
 * bytes to the assembler, which delivers complete frames through the input callback, writes the
 * frames queued by queueOutgoing, and sleeps 1 ms. A stop request or any port failure ends the
 * loop, and the outcome is stored as status and error text under statusLock for other threads to
 * read.
 */
#include "device/ports/CommPortThread.h"

#include "device/ports/SerialPort.h"

namespace kx
{
CommPortThread::CommPortThread (MidiPortManager* owner, const juce::String& name, int baud)
    : juce::Thread ("CommPortThread"), portName (name), baudRate (baud), inputCallback (owner)
{
}

CommPortThread::~CommPortThread()
{
    stopThread (1000);
}

void CommPortThread::queueOutgoing (const juce::MidiMessage& message)
{
    outgoing.add (message);
}

CommPortThread::Status CommPortThread::getStatus() const
{
    const juce::ScopedLock sl (statusLock);
    return status;
}

juce::String CommPortThread::getError() const
{
    const juce::ScopedLock sl (statusLock);
    return lastError;
}

void CommPortThread::setStatus (Status newStatus, const juce::String& error)
{
    {
        const juce::ScopedLock sl (statusLock);
        status = newStatus;
        lastError = error;
    }
    // Only a non-empty error is logged, so open and closed transitions stay silent.
    if (error.isNotEmpty())
        juce::Logger::writeToLog ("CommPortThread: " + error);
}

void CommPortThread::run()
{
    SerialPort port;
    SerialPort::Settings settings;
    settings.baudRate = baudRate;
    settings.readTimeoutMs = readTimeoutMs;
    settings.writeTimeoutMs = writeTimeoutMs;

    // A failed open ends the thread at once with openFailed.
    if (! port.open (portName, settings))
    {
        setStatus (Status::openFailed, port.getLastError());
        return;
    }
    setStatus (Status::open);

    const auto deliver = [this] (const juce::uint8* frame, int length)
    {
        inputCallback.handleIncomingMidiMessage (
            nullptr, juce::MidiMessage (frame, length, juce::Time::getMillisecondCounterHiRes()));
    };

    juce::HeapBlock<juce::uint8> readBuffer (SysExFrameAssembler::capacity);
    juce::MidiBuffer toWrite;
    while (! threadShouldExit())
    {
        const auto waiting = port.bytesWaiting();
        if (waiting < 0)
            break;
        if (waiting > 0)
        {
            // At most the assembler's capacity is read per pass; any remaining bytes are read on
            // the next pass.
            const auto got = port.read (readBuffer, juce::jmin (waiting, SysExFrameAssembler::capacity));
            if (got < 0)
                break;
            assembler.push (readBuffer, got, deliver);
        }

        // The queue is emptied under its lock and written outside it, so queueOutgoing never waits
        // on a serial write.
        outgoing.takeAll (toWrite);
        bool written = true;
        for (const auto metadata : toWrite)
        {
            // Each frame is flushed on its own. The first failed write drops the rest of the batch
            // and ends the loop.
            written = port.write (metadata.data, metadata.numBytes) && port.flush();
            if (! written)
                break;
        }
        toWrite.clear();
        if (! written)
            break;

        wait (1);
    }

    // An exit that was asked for counts as closed; any other exit is a port failure reported as
    // lost.
    if (threadShouldExit())
        setStatus (Status::closed);
    else
        setStatus (Status::lost, port.getLastError());
}
} // namespace kx
