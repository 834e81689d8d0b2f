/*
 * Drives MidiProcessing with a fake MIDI backend, LinkFixture and a DeviceEmulator. The tests
 * check the pass in which queued transactions are sent and how stop, pause and cancel release
 * transactions. They also cover host mode and the multi-frame sender's restart, suspend and
 * no-acknowledgement transfers. waitUntil polls state changed by the transport thread; the sender
 * tests use pumpUntil.
 */
#include "tests/device/link/LinkTestSupport.h"

using namespace kx;
using namespace kx::test;

namespace
{
/** A transport on a MIDI port whose peer answers every request synchronously inside the
    service pass that sends it, and notes that pass: so the test can tell in which pass
    each request went out. The first send also queues a follow-up, so that the follow-up is
    certainly waiting before the next pass. */
struct PassCountingLink
{
    PassCountingLink()
    {
        backend.addPort ("Trel3 MIDI", [this] (const juce::MidiMessage& request)
        {
            sentInPass.push_back (link.getServicePassCount());
            // The ack is built for the request's byte 5, its function byte, and handed to the port
            // manager before the send returns.
            link.getPortManager().handleIncoming (emulator.makeAck (request.getRawData()[5], 0));
            // std::exchange clears followUp, so only the first send queues the follow-up.
            if (auto* next = std::exchange (followUp, nullptr))
                link.queueTransaction (next);
        });
        link.refreshPortLists (false);
        link.openInputByName ("Trel3");
        link.openOutputByName ("Trel3");
    }

    // link takes backend in its constructor, so backend is declared first. link is then destroyed
    // before the emulator and backend that its callback uses.
    FakeMidiBackend backend;
    DeviceEmulator emulator { 17 };
    MidiProcessing link { backend };
    std::vector<juce::uint64> sentInPass; // written by the transport thread only
    SysExTransaction* followUp = nullptr;
};

juce::MidiMessage anyRequest (int function)
{
    return requestFrame (function, 17);
}
} // namespace

TEST (TransportThreads, NextTransactionGoesOutInThePassInWhichThePreviousOneIsReleased)
{
    // With one expected reply and with none, the second transaction must go out in the pass right
    // after the first one.
    for (const int expectedReplies : { 1, 0 })
    {
        SCOPED_TRACE (expectedReplies);
        PassCountingLink fixture;
        SysExTransaction first (anyRequest (0x3F)), second (anyRequest (0x3F));
        first.setExpectedReplies (expectedReplies);
        fixture.followUp = &second;
        ASSERT_TRUE (fixture.link.portsOpened (true, true));
        fixture.link.queueTransaction (&first);

        ASSERT_TRUE (waitUntil ([&] { return second.getState() == SysExTransaction::complete; }));
        EXPECT_EQ (first.getState(), SysExTransaction::complete);
        // Stopping the link first means the transport thread is no longer writing sentInPass while
        // the test reads it.
        fixture.link.stopLink();
        ASSERT_EQ (fixture.sentInPass.size(), 2u);
        EXPECT_EQ (fixture.sentInPass[1], fixture.sentInPass[0] + 1);
    }
}

TEST (TransportThreads, StoppingTheLinkReleasesEveryTransactionItHolds)
{
    LinkFixture f;
    f.start (false, 17, LinkFixture::silentDevice());

    SysExTransaction inFlight (anyRequest (0x08)), queuedFixed (anyRequest (0x08)), queuedCancellable (anyRequest (0x08));
    inFlight.setNotCancellable();
    queuedFixed.setNotCancellable();
    f.link->queueTransaction (&inFlight);
    // A last activity other than 0 shows that inFlight was sent; the silent device never answers
    // it.
    ASSERT_TRUE (waitUntil ([&] { return inFlight.getLastActivity() != 0; }));
    f.link->queueTransaction (&queuedFixed);
    f.link->queueTransaction (&queuedCancellable);

    // Stopping ends the sent transaction and the not-cancellable one as timed out, ends the
    // cancellable queued one as cancelled, and leaves the queue empty.
    f.link->stopLink();
    EXPECT_FALSE (f.link->isRunning());
    for (auto* t : { &inFlight, &queuedFixed, &queuedCancellable })
        EXPECT_FALSE (t->isQueued()) << "its owner may delete it now";
    EXPECT_EQ (inFlight.getState(), SysExTransaction::timedOut);
    EXPECT_EQ (queuedFixed.getState(), SysExTransaction::timedOut);
    EXPECT_EQ (queuedCancellable.getState(), SysExTransaction::cancelled);
    EXPECT_EQ (f.link->getQueueLength(), 0);

    SysExTransaction late (anyRequest (0x08));
    f.link->queueTransaction (&late);
    EXPECT_EQ (late.getState(), SysExTransaction::timedOut) << "a stopped link answers at once";
}

TEST (TransportThreads, PausingWithMidiPortsKeepsThemOpenButCancelsRequests)
{
    LinkFixture f;
    f.start (false);
    f.link->setPaused (true);
    EXPECT_FALSE (f.link->isPaused()) << "only a serial pause counts as paused";
    juce::String name;
    EXPECT_TRUE (f.link->getPortManager().getOutputPortName (name));

    SysExTransaction cancellable (anyRequest (0x08)), fixed (anyRequest (0x08));
    fixed.setNotCancellable();
    // Over MIDI, a pause keeps the ports open but cancels cancellable requests; a not-cancellable
    // one still completes.
    EXPECT_EQ (f.runToEnd (cancellable), SysExTransaction::cancelled);
    EXPECT_EQ (f.runToEnd (fixed), SysExTransaction::complete);

    f.link->setPaused (false);
    SysExTransaction afterwards (anyRequest (0x08));
    EXPECT_EQ (f.runToEnd (afterwards), SysExTransaction::complete);
}

TEST (TransportThreads, HostModeExchangesFramesThroughTheHostBuffers)
{
    FakeMidiBackend backend;
    MidiProcessing link (backend);
    // portsOpened (true, true) fails when no port is open, while (false, false) succeeds without
    // one. Frames then leave through takeHostOutput and arrive through addHostInput.
    EXPECT_FALSE (link.portsOpened (true, true)) << "no port is open";
    EXPECT_FALSE (link.isRunning());
    ASSERT_TRUE (link.portsOpened (false, false));
    EXPECT_TRUE (link.isInputOpen() && link.isOutputOpen());

    const DeviceEmulator device (17);
    SysExTransaction t (anyRequest (0x08));
    link.queueTransaction (&t);

    juce::MidiBuffer out;
    // The output is polled until the request shows up in the host buffer, and only then is the
    // reply fed in.
    ASSERT_TRUE (waitUntil ([&] { link.takeHostOutput (out); return ! out.isEmpty(); }));
    link.addHostInput (device.makeVersionReply());
    EXPECT_TRUE (waitUntil ([&] { return t.getState() == SysExTransaction::complete; }));
}

TEST (TransportThreads, ARestartedTransferNeverDeletesAFrameTheTransportStillHolds)
{
    LinkFixture f;
    f.start (false, 17, LinkFixture::silentDevice());
    auto& sender = f.link->getMultiMsgSender();
    const auto dump = makeTestDump (false, 17, 2);
    ASSERT_TRUE (sender.setData (dump.getData(), dump.getSize(), 17));

    ASSERT_TRUE (sender.start());
    ASSERT_TRUE (pumpUntil ([&] { return sender.getSentCount() == 1; }));
    // setData is refused while the sender runs. stop leaves the state cancelled while the first
    // frame may still be in flight.
    EXPECT_FALSE (sender.setData (dump.getData(), dump.getSize(), 17)) << "not while running";
    EXPECT_TRUE (sender.stop());
    EXPECT_EQ (sender.getState(), SysExMultiMsgTimer::cancelled);

    // The first frame is still in flight: restarting must leave it to the transport.
    ASSERT_TRUE (sender.start());
    // This second start happens while the transport still holds that frame. The test has no checks
    // after this point: stop, stopLink and the pumped messages just have to run through.
    ASSERT_TRUE (pumpUntil ([&] { return sender.getSentCount() == 1; }));
    sender.stop();
    f.link->stopLink();
    pumpMessages (5);
}

TEST (TransportThreads, TransferWithoutAcknowledgementsAndTransferOfNothing)
{
    LinkFixture f;
    f.start (false, 17, LinkFixture::silentDevice());
    auto& sender = f.link->getMultiMsgSender();

    const auto dump = makeTestDump (false, 17, 3);
    // Without acknowledgements, all five frames go out even though the device never answers.
    sender.setNoAck (true);
    ASSERT_TRUE (sender.setData (dump.getData(), dump.getSize(), 17));
    ASSERT_TRUE (sender.start());
    ASSERT_TRUE (pumpUntil ([&] { return sender.getState() != SysExMultiMsgTimer::running; }));
    EXPECT_EQ (sender.getState(), SysExMultiMsgTimer::done) << "a silent device does not hold up frames that need no answer";
    EXPECT_EQ (sender.getSentCount(), 5);
    sender.reset();
    EXPECT_EQ (sender.getState(), SysExMultiMsgTimer::idle);

    // The dump has no frame for model 21, so the transfer is done at once with nothing sent.
    ASSERT_TRUE (sender.setData (dump.getData(), dump.getSize(), 21));
    EXPECT_EQ (sender.getFrameTotal(), 0) << "no frame of that model";
    ASSERT_TRUE (sender.start());
    ASSERT_TRUE (pumpUntil ([&] { return sender.getState() != SysExMultiMsgTimer::running; }));
    EXPECT_EQ (sender.getState(), SysExMultiMsgTimer::done);
    EXPECT_EQ (sender.getSentCount(), 0);
}

TEST (TransportThreads, CancellingSparesOnlyTheTransactionInFlight)
{
    LinkFixture f;
    f.start (false, 17, LinkFixture::silentDevice());
    SysExTransaction inFlight (anyRequest (0x08)), queued (anyRequest (0x08));
    // On the silent device, inFlight runs out its 100 ms and ends timed out. The queued
    // transaction is cancelled before it is sent, so its sent time stays 0.
    inFlight.setTimeOut (100);
    f.link->queueTransaction (&inFlight);
    ASSERT_TRUE (waitUntil ([&] { return inFlight.getLastActivity() != 0; }));
    f.link->queueTransaction (&queued);

    f.link->cancelTransactions ({ &inFlight, &queued });
    EXPECT_TRUE (waitUntil ([&] { return queued.getState() != SysExTransaction::pending; }));
    EXPECT_EQ (queued.getState(), SysExTransaction::cancelled);
    EXPECT_EQ (inFlight.getState(), SysExTransaction::timedOut) << "the one in flight runs its course";
    EXPECT_EQ (queued.getSentTime(), 0u);
}

TEST (TransportThreads, TheProcessTransportIsNeverCreatedAgainAfterItsDeletion)
{
    auto* first = MidiProcessing::getInstance();
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (MidiProcessing::getInstance(), first);
    // After deleteInstance, getInstance returns nullptr instead of building a new transport.
    MidiProcessing::deleteInstance();
    EXPECT_EQ (MidiProcessing::getInstance(), nullptr);
}

TEST (TransportThreads, SuspendedTransferSendsNothingUntilResumed)
{
    LinkFixture f;
    DeviceEmulator::Faults slow;
    // A 20 ms reply delay keeps the transfer running long enough to suspend it after two frames.
    slow.delayMs = 20;
    f.start (false, 17, slow);
    auto& sender = f.link->getMultiMsgSender();
    const auto dump = makeTestDump (false, 17, 3);
    ASSERT_TRUE (sender.setData (dump.getData(), dump.getSize(), 17));
    ASSERT_TRUE (sender.start());
    ASSERT_TRUE (pumpUntil ([&] { return sender.getSentCount() == 2; }));

    EXPECT_TRUE (sender.suspend (true));
    // A second suspend returns false. While suspended, 100 pumped messages send nothing; after
    // resuming, all five frames are sent.
    EXPECT_FALSE (sender.suspend (true));
    EXPECT_EQ (sender.getState(), SysExMultiMsgTimer::suspended);
    pumpMessages (100);
    EXPECT_EQ (sender.getSentCount(), 2);

    EXPECT_TRUE (sender.suspend (false));
    ASSERT_TRUE (pumpUntil ([&] { return sender.getState() != SysExMultiMsgTimer::running; }));
    EXPECT_EQ (sender.getState(), SysExMultiMsgTimer::done);
    EXPECT_EQ (sender.getSentCount(), 5);
}
