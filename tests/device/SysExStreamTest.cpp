#include "device/sysex/SysExStream.h"
#include "tests/device/SysExTestBytes.h"

#include <gtest/gtest.h>

using namespace kx;
using kx::test::Bytes;
using kx::test::bytesOf;
using kx::test::concat;
using kx::test::frameOf;

namespace
{
std::vector<Bytes> splitAll (const Bytes& stream, juce::uint8 model, int* counted = nullptr)
{
    SysExStream s;
    EXPECT_TRUE (s.loadSysExStream (stream.data(), stream.size(), model));
    if (counted != nullptr)
        *counted = s.getNumFrames();

    std::vector<Bytes> frames;
    juce::MemoryBlock frame;
    while (s.splitSysExStream (frame))
    {
        frames.push_back (bytesOf (frame));
        frame.reset();
    }
    EXPECT_FALSE (s.splitSysExStream (frame));
    return frames;
}
} // namespace

TEST (SysExStream, SplitsFramesAtAnF7FollowedByTheNextHeader)
{
    const Bytes a = frameOf (16, 0x7A, { 0x01, 0x02, 0x03, 0x04 });
    const Bytes b = frameOf (16, 0x7B, { 0x05, 0x06 });

    int counted = 0;
    EXPECT_EQ (splitAll (concat ({ a, b }), 16, &counted), (std::vector<Bytes> { a, b }));
    EXPECT_EQ (counted, 2);

    // Garbage before the first header and between frames is skipped.
    EXPECT_EQ (splitAll (concat ({ { 0x01, 0xF7, 0xF0 }, a, b }), 16), (std::vector<Bytes> { a, b }));

    // An F7 that is not followed by a header belongs to the frame, and so do the bytes behind it.
    const Bytes withStrayEnd = concat ({ a, { 0x11, 0xF7 } });
    EXPECT_EQ (splitAll (concat ({ withStrayEnd, b }), 16), (std::vector<Bytes> { withStrayEnd, b }));

    // A last frame without its F7 runs to the last byte.
    const Bytes cut (b.begin(), b.end() - 2);
    EXPECT_EQ (splitAll (concat ({ a, cut }), 16), (std::vector<Bytes> { a, cut }));
}

TEST (SysExStream, PatternFollowsTheModelAndItsWildcards)
{
    const Bytes m16 = frameOf (16, 0x08, {});
    const Bytes m17 = frameOf (17, 0x08, {});
    const Bytes foreign { 0xF0, 0x7E, 0x00, 0xF7 };
    const Bytes all = concat ({ m16, m17, foreign });

    // Only frames of the model start a frame; the others ride along inside the one before.
    EXPECT_EQ (splitAll (all, 16), (std::vector<Bytes> { all }));
    EXPECT_EQ (splitAll (all, 17), (std::vector<Bytes> { concat ({ m17, foreign }) }));
    EXPECT_EQ (splitAll (all, 254), (std::vector<Bytes> { m16, concat ({ m17, foreign }) }));
    EXPECT_EQ (splitAll (all, 255), (std::vector<Bytes> { m16, m17, foreign }));
}

TEST (SysExStream, BareHeaderAtTheEndEndsTheStream)
{
    const Bytes a = frameOf (16, 0x7C, { 0x01 });
    int counted = 0;
    const Bytes stream = concat ({ a, { 0xF0, 0x00, 0x01, 0x74, 0x10 } });
    EXPECT_EQ (splitAll (stream, 16, &counted), (std::vector<Bytes> { a }));
    EXPECT_EQ (counted, 1);

    EXPECT_TRUE (splitAll ({ 0xF0, 0x00, 0x01, 0x74, 0x10 }, 16, &counted).empty());
    EXPECT_EQ (counted, 0);
}

TEST (SysExStream, LoadRewindAndRefusal)
{
    SysExStream s;
    juce::MemoryBlock frame;
    EXPECT_FALSE (s.splitSysExStream (frame));          // empty from the start

    const Bytes a = frameOf (20, 0x01, { 0x00 });
    ASSERT_TRUE (s.loadSysExStream (a.data(), a.size(), 20));
    EXPECT_FALSE (s.loadSysExStream (nullptr, 10, 20)); // refused, stream kept
    EXPECT_EQ (s.getSize(), a.size());
    EXPECT_EQ (s.getNumFrames(), 1);

    ASSERT_TRUE (s.splitSysExStream (frame));
    EXPECT_EQ (s.getReadPosition(), (int) a.size());
    EXPECT_FALSE (s.splitSysExStream (frame));
    s.rewind();
    ASSERT_TRUE (s.splitSysExStream (frame));           // appends: the caller clears between calls
    EXPECT_EQ (bytesOf (frame), concat ({ a, a }));
}
