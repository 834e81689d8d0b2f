#pragma once

#include "device/ports/BVSMidiInputCallback.h"
#include "device/ports/LockedMidiBuffer.h"
#include "device/ports/SysExFrameAssembler.h"

namespace kx
{
class MidiPortManager;

/** Serves one serial port as both MIDI input and output: reads bytes, cuts them into
    system-exclusive frames for the port manager, and writes the queued frames.

    Any failure of the port ends the thread; the port manager keeps the object (and reports
    the port as open) until the port is closed, but `getStatus` and `getError` say why it
    no longer talks, and the reason is logged.
*/
class CommPortThread final : public juce::Thread
{
public:
    enum class Status
    {
        opening,     // the thread has not opened the port yet
        open,        // reading and writing
        openFailed,  // the port could not be opened (often: no permission)
        lost,        // the port failed after it had been opened (unplugged, closed)
        closed       // the thread was stopped
    };

    static constexpr int readTimeoutMs = 100;
    static constexpr int writeTimeoutMs = 100;

    CommPortThread (MidiPortManager* owner, const juce::String& portName, int baudRate);
    ~CommPortThread() override;

    const juce::String& getPortName() const noexcept { return portName; }

    /** Appends a frame to the bytes to write; the thread writes it within a millisecond. */
    void queueOutgoing (const juce::MidiMessage& message);

    Status getStatus() const;
    juce::String getError() const;

    void run() override;

private:
    void setStatus (Status newStatus, const juce::String& error = {});

    const juce::String portName;
    const int baudRate;
    BVSMidiInputCallback inputCallback;
    SysExFrameAssembler assembler;

    LockedMidiBuffer outgoing;

    mutable juce::CriticalSection statusLock;
    Status status = Status::opening;
    juce::String lastError;

    JUCE_DECLARE_NON_COPYABLE (CommPortThread)
};
} // namespace kx
