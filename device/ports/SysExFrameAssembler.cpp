/*
 * Splits a byte stream into frames that run from a status byte up to an F7, passing each to the
 * handler.
 */
#include "device/ports/SysExFrameAssembler.h"

namespace kx
{
void SysExFrameAssembler::push (const juce::uint8* bytes, int count, const FrameHandler& onFrame)
{
    for (int i = 0; i < count; ++i)
    {
        const auto b = bytes[i];
        // F7 and the bytes F8-FF are outside this range: they start nothing.
        const bool startsFrame = b >= 0x80 && b <= 0xF6;
        if (startsFrame)
        {
            state = State::assembling;
            length = 0;
        }
        if (state == State::idle)
            continue;

        // Past capacity, bytes are dropped; an overlong frame is delivered with length capacity
        // and without its F7.
        if (length < capacity)
            buffer[(size_t) length++] = b;

        if (b == 0xF7)
        {
            onFrame (buffer.data(), length);
            reset();
        }
    }
}

void SysExFrameAssembler::reset() noexcept
{
    state = State::idle;
    length = 0;
}
} // namespace kx
