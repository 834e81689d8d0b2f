#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace kx
{
/** One request to a processor and the replies that answer it.

    The creator owns the transaction: it sets it up, hands it to the transport, polls
    `getState` until the state is final and then deletes it. The transport only points to
    it while `isQueued` is true; it sends the request, attaches the replies that the reply
    matchers accept and decides completion and time-out. Every field group has its own
    lock so that the transport thread and the owner's thread never wait on each other for
    long. All times come from kx::MillisecondClock.
*/
class SysExTransaction
{
public:
    enum State
    {
        pending = 0,
        complete = 1,
        timedOut = 2,
        cancelled = 3
    };

    enum CallerFlags
    {
        keepFlag = 1,          // the message layer does not delete it when done
        handledFlag = 2,       // set by the message layer once it has handled it
        alertOnTimeOutFlag = 4
    };

    static constexpr juce::uint32 defaultTimeOutMs = 3000;

    /** A transaction whose request is the empty frame F0 F7 (the owner fills it later). */
    explicit SysExTransaction (juce::uint32 timeOutMs);

    /** A transaction for a copy of the given frame, with the default time-out. */
    explicit SysExTransaction (const juce::MidiMessage& request);

    // Set-up, on the owner's thread before queueing.
    void reset (juce::uint32 timeOutMs);
    void setRequest (const juce::MidiMessage& request);
    const juce::MidiMessage& getRequest() const noexcept { return request; }
    void setExpectedReplies (int count);
    int getExpectedReplies() const;
    void setTimeOut (juce::uint32 timeOutMs);
    juce::uint32 getTimeOut() const;
    void setNotCancellable();
    bool isCancellable() const;

    // Transport side.
    void setQueued (bool isNowQueued);
    bool isQueued() const;
    void markSent();
    /** Stores an accepted reply; true when it completed the transaction. */
    bool addReply (const juce::MidiMessage& reply);
    /** True (and state 2) when the transaction has been silent for longer than its time-out. */
    bool checkTimeout();
    void setState (int code);
    /** The state code itself, also while the transport still holds the transaction. */
    int getStateCode() const;

    // Owner side.
    /** 0 while the transport holds the transaction, else the final state code. */
    int getState() const;
    int getNumReplies() const;
    bool getReply (int index, juce::MidiMessage& out) const;
    void appendRepliesTo (juce::MemoryBlock& block) const;
    /** Byte 5 of the request, or 0 when the request is too short to have one. */
    juce::uint8 getFunctionByte() const;
    void cancel();
    bool isCancelled() const;
    void touch();

    juce::uint32 getSentTime() const;
    juce::uint32 getCompleteTime() const;
    juce::uint32 getLastActivity() const;

    juce::uint32 callerFlags = 0;

private:
    juce::MidiMessage request;

    mutable juce::CriticalSection replyLock;
    juce::Array<juce::MidiMessage> replies;

    mutable juce::CriticalSection timeLock;
    juce::uint32 sentTime = 0, completeTime = 0, lastActivity = 0, timeOut = defaultTimeOutMs;

    mutable juce::CriticalSection stateLock;
    int state = pending;

    mutable juce::CriticalSection queuedLock;
    bool queued = false;

    mutable juce::CriticalSection expectedLock;
    int expectedReplies = 1;

    mutable juce::CriticalSection cancelLock;
    bool cancellable = true, wasCancelled = false;

    JUCE_DECLARE_NON_COPYABLE (SysExTransaction)
};
} // namespace kx
