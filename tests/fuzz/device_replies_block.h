// The Pell4 / Ostra4 part of the device_replies fuzz target: a reply frame fed to every decoder of
// the block-message codec (both families) and through both message layers' dispatch.
#pragma once

#include "device/block/Ostra4DeviceComm.h"
#include "device/block/Pell4DeviceComm.h"

#include <cstring>

namespace fuzz_block
{
/** A frame that decodes must encode back to a message with the same fields and payload. */
inline void checkRoundTrip (const juce::MidiMessage& frame, kx::BlockCodecFamily family)
{
    kx::BlockMessageCodec codec (family);
    if (! kx::decodeBlockReply (frame, codec.request))
        return;
    if (codec.request.length > (juce::uint32) kx::BlockMessage::maxPayload)
        __builtin_trap();

    juce::MidiMessage encoded;
    kx::BlockMessage again;
    if (! kx::encodeBlockRequest (codec, encoded) || ! kx::decodeBlockReply (encoded, again))
        __builtin_trap();
    const auto& first = codec.request;
    if (again.blockId != first.blockId || again.paramId != first.paramId || again.command != first.command
        || again.status != first.status || again.length != first.length
        || std::memcmp (again.payload.data(), first.payload.data(), first.length) != 0)
        __builtin_trap();
}

inline void decodeAll (const juce::MidiMessage& frame)
{
    for (const auto family : { kx::BlockCodecFamily::pell4, kx::BlockCodecFamily::ostra4 })
    {
        kx::BlockMessageCodec codec (family);
        kx::BlockValueText record;
        juce::String text;
        juce::MemoryBlock bytes;
        juce::uint32 a = 0, b = 0, c = 0;
        juce::uint16 word = 0;
        int number = 0;

        kx::decodeValueTextRecord (codec, frame, record);
        kx::decodeCabinetName (codec, frame, text, number);
        kx::decodeNameText (codec, frame, text);
        kx::decodeParamText (codec, frame, a, word, text);
        kx::decodeParamValue (codec, frame, a, b, c);
        kx::decodeBlockValue (codec, frame, a, c);
        kx::decodeCommand34 (codec, frame, a, number, c);
        kx::decodeDataBlock (codec, frame, a, number, bytes);
        kx::decodeValueRecordWithIds (codec, frame, a, b, record);
        kx::decodeRawPayload (codec, frame, bytes);
        kx::decodeIdAndPayload (codec, frame, a, c, bytes);
        kx::decodeReplyHeader (frame, a, b, c);
        if (bytes.getSize() > (size_t) kx::BlockMessage::maxPayload)
            __builtin_trap();
        checkRoundTrip (frame, family);
    }
}

/** Hands the frame as the reply of a block request to both layers, with the given listener. */
inline void dispatch (const juce::MidiMessage& frame, kx::kxDeviceComm::Listener& listener)
{
    kx::Pell4DeviceComm pell4;
    kx::Ostra4DeviceComm ostra4;
    for (auto* layer : { (kx::BlockDeviceComm*) &pell4, (kx::BlockDeviceComm*) &ostra4 })
    {
        layer->addListener (&listener);
        juce::MidiMessage request;
        layer->buildRequest (request, 1, 2, 13, 0.0f);
        kx::SysExTransaction transaction (request);
        transaction.addReply (frame);
        layer->handleReply (transaction);
    }
}
} // namespace fuzz_block
