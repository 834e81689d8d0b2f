/*
 * Checks that device threads for the third-generation models read cabinet, bank and preset names
 * over a link to an emulator, and how they cope with a dropped reply, a vanished port and being
 * destroyed mid-request. threadFor builds the model's device on the fixture's transport, passes
 * its firmware check and hands back the thread it creates. Each test then starts exactly one task,
 * waits for the thread to exit and reads the results through the thread's getters. Where a reply
 * must time out, ManualTime stops the clock so that only the test's own advanceManual calls move
 * time past a request's time-out.
 */
#include "device/comm/OrphanedTransactions.h"
#include "device/gen3/Trel3Device.h"
#include "device/gen3/Trel9Device.h"
#include "device/gen3/ZentorIIIDevice.h"
#include "tests/device/gen3/Gen3LinkFixture.h"
#include "tests/device/models/DeviceRecords.h"

using namespace kx;
using namespace kx::test;

namespace
{
/** A device of the model, connected to the link, with a firmware check passed. */
template <typename Device>
std::unique_ptr<kxDeviceThread> threadFor (Gen3LinkFixture& link, const DeviceVersionInfo& version,
                                           const DeviceStatusInfo& status)
{
    // The device is local, so only the thread it creates leaves this function. A failed firmware
    // check is reported through EXPECT_TRUE, so the test goes on and fails later rather than here.
    Device device;
    device.setTransport (link.link.get());
    juce::String error;
    EXPECT_TRUE (device.checkFirmware (version.model, version, status, error));
    return device.createThread();
}

bool runTask (kxDeviceThread& thread, int task, int timeoutMs = 60000)
{
    // If startTask refuses the task, the wait is skipped and the result is false.
    return thread.startTask (task) && thread.waitForThreadToExit (timeoutMs);
}

juce::String describe (const DeviceCabinetEntry& e)
{
    // Gives "kind:slot name irClass", for example "2:1 Widegrain 2", so that a whole entry can be
    // compared as one string.
    return juce::String (e.bankKind) + ":" + juce::String (e.slotIndex) + " " + e.name + " " + juce::String (e.irClass);
}

DeviceEmulator::Faults droppingFirstRequest()
{
    DeviceEmulator::Faults faults;
    // Only entry 0 is listed, so only the first command the emulator receives goes unanswered.
    faults.dropCommands = { 0 };
    return faults;
}

/** Lets the first (unanswered) request time out. */
bool timeOutFirstRequest (Gen3LinkFixture& link)
{
    // Waiting for exactly one command makes sure the clock jump lands on that first request and
    // not a later one. The extra millisecond is needed because a request is still in time at
    // exactly its time-out.
    if (! waitUntil ([&] { return link.emulator().getCommandCount() == 1; }))
        return false;
    MillisecondClock::advanceManual (SysExTransaction::defaultTimeOutMs + 1);
    return true;
}

/** Manual time for the link, so that a dropped reply times out on the test's word. */
struct ManualTime
{
    // Manual time starts at 100000. It goes back to the system clock on destruction, and because
    // this object is declared before the link fixture it is destroyed after it.
    ManualTime() { MillisecondClock::useManual (100000); }
    ~ManualTime() { MillisecondClock::useSystem(); }
};
} // namespace

// Zentor reads user kinds 2 and 3 at 1024 slots each, then scratchpad kind 5 at 16 slots. Every
// one of the 2048 + 16 slots is requested once, including the dropped slot 2:0, which is never
// asked again and so is missing from the 2047 user entries.
TEST (Gen3DeviceThreadThreads, ZentorReadsBothUserBanksAndTheScratchpadOnceEach)
{
    ManualTime time;
    const auto faults = droppingFirstRequest();
    Gen3LinkFixture link (16, faults);
    link.emulator().editGen3 ([] (Gen3EmulatorState& s)
    {
        s.slots[gen3::slotNumber (2, 1)] = { "Widegrain", 2 };
        s.slots[gen3::slotNumber (3, 1023)] = { "Last", 1 };
        // A name that starts with this character counts as no name. The entry comes back with an
        // empty name and the class of the slot read just before it, 3:1023 with class 1, hence
        // "5:0  1".
        s.slots[gen3::slotNumber (5, 0)] = { juce::String::charToString (0xE9) + "x", 0 }; // marked as no name
    });
    auto thread = threadFor<ZentorIIIDevice> (link, versionOf (16, 17, 2), statusOf (0, 512));
    ASSERT_TRUE (thread->startTask (kxDeviceThread::cabinetNamesTask));
    ASSERT_TRUE (timeOutFirstRequest (link));
    ASSERT_TRUE (thread->waitForThreadToExit (120000));

    juce::Array<DeviceCabinetEntry> user, scratch;
    ASSERT_TRUE (thread->getCabinetNames (user, scratch));
    ASSERT_EQ (user.size(), 2047) << "the dropped first slot is not asked again";
    ASSERT_EQ (scratch.size(), 16);
    EXPECT_EQ (describe (user[0]), "2:1 Widegrain 2");
    // A slot the test left unset reads back under a made-up name, "C" with the kind, a dash and
    // the one-based slot: 2:2 gives "C2-3" and 5:15 gives "C5-16".
    EXPECT_EQ (describe (user[1]), "2:2 C2-3 0");
    EXPECT_EQ (describe (user[2046]), "3:1023 Last 1");
    EXPECT_EQ (describe (scratch[0]), "5:0  1") << "no name, and the status of the slot before";
    EXPECT_EQ (describe (scratch[15]), "5:15 C5-16 0");
    EXPECT_EQ (link.emulator().getCommandCount(), 2048 + 16);
}

// On the Trel models the first value of statusOf sets the user slot count, here 3, and the
// scratchpad is kind 4. Unlike Zentor, the dropped first request is sent again, which gives 3 + 16
// + 1 commands.
TEST (Gen3DeviceThreadThreads, TrelModelsReadTheirUserBankAndRetryADroppedReply)
{
    ManualTime time;
    const auto faults = droppingFirstRequest();
    Gen3LinkFixture link (17, faults);
    link.emulator().editGen3 ([] (Gen3EmulatorState& s) { s.slots[gen3::slotNumber (2, 0)] = { "First", 0x20 }; });
    auto thread = threadFor<Trel3Device> (link, versionOf (17, 7), statusOf (3, 512));

    ASSERT_TRUE (thread->startTask (kxDeviceThread::cabinetNamesTask));
    ASSERT_TRUE (timeOutFirstRequest (link));
    ASSERT_TRUE (thread->waitForThreadToExit (20000));

    juce::Array<DeviceCabinetEntry> user, scratch;
    ASSERT_TRUE (thread->getCabinetNames (user, scratch));
    ASSERT_EQ (user.size(), 3) << "status3 user slots";
    // The emulator holds class 0x20 for this slot and the entry reads back with class 1.
    EXPECT_EQ (describe (user[0]), "2:0 First 1") << "read on the second attempt";
    EXPECT_EQ (describe (scratch[0]), "4:0 C4-1 0");
    EXPECT_EQ (scratch.size(), 16);
    EXPECT_EQ (link.emulator().getCommandCount(), 3 + 16 + 1);
}

TEST (Gen3DeviceThreadThreads, Trel3ReadsItsNamesOverItsSerialPort)
{
    // The third argument runs the emulator in its own process behind a serial port. The test
    // therefore uses no faults, does not touch emulator(), and only checks the default names of
    // two user slots and the scratchpad.
    Gen3LinkFixture link (17, {}, true);
    auto thread = threadFor<Trel3Device> (link, versionOf (17, 7), statusOf (2, 512));
    ASSERT_TRUE (runTask (*thread, kxDeviceThread::cabinetNamesTask));
    juce::Array<DeviceCabinetEntry> user, scratch;
    ASSERT_TRUE (thread->getCabinetNames (user, scratch));
    ASSERT_EQ (user.size(), 2);
    ASSERT_EQ (scratch.size(), 16);
    EXPECT_EQ (describe (user[1]), "2:1 C2-2 0");
    EXPECT_EQ (describe (scratch[15]), "4:15 C4-16 0");
}

TEST (Gen3DeviceThreadThreads, BankAndPresetNames)
{
    Gen3LinkFixture link (18);
    link.emulator().editGen3 ([] (Gen3EmulatorState& s)
    {
        s.bankNames[0] = { "Factory A", "Factory B" };
        // A 33-byte bank name comes back empty but keeps its place in the list, while a 32-byte
        // name is kept whole.
        s.bankNames[2] = { "Mine", std::string (33, 'x'), std::string (32, 'y') };
        s.presetNames = { "Clean", "Crunch", juce::String::charToString (0xE9) + "x" };
    });

    auto banks = threadFor<Trel9Device> (link, versionOf (18, 5), statusOf (0, 0));
    ASSERT_TRUE (runTask (*banks, kxDeviceThread::bankNamesTask));
    juce::StringArray b0, b1, b2, b3;
    ASSERT_TRUE (banks->getBankNames (b0, b1, b2, b3));
    EXPECT_EQ (b0, juce::StringArray ("Factory A", "Factory B"));
    EXPECT_TRUE (b1.isEmpty());
    EXPECT_EQ (b2, juce::StringArray ("Mine", "", juce::String (std::string (32, 'y')))) << "33 bytes: empty but kept";
    EXPECT_TRUE (b3.isEmpty());

    link.emulator().editGen3 ([] (Gen3EmulatorState& s)
    {
        s.presetNames.resize (512);
        s.presetNames[511] = "Last";
    });
    // A second thread is needed because a thread runs only one task.
    auto presets = threadFor<Trel9Device> (link, versionOf (18, 5), statusOf (0, 0));
    ASSERT_TRUE (runTask (*presets, kxDeviceThread::presetNamesTask));
    juce::StringArray names;
    // getPresetNames reports no success, so the size check below is what shows the task finished.
    presets->getPresetNames (names);
    ASSERT_EQ (names.size(), 512) << "Trel9 has 512 presets";
    EXPECT_EQ (names[1], "Crunch");
    EXPECT_EQ (names[2], "") << "a name marked absent";
    EXPECT_EQ (names[511], "Last");
}

TEST (Gen3DeviceThreadThreads, ALinkDropStopsTheTask)
{
    ManualTime time;
    DeviceEmulator::Faults faults;
    // The port vanishes at command index 3, the fourth command, which is why the test waits for a
    // count of 4. By then the thread has its results for three of the 50 user slots.
    faults.vanishCommand = 3;
    Gen3LinkFixture link (17, faults);
    auto thread = threadFor<Trel3Device> (link, versionOf (17, 7), statusOf (50, 512));
    ASSERT_TRUE (thread->startTask (kxDeviceThread::cabinetNamesTask));
    ASSERT_TRUE (waitUntil ([&] { return link.emulator().getCommandCount() == 4; }));

    // Clearing the port list, then moving past the port-check interval, lets the periodic check
    // notice the loss. Advancing past the request time-out afterwards ends the request in flight.
    link.link->refreshPortLists (false); // the port list learns that the port has vanished
    MillisecondClock::advanceManual (MidiProcessing::portCheckIntervalMs + 1);
    ASSERT_TRUE (waitUntil ([&] { return ! link.link->isLinkReady(); }));
    MillisecondClock::advanceManual (SysExTransaction::defaultTimeOutMs + 1);
    ASSERT_TRUE (thread->waitForThreadToExit (5000)) << "no further attempts and no further slots";

    juce::Array<DeviceCabinetEntry> user, scratch;
    ASSERT_TRUE (thread->getCabinetNames (user, scratch));
    // The three slots read before the drop stay, and the thread moves on neither to a retry nor to
    // the scratchpad.
    EXPECT_EQ (user.size(), 3) << "what was read before the drop stays";
    EXPECT_EQ (scratch.size(), 0);
}

TEST (Gen3DeviceThreadThreads, StoppingAThreadMidRequestLeavesTheTransportNoDanglingTransaction)
{
    ManualTime time;
    Gen3LinkFixture link (18, LinkFixture::silentDevice());
    auto thread = threadFor<Trel9Device> (link, versionOf (18, 5), statusOf (0, 0));
    ASSERT_TRUE (thread->startTask (kxDeviceThread::bankNamesTask));
    // With a silent device, one received frame and a few service passes mean the first bank
    // request has been sent and is waiting for a reply that never comes.
    ASSERT_TRUE (waitUntil ([&] { return link.link->getServicePassCount() > 2 && link.emulator().getFramesReceived() == 1; }));

    juce::String progress;
    thread->getStatusText (progress);
    EXPECT_EQ (progress, "Reading bank names (slot 1)...");
    EXPECT_FALSE (thread->startTask (kxDeviceThread::presetNamesTask)) << "one task per run";
    juce::StringArray untouched ("keep"), b1, b2, b3;
    // While the task runs, the getters refuse to answer and leave their arrays as they were, which
    // the "keep" entry shows.
    EXPECT_FALSE (thread->getBankNames (untouched, b1, b2, b3)) << "no results while it runs";
    thread->getPresetNames (untouched);
    EXPECT_EQ (untouched, juce::StringArray ("keep"));
    // The thread is destroyed while its request is still queued on the transport.
    thread.reset(); // the request is still in flight

    MillisecondClock::advanceManual (SysExTransaction::defaultTimeOutMs + 1);
    // Once the time-out has passed, the transport ends the transaction, and only then does the
    // sweep free it and bring the orphan count to zero.
    ASSERT_TRUE (waitUntil ([&] { OrphanedTransactions::sweep(); return OrphanedTransactions::count() == 0; }))
        << "the transport let go of it, and only then was it freed";
}
