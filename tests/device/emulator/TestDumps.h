#pragma once

#include "device/sysex/SysExFrame.h"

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
