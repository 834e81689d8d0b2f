#pragma once

#include "tests/device/emulator/BlockProtocolResponder.h"
#include "tests/device/emulator/Gen3EmulatorState.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <functional>
#include <mutex>
#include <vector>

namespace kx::test
{
/** A processor as seen from the wire: answers version (0x08) and status (0x47) requests
    with configurable content, acknowledges (0x64) every frame of an IR dump (the 0x7A
    and 0x5A forms) after checking its checksum, keeping the received dump for the test,
    answers an IR read request (0x40) with a 0x7A transfer of its current IR, and the
    third-generation models answer their function-0x01 commands (Gen3EmulatorState). The
    capture side (CaptureScript) takes an IR name (0x3F) and the capture commands of an IR
    read request: 1-3 acknowledged, 6 answered from a scripted status list, 5 and 8 with
    function-0x67 dumps of 8192 and 65536 enciphered float samples, 4 and 10 with the 0x7A
    transfer of its current IR. Every
    reply carries the emulator's model byte; any other request gets an acknowledgement with
    result `unknownRequestCode`, so that no transaction waits for its time-out.

    Transport-free: `receive` takes one frame and says what to answer, after how long, and
    whether the port should vanish. The in-process MIDI fake and the pseudo-terminal program
    both drive it. Thread-safe.
*/
class DeviceEmulator
{
public:
    static constexpr int corruptFrameCode = 2;    // result code for a frame with a bad checksum
    static constexpr int dumpChecksumCode = 3;    // result code for an end frame that does not match the words
    static constexpr int unknownRequestCode = 4;  // result code for a request the device does not know

    struct VersionContent
    {
        int major = 2, minor = 5;
        std::array<int, 5> info { 1, 2, 3, 4, 5 };
        juce::String text = "emulated firmware";
        int flagByte = 0;
    };

    /** Fault switches; frame numbers count the frames of a dump from 0 (its header). */
    struct Faults
    {
        bool silent = false;        // answers nothing at all
        int nakFrame = -1;          // answers this frame with result nakCode
        int nakCode = 5;
        int noAckFrame = -1;        // does not answer this frame
        int badChecksumFrame = -1;  // answers this frame with a corrupt checksum
        int vanishFrame = -1;       // the port vanishes when this frame arrives
        int delayMs = 0;            // every answer comes this late
        // Function-0x01 requests count from 0:
        std::vector<int> dropCommands;  // these requests get no answer
        int vanishCommand = -1;         // the port vanishes when this request arrives
    };

    /** How the capture side answers. */
    struct CaptureScript
    {
        std::vector<int> statuses { 0 };   // answers to the status polls in order; the last repeats
        std::vector<int> dropCommands;     // 0x40 commands that get no answer
        int sampleWords = -1;              // a wrong block size: this many sample words instead
    };

    struct Response
    {
        std::vector<juce::MidiMessage> replies;
        int delayMs = 0;
        bool vanish = false;
    };

    struct ReceivedDump
    {
        int function = 0;           // 0x7A or 0x5A
        int number = 0;             // the slot (0x7A) or bank kind (0x5A)
        int slot = 0;               // 0x5A only
        int sizeInWords = 0;
        std::vector<juce::uint32> words;
        juce::uint32 endChecksum = 0;
        bool complete = false;
        bool checksumMatches = false;
        juce::MemoryBlock bytes;    // every dump frame as received, in order
    };

    explicit DeviceEmulator (juce::uint8 model);

    void setVersion (const VersionContent& content);
    void setStatus (const std::array<int, 5>& values);
    void setFaults (const Faults& faults);

    Response receive (const juce::MidiMessage& frame);

    /** Changes the third-generation content under the emulator's lock. */
    void editGen3 (const std::function<void (Gen3EmulatorState&)>& edit);
    Gen3EmulatorState getGen3() const;
    int getCommandCount() const;

    /** The words of the IR that an IR read request transfers. */
    void setIrWords (const std::vector<juce::uint32>& words);
    static std::vector<juce::uint32> makeIrWords (int count, juce::uint32 seed);

    void setCapture (const CaptureScript& script);
    /** The 0x40 commands received, in order. */
    std::vector<int> getCaptureCommands() const;
    /** The 31 name bytes of the last 0x3F message. */
    std::vector<juce::uint8> getIrName() const;
    /** The slot number (the 16-bit index) of the last 0x3F message. */
    int getIrNameIndex() const;
    /** The samples a capture reads back (before they are enciphered for the wire). */
    static std::vector<float> makeCaptureSamples (int count);

    juce::uint8 getModel() const noexcept { return model; }
    /** The Pell4 / Ostra4 block protocol (function 0x01 of models 20 and 21). */
    BlockProtocolResponder& getBlockProtocol() noexcept { return blockProtocol; }
    ReceivedDump getDump() const;
    int getRequestCount (int function) const;
    int getFramesReceived() const;

    /** The reply frames themselves, for tests that check what was answered. */
    juce::MidiMessage makeVersionReply() const;
    juce::MidiMessage makeStatusReply() const;
    juce::MidiMessage makeAck (int function, int result) const;

private:
    juce::MidiMessage frame (int function, const std::vector<juce::uint8>& payload) const;
    void takeDumpFrame (const juce::uint8* bytes, int size, int function);
    void answerIrRead (Response& response) const;
    void answerCapture (const juce::MidiMessage& request, Response& response);

    const juce::uint8 model;
    mutable std::mutex lock;
    VersionContent version;
    std::array<int, 5> status { 1, 2, 3, 4, 5 };
    Faults faults;
    ReceivedDump dump;
    int dumpFrameIndex = -1;
    std::array<int, 128> requestCounts {};
    int framesReceived = 0;
    BlockProtocolResponder blockProtocol;
    Gen3EmulatorState gen3;
    int commandsReceived = 0;
    std::vector<juce::uint32> irWords = makeIrWords (2048, 7);
    CaptureScript capture;
    std::vector<int> captureCommands;
    size_t statusPolls = 0;
    std::vector<juce::uint8> irName;
    int irNameIndex = -1;
};
} // namespace kx::test
