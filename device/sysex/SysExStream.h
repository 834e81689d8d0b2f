#pragma once

#include <juce_core/juce_core.h>

namespace kx
{
/** Cuts a byte stream (a ".syx" file, or a dump built in memory) into SysEx frames.

    Every frame starts with a header pattern: F0 00 01 74 and the model byte; for the model
    wildcard 254 only F0 00 01 74, for 255 the single byte F0. A frame runs to the first F7 that is
    directly followed by the pattern, or to the last byte of the data; an F7 not followed by the
    pattern belongs to the frame. Bytes before the first header and between frames are skipped.
*/
class SysExStream
{
public:
    SysExStream() = default;

    /** Keeps a copy of the bytes and the pattern for the model, counts frames and rewinds.
        False (stream unchanged) only for a null data pointer. */
    bool loadSysExStream (const void* data, size_t size, juce::uint8 model);

    /** Appends the next frame's bytes to the block; false at the end of the stream. */
    bool splitSysExStream (juce::MemoryBlock& frame);

    /** Counts the patterns that have at least one byte behind them. */
    int countSysExFrames() const noexcept;

    int getNumFrames() const noexcept { return frameCount; }
    int getReadPosition() const noexcept { return readPosition; }
    size_t getSize() const noexcept { return data.getSize(); }
    void rewind() noexcept { readPosition = 0; }

private:
    bool patternAt (size_t position) const noexcept;

    juce::MemoryBlock pattern;
    juce::MemoryBlock data;
    int frameCount = 0;
    int readPosition = 0;

    JUCE_LEAK_DETECTOR (SysExStream)
};
} // namespace kx
