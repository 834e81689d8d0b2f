/*
 * Tests the Gen3 comm layer's handling of transactions and replies. An idle transport makes every
 * transaction time out on the first pump. That drives the time-out path, alerts, and kept
 * transactions. A layer with no transport must send nothing. Version and status replies are fed in
 * directly to check what reaches the listener, including short, missing and mismatched replies.
 */
#include "device/gen3/Gen3DeviceComm.h"
#include "tests/device/SysExTestBytes.h"
#include "tests/device/comm/RecordingListener.h"
#include "tests/device/emulator/FakeMidiBackend.h"
#include "tests/support/ScriptedPrompts.h"

#include <gtest/gtest.h>

using namespace kx;
using namespace kx::test;

// Without a running link the transport ends every transaction at once with a time-out, which
// makes the pump's time-out path deterministic.
struct IdleTransport
{
    // Declared before transport so the backend exists when the transport is built from it.
    FakeMidiBackend backend;
    MidiProcessing transport { backend };
};

TEST (kxDeviceComm, TimeOutsAreReportedAndAlertedOnlyWhenAsked)
{
    IdleTransport idle;
    ScriptedPrompts prompts;
    RecordingListener listener;
    Gen3DeviceComm layer (&idle.transport);
    layer.addListener (&listener);

    // The global model byte is set to 16 while these frames are built, and set back to 0 after the
    // pump.
    currentSysExModel = 16;
    layer.requestStatus();
    auto* flagged = layer.sendMessage (messageOf (frameOf (16, 0x08, {})));
    ASSERT_NE (flagged, nullptr);
    // The flag is set after sending and still takes effect, because time-outs are handled only in
    // processReplies.
    flagged->callerFlags |= SysExTransaction::alertOnTimeOutFlag;
    EXPECT_EQ (layer.getNumPending(), 2);

    layer.processReplies();
    currentSysExModel = 0;
    EXPECT_EQ (layer.getNumPending(), 0);
    EXPECT_TRUE (listener.calls.empty()) << "a time-out reaches no listener";
    ASSERT_EQ (prompts.alerts.size(), 1u);
    EXPECT_EQ (prompts.alerts[0].title, "Kestrix 4");
    // The op code is printed in hex without padding. For example, 0x08 shows as "8", and 0x47 as
    // "47" below.
    EXPECT_EQ (prompts.alerts[0].message, "kxDeviceComm: Message timed out for opCode: 8. Recvd 0, expected 1");

    SysExTransaction status (messageOf (frameOf (16, 0x47, {})));
    EXPECT_EQ (kxDeviceComm::describeTimeOut (status), "kxDeviceComm: Message timed out for opCode: 47. Recvd 0, expected 1");
}

TEST (kxDeviceComm, KeptTransactionsSurviveTheirHandling)
{
    IdleTransport idle;
    Gen3DeviceComm layer (&idle.transport);
    auto* t = layer.sendMessage (messageOf (frameOf (16, 0x47, {})));
    t->callerFlags |= SysExTransaction::keepFlag;
    layer.processReplies();
    // With keepFlag set, the layer marks the transaction handled but leaves it to the test, which
    // deletes it.
    EXPECT_NE (t->callerFlags & SysExTransaction::handledFlag, 0u);
    delete t; // still ours: the layer handled it but did not delete it
}

TEST (kxDeviceComm, WithoutTransportNothingIsSentAndThePumpStillRuns)
{
    RecordingListener listener;
    Gen3DeviceComm layer;
    layer.addListener (&listener);
    // With no transport, sendMessage returns null and none of the requests adds anything pending,
    // not even a transaction passed straight to addPending.
    EXPECT_EQ (layer.sendMessage (messageOf (frameOf (16, 0x08, {}))), nullptr);
    layer.requestVersion();
    layer.requestParamValue (1, 2);
    layer.addPending (new SysExTransaction (messageOf (frameOf (16, 0x08, {}))));
    DeviceParamValue v;
    v.blockId = 1;
    layer.requestParam (v, true);
    EXPECT_EQ (layer.getNumPending(), 0);
    layer.processReplies();
    EXPECT_TRUE (listener.calls.empty());
}

TEST (kxDeviceComm, VersionAndStatusRepliesReachTheListeners)
{
    RecordingListener listener;
    Gen3DeviceComm layer;
    layer.addListener (&listener);

    // A version frame too short for the text still gives major, minor and the info bytes.
    SysExTransaction version (messageOf (frameOf (16, 0x08, {})));
    // The payload's first three bytes become major, minor and info1. For example, 0x52, 7 and 1.
    version.addReply (messageOf (frameOf (16, 0x08, { 0x52, 7, 1, 2, 3, 4, 5 })));
    EXPECT_TRUE (layer.handleVersionReply (version));
    EXPECT_EQ (listener.calls.back(), "version ok");
    EXPECT_EQ (listener.version.major, 0x52);
    EXPECT_EQ (listener.version.minor, 7);
    EXPECT_EQ (listener.version.info1, 1);

    SysExTransaction unanswered (messageOf (frameOf (16, 0x08, {})));
    EXPECT_FALSE (layer.handleVersionReply (unanswered));
    EXPECT_EQ (listener.calls.back(), "version failed");
    EXPECT_EQ (listener.version.major, 0) << "a failed reply gives a zeroed record";

    SysExTransaction status (messageOf (frameOf (16, 0x47, {})));
    // Each value is two septets, low first. The fifth pair, 0 and 8, gives 8 * 128 = 1024 for
    // status5.
    status.addReply (messageOf (frameOf (16, 0x47, { 1, 0, 2, 0, 3, 0, 4, 0, 0, 8 })));
    EXPECT_TRUE (layer.handleStatusReply (status));
    EXPECT_EQ (listener.status.status5, 1024);

    SysExTransaction acked (messageOf (frameOf (16, 0x47, {})));
    // A reply framed with function byte 0x64 instead of 0x47 makes handleStatusReply return false
    // and report a failed status.
    acked.addReply (messageOf (frameOf (16, 0x64, { 0x47, 0 })));
    EXPECT_FALSE (layer.handleStatusReply (acked));
    EXPECT_EQ (listener.calls.back(), "status failed");
}
