/*
 * Runs the transport against an emulator reached either over fake MIDI ports ("midi") or a
 * pseudo-terminal ("pty"). Each test starts the fixture with a model and optional faults, queues
 * SysEx transactions or a multi-frame dump, and checks the final state. Tests that depend on
 * time-outs switch the clock to manual after start so that they control when time passes.
 */
#include "tests/device/link/LinkTestSupport.h"

using namespace kx;
using namespace kx::test;

namespace
{
struct LinkThreads : ::testing::TestWithParam<bool>, LinkFixture
{
    bool serial() const { return GetParam(); }
};

std::string peerName (const ::testing::TestParamInfo<bool>& info)
{
    return info.param ? "pty" : "midi";
}
} // namespace

INSTANTIATE_TEST_SUITE_P (Link, LinkThreads, ::testing::Bool(), peerName);

TEST_P (LinkThreads, VersionAndStatusRequestsComplete)
{
    start (serial(), 18);
    // A separate emulator of the same model supplies the expected replies, so the replies received
    // are compared byte for byte.
    const DeviceEmulator expected (18);

    SysExTransaction version (requestFrame (0x08, 18)), status (requestFrame (0x47, 18));
    ASSERT_EQ (runToEnd (version), SysExTransaction::complete);
    ASSERT_EQ (runToEnd (status), SysExTransaction::complete);

    juce::MidiMessage reply;
    ASSERT_TRUE (version.getReply (0, reply));
    EXPECT_EQ (bytesOf (reply), bytesOf (expected.makeVersionReply()));
    ASSERT_TRUE (status.getReply (0, reply));
    EXPECT_EQ (bytesOf (reply), bytesOf (expected.makeStatusReply()));
}

TEST_P (LinkThreads, SilentPeerTimesOutAtTheTransactionsTimeOut)
{
    start (serial(), 17, silentDevice());
    MillisecondClock::useManual (10000);

    SysExTransaction t (requestFrame (0x08, 17));
    t.setTimeOut (400);
    link->queueTransaction (&t);
    // A non-zero last activity shows the request has gone out, so the clock can be advanced from
    // that point.
    ASSERT_TRUE (waitUntil ([&] { return t.getLastActivity() != 0; }));

    MillisecondClock::advanceManual (400);
    // The pause gives the link thread a chance to run, so a pending state here shows the request
    // was really checked at exactly 400 ms.
    juce::Thread::sleep (30);
    EXPECT_EQ (t.getState(), SysExTransaction::pending) << "exactly the time-out is still in time";
    MillisecondClock::advanceManual (1);
    EXPECT_TRUE (waitUntil ([&] { return t.getState() == SysExTransaction::timedOut; }));
}

TEST_P (LinkThreads, VanishedPortClearsItsFlagAndIsReopenedWhenItReturns)
{
    start (serial());
    MillisecondClock::useManual (50000);

    // After unplugging, the port lists are refreshed and the clock is moved 1001 ms so that the
    // port check notices the ports are gone.
    peer->unplug();
    link->refreshPortLists (serial());
    MillisecondClock::advanceManual (1001);
    ASSERT_TRUE (waitUntil ([&] { return ! link->isInputOpen() && ! link->isOutputOpen(); }));

    SysExTransaction whileGone (requestFrame (0x08, 17));
    // The request ends as timedOut within a second of real time while the manual clock stands
    // still, and its sent time stays 0 because nothing was sent.
    EXPECT_EQ (runToEnd (whileGone, 1000), SysExTransaction::timedOut) << "nothing is sent into a closed output";
    EXPECT_EQ (whileGone.getSentTime(), 0u);

    peer->plugIn();
    link->refreshPortLists (serial());
    MillisecondClock::advanceManual (1001);
    ASSERT_TRUE (waitUntil ([&] { return link->isLinkReady(); }));

    SysExTransaction afterwards (requestFrame (0x08, 17));
    EXPECT_EQ (runToEnd (afterwards), SysExTransaction::complete);
}

TEST_P (LinkThreads, IrDumpTransferEndsAsTheDeviceAnswers)
{
    struct Case
    {
        const char* what;
        bool legacyForm;
        DeviceEmulator::Faults faults;
        int state, sentCount, errorCode;
    };
    // Builds a Faults value by passing a fresh one to the given setter.
    const auto faults = [] (auto&& set) { DeviceEmulator::Faults f; set (f); return f; };
    const Case cases[] = {
        { "every frame acknowledged", false, {}, SysExMultiMsgTimer::done, 10, 0 },
        { "older dump form", true, {}, SysExMultiMsgTimer::done, 10, 0 },
        { "slow device", false, faults ([] (auto& f) { f.delayMs = 15; }), SysExMultiMsgTimer::done, 10, 0 },
        { "rejected frame 3", false, faults ([] (auto& f) { f.nakFrame = 3; f.nakCode = 5; }), SysExMultiMsgTimer::rejected, 4, 5 },
        { "no ack for frame 6", false, faults ([] (auto& f) { f.noAckFrame = 6; }), SysExMultiMsgTimer::noAcknowledgement, 7, 0 },
        { "corrupt ack for frame 2", false, faults ([] (auto& f) { f.badChecksumFrame = 2; }), SysExMultiMsgTimer::noAcknowledgement, 3, 0 },
        { "port vanishes at frame 5", false, faults ([] (auto& f) { f.vanishFrame = 5; }), SysExMultiMsgTimer::noAcknowledgement, 6, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case gets its own fixture so that its faults do not carry over. The suite's own
        // fixture is not started here.
        LinkFixture fixture;
        fixture.start (serial(), 17, c.faults);
        const auto dump = makeTestDump (c.legacyForm, 17, 8);

        auto& sender = fixture.link->getMultiMsgSender();
        // Shorter per-function time-outs keep the failing cases quick.
        for (const juce::uint8 function : { 0x7A, 0x7B, 0x7C, 0x5A, 0x5B, 0x5C })
            sender.setFunctionTimeOut (function, 600);
        ASSERT_TRUE (sender.setData (dump.getData(), dump.getSize(), 17));
        EXPECT_EQ (sender.getFrameTotal(), 10);
        ASSERT_TRUE (sender.start());
        // pumpUntil runs the message loop while it waits, which is needed to advance the
        // timer-driven sender. waitUntil does not pump messages.
        ASSERT_TRUE (pumpUntil ([&] { return sender.getState() != SysExMultiMsgTimer::running; }, 20000));

        EXPECT_EQ (sender.getState(), c.state);
        EXPECT_EQ (sender.getSentCount(), c.sentCount);
        EXPECT_EQ (sender.getErrorCode(), c.errorCode);
        if (c.state == SysExMultiMsgTimer::done)
        {
            EXPECT_EQ (fixture.peer->receivedDump(), dump) << "the device holds exactly the bytes sent";
            // A finished transfer reports a progress of 0.999, not 1.0.
            EXPECT_DOUBLE_EQ (sender.getProgress(), 0.999);
        }
    }
}
