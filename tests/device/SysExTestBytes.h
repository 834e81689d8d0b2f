#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <vector>

// Small helpers shared by the SysEx tests: byte lists in and out of MIDI messages and blocks.
namespace kx::test
{
using Bytes = std::vector<juce::uint8>;

inline Bytes bytesOf (const juce::MidiMessage& m)
{
    return { m.getRawData(), m.getRawData() + m.getRawDataSize() };
}

inline Bytes bytesOf (const juce::MemoryBlock& b)
{
    const auto* p = static_cast<const juce::uint8*> (b.getData());
    return { p, p + b.getSize() };
}

inline juce::MidiMessage messageOf (const Bytes& bytes)
{
    return juce::MidiMessage (bytes.data(), (int) bytes.size(), 0.0);
}

inline Bytes concat (std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const auto& p : parts)
        all.insert (all.end(), p.begin(), p.end());
    return all;
}

/** A frame F0 00 01 74 model function payload, with a correct checksum and F7. */
inline Bytes frameOf (juce::uint8 model, juce::uint8 function, const Bytes& payload)
{
    // Sized once and filled by index: growing a six-byte vector by the payload trips a false
    // out-of-bounds warning in optimised builds.
    Bytes f (6 + payload.size());
    const juce::uint8 header[] { 0xF0, 0x00, 0x01, 0x74, model, function };
    std::copy (std::begin (header), std::end (header), f.begin());
    std::copy (payload.begin(), payload.end(), f.begin() + 6);
    juce::uint8 sum = 0;
    for (auto b : f)
        sum ^= b;
    f.push_back ((juce::uint8) (sum & 0x7F));
    f.push_back (0xF7);
    return f;
}
} // namespace kx::test
