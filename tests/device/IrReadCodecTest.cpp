/*
 * Tests the IR read codec by filling SysEx transactions with a request frame and replies made by
 * the dump builders, then checking that the dump parsers accept or refuse them and fill
 * IrDumpData. The shared words vector feeds both the data frames and, through xorOfWords, the
 * check word that end frames carry. The read-request tests check that buildIrReadRequest sets the
 * reply count for each type and model. They also check that parseIrReadTransfer reports either a
 * dump or an acknowledgement.
 */
#include "device/sysex/IrDumpCodec.h"
#include "device/sysex/IrReadCodec.h"
#include "tests/device/SysExTestBytes.h"

#include <gtest/gtest.h>

using namespace kx;
using kx::test::Bytes;
using kx::test::bytesOf;
using kx::test::frameOf;
using kx::test::messageOf;

namespace
{
using Messages = std::vector<juce::MidiMessage>;

// Every dump built here carries these three words, and each parsed result is compared against
// them.
const std::vector<juce::uint32> words { 0x01020304, 0xA5A5A5A5, 0x7FFFFFFF };

/** A transaction that holds the given replies; it expects exactly as many unless told otherwise. */
std::unique_ptr<SysExTransaction> answered (const juce::MidiMessage& request, const Messages& replies, int expected = -2)
{
    auto t = std::make_unique<SysExTransaction> (request);
    // The default of -2 means "expect exactly the replies given", so a caller can pass a count
    // that differs from the replies held, as the wrong-count test does with 4 against three
    // replies.
    t->setExpectedReplies (expected == -2 ? (int) replies.size() : expected);
    // Replies are added in vector order, which is the order the parsers walk them.
    for (const auto& r : replies)
        t->addReply (r);
    return t;
}

// Only the function byte varies, and it matters: a 7A dump is accepted after 0x19 or 0x40 but
// refused after 0x1A, which the 5A dump accepts.
juce::MidiMessage requestFrame (int function) { return messageOf (frameOf (16, (juce::uint8) function, { 4, 0 })); }

// Three frames: a header with the dump number and word count, one data frame holding every word,
// and an end frame with the check word.
Messages dump7A (juce::uint8 model, juce::uint32 number, juce::uint32 check)
{
    // Sized first because the builders fill existing messages through a reference.
    Messages m (3);
    buildIrDump7AHeader (m[0], number, (juce::uint32) words.size(), model);
    buildIrDump7AData (m[1], words, model);
    buildIrDump7AEnd (m[2], check, model);
    return m;
}

Messages dump5A (juce::uint8 model, juce::uint32 check)
{
    // The 5A form adds a fourth frame, so the parser must get past it to reach the data; header
    // number 6 and auxiliary 1029 are read back in EachFormReadsItsHeaderFields.
    Messages m (4);
    buildIrDump5AHeader (m[0], 6, 1029, (juce::uint32) words.size(), model);
    // Built by hand: function 0x64 with payload 5A 00, placed between the header and the data.
    m[1] = messageOf (frameOf (model, 0x64, { 0x5A, 0x00 }));
    buildIrDump5AData (m[2], words, model);
    buildIrDump5AEnd (m[3], check, model);
    return m;
}
} // namespace

TEST (IrReadCodec, TransferSucceedsOnlyWhenItsWordsMatchTheCheckWord)
{
    // The end frame must repeat this XOR of all three words.
    const auto check = xorOfWords (words);
    IrDumpData dump;
    ASSERT_TRUE (parseIrDump7ATransfer (*answered (requestFrame (0x19), dump7A (16, 2053, check)), dump));
    EXPECT_EQ (dump.number, 2053u);
    EXPECT_EQ (dump.words, words);

    // One septet of one word changed.
    auto tampered = dump7A (16, 2053, check);
    auto bytes = bytesOf (tampered[1]);
    // Index 9 lies past the six-byte header, inside the packed words, so one septet changes; the
    // frame's own checksum byte is left as it was.
    bytes[9] ^= 0x01;
    const auto changed = messageOf (bytes);
    tampered[1] = changed;     // copied: the framework's move assignment leaks the frame it replaces
    EXPECT_FALSE (parseIrDump7ATransfer (*answered (requestFrame (0x40), tampered), dump));

    // Without an end frame the words must XOR to 0.
    auto noEnd = dump7A (16, 2053, check);
    // With the end frame dropped, answered expects the two replies that remain, so the reply count
    // is not what fails here.
    noEnd.pop_back();
    EXPECT_FALSE (parseIrDump7ATransfer (*answered (requestFrame (0x40), noEnd), dump));
    EXPECT_EQ (dump.words, words);      // what was collected stays
    // Two equal words XOR to zero, so this transfer passes with no end frame at all.
    Messages zeroSum (2);
    // Number 1 and count 2, matching the two words in the data frame that follows.
    buildIrDump7AHeader (zeroSum[0], 1, 2, 16);
    const std::vector<juce::uint32> pair { 0x55, 0x55 };
    buildIrDump7AData (zeroSum[1], pair, 16);
    EXPECT_TRUE (parseIrDump7ATransfer (*answered (requestFrame (0x40), zeroSum), dump));
}

TEST (IrReadCodec, TransferRefusesAWrongRequestCountOrForeignReply)
{
    const auto check = xorOfWords (words);
    IrDumpData dump;
    // The 0x1A request is refused for a 7A dump even though the reply count is right.
    EXPECT_FALSE (parseIrDump7ATransfer (*answered (requestFrame (0x1A), dump7A (16, 1, check)), dump));
    // Three replies, but the transaction expects four.
    EXPECT_FALSE (parseIrDump7ATransfer (*answered (requestFrame (0x40), dump7A (16, 1, check), 4), dump));
    // No replies at all, given to the 67 parser.
    EXPECT_FALSE (parseIrDump67Transfer (*answered (requestFrame (0x19), {}), dump));

    auto foreign = dump7A (16, 1, check);
    // A frame with function 0x47 between header and data makes four replies, all expected, yet the
    // transfer is refused.
    foreign.insert (foreign.begin() + 1, messageOf (frameOf (16, 0x47, {})));
    EXPECT_FALSE (parseIrDump7ATransfer (*answered (requestFrame (0x40), foreign), dump));

    auto shortReply = dump7A (16, 1, check);
    // F7 sits where the model byte would be, so this reply has no model or function.
    shortReply.push_back (messageOf ({ 0xF0, 0x00, 0x01, 0x74, 0xF7 }));
    EXPECT_FALSE (parseIrDump7ATransfer (*answered (requestFrame (0x40), shortReply), dump));
}

TEST (IrReadCodec, EachFormReadsItsHeaderFields)
{
    const auto check = xorOfWords (words);
    IrDumpData dump;
    // Model 17 with the 4-frame 5A dump answered to a 0x1A request.
    ASSERT_TRUE (parseIrDump5ATransfer (*answered (requestFrame (0x1A), dump5A (17, check)), dump));
    EXPECT_EQ (std::make_tuple (dump.number, dump.auxiliary), std::make_tuple (6u, (juce::uint16) 1029));
    EXPECT_EQ (dump.words, words);

    // Number 261 is 2 × 128 + 5, so it takes more than one septet of the header.
    ASSERT_TRUE (parseIrDump7ATransfer (*answered (requestFrame (0x40), dump7A (7, 261, check)), dump));
    EXPECT_EQ (dump.number, 261u);

    // The legacy data payload starts with 03 00, then holds each word as five septets, lowest
    // first; (7 * k) % 32 gives shifts 0, 7, 14, 21 and 28, so the fifth septet holds bits 28 to
    // 31.
    Bytes data { 0x03, 0x00 };
    for (auto w : words)
        for (int k = 0; k < 5; ++k)
            data.push_back ((juce::uint8) ((w >> ((7 * k) % 32)) & 0x7F));
    // Legacy frames for model 3 use functions 0x67, 0x68 and 0x69; the header's leading 0x09 comes
    // back as dump number 9, and the end frame splits the check word the same way as the data.
    const Messages legacy {
        messageOf (frameOf (3, 0x67, { 0x09, 0x03, 0x00 })),
        messageOf (frameOf (3, 0x68, data)),
        messageOf (frameOf (3, 0x69, { (juce::uint8) (check & 0x7F), (juce::uint8) ((check >> 7) & 0x7F),
                                       (juce::uint8) ((check >> 14) & 0x7F), (juce::uint8) ((check >> 21) & 0x7F),
                                       (juce::uint8) (check >> 28) })),
    };
    ASSERT_TRUE (parseIrDump67Transfer (*answered (requestFrame (0x40), legacy), dump));
    EXPECT_EQ (dump.number, 9u);
    EXPECT_EQ (dump.words, words);
}

TEST (IrReadCodec, ReadRequestSetsTheRepliesItExpects)
{
    struct Case { int type; juce::uint8 model; int expected; };
    // Each case gives request type, model and reply count: type 4 expects 3 replies on model 16
    // but 67 on model 3, type 5 expects 3 or 259, and type 6 expects 1.
    const Case cases[] = { { 4, 16, 3 }, { 4, 3, 67 }, { 5, 16, 3 }, { 5, 3, 259 }, { 8, 7, 259 }, { 6, 16, 1 } };
    for (const auto& c : cases)
    {
        SysExTransaction t (1000u);
        ASSERT_TRUE (buildIrReadRequest (t, c.type, 0, c.model));
        EXPECT_EQ (t.getExpectedReplies(), c.expected) << "type " << c.type << " model " << (int) c.model;
        // The request is function 0x40 with the type and a zero second byte, under the model
        // given.
        EXPECT_EQ (bytesOf (t.getRequest()), frameOf (c.model, 0x40, { (juce::uint8) c.type, 0 }));

        // second starts at 9 so the check proves the parser wrote the 0.
        juce::uint8 type = 0, second = 9;
        ASSERT_TRUE (parseIrReadRequest (t.getRequest(), type, second));
        EXPECT_EQ (std::make_tuple (type, second), std::make_tuple ((juce::uint8) c.type, (juce::uint8) 0));
    }
}

TEST (IrReadCodec, ReadTransferCollectsTheDumpAndTheAcknowledgement)
{
    SysExTransaction t (1000u);
    // Type 4 on model 16 expects three replies, which the three-frame 7A dump added next supplies.
    buildIrReadRequest (t, 4, 0, 16);
    for (const auto& reply : dump7A (16, 2048, xorOfWords (words)))
        t.addReply (reply);

    IrReadResult result;
    ASSERT_TRUE (parseIrReadTransfer (t, result));
    EXPECT_EQ (result.type, 4);
    EXPECT_EQ (result.dump7A.number, 2048u);
    EXPECT_EQ (result.dump7A.words, words);

    // A single 0x64 reply with payload 40 03 parses as an acknowledgement, function 0x40 and
    // result 3, rather than as a dump.
    auto nak = answered (t.getRequest(), { messageOf (frameOf (16, 0x64, { 0x40, 0x03 })) });
    ASSERT_TRUE (parseIrReadTransfer (*nak, result));
    EXPECT_EQ (std::make_tuple (result.ackFunction, result.ackResult), std::make_tuple ((juce::uint8) 0x40, (juce::uint8) 3));

    // A note-on is not SysEx, so the transfer is refused.
    auto notSysEx = answered (t.getRequest(), { messageOf ({ 0x90, 0x40, 0x7F }) });
    EXPECT_FALSE (parseIrReadTransfer (*notSysEx, result));
}

TEST (IrReadCodec, NameMessageCarriesTheNumberAndThirtyOneBytes)
{
    // Fixed at 31 bytes and zero past the eight copied characters; all 31 bytes go into the
    // message.
    juce::uint8 name[31] {};
    std::memcpy (name, "Cab 4x12", 8);
    juce::MidiMessage m;
    ASSERT_TRUE (buildIrNameMessage (m, 2053, name, 16));
    // The number is sent as two septets, low first: 2053 & 0x7F = 5 and 2053 >> 7 = 16.
    Bytes payload { 2053 & 0x7F, 2053 >> 7 };
    payload.insert (payload.end(), name, name + 31);
    EXPECT_EQ (bytesOf (m), frameOf (16, 0x3F, payload));
    // A null name is refused.
    EXPECT_FALSE (buildIrNameMessage (m, 1, nullptr, 16));
}
