#pragma once

#include "device/ports/BVSMidiInputCallback.h"
#include "device/ports/CommPortThread.h"
#include "device/ports/LockedMidiBuffer.h"
#include "device/ports/MidiBackend.h"
#include "device/ports/MidiPortInfo.h"

namespace kx
{
/** Keeps the lists of input and output ports (MIDI and serial), opens and closes one input
    and one output, sends frames through the open output and collects received frames for
    the transport.

    A serial port is served by a `CommPortThread` and is always open as input and output at
    once. A serial port that cannot be opened still counts as opened (the transport then
    sees every request time out); `getSerialStatus` tells why it does not talk.
*/
class MidiPortManager
{
public:
    static constexpr int serialBaudRate = 9600;

    explicit MidiPortManager (MidiBackend& backend);
    ~MidiPortManager();

    MidiBackend& getBackend() noexcept { return backend; }

    void setInputList (const juce::Array<MidiPortInfo>& list);
    void setOutputList (const juce::Array<MidiPortInfo>& list);
    juce::Array<MidiPortInfo> getInputList() const;
    juce::Array<MidiPortInfo> getOutputList() const;

    /** Opens the first port whose name, or else description, contains the text (an empty
        text matches every port); true when one opened. */
    bool openInputByName (const juce::String& text);
    bool openOutputByName (const juce::String& text);
    bool openInput (int index);
    bool openOutput (int index);
    bool closeInput();
    bool closeOutput();

    void send (const juce::MidiMessage& message);
    void handleIncoming (const juce::MidiMessage& message);
    void takeReceived (juce::MidiBuffer& destination);

    bool isInputPresent (const juce::String& name) const;
    bool isOutputPresent (const juce::String& name) const;
    bool isOpenInputPresent() const;
    bool isOpenOutputPresent() const;
    bool getInputPortName (juce::String& name) const;
    bool getOutputPortName (juce::String& name) const;
    bool getOpenInputType (int& type) const;

    /** The state of the open serial port; false when none is open. */
    bool getSerialStatus (CommPortThread::Status& status, juce::String& error) const;

private:
    enum class Direction { input, output };

    bool openByName (Direction, const juce::String& text);
    bool openListed (Direction, int index);
    bool openSerial (const MidiPortInfo& entry);
    bool closeSerial();
    static bool listContains (const juce::Array<MidiPortInfo>& list, const juce::String& name);
    MidiPortInfo getCurrent (Direction) const;
    void setCurrent (Direction, const MidiPortInfo& info);

    MidiBackend& backend;
    BVSMidiInputCallback inputCallback { this };

    // The open ports; changed by the opening thread, used by the transport's sends.
    mutable juce::CriticalSection portLock;
    std::unique_ptr<MidiBackend::Input> midiInput;
    std::unique_ptr<MidiBackend::Output> midiOutput;
    std::unique_ptr<CommPortThread> serialThread;

    LockedMidiBuffer received;

    mutable juce::CriticalSection currentInputLock, currentOutputLock;
    MidiPortInfo currentInput, currentOutput;

    mutable juce::CriticalSection inputListLock, outputListLock;
    juce::Array<MidiPortInfo> inputList, outputList;

    JUCE_DECLARE_NON_COPYABLE (MidiPortManager)
};
} // namespace kx
