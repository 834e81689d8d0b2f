#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <functional>

namespace kx
{
/** Cuts a serial byte stream into system-exclusive frames.

    A status byte (0x80-0xF6) starts a new frame and F7 ends it; bytes that arrive
    between frames are dropped, bytes inside a frame are kept. After each delivery the
    assembler is idle and empty, so a stray F7 between frames delivers nothing. A frame
    longer than the buffer is cut at the buffer size and delivered when its F7 comes.
*/
class SysExFrameAssembler
{
public:
    static constexpr int capacity = 4096;

    using FrameHandler = std::function<void (const juce::uint8* frame, int length)>;

    void push (const juce::uint8* bytes, int count, const FrameHandler& onFrame);
    void reset() noexcept;

private:
    enum class State { idle, assembling };

    State state = State::idle;
    int length = 0;
    std::array<juce::uint8, capacity> buffer {};
};
} // namespace kx
