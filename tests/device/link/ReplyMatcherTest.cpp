/*
 * Checks the two reply matchers against tables of request and reply frames. matchGen3Reply decides
 * whether a reply belongs to the transaction in flight. matchLegacyReply does the same for older
 * devices and also records unsolicited notifications in a LegacyReplyState. Each case builds a
 * fresh SysExTransaction, runs the matcher once, and checks both the verdict and the reply count
 * the matcher left on the transaction, because header frames announce how many replies follow.
 */
#include "device/link/ReplyMatcher.h"
#include "tests/device/SysExTestBytes.h"

#include <gtest/gtest.h>

using namespace kx;
using namespace kx::test;

namespace
{
// The tables compare expectedAfter with this value to show that the matcher left the transaction's
// reply count alone.
constexpr int unchanged = 1; // a fresh transaction expects one reply

// Splits value into count 7-bit groups, lowest group first, so every byte is a valid SysEx data
// byte. For example, septets (1000, 3) gives { 0x68, 0x07, 0x00 }, since 1000 = 7 * 128 + 104.
// Bits above 7 * count are dropped.
Bytes septets (juce::uint32 value, int count)
{
    Bytes out;
    for (int i = 0; i < count; ++i)
        out.push_back ((juce::uint8) ((value >> (7 * i)) & 0x7F));
    return out;
}

// Flips the lowest bit of the byte just before the closing byte, which is the checksum. XOR with
// 0x01 never sets bit 7, so the frame stays well formed and only the checksum check can reject it.
// The frame needs at least two bytes.
Bytes withBadChecksum (Bytes frame)
{
    frame[frame.size() - 2] ^= 0x01;
    return frame;
}
} // namespace

TEST (ReplyMatcher, CurrentGenerationTable)
{
    struct Case
    {
        const char* what;
        Bytes request, reply;
        bool accepted;
        int expectedAfter;
    };
    const auto req = [] (juce::uint8 f, Bytes payload = {}) { return frameOf (17, f, payload); };
    const auto rep = [] (juce::uint8 f, Bytes payload = {}) { return frameOf (17, f, payload); };

    // An expectedAfter other than unchanged means the reply carried a size and the matcher rewrote
    // the expected count. A value of -1 marks an answer with no fixed count. A 0x5A header too
    // short to hold a size is still accepted, but it leaves a count of 2.
    const Case cases[] = {
        { "version answers version", req (0x08), rep (0x08, { 1, 2 }), true, unchanged },
        { "status answers status", req (0x47), rep (0x47, { 1, 2 }), true, unchanged },
        { "0x04 answers 0x04", req (0x04), rep (0x04), true, unchanged },
        { "version does not answer status", req (0x47), rep (0x08, { 1, 2 }), false, unchanged },
        { "bad checksum", req (0x08), withBadChecksum (rep (0x08, { 1, 2 })), false, unchanged },
        { "command with the same number", req (0x01, { 0x05, 0x01, 0x00 }), rep (0x01, { 0x05, 0x01, 0x33 }), true, unchanged },
        { "command with another number", req (0x01, { 0x05, 0x01, 0x00 }), rep (0x01, { 0x06, 0x01, 0x00 }), false, unchanged },
        { "command reply without payload", req (0x01, { 0x05, 0x01 }), rep (0x01), false, unchanged },
        { "ack of the request", req (0x7B), rep (0x64, { 0x7B, 0x00 }), true, unchanged },
        { "negative ack of the request", req (0x7B), rep (0x64, { 0x7B, 0x05 }), true, unchanged },
        { "ack of another function", req (0x7B), rep (0x64, { 0x7C, 0x00 }), false, unchanged },
        { "0x5A header, 1000 words", req (0x1A), rep (0x5A, concat ({ { 2 }, septets (7, 2), septets (1000, 3) })), true, 6 },
        { "0x5A header to an IR read", req (0x40), rep (0x5A, concat ({ { 2 }, septets (7, 2), septets (256, 3) })), true, 3 },
        { "0x5A header too short for a size", req (0x1A), rep (0x5A, { 2, 7 }), true, 2 },
        { "0x5A header to another request", req (0x19), rep (0x5A, concat ({ { 2 }, septets (7, 2), septets (1000, 3) })), false, unchanged },
        { "0x5B data", req (0x1A), rep (0x5B, { 0, 0 }), true, unchanged },
        { "0x5C end", req (0x40), rep (0x5C, septets (0, 5)), true, unchanged },
        { "0x7A header, 513 words", req (0x19), rep (0x7A, concat ({ septets (3, 2), septets (513, 2) })), true, 5 },
        { "0x7B data to 0x44", req (0x44), rep (0x7B, { 0, 0 }), true, unchanged },
        { "0x7C end to 0x43", req (0x43), rep (0x7C, septets (0, 5)), false, unchanged },
        { "0x67 header", req (0x40), frameOf (16, 0x67, { 1, 2, 3 }), true, 68 },
        { "0x68 data to 0x19", req (0x19), rep (0x68, { 0, 0 }), false, unchanged },
        { "0x51 size header", req (0x43), rep (0x51, septets (2048, 3)), true, 4 },
        { "0x53 end", req (0x43), rep (0x53), true, unchanged },
        { "0x74 header", req (0x1F), rep (0x74, concat ({ septets (9, 2), septets (300, 2) })), true, 4 },
        { "0x76 end to 0x1C", req (0x1C), rep (0x76), false, unchanged },
        { "0x77 header", req (0x03), rep (0x77, concat ({ { 1, 2 }, septets (5000, 3) })), true, 7 },
        { "0x79 end", req (0x03), rep (0x79), true, unchanged },
        { "0x54 opens an open-ended answer", req (0x1C), rep (0x54), true, -1 },
        { "unknown function", req (0x30), rep (0x30), false, unchanged },
        { "frame shorter than a header", req (0x08), { 0xF0, 0x00, 0x01, 0x74, 0x11 }, false, unchanged },
    };

    // Each case gets its own transaction, so a count rewritten by one case cannot leak into the
    // next.
    for (const auto& c : cases)
    {
        SysExTransaction t (messageOf (c.request));
        EXPECT_EQ (matchGen3Reply (messageOf (c.reply), &t), c.accepted) << c.what;
        EXPECT_EQ (t.getExpectedReplies(), c.expectedAfter) << c.what;
    }
    EXPECT_FALSE (matchGen3Reply (messageOf (frameOf (17, 0x08, {})), nullptr)) << "nothing in flight";
}

TEST (ReplyMatcher, OpenEndedAnswerStaysOpenUntilItsEndFrame)
{
    // Request 0x1C is answered by a 0x54 frame, which sets the count to -1 (see the table), so no
    // number of 0x55 frames completes it.
    SysExTransaction t (messageOf (frameOf (17, 0x1C, {})));
    t.markSent();
    const auto feed = [&] (juce::uint8 f)
    {
        const auto frame = messageOf (frameOf (17, f, { 1 }));
        // addReply runs only when the matcher accepts. The final count of 5 (one 0x54, three 0x55,
        // one 0x56) therefore proves that every frame was accepted and stored.
        return matchGen3Reply (frame, &t) && t.addReply (frame);
    };

    EXPECT_FALSE (feed (0x54));
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE (feed (0x55)) << "open-ended: no count completes it";
    EXPECT_TRUE (feed (0x56)) << "the end frame completes it at once";
    EXPECT_EQ (t.getNumReplies(), 5);
}

TEST (ReplyMatcher, OlderGenerationTable)
{
    struct Case
    {
        const char* what;
        int requestFunction; // 0: nothing in flight
        Bytes reply;
        bool accepted;
        int expectedAfter;
    };
    const auto rep = [] (juce::uint8 f, Bytes payload = {}) { return frameOf (7, f, payload); };

    // The table fixes which other function numbers count as answers: 2 to 46, 7 to 59, 44 to 43
    // and 122 to 70. Header replies 50, 97 and 116 rewrite the expected count. An ack (function
    // 100) naming request 31 leaves a count of 1, so the ack itself completes the transaction.
    const Case cases[] = {
        { "same function", 8, rep (8, { 1 }), true, unchanged },
        { "function 2 answers 46", 46, rep (2), true, unchanged },
        { "function 7 answers 59", 59, rep (7), true, unchanged },
        { "function 44 answers 43", 43, rep (44), true, unchanged },
        { "function 122 answers 70", 70, rep (122), true, unchanged },
        { "another function", 9, rep (8, { 1 }), false, unchanged },
        { "bad checksum", 8, withBadChecksum (rep (8, { 1 })), false, unchanged },
        { "nothing in flight", 0, rep (8, { 1 }), false, unchanged },
        { "notification 14 answering 14", 14, rep (14), true, unchanged },
        { "notification 13 never answers", 13, rep (13, { 1, 2, 3 }), false, unchanged },
        { "function 50 header with count 5", 43, rep (50, concat ({ { 1 }, septets (5, 2) })), true, 7 },
        { "function 97 header of 640", 67, rep (97, septets (640, 3)), true, 12 },
        { "function 116 header of 130", 31, rep (116, concat ({ septets (1, 2), septets (130, 2), { 0 } })), true, 5 },
        { "ack of 31 completes with itself", 31, rep (100, { 31, 0 }), true, 1 },
        { "ack of another request", 30, rep (100, { 31, 0 }), false, unchanged },
        { "function 48 answers 48", 48, rep (0x30), true, unchanged },
        { "unknown function", 0x7F, rep (0x7F), false, unchanged },
    };

    for (const auto& c : cases)
    {
        LegacyReplyState state;
        // The transaction is built even when requestFunction is 0, so its count can still be
        // checked, but the matcher then gets nullptr and must refuse.
        SysExTransaction t (messageOf (frameOf (7, (juce::uint8) c.requestFunction, {})));
        EXPECT_EQ (matchLegacyReply (state, c.requestFunction != 0 ? &t : nullptr, messageOf (c.reply)), c.accepted) << c.what;
        EXPECT_EQ (t.getExpectedReplies(), c.expectedAfter) << c.what;
    }
}

TEST (ReplyMatcher, OlderDevicesNotificationsAreRecordedNotAccepted)
{
    LegacyReplyState state;
    // Function 9 is answered by none of the frames below, so every call returns false and only the
    // records in state are checked.
    SysExTransaction other (messageOf (frameOf (7, 9, {})));
    const auto match = [&] (Bytes frame) { return matchLegacyReply (state, &other, messageOf (frame)); };

    // The records are named after their function number in hex: 13 is 0x0D, 14 is 0x0E, 20 is 0x14
    // and 33 is 0x21. The ack payload 66 is 0x42.
    EXPECT_FALSE (match (withBadChecksum (frameOf (7, 13, { 1, 2, 3 })))) << "notifications skip the checksum";
    EXPECT_TRUE (state.function0D.isSet());
    EXPECT_EQ (state.function0D.content.values[2], 3u);
    EXPECT_FALSE (match (frameOf (7, 14, {})));
    EXPECT_TRUE (state.function0E.isSet());
    EXPECT_FALSE (match (frameOf (7, 20, { 100, 4 })));
    EXPECT_EQ (state.function14.content.values[0], 100);
    EXPECT_EQ (state.function14.content.values[1], 4);

    // skipNext21 swallows exactly one function 33 frame and then clears itself.
    state.skipNext21 = true;
    EXPECT_FALSE (match (frameOf (7, 33, {})));
    EXPECT_FALSE (state.function21.isSet()) << "the skipped one is swallowed";
    EXPECT_FALSE (state.skipNext21);
    EXPECT_FALSE (match (frameOf (7, 33, {})));
    EXPECT_TRUE (state.function21.isSet());

    EXPECT_FALSE (match (frameOf (7, 100, { 66, 0 })));
    EXPECT_TRUE (state.ackOf42.isSet());
}

TEST (ReplyMatcher, Function46AnswerCountsFollowTheConnectedModel)
{
    // currentSysExModel is shared by the whole process, so it is saved here and restored after the
    // loop. The checks use EXPECT, which never leaves the loop early.
    const auto saved = currentSysExModel.load();
    struct Case { juce::uint8 model, flags; int expected; };
    // The count for a function 70 answer depends on both the model and the flags byte; for
    // example, model 21 with flags 0 gives 7.
    for (const auto& c : { Case { 16, 0x05, 18 + 1 + 2 * 10 }, Case { 7, 0x0F, 66 + 1 + 4 * 66 },
                           Case { 21, 0x00, 6 + 1 }, Case { 3, 0x02, 34 + 1 + 66 } })
    {
        currentSysExModel = c.model;
        LegacyReplyState state;
        SysExTransaction t (messageOf (frameOf (7, 70, {})));
        EXPECT_TRUE (matchLegacyReply (state, &t, messageOf (frameOf (7, 70, { 0, c.flags }))));
        EXPECT_EQ (t.getExpectedReplies(), c.expected) << (int) c.model;
    }
    currentSysExModel = saved;
}
