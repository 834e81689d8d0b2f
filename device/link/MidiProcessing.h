#pragma once

#include "device/link/LegacyReplyState.h"
#include "device/link/SysExMultiMsgTimer.h"
#include "device/link/SysExTransaction.h"
#include "device/ports/MidiPortManager.h"

namespace kx
{
/** The transport between the system and a processor: a thread that sends queued
    transactions one at a time, attaches the replies that the reply matchers accept to the
    one in flight, and decides completion and time-out; it also watches that the open
    ports still exist, reopens them by name, and can pause a serial link so that another
    application may use the port.

    The standalone program has one instance (`getInstance`); tests make their own with an
    in-process MIDI backend. Owners of transactions keep them: the transport only points to
    a transaction while its queued flag is set, and releases every one it holds when the
    link stops, so no owner waits on a stopped link.
*/
class MidiProcessing final : private juce::Thread, private juce::Timer
{
public:
    static constexpr int portCheckIntervalMs = 1000;
    static constexpr int listRefreshIntervalMs = 2000;

    /** A transport on the operating system's MIDI devices. */
    MidiProcessing();
    /** A transport on the given MIDI backend, which must outlive it. */
    explicit MidiProcessing (MidiBackend& backend);
    ~MidiProcessing() override;

    /** The process's transport, created on the first call; null once it has been deleted. */
    static MidiProcessing* getInstance();
    static void deleteInstance();

    /** Hands a transaction to the transport; the caller keeps ownership and polls its
        state. While the link is not running it ends at once with state 2. */
    bool queueTransaction (SysExTransaction* transaction);
    int getQueueLength() const;
    void cancelTransactions (const juce::Array<SysExTransaction*>& transactions);

    /** Starts the link on the open ports (or, with neither, in host mode). */
    bool portsOpened (bool usesInput, bool usesOutput);
    bool isRunning() const;
    void stopLink();

    bool isInputOpen() const;
    bool isOutputOpen() const;
    bool isLinkReady() const;

    void setPaused (bool pause);
    /** True only while paused with a serial port. */
    bool isPaused() const;

    bool getInputPortName (juce::String& name) const;
    bool getOutputPortName (juce::String& name) const;

    /** Service passes run so far (a pass takes the received frames, releases the
        transaction in flight when it is done and sends the next one). */
    juce::uint64 getServicePassCount() const noexcept { return servicePasses; }

    void enableSerialPorts();
    void refreshPortLists (bool withSerial);

    MidiPortManager& getPortManager() noexcept { return portManager; }
    SysExMultiMsgTimer& getMultiMsgSender() noexcept { return multiMsgSender; }
    LegacyReplyState& getLegacyState() noexcept { return legacyState; }

    bool openInputByName (const juce::String& text) { return portManager.openInputByName (text); }
    bool openOutputByName (const juce::String& text) { return portManager.openOutputByName (text); }
    bool closeInput() { return portManager.closeInput(); }
    bool closeOutput() { return portManager.closeOutput(); }

    // Host mode: frames are exchanged through two buffers instead of ports.
    void addHostInput (const juce::MidiMessage& message);
    void takeHostOutput (juce::MidiBuffer& destination);

private:
    void run() override;
    void timerCallback() override;

    void serviceTransactions();
    bool matchReply (const juce::MidiMessage& frame, SysExTransaction* transaction);
    void releaseInFlight (SysExTransaction* transaction);
    void checkPorts();
    void releaseEverythingHeld();
    void clearPauseRecord();
    void setOpenFlags (bool input, bool output);
    void cancelQueuedLocked();

    MidiBackend& backend;
    MidiPortManager portManager;
    SysExMultiMsgTimer multiMsgSender;
    LegacyReplyState legacyState;

    mutable juce::CriticalSection queueLock;
    juce::Array<SysExTransaction*> queue;
    SysExTransaction* inFlight = nullptr; // written by the transport thread under queueLock
    bool accepting = false;               // the link runs and takes transactions

    std::atomic<bool> ownPortMode { true };

    LockedMidiBuffer hostOut, hostIn;

    mutable juce::CriticalSection openLock;
    bool inputOpen = false, outputOpen = false;

    juce::String savedInputName, savedOutputName; // set by portsOpened before the thread starts

    mutable juce::CriticalSection pauseLock;
    bool paused = false;
    juce::String pausedInputName, pausedOutputName;
    int pausedPortType = MidiPortInfo::midiPort;

    juce::CriticalSection refreshLock;
    bool includeSerialPorts = false;
    juce::uint32 lastListRefresh = 0;

    juce::uint32 lastPortCheck = 0; // transport thread only
    std::atomic<juce::uint64> servicePasses { 0 };

    JUCE_DECLARE_NON_COPYABLE (MidiProcessing)
};
} // namespace kx
