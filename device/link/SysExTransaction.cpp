/*
 * Holds one request and its collected replies, shared between the owner's thread and the
 * transport. The transport marks the transaction queued and stamps it sent. It then feeds accepted
 * replies through addReply until the expected count is reached and polls checkTimeout against the
 * last activity. The owner sees only pending until the queued flag is cleared. Each field group
 * has its own CriticalSection, and addReply takes them in a fixed order.
 */
#include "device/link/SysExTransaction.h"

#include "engine/MillisecondClock.h"

namespace kx
{
namespace
{
    const juce::uint8 emptyFrame[] = { 0xF0, 0xF7 };

    // A last-activity reading of 0 means "never sent", so a send at the one instant the
    // counter reads 0 is stamped 1 instead; otherwise that transaction could never time out.
    juce::uint32 activityStamp() noexcept
    {
        const auto now = MillisecondClock::now();
        return now != 0 ? now : 1;
    }
}

// The request starts as the empty frame, so getFunctionByte returns 0 until setRequest supplies a
// real request.
SysExTransaction::SysExTransaction (juce::uint32 timeOutMs)
    : request (emptyFrame, (int) sizeof (emptyFrame)), timeOut (timeOutMs)
{
}

SysExTransaction::SysExTransaction (const juce::MidiMessage& requestToSend)
    : request (requestToSend)
{
}

void SysExTransaction::reset (juce::uint32 timeOutMs)
{
    // A reused transaction starts over completely: replies left from its previous use
    // would otherwise count towards the new expected reply count.
    {
        const juce::ScopedLock sl (replyLock);
        replies.clear();
    }
    setExpectedReplies (1);
    {
        const juce::ScopedLock sl (timeLock);
        // Zero times mean never sent, so checkTimeout skips the transaction until markSent or
        // touch stamps it.
        sentTime = completeTime = lastActivity = 0;
        timeOut = timeOutMs;
    }
    setState (pending);
    setQueued (false);
    {
        const juce::ScopedLock sl (cancelLock);
        cancellable = true;
        wasCancelled = false;
    }
    callerFlags = 0;
}

void SysExTransaction::setRequest (const juce::MidiMessage& newRequest)
{
    request = newRequest;
}

void SysExTransaction::setExpectedReplies (int count)
{
    const juce::ScopedLock sl (expectedLock);
    expectedReplies = count;
}

int SysExTransaction::getExpectedReplies() const
{
    const juce::ScopedLock sl (expectedLock);
    return expectedReplies;
}

void SysExTransaction::setTimeOut (juce::uint32 timeOutMs)
{
    const juce::ScopedLock sl (timeLock);
    timeOut = timeOutMs;
}

juce::uint32 SysExTransaction::getTimeOut() const
{
    const juce::ScopedLock sl (timeLock);
    return timeOut;
}

void SysExTransaction::setNotCancellable()
{
    const juce::ScopedLock sl (cancelLock);
    cancellable = false;
}

bool SysExTransaction::isCancellable() const
{
    const juce::ScopedLock sl (cancelLock);
    return cancellable;
}

void SysExTransaction::setQueued (bool isNowQueued)
{
    const juce::ScopedLock sl (queuedLock);
    queued = isNowQueued;
}

bool SysExTransaction::isQueued() const
{
    const juce::ScopedLock sl (queuedLock);
    return queued;
}

void SysExTransaction::markSent()
{
    const auto now = activityStamp();
    const juce::ScopedLock sl (timeLock);
    sentTime = lastActivity = now;
}

bool SysExTransaction::addReply (const juce::MidiMessage& reply)
{
    // Lock order: replies, expected count, state, times.
    const juce::ScopedLock sl (replyLock);
    // A reply that arrives after completion is refused, so extra frames never grow the list past
    // the expected count.
    if (getStateCode() == complete)
        return false;

    replies.add (reply);
    const auto now = activityStamp();
    // With 3 replies expected, replies 1 and 2 only refresh lastActivity, and the third sets the
    // complete state and completeTime.
    if (replies.size() == getExpectedReplies())
    {
        setState (complete);
        const juce::ScopedLock tl (timeLock);
        completeTime = now;
        return true;
    }

    const juce::ScopedLock tl (timeLock);
    lastActivity = now;
    return false;
}

bool SysExTransaction::checkTimeout()
{
    if (getStateCode() == complete)
        return false;

    const auto activity = getLastActivity();
    // The time-out runs from the last activity, not from sending, so each reply restarts it. With
    // 3000 ms, a multi-frame answer stays alive as long as its frames arrive within 3 s of each
    // other.
    if (activity == 0 || MillisecondClock::since (activity) <= getTimeOut())
        return false;

    setState (timedOut);
    return true;
}

void SysExTransaction::setState (int code)
{
    const juce::ScopedLock sl (stateLock);
    state = code;
}

int SysExTransaction::getStateCode() const
{
    const juce::ScopedLock sl (stateLock);
    return state;
}

int SysExTransaction::getState() const
{
    // While the transport still holds the transaction, the owner sees pending whatever the stored
    // code is, so it cannot treat a queued transaction as final.
    if (isQueued())
        return pending;
    return getStateCode();
}

int SysExTransaction::getNumReplies() const
{
    const juce::ScopedLock sl (replyLock);
    return replies.size();
}

bool SysExTransaction::getReply (int index, juce::MidiMessage& out) const
{
    const juce::ScopedLock sl (replyLock);
    // An out-of-range index returns false and leaves out unchanged, which is what ends index loops
    // such as the one in findRejection.
    if (! juce::isPositiveAndBelow (index, replies.size()))
        return false;
    out = replies.getReference (index);
    return true;
}

void SysExTransaction::appendRepliesTo (juce::MemoryBlock& block) const
{
    const juce::ScopedLock sl (replyLock);
    for (const auto& reply : replies)
        block.append (reply.getRawData(), (size_t) reply.getRawDataSize());
}

juce::uint8 SysExTransaction::getFunctionByte() const
{
    const auto* data = request.getRawData();
    // Byte 5 is read only from a frame that starts with F0 and has at least 6 bytes; anything else
    // gives 0.
    if (request.getRawDataSize() > 5 && data[0] == 0xF0)
        return data[5];
    return 0;
}

void SysExTransaction::cancel()
{
    const juce::ScopedLock sl (cancelLock);
    // A transaction marked not cancellable ignores cancel. This only records the request, and the
    // state code is left to the transport.
    if (cancellable)
        wasCancelled = true;
}

bool SysExTransaction::isCancelled() const
{
    const juce::ScopedLock sl (cancelLock);
    return wasCancelled;
}

void SysExTransaction::touch()
{
    const auto now = activityStamp();
    const juce::ScopedLock sl (timeLock);
    lastActivity = now;
}

juce::uint32 SysExTransaction::getSentTime() const
{
    const juce::ScopedLock sl (timeLock);
    return sentTime;
}

juce::uint32 SysExTransaction::getCompleteTime() const
{
    const juce::ScopedLock sl (timeLock);
    return completeTime;
}

juce::uint32 SysExTransaction::getLastActivity() const
{
    const juce::ScopedLock sl (timeLock);
    return lastActivity;
}
} // namespace kx
