#pragma once

#include "device/sysex/SysExFrame.h"

#include <algorithm>
#include <vector>

namespace kx::test
{
/** IR dumps for the link tests, laid out as a processor of the current generation expects
    them: a header frame, data frames of up to 256 words (five septets each) and an end frame
    with the XOR of all words. `dataFrames` data frames of 256 words each. */
inline juce::MemoryBlock makeTestDump (bool legacyForm, juce::uint8 model, int dataFrames, juce::uint32 seed = 1)
{
    std::vector<juce::uint32> words ((size_t) dataFrames * 256);
    for (auto& w : words)
        w = (seed = seed * 1664525u + 1013904223u);

    juce::MemoryBlock dump;
    const auto addFrame = [&] (int function, const std::vector<juce::uint8>& payload)
    {
        juce::MidiMessage frame;
        buildSysExFrame (frame, function, payload.data(), (int) payload.size(), model);
        dump.append (frame.getRawData(), (size_t) frame.getRawDataSize());
    };
    const auto septets = [] (std::vector<juce::uint8>& out, juce::uint32 value, int count)
    {
        const auto at = out.size();
        out.resize (at + (size_t) count);
        writeSeptets (out.data() + at, value, count);
    };

    const auto size = (juce::uint32) words.size();
    std::vector<juce::uint8> header;
    if (legacyForm)
    {
        header.push_back (2);          // bank kind
        septets (header, 7, 2);        // slot
        septets (header, size, 3);
    }
    else
    {
        septets (header, 7, 2);        // slot number
        septets (header, size, 2);
    }
    addFrame (legacyForm ? 0x5A : 0x7A, header);

    juce::uint32 check = 0;
    for (int f = 0; f < dataFrames; ++f)
    {
        std::vector<juce::uint8> data;
        septets (data, 256, 2);
        for (int i = 0; i < 256; ++i)
        {
            const auto w = words[(size_t) (f * 256 + i)];
            check ^= w;
            septets (data, w, 5);
        }
        addFrame (legacyForm ? 0x5B : 0x7B, data);
    }

    std::vector<juce::uint8> end;
    septets (end, check, 5);
    addFrame (legacyForm ? 0x5C : 0x7C, end);
    return dump;
}
} // namespace kx::test

namespace kx::test
{
/** The frames of a function-0x67 dump (header, data frames, end) holding the given words, laid
    out for the model as the IR read parsers expect: from model 16 the header carries the size
    as byte 6 (bits 14-20), byte 7 (bits 0-6), byte 8 (bits 7-13). */
inline std::vector<juce::MidiMessage> makeLegacyDumpFrames (const std::vector<juce::uint32>& words, juce::uint8 model)
{
    std::vector<juce::MidiMessage> frames;
    const auto add = [&] (int function, const std::vector<juce::uint8>& payload)
    {
        juce::MidiMessage frame;
        buildSysExFrame (frame, function, payload.data(), (int) payload.size(), model);
        frames.push_back (frame);
    };
    const auto septets = [] (std::vector<juce::uint8>& out, juce::uint32 value, int count)
    {
        const auto at = out.size();
        out.resize (at + (size_t) count);
        writeSeptets (out.data() + at, value, count);
    };

    const auto size = (juce::uint32) words.size();
    const bool current = model >= 16;
    std::vector<juce::uint8> header;
    if (current)
        header = { (juce::uint8) ((size >> 14) & 0x7F), (juce::uint8) (size & 0x7F), (juce::uint8) ((size >> 7) & 0x7F) };
    else
    {
        septets (header, 0, 1);
        septets (header, size, 2);
    }
    add (0x67, header);

    const size_t perFrame = current ? 256 : 32;
    juce::uint32 check = 0;
    for (size_t at = 0; at < words.size(); at += perFrame)
    {
        const auto n = std::min (perFrame, words.size() - at);
        std::vector<juce::uint8> data;
        septets (data, (juce::uint32) n, 2);
        for (size_t i = 0; i < n; ++i)
        {
            check ^= words[at + i];
            septets (data, words[at + i], 5);
        }
        add (0x68, data);
    }

    std::vector<juce::uint8> end;
    septets (end, check, 5);
    add (0x69, end);
    return frames;
}

/** The frames of makeLegacyDumpFrames as the bytes of one ".syx" file. */
inline juce::MemoryBlock joinFrames (const std::vector<juce::MidiMessage>& frames)
{
    juce::MemoryBlock bytes;
    for (const auto& f : frames)
        bytes.append (f.getRawData(), (size_t) f.getRawDataSize());
    return bytes;
}
} // namespace kx::test
