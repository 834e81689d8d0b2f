/*
 * Drives a multi-frame SysEx transfer. setData loads the stream, and start rewinds it and starts a
 * 1 ms timer. Each tick sends the next frame only after the previous one has completed without a
 * rejection code, and the transfer ends in one final state. The owner transport gets each frame as
 * a pointer to a SysExTransaction, while this object keeps ownership of it. transferLock guards
 * the stream, the frames and the time-out tables, and the editor polls the state, progress and
 * counters, which are atomics.
 */
#include "device/link/SysExMultiMsgTimer.h"

#include "device/link/MidiProcessing.h"

namespace kx
{
SysExMultiMsgTimer::SysExMultiMsgTimer (MidiProcessing* transport, juce::uint32 timeOutMs)
    : owner (transport), standardTimeOutMs (timeOutMs), defaultTimeOutMs (timeOutMs)
{
}

SysExMultiMsgTimer::~SysExMultiMsgTimer()
{
    stop();
    // The owning transport has stopped its link before its members go, so it holds none
    // of these frames any more.
    const juce::ScopedLock sl (transferLock);
    frameInFlight.reset();
    retiredFrames.clear();
}

bool SysExMultiMsgTimer::isActive() const noexcept
{
    return state == running || state == suspended;
}

bool SysExMultiMsgTimer::setData (const void* data, size_t size, juce::uint8 model)
{
    if (data == nullptr || isActive())
        return false;

    const juce::ScopedLock sl (transferLock);
    stream.loadSysExStream (data, size, model);
    frameTotal = stream.getNumFrames();
    sentCount = 0;
    return true;
}

void SysExMultiMsgTimer::setNoAck (bool frameNeedsNoAck)
{
    // Ignored while a transfer is active, so every frame of one transfer follows the same
    // acknowledgement rule.
    if (! isActive())
        noAck = frameNeedsNoAck;
}

void SysExMultiMsgTimer::clearFunctionTimeOuts()
{
    const juce::ScopedLock sl (transferLock);
    functionTimeOuts.clear();
}

void SysExMultiMsgTimer::setFunctionTimeOut (juce::uint8 function, juce::uint32 timeOutMs)
{
    const juce::ScopedLock sl (transferLock);
    functionTimeOuts[function] = timeOutMs;
}

void SysExMultiMsgTimer::addIgnoredCode (int code)
{
    const juce::ScopedLock sl (transferLock);
    ignoredCodes.addIfNotAlreadyThere (code);
}

void SysExMultiMsgTimer::resetTimeOut()
{
    const juce::ScopedLock sl (transferLock);
    defaultTimeOutMs = standardTimeOutMs;
}

bool SysExMultiMsgTimer::start()
{
    if (isActive())
        return false;

    const juce::ScopedLock sl (transferLock);
    // Each start sends from the first frame again and retires any frame left over from an earlier
    // transfer.
    intervalMs = 1;
    sentCount = 0;
    stream.rewind();
    retireFrameInFlight();
    errorCode = 0;
    progress = 0.0;
    state = running;
    startTimer (intervalMs);
    return true;
}

bool SysExMultiMsgTimer::suspend (bool shouldSuspend)
{
    if (shouldSuspend && state == running)
    {
        stopTimer();
        state = suspended;
        return true;
    }
    if (! shouldSuspend && state == suspended)
    {
        state = running;
        startTimer (intervalMs);
        return true;
    }
    return false;
}

bool SysExMultiMsgTimer::stop()
{
    if (! isActive())
        return false;
    stopTimer();
    // The frame in flight is kept until the next start retires it.
    state = cancelled;
    return true;
}

void SysExMultiMsgTimer::reset()
{
    if (state != running)
        state = idle;
}

void SysExMultiMsgTimer::retireFrameInFlight()
{
    // The transport may still point at the frame (a transfer stopped while its frame was
    // queued or waiting): such a frame is cancelled and deleted only once it is let go.
    if (frameInFlight != nullptr && frameInFlight->isQueued())
    {
        frameInFlight->cancel();
        retiredFrames.push_back (std::move (frameInFlight));
    }
    // A frame the transport no longer holds is deleted at once, and retired frames the transport
    // has since released are deleted as well.
    frameInFlight.reset();
    deleteReleasedFrames();
}

void SysExMultiMsgTimer::deleteReleasedFrames()
{
    retiredFrames.erase (std::remove_if (retiredFrames.begin(), retiredFrames.end(),
                                         [] (const auto& t) { return ! t->isQueued(); }),
                         retiredFrames.end());
}

int SysExMultiMsgTimer::findRejection (const SysExTransaction& frame) const
{
    // In an acknowledgement, byte 5 is 0x64, byte 6 is the acknowledged function and byte 7 is the
    // result code. The first non-zero code not in ignoredCodes is returned: replies with code 0,
    // an ignored 3 and then 5 give 5.
    const auto function = frame.getFunctionByte();
    juce::MidiMessage reply;
    for (int i = 0; frame.getReply (i, reply); ++i)
    {
        const auto* bytes = reply.getRawData();
        if (reply.getRawDataSize() < 8 || bytes[5] != acknowledgementFunction || bytes[6] != function)
            continue;
        const int code = bytes[7];
        if (code != 0 && ! ignoredCodes.contains (code))
            return code;
    }
    return 0;
}

void SysExMultiMsgTimer::sendNextFrame (bool& streamEnded)
{
    juce::MemoryBlock bytes;
    if (! stream.splitSysExStream (bytes))
    {
        streamEnded = true;
        return;
    }

    frameInFlight = std::make_unique<SysExTransaction> (juce::MidiMessage (bytes.getData(), (int) bytes.getSize()));
    const auto custom = functionTimeOuts.find (frameInFlight->getFunctionByte());
    frameInFlight->setTimeOut (custom != functionTimeOuts.end() ? custom->second : defaultTimeOutMs);
    if (noAck)
        frameInFlight->setExpectedReplies (0);
    // The transport only receives a pointer and frameInFlight keeps ownership, so a frame that is
    // still queued is retired rather than deleted.
    owner->queueTransaction (frameInFlight.get());
    ++sentCount;
}

void SysExMultiMsgTimer::finish (State finalState)
{
    stopTimer();
    state = finalState;
}

void SysExMultiMsgTimer::timerCallback()
{
    const juce::ScopedLock sl (transferLock);
    if (owner == nullptr || state != running)
        return;

    deleteReleasedFrames();

    int frameState = -1;
    if (frameInFlight != nullptr)
    {
        // getState stays pending while the transport holds the frame. A completed frame is dropped
        // only when no reply rejected it, and a rejected frame stays in flight so that no further
        // frame is sent.
        frameState = frameInFlight->getState();
        if (frameState == SysExTransaction::complete)
        {
            errorCode = findRejection (*frameInFlight);
            if (errorCode == 0)
                frameInFlight.reset();
        }
    }

    bool streamEnded = false, outputWasClosed = false;
    if (frameInFlight == nullptr)
    {
        if (owner->isOutputOpen())
            sendNextFrame (streamEnded);
        else
            outputWasClosed = true;
    }

    const auto size = stream.getSize();
    // For example, 3000 of 12000 bytes read gives 0.25, and an empty stream reports 0.
    progress = size > 0 ? (double) stream.getReadPosition() / (double) size : 0.0;

    // The checks run in priority order. The end of the stream with nothing in flight is done
    // (progress held at 0.999), followed by rejection, time-out, cancellation and a closed output.
    // A frame that is still pending matches none of them, and the timer keeps ticking.
    if (frameInFlight == nullptr && (streamEnded || (size_t) stream.getReadPosition() >= size))
    {
        progress = 0.999;
        finish (done);
    }
    else if (errorCode != 0)
        finish (rejected);
    else if (frameState == SysExTransaction::timedOut)
        finish (noAcknowledgement);
    else if (frameState == SysExTransaction::cancelled)
        finish (cancelled);
    else if (outputWasClosed)
        finish (outputClosed);
}
} // namespace kx
