/*
 * Checks SysExTransaction on its own: timing against a MillisecondClock that tests can set by
 * hand, counting replies toward an expected number, cancellation, the request's function byte, and
 * reset. The ManualClock fixture switches the process-wide clock back to the system clock after
 * each test.
 */
#include "device/link/SysExTransaction.h"
#include "engine/MillisecondClock.h"

#include <gtest/gtest.h>

using kx::MillisecondClock;
using kx::SysExTransaction;

namespace
{
juce::MidiMessage frame (std::initializer_list<juce::uint8> bytes)
{
    const std::vector<juce::uint8> data (bytes);
    return juce::MidiMessage (data.data(), (int) data.size());
}

// An 8-byte frame whose byte at index 5, its function byte, is 0x08. Its length is why five joined
// copies come to 5 * 8 bytes.
const auto versionRequest = frame ({ 0xF0, 0x00, 0x01, 0x74, 0x10, 0x08, 0x1D, 0xF7 });

struct ManualClock : ::testing::Test
{
    void TearDown() override { MillisecondClock::useSystem(); }
};
} // namespace

using SysExTransactionClock = ManualClock;

TEST_F (SysExTransactionClock, TimesOutOnlyAfterMoreThanItsTimeOutAlsoAcrossTheWrap)
{
    // For both start readings, 250 ms of silence after markSent is still in time and 251 ms is a
    // timeout.
    for (const juce::uint32 start : { 1000u, 0xFFFFFF00u })
    {
        MillisecondClock::useManual (start);
        SysExTransaction t (versionRequest);
        t.setTimeOut (250);
        t.markSent();

        MillisecondClock::advanceManual (250);
        EXPECT_FALSE (t.checkTimeout()) << "a silence of exactly the time-out is still in time, start " << start;
        EXPECT_EQ (t.getStateCode(), SysExTransaction::pending);

        MillisecondClock::advanceManual (1);
        EXPECT_TRUE (t.checkTimeout()) << start;
        EXPECT_EQ (t.getState(), SysExTransaction::timedOut);
    }
}

TEST_F (SysExTransactionClock, NeverSentNeverTimesOutAndASendAtReadingZeroStillDoes)
{
    MillisecondClock::useManual (5);
    // This transaction has never been sent, so even 100000 ms later it does not time out.
    SysExTransaction unsent (100);
    MillisecondClock::advanceManual (100000);
    EXPECT_FALSE (unsent.checkTimeout());

    // Reading 0 is the "never sent" mark: a send at that instant must not be mistaken for it.
    MillisecondClock::setManual (0);
    SysExTransaction sentAtZero (100);
    sentAtZero.markSent();
    MillisecondClock::setManual (500);
    EXPECT_TRUE (sentAtZero.checkTimeout());
}

TEST_F (SysExTransactionClock, OpenEndedAnswerKeepsEveryReplyAndEndsBySilenceMeasuredFromTheLastOne)
{
    MillisecondClock::useManual (1000);
    SysExTransaction t (versionRequest);
    // With -1, no count completes the transaction. Replies come 90 ms apart, under the 100 ms
    // timeout, so after five replies (450 ms after the send) it still has not timed out. Only 101
    // ms without a reply ends it.
    t.setExpectedReplies (-1);
    t.setTimeOut (100);
    t.markSent();

    for (int i = 0; i < 5; ++i)
    {
        MillisecondClock::advanceManual (90);
        EXPECT_FALSE (t.addReply (versionRequest));
        EXPECT_FALSE (t.checkTimeout());
    }
    EXPECT_EQ (t.getNumReplies(), 5);
    MillisecondClock::advanceManual (101);
    EXPECT_TRUE (t.checkTimeout());

    juce::MemoryBlock joined;
    t.appendRepliesTo (joined);
    EXPECT_EQ (joined.getSize(), 5u * 8u);
}

TEST (SysExTransaction, CompletesAtTheExpectedCountAndIgnoresLaterReplies)
{
    SysExTransaction t (versionRequest);
    t.setExpectedReplies (2);
    t.setQueued (true);
    t.markSent();

    EXPECT_FALSE (t.addReply (versionRequest));
    EXPECT_TRUE (t.addReply (versionRequest));
    EXPECT_FALSE (t.addReply (versionRequest)) << "a reply after completion is not stored";
    EXPECT_EQ (t.getNumReplies(), 2);
    EXPECT_FALSE (t.checkTimeout()) << "a complete transaction never times out";

    // A queued transaction shows pending even when it is complete. Only after setQueued (false)
    // does its result become visible.
    EXPECT_EQ (t.getState(), SysExTransaction::pending) << "the owner sees no result while the transport holds it";
    t.setQueued (false);
    EXPECT_EQ (t.getState(), SysExTransaction::complete);

    juce::MidiMessage reply;
    // Reply indices start at 0, so with two replies index 1 is the last one, and 2 and -1 are
    // refused.
    EXPECT_TRUE (t.getReply (1, reply));
    EXPECT_FALSE (t.getReply (2, reply));
    EXPECT_FALSE (t.getReply (-1, reply));
}

TEST (SysExTransaction, CancelHitsOnlyCancellableTransactions)
{
    SysExTransaction cancellable (100), fixed (100);
    fixed.setNotCancellable();
    cancellable.cancel();
    fixed.cancel();
    EXPECT_TRUE (cancellable.isCancelled());
    EXPECT_FALSE (fixed.isCancelled());
}

TEST (SysExTransaction, FunctionByteNeedsAFrameLongEnoughToCarryIt)
{
    EXPECT_EQ (SysExTransaction (versionRequest).getFunctionByte(), 0x08);
    EXPECT_EQ (SysExTransaction (100).getFunctionByte(), 0) << "the empty frame F0 F7";
    // A frame that does not start with F0 yields 0, even though its byte at index 5 is 0x08.
    EXPECT_EQ (SysExTransaction (frame ({ 0x90, 0x00, 0x01, 0x74, 0x10, 0x08, 0x1D })).getFunctionByte(), 0);
}

TEST (SysExTransaction, ResetStartsOverWithoutTheOldReplies)
{
    SysExTransaction t (versionRequest);
    t.markSent();
    ASSERT_TRUE (t.addReply (versionRequest));
    t.setNotCancellable();
    t.callerFlags = SysExTransaction::keepFlag;

    // reset keeps the request but restores the other defaults: no replies, one expected reply, the
    // new timeout, no activity, cancellable again, and callerFlags cleared.
    t.reset (700);
    EXPECT_EQ (t.getNumReplies(), 0);
    EXPECT_EQ (t.getState(), SysExTransaction::pending);
    EXPECT_EQ (t.getExpectedReplies(), 1);
    EXPECT_EQ (t.getTimeOut(), 700u);
    EXPECT_EQ (t.getLastActivity(), 0u);
    EXPECT_TRUE (t.isCancellable());
    EXPECT_EQ (t.callerFlags, 0u);

    t.markSent();
    EXPECT_TRUE (t.addReply (versionRequest)) << "the first reply after a reset completes it again";
}
