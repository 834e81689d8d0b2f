/*
 * Tests the Pell4 and Ostra4 block devices in two groups. Plain device objects are checked on
 * their own: the firmware check, the bank layout, the slot-select message, the IR dump header, and
 * the clamping of bank entry ranges. Device threads are checked against an in-process emulator:
 * cabinet names, a retry after a lost reply, refused slots, a dropped link, bank names and preset
 * names. ConnectedDevice starts the link fixture, gives the device its transport and passes the
 * firmware check. Each threaded test then starts a task, waits for the thread to stop, and reads
 * the results back from that thread.
 */
#include "device/block/Ostra4Device.h"
#include "device/block/Pell4Device.h"
#include "engine/irformats/SysExIrDump.h"
#include "tests/device/block/BlockLinkFixture.h"
#include "tests/device/models/DeviceRecords.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kx;
using namespace kx::test;

namespace
{
// A model byte equal to sysex::modelPell4 gives a Pell4Device, and any other byte gives an
// Ostra4Device. This lets the firmware test ask an object about a model that is not its own.
std::unique_ptr<BlockDevice> makeDevice (juce::uint8 model)
{
    if (model == sysex::modelPell4)
        return std::make_unique<Pell4Device>();
    return std::make_unique<Ostra4Device>();
}

/** A device object connected to its model's emulator, with firmware 3.00 and a status record. */
struct ConnectedDevice
{
    // The status record's status5 carries presetCount. The preset-names task later reads exactly
    // that many names, so passing 0 gives a device with no presets.
    explicit ConnectedDevice (juce::uint8 modelByte, juce::uint16 presetCount = 4) : model (modelByte), device (makeDevice (modelByte))
    {
        // The fixture is started before the device gets its transport, because the device is wired
        // to the fixture's link on the next line.
        fixture.start (false, model);
        device->setTransport (fixture.link.get());
        DeviceStatusInfo status;
        status.status5 = presetCount;
        juce::String error;
        // Passing firmware 3.00 satisfies both models. A failure here is reported together with
        // the device's error text.
        EXPECT_TRUE (device->checkFirmware (model, versionOf (model, 3, 0), status, error)) << error;
    }

    // The thread goes first, then the device that made it. Both go before the fixture, whose link
    // the device uses as its transport.
    ~ConnectedDevice()
    {
        thread.reset();
        device.reset();
    }

    // This assumes the fixture's peer is an InProcessPeer. It reaches the emulator's
    // block-protocol responder so tests can script replies and inspect requests.
    BlockProtocolResponder& emulator() { return static_cast<InProcessPeer&> (*fixture.peer).emulator.getBlockProtocol(); }

    /** Starts a task on a new thread; false when it did not end in time. */
    bool start (int task)
    {
        // A new thread replaces any earlier one. The result is false when createThread gives null
        // or startTask refuses the task.
        thread = device->createThread();
        return thread != nullptr && thread->startTask (task);
    }

    bool finish (int timeoutMs = 20000)
    {
        // Polls until the thread stops running. The result is false if it is still running after
        // timeoutMs, which defaults to 20 seconds.
        return waitUntil ([&] { return ! thread->isThreadRunning(); }, timeoutMs);
    }

    // finish is not reached when start fails, so runTask never waits on a thread that did not
    // start.
    bool runTask (int task) { return start (task) && finish(); }

    // Must be called after a task has run, because it dereferences thread. Block models must
    // report an empty scratchpad list, and only the user list is returned.
    juce::Array<DeviceCabinetEntry> cabinets()
    {
        juce::Array<DeviceCabinetEntry> user, scratchpad;
        EXPECT_TRUE (thread->getCabinetNames (user, scratchpad));
        EXPECT_TRUE (scratchpad.isEmpty());
        return user;
    }

    const juce::uint8 model;
    LinkFixture fixture;
    std::unique_ptr<BlockDevice> device;
    std::unique_ptr<kxDeviceThread> thread;
};

const juce::uint8 bothModels[] = { sysex::modelPell4, sysex::modelOstra4 };
} // namespace

// Case fields are the object's model, the model being checked, the version, the expected result
// and the expected error. From the cases, byte 20 is the Pell4 and needs 3.00 or later, while 21
// accepts even 0.00.
TEST (BlockDevice, FirmwareCheckHoldsThePell4ToVersion3)
{
    struct Case
    {
        juce::uint8 deviceModel, model;
        int major, minor;
        bool ok;
        const char* error;
    };
    const char* tooOld = "The Pell4 requires firmware version 3.00 for use with Kestrix 4.";
    const Case cases[] = {
        { 20, 20, 3, 0, true, "" },
        { 20, 20, 2, 99, false, tooOld },
        { 20, 20, 0x42, 99, false, tooOld },  // a beta 2.99: the beta bit does not make it new
        { 20, 20, 0x43, 0, true, "" },        // a beta 3.00
        { 20, 20, 4, 0, true, "" },
        { 21, 21, 1, 0, true, "" },
        { 21, 21, 0, 0, true, "" },
        { 20, 21, 9, 0, false, "" },          // not this object's model
        { 21, 20, 9, 0, false, "" },
    };
    for (const auto& c : cases)
    {
        auto device = makeDevice (c.deviceModel);
        DeviceStatusInfo status;
        status.status5 = 7;
        // Preset to "stale" so the test proves every outcome overwrites error, including success,
        // which leaves it empty.
        juce::String error = "stale";
        EXPECT_EQ (device->checkFirmware (c.model, versionOf (c.model, c.major, c.minor), status, error), c.ok)
            << (int) c.deviceModel << " " << c.major << "." << c.minor;
        EXPECT_EQ (error, c.error);
        // A status5 of 7 survives only when the check passes. On failure getStatus() reports 0.
        EXPECT_EQ (device->getStatus().status5, c.ok ? 7 : 0) << "records are kept only on success";
    }
}

// Both models describe the same single user bank, of kind 0 with 256 slots. Only kind 0 is found,
// and bank 2 is refused.
TEST (BlockDevice, OneUserBankOf256SlotsAndNoScratchpad)
{
    for (const auto model : bothModels)
    {
        auto device = makeDevice (model);
        DeviceModelInfo info;
        ASSERT_TRUE (device->findModel (model, info));
        EXPECT_EQ (info.displayName, model == 20 ? "Pell4" : "Ostra4");
        EXPECT_EQ (info.inputPortName, info.displayName);
        EXPECT_TRUE (device->needsInput() && device->needsOutput() && device->queriesVersion() && device->queriesStatus());
        EXPECT_FALSE (device->usesSerialPort());
        EXPECT_EQ (device->getNumScratchpads(), 0);
        // A scratchpad bank kind of -1 goes with the zero scratchpad count above.
        EXPECT_EQ (device->getScratchpadBankKind(), -1);

        juce::Array<DeviceBankInfo> user, scratchpad;
        device->getBanks (user, scratchpad);
        ASSERT_EQ (user.size(), 1);
        EXPECT_TRUE (scratchpad.isEmpty());
        EXPECT_EQ (user[0].name, "User");
        EXPECT_EQ (user[0].slotLabelPrefix, "");
        EXPECT_EQ (user[0].label, "User Bank (1-1024)");
        EXPECT_EQ (user[0].kind, 0);
        EXPECT_EQ (user[0].slotCount, 256);
        DeviceBankInfo bank;
        EXPECT_TRUE (device->findBank (0, bank));
        EXPECT_FALSE (device->findBank (2, bank));
    }
}

// The float 2*n is sent as four payload bytes, lowest first. For n = 1, 2.0f has the bits
// 0x40000000, giving 00 00 00 40, and n = 0 gives four zeros.
TEST (BlockDevice, LiveModeMessageSendsTwiceTheSwitchAsAFloat)
{
    for (const auto model : bothModels)
        for (const int n : { 0, 1 })
        {
            auto device = makeDevice (model);
            juce::MidiMessage m;
            device->buildSlotSelectMessage (n, m);
            const auto expected = blockFrame (model, 1, 92, 1, 0, n == 0 ? Bytes { 0, 0, 0, 0 } : Bytes { 0, 0, 0, 0x40 });
            EXPECT_EQ (bytesOf (m), expected) << (int) model << " " << n;
        }
}

// The header carries the slot as two 7-bit septets, low first. For example, slot 255 gives 0x7F
// then 0x01, and slot 127 gives 0x7F then 0x00.
TEST (BlockDevice, DumpGoesToTheChosenSlotOfTheUserBankOnly)
{
    juce::MemoryBlock record (8192, true);
    for (const auto model : bothModels)
    {
        auto device = makeDevice (model);
        juce::String error;
        // The firmware check is passed with an empty status record before any dump is built.
        ASSERT_TRUE (device->checkFirmware (model, versionOf (model, 3, 0), {}, error));
        for (const int slot : { 0, 1, 127, 255 })
        {
            juce::MemoryBlock dump;
            ASSERT_TRUE (device->buildIrSysEx (record, 0, slot, dump));
            const auto bytes = bytesOf (dump);
            // The header frame: F0 00 01 74 model 7A, slot (two septets), word count (two septets).
            ASSERT_GT (bytes.size(), 12u);
            EXPECT_EQ (Bytes (bytes.begin(), bytes.begin() + 8),
                       (Bytes { 0xF0, 0x00, 0x01, 0x74, model, 0x7A, (juce::uint8) (slot & 0x7F), (juce::uint8) (slot >> 7) }))
                << "slot " << slot;
        }
        // Kinds other than 0 are refused, and the output block keeps its single byte, so a refused
        // call leaves the caller's buffer as it was.
        juce::MemoryBlock untouched ("x", 1);
        for (const int kind : { 1, 2, 4, 5, -1 })
        {
            EXPECT_FALSE (device->buildIrSysEx (record, kind, 3, untouched)) << kind;
            EXPECT_EQ (untouched.getSize(), 1u);
        }
    }
}

TEST (BlockDevice, BankEntryRangeRefusesNonFiniteAndClampsTheCount)
{
    using Range = BlockDeviceThread::EntryRange;
    struct Case
    {
        float first, last;
        int expectedFirst, expectedCount;
    };
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        { 0.0f, 0.0f, 0, 1 },
        { 3.0f, 1.0f, 0, 0 },
        { 1.0f, 3.9f, 1, 3 },            // both truncated
        { 5.0f, 1.0e9f, 5, 1024 },
        { -1.0e30f, 1.0e30f, -1000000, 1024 },
        { nan, 4.0f, 0, 0 },
        { 0.0f, inf, 0, 0 },
        { -inf, 2.0f, 0, 0 },
    };
    for (const auto& c : cases)
    {
        const Range r = BlockDeviceThread::bankEntryRange (c.first, c.last);
        EXPECT_EQ (r.count, c.expectedCount) << c.first << " .. " << c.last;
        // first is compared only when the range is non-empty, because the empty cases expect no
        // particular first.
        if (c.expectedCount > 0)
        {
            EXPECT_EQ (r.first, c.expectedFirst) << c.first << " .. " << c.last;
        }
    }
}

// Each of the 256 slots is asked once. Names are cut to 31 characters, and any status above 2
// reads back as irClass 255, as slot 7 with status 9 shows.
TEST (BlockDeviceThreads, CabinetNamesAndClassesOfAll256Slots)
{
    for (const auto model : bothModels)
    {
        ConnectedDevice d (model);
        d.emulator().setCabinet (0, { "Alpha", 1 });
        d.emulator().setCabinet (7, { "Odd", 9 });
        d.emulator().setCabinet (9, { juce::String::repeatedString ("n", 40), 2 });
        ASSERT_TRUE (d.runTask (kxDeviceThread::cabinetNamesTask));

        const auto user = d.cabinets();
        ASSERT_EQ (user.size(), 256);
        for (int slot = 0; slot < user.size(); ++slot)
        {
            const auto cabinet = d.emulator().getCabinet (slot);
            EXPECT_EQ (user[slot].bankKind, 0);
            EXPECT_EQ (user[slot].slotIndex, slot);
            EXPECT_EQ (user[slot].name, cabinet.name.substring (0, 31)) << slot;
            EXPECT_EQ (user[slot].irClass, cabinet.status <= 2 ? cabinet.status : 255) << slot;
        }
        EXPECT_EQ (user[0].name, "Alpha");
        EXPECT_EQ (user[7].irClass, 255);
        EXPECT_EQ (user[9].name.length(), 31);

        // Every request carried the model's cabinet-name ids and its slot index.
        const auto requests = d.emulator().getRequests();
        ASSERT_EQ (requests.size(), 256u);
        // Request 200 must name slot 200. The block and parameter ids it carries differ by model,
        // 195 and 11 for the Pell4 against 62 and 12 for the Ostra4.
        EXPECT_EQ (requests[200].blockId, model == 20 ? 195u : 62u);
        EXPECT_EQ (requests[200].paramId, model == 20 ? 11u : 12u);
        EXPECT_EQ (getIntPayload (requests[200]), 200u);

        juce::String text = "x";
        d.thread->getStatusText (text);
        // The status text is preset to "x" to show it is cleared once the thread has stopped.
        EXPECT_EQ (text, "") << "no progress text once the thread has stopped";
    }
}

// On a manual clock, the first reply is dropped, and the request waits until the clock passes
// SysExTransaction::defaultTimeOutMs. Only then is slot 0 asked again.
TEST (BlockDeviceThreads, ASlotIsAskedAgainWhenItsReplyIsLost)
{
    ConnectedDevice d (sysex::modelPell4);
    MillisecondClock::useManual (1000);
    d.emulator().dropNextReplies (1);
    ASSERT_TRUE (d.start (kxDeviceThread::cabinetNamesTask));
    ASSERT_TRUE (waitUntil ([&] { return d.emulator().getRequests().size() == 1; }));
    juce::String text;
    d.thread->getStatusText (text);
    // Progress text numbers slots from 1, so slot index 0 shows as "slot 1".
    EXPECT_EQ (text, "Reading cabinet names (User, slot 1)...");

    MillisecondClock::advanceManual (SysExTransaction::defaultTimeOutMs + 1);
    ASSERT_TRUE (d.finish());
    const auto user = d.cabinets();
    ASSERT_EQ (user.size(), 256);
    EXPECT_EQ (user[0].name, "Cab 1");
    // 257 requests are counted, one per slot plus the single repeat of the lost one.
    EXPECT_EQ (d.emulator().countRequests (18, 11), 257);
}

// With every request refused, each slot is asked three times, 3 * 256 = 768 in all, and no entry
// is kept.
TEST (BlockDeviceThreads, ASlotRefusedThreeTimesLeavesNoEntry)
{
    ConnectedDevice d (sysex::modelOstra4);
    d.emulator().refuseCommand (18, 5);
    ASSERT_TRUE (d.runTask (kxDeviceThread::cabinetNamesTask));
    EXPECT_TRUE (d.cabinets().isEmpty());
    EXPECT_EQ (d.emulator().countRequests (18, 12), 3 * 256);
}

TEST (BlockDeviceThreads, ALinkDropStopsTheTask)
{
    ConnectedDevice d (sysex::modelPell4);
    MillisecondClock::useManual (1000);
    ASSERT_TRUE (d.start (kxDeviceThread::cabinetNamesTask));
    ASSERT_TRUE (waitUntil ([&] { return d.emulator().getRequests().size() >= 10; }));
    // After at least ten requests the peer is unplugged, and the port lists are refreshed so the
    // link can notice that the port is gone.
    d.fixture.peer->unplug();
    d.fixture.link->refreshPortLists (false);

    // Time passes until the link is found gone and the request in flight times out.
    EXPECT_TRUE (waitUntil ([&]
    {
        // Each poll moves the manual clock on by 500 ms, so the request in flight can time out
        // while the test waits in real time.
        MillisecondClock::advanceManual (500);
        juce::Thread::sleep (2);
        return ! d.thread->isThreadRunning();
    }, 10000));
    // Ten requests were seen; the last of them may have been in flight when the link dropped.
    const auto read = d.cabinets().size();
    EXPECT_GE (read, 9);
    EXPECT_LT (read, 256);
    EXPECT_LT (d.emulator().getRequests().size(), 256u);
}

// Each model reads list 10 and its own second list, 17 for the Pell4 and 21 for the Ostra4, and
// never touches the other one. Each list costs one information request plus one per entry, hence 2
// + 4.
TEST (BlockDeviceThreads, BankNamesOfTheModelsTwoLists)
{
    for (const auto model : bothModels)
    {
        ConnectedDevice d (model);
        const int secondList = model == 20 ? 17 : 21;
        // The two UTF-8 bytes after "Crunch" come back as two spaces, so each byte outside ASCII
        // becomes one space.
        d.emulator().setBankList (10, { "Clean", juce::String (juce::CharPointer_UTF8 ("Crunch\xc3\xa9")), "Lead" });
        d.emulator().setBankList (secondList, { "Only" }, 4);
        d.emulator().setBankList (model == 20 ? 21 : 17, { "Not read" });
        ASSERT_TRUE (d.runTask (kxDeviceThread::bankNamesTask));

        juce::StringArray lists[4];
        ASSERT_TRUE (d.thread->getBankNames (lists[0], lists[1], lists[2], lists[3]));
        EXPECT_EQ (lists[0], juce::StringArray ({ "Clean", "Crunch  ", "Lead" }));
        EXPECT_EQ (lists[1], juce::StringArray ({ "Only" }));
        EXPECT_TRUE (lists[2].isEmpty() && lists[3].isEmpty());
        const auto requests = d.emulator().getRequests();
        ASSERT_EQ (requests.size(), 2u + 4u);
        // The last list was stored under entry index 4, and the last request asks for index 4, not
        // 0.
        EXPECT_EQ (readPayloadWord (requests.back(), 4), 4u) << "entries are asked by the device's own index";
    }
}

// The first and last floats and the flag in a bank information record decide which entries are
// asked. List 21 is set to no entries, so it always adds exactly one request, hence the + 1 below.
TEST (BlockDeviceThreads, BankInformationRecordsDecideWhatIsRead)
{
    struct Case
    {
        const char* name;
        BlockProtocolResponder::BankInfo info;
        int requests;
        juce::StringArray names;
    };
    const Case cases[] = {
        { "first above last", { 3.0f, 1.0f, 1 }, 1, {} },
        { "one entry", { 0.0f, 0.0f, 1 }, 2, { "E0" } },
        { "no entries flag", { 0.0f, 2.0f, 0 }, 1, {} },
        { "not a number", { std::numeric_limits<float>::quiet_NaN(), 2.0f, 1 }, 1, {} },
        { "past the list: refused entries add nothing", { 1.0f, 4.0f, 1 }, 5, { "E1", "E2" } },
    };
    for (const auto& c : cases)
    {
        ConnectedDevice d (sysex::modelOstra4);
        d.emulator().setBankList (10, { "E0", "E1", "E2" });
        d.emulator().setBankInfo (10, c.info);
        d.emulator().setBankInfo (21, { 0.0f, 0.0f, 0 });
        ASSERT_TRUE (d.runTask (kxDeviceThread::bankNamesTask));
        juce::StringArray lists[4];
        ASSERT_TRUE (d.thread->getBankNames (lists[0], lists[1], lists[2], lists[3]));
        EXPECT_EQ (lists[0], c.names) << c.name;
        EXPECT_EQ ((int) d.emulator().getRequests().size(), c.requests + 1) << c.name;
    }
}

// Only as many names are asked as status5 counts. With 3, the fourth name "Unasked" is never
// requested, and the two non-ASCII bytes after "Bright" each turn into a space.
TEST (BlockDeviceThreads, PresetNamesAsManyAsTheStatusRecordCounts)
{
    for (const auto model : bothModels)
    {
        ConnectedDevice d (model, 3);
        d.emulator().setPresetNames ({ "Warm", juce::String (juce::CharPointer_UTF8 ("Bright\xc2\x80")), "Dark", "Unasked" });
        ASSERT_TRUE (d.runTask (kxDeviceThread::presetNamesTask));
        juce::StringArray names;
        d.thread->getPresetNames (names);
        EXPECT_EQ (names, juce::StringArray ({ "Warm", "Bright  ", "Dark" }));
        EXPECT_EQ (d.emulator().countRequests (18, 11), 3);
    }

    // With a count of zero, no request is sent and the name list is emptied, so "stale" is
    // removed.
    ConnectedDevice none (sysex::modelPell4, 0);
    ASSERT_TRUE (none.runTask (kxDeviceThread::presetNamesTask));
    juce::StringArray names { "stale" };
    none.thread->getPresetNames (names);
    EXPECT_TRUE (names.isEmpty());
    EXPECT_TRUE (none.emulator().getRequests().empty());
}
