/*
 * Plays a processor on the far side of a SysEx link. `receive` checks a frame's model, function
 * and checksum, counts it, and builds a Response of replies, delay and vanish flag under one
 * mutex. Non-dump functions are routed to fixed replies (version, status, acknowledgements), to
 * the capture script, to the Gen3 state or to the BlockProtocolResponder. Dump frames are
 * accumulated into `dump` by `takeDumpFrame` and acknowledged with a result code. Faults and
 * CaptureScript bend the answers per frame or per command, and the getters let a test inspect what
 * arrived.
 */
#include "tests/device/emulator/DeviceEmulator.h"

#include "device/sysex/IrDumpCodec.h"
#include "device/sysex/IrReadCodec.h"
#include "device/sysex/SysExFrame.h"
#include "engine/irformats/IrPayloadCipher.h"
#include "tests/device/emulator/TestDumps.h"

#include <bit>
#include <cmath>
#include <algorithm>
#include <cstring>
#include <span>

namespace kx::test
{
namespace
{
    bool isDumpFunction (int f) noexcept
    {
        // Two dump forms, each with a header, a data and an end function: 0x7A-0x7C and 0x5A-0x5C.
        return (f >= 0x7A && f <= 0x7C) || (f >= 0x5A && f <= 0x5C);
    }

    bool isDumpHeader (int f) noexcept { return f == 0x7A || f == 0x5A; }
    bool isDumpEnd (int f) noexcept { return f == 0x7C || f == 0x5C; }

    juce::uint8 low7 (int value) noexcept { return (juce::uint8) (value & 0x7F); }

    void appendSeptets (std::vector<juce::uint8>& payload, juce::uint32 value, int count)
    {
        for (int i = 0; i < count; ++i)
            payload.push_back ((juce::uint8) ((value >> ((7 * i) % 32)) & 0x7F));
    }
} // namespace

DeviceEmulator::DeviceEmulator (juce::uint8 modelByte) : model (modelByte), blockProtocol (modelByte)
{
}

void DeviceEmulator::setVersion (const VersionContent& content)
{
    const std::lock_guard<std::mutex> guard (lock);
    version = content;
}

void DeviceEmulator::setStatus (const std::array<int, 5>& values)
{
    const std::lock_guard<std::mutex> guard (lock);
    status = values;
}

void DeviceEmulator::setFaults (const Faults& newFaults)
{
    const std::lock_guard<std::mutex> guard (lock);
    faults = newFaults;
}

DeviceEmulator::ReceivedDump DeviceEmulator::getDump() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return dump;
}

int DeviceEmulator::getRequestCount (int function) const
{
    const std::lock_guard<std::mutex> guard (lock);
    // Masked to 7 bits so that any int indexes the 128-entry table.
    return requestCounts[(size_t) (function & 0x7F)];
}

int DeviceEmulator::getFramesReceived() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return framesReceived;
}

void DeviceEmulator::editGen3 (const std::function<void (Gen3EmulatorState&)>& edit)
{
    const std::lock_guard<std::mutex> guard (lock);
    edit (gen3);
}

Gen3EmulatorState DeviceEmulator::getGen3() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return gen3;
}

int DeviceEmulator::getCommandCount() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return commandsReceived;
}

void DeviceEmulator::setIrWords (const std::vector<juce::uint32>& words)
{
    const std::lock_guard<std::mutex> guard (lock);
    irWords = words;
}

std::vector<juce::uint32> DeviceEmulator::makeIrWords (int count, juce::uint32 seed)
{
    std::vector<juce::uint32> words ((size_t) count);
    for (auto& w : words)
        w = (seed = seed * 1664525u + 1013904223u);
    return words;
}

void DeviceEmulator::answerIrRead (Response& response) const
{
    const auto words = std::span<const juce::uint32> (irWords);
    juce::MidiMessage m;
    buildIrDump7AHeader (m, 0x3FFF, (juce::uint32) words.size(), model);
    response.replies.push_back (m);
    // Words go out in frames of at most irdump::maxWordsPerFrame, the last one possibly shorter;
    // an empty IR still sends a header and an end frame.
    for (size_t at = 0; at < words.size(); at += irdump::maxWordsPerFrame)
    {
        buildIrDump7AData (m, words.subspan (at, std::min<size_t> (irdump::maxWordsPerFrame, words.size() - at)), model);
        response.replies.push_back (m);
    }
    // The end frame carries the XOR of all words sent.
    buildIrDump7AEnd (m, xorOfWords (words), model);
    response.replies.push_back (m);
}

void DeviceEmulator::setCapture (const CaptureScript& script)
{
    const std::lock_guard<std::mutex> guard (lock);
    capture = script;
    statusPolls = 0;
}

std::vector<int> DeviceEmulator::getCaptureCommands() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return captureCommands;
}

std::vector<juce::uint8> DeviceEmulator::getIrName() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return irName;
}

int DeviceEmulator::getIrNameIndex() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return irNameIndex;
}

std::vector<float> DeviceEmulator::makeCaptureSamples (int count)
{
    // A negative count yields no samples.
    std::vector<float> samples ((size_t) std::max (0, count));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = (float) (std::exp (-(double) i / 300.0) * std::cos ((double) i * 0.05));
    return samples;
}

void DeviceEmulator::answerCapture (const juce::MidiMessage& request, Response& response)
{
    juce::uint8 command = 0, second = 0;
    parseIrReadRequest (SysExFrameView (request), command, second);
    // Logged before the drop check, so dropped commands still appear in getCaptureCommands.
    captureCommands.push_back (command);
    if (std::find (capture.dropCommands.begin(), capture.dropCommands.end(), (int) command) != capture.dropCommands.end())
        return;

    switch (command)
    {
        case 1: case 2: case 3:
            response.replies.push_back (makeAck (0x40, 0));
            break;
        case 6:
        {
            const auto& list = capture.statuses;
            // Polls walk the list and then stick at its last entry: with statuses {1, 2}, four
            // polls answer 1, 2, 2, 2; an empty list answers 0.
            const int value = list.empty() ? 0 : list[std::min (statusPolls, list.size() - 1)];
            ++statusPolls;
            response.replies.push_back (makeAck (0x40, value));
            break;
        }
        case 5: case 8:
        {
            // sampleWords, when set, overrides the block size; otherwise command 5 reads 8192
            // words and command 8 reads 65536.
            const int count = capture.sampleWords >= 0 ? capture.sampleWords : (command == 5 ? 8192 : 65536);
            const auto samples = makeCaptureSamples (count);
            std::vector<juce::uint32> words (samples.size());
            // The floats' bit patterns, not converted values, become the words that are
            // enciphered.
            std::transform (samples.begin(), samples.end(), words.begin(), [] (float f) { return std::bit_cast<juce::uint32> (f); });
            encipherIrSamples (words.data(), (int) words.size());
            // Assigns rather than appends, replacing any replies already in the response.
            response.replies = makeLegacyDumpFrames (words, model);
            break;
        }
        default:
            // Every other command, 4 and 10 among them, gets the 0x7A transfer of the current IR
            // words.
            answerIrRead (response);
            break;
    }
}

juce::MidiMessage DeviceEmulator::frame (int function, const std::vector<juce::uint8>& payload) const
{
    juce::MidiMessage out;
    buildSysExFrame (out, function, payload.data(), (int) payload.size(), model);
    return out;
}

juce::MidiMessage DeviceEmulator::makeVersionReply() const
{
    // Trel3 carries two of the five info bytes; the other models all five.
    std::vector<juce::uint8> payload { low7 (version.major), low7 (version.minor) };
    // Model 17 sends only info[3] and info[4], so its reply is three bytes shorter and its text
    // starts three bytes earlier.
    if (model == 17)
    {
        payload.push_back (low7 (version.info[3]));
        payload.push_back (low7 (version.info[4]));
    }
    else
    {
        for (const auto v : version.info)
            payload.push_back (low7 (v));
    }
    const auto* text = version.text.toRawUTF8();
    // The text is cut or zero-padded to exactly 31 bytes.
    for (size_t i = 0, n = std::strlen (text); i < 31; ++i)
        payload.push_back (i < n ? low7 (text[i]) : 0);
    payload.push_back (low7 (version.flagByte));
    return frame (0x08, payload);
}

juce::MidiMessage DeviceEmulator::makeStatusReply() const
{
    std::vector<juce::uint8> payload;
    for (const auto v : status)
        appendSeptets (payload, (juce::uint32) v, 2);
    return frame (0x47, payload);
}

juce::MidiMessage DeviceEmulator::makeAck (int function, int result) const
{
    return frame (0x64, { low7 (function), low7 (result) });
}

void DeviceEmulator::takeDumpFrame (const juce::uint8* bytes, int size, int function)
{
    const SysExFrameView view (bytes, (size_t) size);
    // Reads `count` 7-bit septets starting at byte `position` of the frame.
    const auto septets = [&] (int position, int count) { return readSeptetField (view, position, count); };
    const auto takeWords = [&]
    {
        const auto count = (int) septets (6, 2);
        // Each word is five septets from byte 8. The bound stops before the checksum and 0xF7, so
        // a frame shorter than its word count claims keeps only the words that fit.
        for (int i = 0; i < count && 8 + 5 * i + 5 <= size - 2; ++i)
            dump.words.push_back (septets (8 + 5 * i, 5));
    };

    switch (function)
    {
        case 0x7A:
            dump.number = (int) septets (6, 2);
            dump.sizeInWords = (int) septets (8, 2);
            break;
        case 0x5A:
            // The 0x5A header keeps its number as a raw byte, followed by a two-septet slot and a
            // three-septet size.
            dump.number = bytes[6];
            dump.slot = (int) septets (7, 2);
            dump.sizeInWords = (int) septets (9, 3);
            break;
        case 0x7B:
        case 0x5B:
            takeWords();
            break;
        case 0x7C:
        case 0x5C:
        {
            dump.endChecksum = septets (6, 5);
            // The end frame matches only if its check word equals the XOR of every data word taken
            // since the header; with no words that XOR is 0.
            juce::uint32 xorOfWords = 0;
            for (const auto w : dump.words)
                xorOfWords ^= w;
            dump.complete = true;
            dump.checksumMatches = xorOfWords == dump.endChecksum;
            break;
        }
        default:
            break;
    }
}

DeviceEmulator::Response DeviceEmulator::receive (const juce::MidiMessage& message)
{
    const auto* bytes = message.getRawData();
    const auto size = message.getRawDataSize();
    juce::uint8 frameModel = 0, function = 0;
    // Frames that are too short or meant for another model are dropped before locking and
    // counting, with no reply.
    if (size < 8 || ! readSysExModel (message, frameModel) || frameModel != model
        || ! readSysExFunction (message, function))
        return {};

    const std::lock_guard<std::mutex> guard (lock);
    ++framesReceived;
    // Counted even if the frame later proves corrupt or gets no answer.
    ++requestCounts[(size_t) (function & 0x7F)];
    // The checksum byte sits just before the closing 0xF7 and covers every byte before it.
    const bool intact = bytes[size - 1] == 0xF7 && computeSysExChecksum (bytes, size - 2) == bytes[size - 2];

    Response response;
    // The delay is set even when no reply follows.
    response.delayMs = faults.delayMs;

    if (! isDumpFunction (function))
    {
        // A corrupt non-dump request is ignored rather than acknowledged.
        if (faults.silent || ! intact)
            return response;
        if (function == 0x08)
            response.replies.push_back (makeVersionReply());
        else if (function == 0x47)
            response.replies.push_back (makeStatusReply());
        else if (function == 0x01 && (model == sysex::modelPell4 || model == sysex::modelOstra4))
            response.replies = blockProtocol.respond (message);
        else if (function == 0x40)
            answerCapture (message, response);
        else if (function == 0x3F)
        {
            // Takes up to 31 name bytes from byte 8, never reaching into the checksum of a short
            // frame.
            irName.assign (bytes + 8, bytes + std::min (size - 2, 8 + 31));
            // Two septets at bytes 6 and 7, low first: 5 and 1 give 133.
            irNameIndex = size > 8 ? bytes[6] | (bytes[7] << 7) : -1;
            response.replies.push_back (makeAck (function, 0));
        }
        else if (function == 0x01 && model >= 16 && model <= 18)
        {
            // The command index counts every function-0x01 request to models 16-18, including
            // dropped and vanishing ones.
            const int index = commandsReceived++;
            // A vanishing command takes precedence over a listed drop.
            if (index == faults.vanishCommand)
                response.vanish = true;
            else if (std::find (faults.dropCommands.begin(), faults.dropCommands.end(), index) == faults.dropCommands.end())
                response.replies.push_back (gen3.answer (message, model));
        }
        else
            response.replies.push_back (makeAck (function, unknownRequestCode));
        return response;
    }

    if (isDumpHeader (function))
    {
        // A header starts a new dump, clearing the previous one and restarting frame numbering at
        // 0.
        dump = {};
        dump.function = function;
        dumpFrameIndex = 0;
    }
    else
        ++dumpFrameIndex;
    const int index = dumpFrameIndex;
    // Raw bytes are kept even for corrupt frames; only intact frames update the parsed fields.
    dump.bytes.append (bytes, (size_t) size);
    if (intact)
        takeDumpFrame (bytes, size, function);

    // Vanishing is checked before silence and no-ack, so it applies even to a silent device.
    if (index == faults.vanishFrame)
    {
        response.vanish = true;
        return response;
    }
    if (faults.silent || index == faults.noAckFrame)
        return response;

    int result = 0;
    // Precedence: a corrupt frame, then the scripted NAK frame, then an end frame whose check word
    // mismatches; otherwise the result is 0.
    if (! intact)
        result = corruptFrameCode;
    else if (index == faults.nakFrame)
        result = faults.nakCode;
    else if (isDumpEnd (function) && ! dump.checksumMatches)
        result = dumpChecksumCode;

    const auto ack = makeAck (function, result);
    std::vector<juce::uint8> ackBytes (ack.getRawData(), ack.getRawData() + ack.getRawDataSize());
    if (index == faults.badChecksumFrame)
        ackBytes[ackBytes.size() - 2] ^= 0x01; // still a 7-bit byte, now the wrong one
    // Constructed, not move-assigned: the framework's move assignment of a message with
    // heap data leaks the data it replaces.
    response.replies.emplace_back (ackBytes.data(), (int) ackBytes.size());
    return response;
}
} // namespace kx::test
