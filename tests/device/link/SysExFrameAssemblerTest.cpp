/*
 * Feeds byte chunks, split as separate reads would deliver them, into one SysExFrameAssembler and
 * collects each frame it hands to its callback. The cases pin where frames start and end and which
 * bytes are dropped.
 */
#include "device/ports/SysExFrameAssembler.h"

#include <gtest/gtest.h>

using kx::SysExFrameAssembler;
using Bytes = std::vector<juce::uint8>;

namespace
{
// One assembler takes every chunk, so a frame split across reads is joined again. Each delivered
// frame is copied out.
std::vector<Bytes> assemble (const std::vector<Bytes>& reads)
{
    SysExFrameAssembler assembler;
    std::vector<Bytes> frames;
    for (const auto& chunk : reads)
        assembler.push (chunk.data(), (int) chunk.size(),
                        [&] (const juce::uint8* f, int n) { frames.emplace_back (f, f + n); });
    return frames;
}
} // namespace

TEST (SysExFrameAssembler, CutsTheByteStreamIntoFrames)
{
    const Bytes version { 0xF0, 0x00, 0x01, 0x74, 0x10, 0x08, 0x1D, 0xF7 };
    struct Case
    {
        const char* what;
        std::vector<Bytes> reads;
        std::vector<Bytes> frames;
    };
    // A stray data byte outside a frame is dropped. A status byte such as 0x90 starts a new frame,
    // which is delivered at its F7. A real-time byte like F8 stays inside the frame. An F7 with no
    // frame open delivers nothing.
    const Case cases[] = {
        { "one frame in reads of 3 and 5 bytes", { { 0xF0, 0x00, 0x01 }, { 0x74, 0x10, 0x08, 0x1D, 0xF7 } }, { version } },
        { "stray data byte before the frame is dropped", { { 0x33, 0xF0, 0x00, 0x01, 0x74, 0x10, 0x08, 0x1D, 0xF7 } }, { version } },
        { "a status byte restarts the frame", { { 0xF0, 0x11, 0x90, 0x22, 0xF7 } }, { { 0x90, 0x22, 0xF7 } } },
        { "real-time bytes inside a frame are kept", { { 0xF0, 0xF8, 0x05, 0xF7 } }, { { 0xF0, 0xF8, 0x05, 0xF7 } } },
        { "a stray F7 between frames delivers nothing", { version, { 0xF7 }, { 0x12, 0xF7 } }, { version } },
        { "two frames in one read", { { 0xF0, 0x01, 0xF7, 0xF0, 0x02, 0xF7 } }, { { 0xF0, 0x01, 0xF7 }, { 0xF0, 0x02, 0xF7 } } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (assemble (c.reads), c.frames) << c.what;
}

// A frame 100 bytes over capacity is delivered at its F7, cut to exactly capacity bytes. The frame
// after it comes out whole.
TEST (SysExFrameAssembler, CutsAnOverlongFrameAtItsCapacityAndDeliversItAtTheEnd)
{
    Bytes longFrame (SysExFrameAssembler::capacity + 100, 0x11);
    longFrame.front() = 0xF0;
    longFrame.back() = 0xF7;

    const auto frames = assemble ({ longFrame, { 0xF0, 0x03, 0xF7 } });
    ASSERT_EQ (frames.size(), 2u);
    EXPECT_EQ (frames[0].size(), (size_t) SysExFrameAssembler::capacity);
    EXPECT_EQ (frames[1], (Bytes { 0xF0, 0x03, 0xF7 })) << "the next frame starts clean";
}
