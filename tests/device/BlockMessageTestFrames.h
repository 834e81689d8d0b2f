#pragma once

#include "device/sysex/BlockMessageCodec.h"
#include "engine/irformats/LittleEndian.h"
#include "tests/device/PayloadWriters.h"
#include "tests/device/SysExTestBytes.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <ostream>

// Block-protocol reply frames for the tests, built through the codec's own encoder.
namespace kx::test
{
inline Bytes blockFrame (juce::uint8 model, juce::uint32 block, juce::uint32 param, juce::uint32 command,
                         juce::uint32 status, const Bytes& payload = {})
{
    BlockMessageCodec codec (BlockCodecFamily::pell4);
    codec.model = model;
    auto& r = codec.request;
    r.blockId = block;
    r.paramId = param;
    r.command = command;
    r.status = status;
    r.length = (juce::uint32) payload.size();
    if (! payload.empty())
        std::memcpy (r.payload.data(), payload.data(), juce::jmin (payload.size(), r.payload.size()));
    juce::MidiMessage m;
    encodeBlockRequest (codec, m);
    return bytesOf (m);
}

/** Block, parameter and command of a block message, for comparing requests with a table. */
struct BlockIds
{
    juce::uint32 block, param, command;
    bool operator== (const BlockIds& o) const { return block == o.block && param == o.param && command == o.command; }
};

inline std::ostream& operator<< (std::ostream& s, const BlockIds& ids)
{
    return s << "{" << ids.block << ", " << ids.param << ", " << ids.command << "}";
}

/** The ids of a frame the decoder must accept. */
inline BlockIds idsOf (const juce::MidiMessage& frame)
{
    BlockMessage decoded;
    EXPECT_TRUE (decodeBlockReply (frame, decoded));
    return { decoded.blockId, decoded.paramId, decoded.command };
}

inline void putText (Bytes& payload, size_t offset, const char* text)
{
    for (size_t i = 0; text[i] != 0; ++i)
        payload[offset + i] = (juce::uint8) text[i];
}

/** A 40-byte value/text record. */
inline Bytes valueTextRecord (juce::uint32 firstWord, juce::uint32 value, const char* text)
{
    Bytes record (40, 0);
    putWord (record, 0, firstWord);
    putWord (record, 4, value);
    putText (record, 8, text);
    return record;
}
} // namespace kx::test
