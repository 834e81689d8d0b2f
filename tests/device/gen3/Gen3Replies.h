#pragma once

#include "device/gen3/Gen3Codec.h"
#include "tests/device/SysExTestBytes.h"

#include <cstring>

namespace kx::test
{
/** A function-0x01 reply: command, fieldA, fieldB, value, fieldC and a packed payload, built
    with the codec's own encoder (whose layout the request tests pin down byte by byte). */
inline juce::MidiMessage gen3Reply (juce::uint8 model, int command, int a, int b, juce::uint32 value, int fieldC,
                                    const Bytes& payload = {})
{
    Gen3Fields f;
    f.command = command;
    f.fieldA = a;
    f.fieldB = b;
    f.value = value;
    f.fieldC = fieldC;
    f.payloadLength = (int) payload.size();
    std::copy (payload.begin(), payload.end(), f.payload);
    juce::MidiMessage m;
    encodeGen3Request (m, f, model);
    return m;
}

inline Bytes textBytes (const char* text)
{
    return Bytes (text, text + std::strlen (text));
}
} // namespace kx::test
