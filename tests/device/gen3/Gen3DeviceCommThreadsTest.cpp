/*
 * Runs Gen3DeviceComm against a DeviceEmulator through a Gen3LinkFixture. Requests are queued on
 * the layer and answered by the emulator. processReplies, called in a polling loop, passes the
 * decoded results to a RecordingListener. The tests check reply order, error replies, coalescing
 * of repeated parameter writes, cancelling, and the freeing of transactions left behind when a
 * layer is destroyed. Faults.delayMs holds back the emulator's answers so that a test can act
 * while a request is still in flight.
 */
#include "device/gen3/Gen3DeviceComm.h"
#include "device/comm/OrphanedTransactions.h"
#include "device/sysex/IrReadCodec.h"
#include "tests/device/comm/RecordingListener.h"
#include "tests/device/gen3/Gen3LinkFixture.h"

#include <bit>

using namespace kx;
using namespace kx::test;

namespace
{
/** Pumps the layer until the listener has heard `count` callbacks. */
bool pumpUntilCalls (kxDeviceComm& layer, const RecordingListener& listener, size_t count)
{
    // Listener calls are made only from processReplies, so each poll has to call it before
    // checking the count.
    return waitUntil ([&] { layer.processReplies(); return listener.calls.size() >= count; });
}

bool pumpUntilIdle (kxDeviceComm& layer)
{
    // Waits until no transaction is pending, which also covers requests that never lead to a
    // callback.
    return waitUntil ([&] { layer.processReplies(); return layer.getNumPending() == 0; });
}

DeviceEmulator::Faults answeringAfter (int delayMs)
{
    DeviceEmulator::Faults faults;
    faults.delayMs = delayMs;
    return faults;
}

/** A message layer with a recording listener, talking to an emulator. */
struct Session
{
    // Members are built in declaration order, so link exists before layer takes link.link.get().
    explicit Session (juce::uint8 model, const DeviceEmulator::Faults& faults = {})
        : link (model, faults), layer (link.link.get(), model)
    {
        layer.addListener (&listener);
    }

    Gen3LinkFixture link;
    RecordingListener listener;
    Gen3DeviceComm layer;
};
} // namespace

TEST (Gen3DeviceCommThreads, EveryRequestReachesItsListenerCallback)
{
    Session session (16);
    auto& [link, listener, layer] = session;
    link.emulator().editGen3 ([] (Gen3EmulatorState& s)
    {
        s.paramValues[{ 62, 4 }] = 0.5f;
        s.paramLabels[{ 62, 4 }] = "Gain" + juce::String::charToString (0xE9); // two bytes of 0x80 or more
        s.paramValues[{ 1, 72 }] = 1.0f;
        s.blocks[62] = { 1, 2, 1, 77 };
        s.presetNames = { "Clean", "Crunch", "Lead" };
        s.currentPreset = 2;
        s.slots[gen3::slotNumber (2, 4)] = { "My Cab", 0x10 };
    });

    layer.requestParamValue (62, 4);
    layer.requestSystemValue();
    layer.requestParamLabel (62, 4);
    layer.requestBlockState (62);
    layer.requestBlockValue (62);
    layer.requestSlotName (gen3::slotNumber (2, 4));
    layer.requestCommand34 (5, 6);
    layer.requestDataBlock (3, 1);
    layer.selectPreset (1);
    layer.requestPresetNames();
    DeviceParamValue write;
    write.blockId = 62;
    write.paramId = 4;
    write.command = gen3::setParameter;
    write.requestValue = 0.25f;
    layer.requestParam (write, false);

    // Eleven requests lead to ten callbacks, because selectPreset produces none.
    ASSERT_TRUE (pumpUntilCalls (layer, listener, 10));
    // The label ends in two spaces: the character 0xE9 in "Gain" is sent as two bytes of 0x80 or
    // more, and the decoder turns each one into a space. "presetNames 1 Crunch" counts presets
    // from 0.
    const std::vector<juce::String> expected {
        "value 62 4 " + juce::String (std::bit_cast<juce::uint32> (0.5f)) + " 0.00 ",
        "system 1 72 " + juce::String (std::bit_cast<juce::uint32> (1.0f)) + " 0.00 ",
        "label 62 4 0 0.50 Gain  ",
        "blockState 62 1 2 1",
        "blockValue 62 77",
        "slotName My Cab 16",
        "command34 5 6 11",
        "dataBlock 3 1 128",
        "presetNames 1 Crunch",
        "text 62 4 0 0.25 0.25",
    };
    EXPECT_EQ (listener.calls, expected) << "select preset answers nothing; replies come in request order";
    EXPECT_EQ (listener.presetInfo.sceneNames[7], "Scene 8");
    // Byte 4 is the low byte: 3001 = 0x0BB9, so 0xB9 comes before 0x0B.
    EXPECT_EQ (listener.dataBlock[4], 0xB9) << "word 1 of block 3 is 3001";
    EXPECT_EQ (listener.dataBlock[5], 0x0B);
    // Only requestParam writes to the device. Reads and the preset selection add nothing to
    // writes.
    EXPECT_EQ (link.emulator().getGen3().writes.size(), 1u);
}

// Control requests send no callbacks, so the result is read from the emulator's state once nothing
// is pending.
TEST (Gen3DeviceCommThreads, ControlRequestsChangeTheDevice)
{
    Gen3LinkFixture link (18);
    Gen3DeviceComm layer (link.link.get(), 18);
    layer.setBlockBypass (40, 1);
    layer.toggleBlockBypass (41);
    layer.setBlockChannel (42, 3);
    layer.selectScene (2);
    layer.savePreset (9);
    ASSERT_TRUE (pumpUntilIdle (layer));

    const auto state = link.emulator().getGen3();
    EXPECT_EQ (state.blocks.at (40).bypassed, 1);
    EXPECT_EQ (state.blocks.at (41).bypassed, 1);
    EXPECT_EQ (state.blocks.at (42).channel, 3);
    EXPECT_EQ (state.currentScene, 2);
    EXPECT_EQ (state.savedPresets, std::vector<int> { 9 });
}

TEST (Gen3DeviceCommThreads, ErrorRepliesAndUndecodedTransactions)
{
    Session session (17);
    auto& [link, listener, layer] = session;

    // paramValue requests now fail on the device. Together with the unknown command 99, this gives
    // two replies that must produce no listener call.
    link.emulator().editGen3 ([] (Gen3EmulatorState& s) { s.failCommands = { gen3::paramValue }; });
    layer.requestParamValue (62, 4);     // answered with a non-zero result
    DeviceParamValue unknown;
    unknown.blockId = 1;
    unknown.paramId = 1;
    unknown.command = 99;                // unknown to the device
    layer.requestParam (unknown, false);

    // A transaction of another function goes to messageReceived whole: an IR read with its transfer.
    auto* read = new SysExTransaction (SysExTransaction::defaultTimeOutMs);
    buildIrReadRequest (*read, 4, 0, 17);
    layer.addPending (read);
    ASSERT_TRUE (pumpUntilIdle (layer));
    EXPECT_EQ (listener.calls, std::vector<juce::String> { "message 40 10" });
}

TEST (Gen3DeviceCommThreads, AnIrReadRequestBringsTheWholeTransfer)
{
    Gen3LinkFixture link (16);
    SysExTransaction read (SysExTransaction::defaultTimeOutMs);
    buildIrReadRequest (read, 4, 0, 16);
    // runToEnd drives the IR read on the link alone, without a message layer. The transfer is then
    // parsed into the 0x7A dump that the emulator filled from makeIrWords(2048, 7).
    ASSERT_EQ (link.runToEnd (read), SysExTransaction::complete);
    IrReadResult result;
    ASSERT_TRUE (parseIrReadTransfer (read, result));
    EXPECT_EQ (result.dump7A.number, 0x3FFFu);
    EXPECT_EQ (result.dump7A.words, DeviceEmulator::makeIrWords (2048, 7));
}

TEST (Gen3DeviceCommThreads, CoalescedQueriesSendOnlyTheFirstAndTheLast)
{
    // The 100 ms delay keeps the first write in flight while the later ones are queued.
    Session session (16, answeringAfter (100));
    auto& [link, listener, layer] = session;

    DeviceParamValue v;
    v.blockId = 62;
    v.paramId = 4;
    v.command = gen3::setParameter;
    // With coalescing on, the first write is sent. The value 3.0 replaces 2.0 in the queue, so 2.0
    // is never sent.
    for (const auto value : { 1.0f, 2.0f, 3.0f })
    {
        v.requestValue = value;
        layer.requestParam (v, true);
    }
    DeviceParamValue other = v;
    other.paramId = 5;
    other.requestValue = 7.0f;
    layer.requestParam (other, true); // another parameter goes out at once

    ASSERT_TRUE (pumpUntilCalls (layer, listener, 3));
    ASSERT_TRUE (pumpUntilIdle (layer));
    const auto writes = link.emulator().getGen3().writes;
    // The emulator sees three writes: 1.0, then parameter 5, which was not waiting behind another
    // write, then the last value for parameter 4.
    ASSERT_EQ (writes.size(), 3u);
    EXPECT_EQ (writes[0].value, 1.0f);
    EXPECT_EQ (writes[1].parameter, 5);
    EXPECT_EQ (writes[2].value, 3.0f) << "the newest deferred value follows once the first was handled";
}

TEST (Gen3DeviceCommThreads, RepliesWaitForTheOldestAndCancelledOnesVanish)
{
    Session session (16, answeringAfter (200));
    auto& [link, listener, layer] = session;

    layer.requestBlockValue (1);
    // Waits until request 1 has reached the device, so it is in flight and not in the queue when
    // cancelQueued runs.
    ASSERT_TRUE (waitUntil ([&] { return link.emulator().getCommandCount() == 1; }));
    layer.requestBlockValue (2);
    layer.requestBlockValue (3);
    // Replies are handed out oldest first. Nothing can come out while request 1's answer is held
    // back for 200 ms.
    layer.processReplies();
    EXPECT_TRUE (listener.calls.empty()) << "nothing before the first reply";
    layer.cancelQueued();

    ASSERT_TRUE (pumpUntilIdle (layer));
    EXPECT_EQ (listener.calls, std::vector<juce::String> { "blockValue 1 0" })
        << "the one in flight is answered; the cancelled ones vanish without a callback";
    // The command count of 1 shows that the cancelled requests never reached the device.
    EXPECT_EQ (link.emulator().getCommandCount(), 1);
}

TEST (Gen3DeviceCommThreads, ALayerDestroyedWithTrafficInFlightLeavesNothingBehind)
{
    Gen3LinkFixture link (16, answeringAfter (100));
    {
        Gen3DeviceComm layer (link.link.get(), 16);
        // Request 1 goes out and request 2 stays queued. Both are still held when the layer's
        // scope ends.
        layer.requestBlockValue (1);
        layer.requestBlockValue (2);
        ASSERT_TRUE (waitUntil ([&] { return link.emulator().getCommandCount() == 1; }));
    }
    // The orphaned transactions are freed once the transport lets go of them.
    ASSERT_TRUE (waitUntil ([&] { OrphanedTransactions::sweep(); return OrphanedTransactions::count() == 0; }));
}
