#pragma once

#include "device/link/SysExTransaction.h"
#include "device/sysex/SysExStream.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <map>
#include <memory>
#include <vector>

namespace kx
{
class MidiProcessing;

/** Sends a stream of frames (an IR dump) one frame at a time through the transport, each
    frame waiting for the device's acknowledgement before the next goes out, and stops at
    the first missing or negative acknowledgement. Its timer runs on the message thread;
    the editor polls the state and progress.
*/
class SysExMultiMsgTimer final : private juce::Timer
{
public:
    enum State
    {
        idle = 0,
        running = 1,
        suspended = 2,
        cancelled = 3,
        done = 4,
        rejected = 5,        // a frame was answered with a non-zero result code (see getErrorCode)
        outputClosed = 6,    // the output port was not open when the next frame was due
        noAcknowledgement = 7
    };

    static constexpr juce::uint8 acknowledgementFunction = 0x64;

    SysExMultiMsgTimer (MidiProcessing* owner, juce::uint32 defaultTimeOutMs);
    ~SysExMultiMsgTimer() override;

    /** Loads the frames of the given model from the data; false for null data or while a
        transfer runs or is suspended. */
    bool setData (const void* data, size_t size, juce::uint8 model);
    void setNoAck (bool frameNeedsNoAck);
    void clearFunctionTimeOuts();
    void setFunctionTimeOut (juce::uint8 function, juce::uint32 timeOutMs);
    void addIgnoredCode (int code);
    void resetTimeOut();

    bool start();
    bool suspend (bool shouldSuspend);
    bool stop();
    void reset();

    int getState() const noexcept { return state; }
    double getProgress() const noexcept { return progress; }
    int getErrorCode() const noexcept { return errorCode; }
    int getSentCount() const noexcept { return sentCount; }
    int getFrameTotal() const noexcept { return frameTotal; }

private:
    void timerCallback() override;
    bool isActive() const noexcept;
    int findRejection (const SysExTransaction& frame) const;
    void sendNextFrame (bool& streamEnded);
    void finish (State finalState);
    void retireFrameInFlight();
    void deleteReleasedFrames();

    MidiProcessing* const owner;
    const juce::uint32 standardTimeOutMs;

    juce::CriticalSection transferLock; // the callback, start and the frame deletion
    SysExStream stream;
    std::unique_ptr<SysExTransaction> frameInFlight;
    // Frames given up while the transport still held them; deleted once it lets go.
    std::vector<std::unique_ptr<SysExTransaction>> retiredFrames;
    juce::uint32 defaultTimeOutMs;
    std::map<juce::uint8, juce::uint32> functionTimeOuts;
    juce::Array<int> ignoredCodes;

    std::atomic<int> frameTotal { 0 }, state { idle }, sentCount { 0 }, intervalMs { 1 }, errorCode { 0 };
    std::atomic<bool> noAck { false };
    std::atomic<double> progress { 0.0 };

    JUCE_DECLARE_NON_COPYABLE (SysExMultiMsgTimer)
};
} // namespace kx
