/*
 * Runs the Voxset manager's background jobs against temporary roots of fixture packs. Scans find
 * ".voxset" files in subfolders; they are sorted, merged by name and their microphone names made
 * unique. Session loading, per-slot position requests and the refusal of new calls while a job
 * runs are also tested. Every job is followed by waitUntilIdle before results are read.
 * HeldManager blocks a scan at its first microphone so that the busy state can be looked at.
 */
#include "tests/dynamic_cabinets/ManagerFixture.h"

#include <gtest/gtest.h>

using namespace FluxaCapture;
using namespace FluxaCapture::test;

namespace
{
juce::StringArray voxsetNames (const Manager& manager)
{
    juce::StringArray names;
    manager.getVoxsetNames (names);
    return names;
}

// getMicrophones always wants a key array, so a local throwaway is passed when the caller asks for
// no keys.
juce::StringArray micNames (const Manager& manager, int voxset, int speaker, juce::Array<MicKey>* keys = nullptr)
{
    juce::StringArray names;
    juce::Array<MicKey> k;
    manager.getMicrophones (voxset, speaker, names, keys != nullptr ? *keys : k);
    return names;
}

// A failed ASSERT_TRUE here returns from this helper only, not from the calling test, which then
// goes on with an unfinished scan.
void scan (Manager& manager, const VoxsetRoot& root)
{
    manager.startScan (root.path());
    ASSERT_TRUE (waitUntilIdle (manager));
}
} // namespace

TEST (VoxsetManagerThreads, ScanListsPacksInNaturalOrder)
{
    VoxsetRoot root;
    // The packs cover three cases: one at the root, one nested, and one with an upper-case
    // extension deeper down. The ".zip" and session files, the version 3 pack and the pack without
    // microphones are all left out, which is why the count is 3.
    root.write ("Pack 10.voxset", gridPack ("Pack 10", { "SM57" }));
    root.write ("b/pack 2.voxset", gridPack ("  pack 2 ", { "SM57" }));
    root.write ("c/d/A.VOXSET", gridPack ("Pack 1", { "SM57", "SM57", " SM57", "  " }));
    root.write ("ignored.zip", gridPack ("Zip", { "SM57" }));
    root.write ("ignored.fluxacapture-session", gridPack ("Session", { "SM57" }));
    auto future = gridPack ("Future", { "SM57" });
    future.version = 3;
    root.write ("future.voxset", future);
    auto noMics = gridPack ("Empty", {});
    root.write ("empty.voxset", noMics);

    Manager manager;
    scan (manager, root);
    // The order is natural: 1, 2, 10 rather than 1, 10, 2. Names are trimmed, so "  pack 2 " is
    // listed as "pack 2".
    EXPECT_EQ (voxsetNames (manager), juce::StringArray ({ "Pack 1", "pack 2", "Pack 10" }));
    EXPECT_EQ (manager.getVoxsetCount(), 3);
    // " SM57" is trimmed, repeats get "(1)" and "(2)", and the blank "  " becomes "<No name>",
    // which sorts first.
    EXPECT_EQ (micNames (manager, 0, 0), juce::StringArray ({ "<No name>", "SM57", "SM57 (1)", "SM57 (2)" }));

    juce::StringArray speakers;
    manager.getSpeakers (0, speakers);
    EXPECT_EQ (speakers, juce::StringArray ({ "V30" }));
    // Voxset 3 does not exist, and the array that held "V30" comes back empty, so getSpeakers
    // clears its output first. Bad speaker and voxset indices likewise give empty lists.
    manager.getSpeakers (3, speakers);
    EXPECT_TRUE (speakers.isEmpty());
    EXPECT_TRUE (micNames (manager, 0, 1).isEmpty());
    EXPECT_TRUE (micNames (manager, -1, 0).isEmpty());
    EXPECT_EQ (manager.getStatusText(), "");

    // Sessions keep the names as the directory gave them.
    juce::Array<MicKey> keys;
    // In sorted order voxset 1 is "pack 2", and keys[0] is its only microphone.
    micNames (manager, 1, 0, &keys);
    const int index = manager.findMicSession (keys[0]);
    MicSessionInfo info;
    ASSERT_TRUE (manager.getSessionInfo (index, info));
    EXPECT_EQ (info.voxsetName, "  pack 2 ");
    EXPECT_FALSE (manager.getSessionInfo (99, info));
    // A default MicKey matches no session.
    EXPECT_EQ (manager.findMicSession ({}), -1);
}

TEST (VoxsetManagerThreads, PacksWithOneNameMergeAndEachLoadsItsOwnMicrophones)
{
    VoxsetRoot root;
    root.write ("one.voxset", gridPack ("Studio", { "SM57" }, {}, "V30"));
    // Both packs are named "Studio", so they are listed as one voxset whose speakers from both
    // packs are sorted together.
    root.write ("two.voxset", gridPack ("Studio", { "R121" }, {}, "G12"));

    Manager manager;
    scan (manager, root);
    ASSERT_EQ (voxsetNames (manager), juce::StringArray ({ "Studio" }));
    juce::StringArray speakers;
    manager.getSpeakers (0, speakers);
    EXPECT_EQ (speakers, juce::StringArray ({ "G12", "V30" }));

    // Index 7 does not exist, yet the call still starts the job. Each microphone loads from its
    // own pack with the default grid's preset, 16.
    ASSERT_TRUE (manager.loadMicSessions ({ 0, 1, 7 }));
    ASSERT_TRUE (waitUntilIdle (manager));
    int preset = 0;
    EXPECT_TRUE (manager.getSessionPreset (0, preset));
    EXPECT_EQ (preset, 16);
    EXPECT_TRUE (manager.getSessionPreset (1, preset));
}

TEST (VoxsetManagerThreads, DamagedPackListsButNeverLoads)
{
    VoxsetRoot root;
    auto damaged = gridPack ("Damaged", { "SM57" });
    // A bad checksum still lets the pack be listed with its microphones, but the session carries
    // the error message and never gets a preset.
    damaged.corruptChecksum = true;
    root.write ("damaged.voxset", damaged);

    Manager manager;
    scan (manager, root);
    EXPECT_EQ (micNames (manager, 0, 0), juce::StringArray ({ "SM57" }));
    juce::String message;
    EXPECT_TRUE (manager.getSessionVoxsetMessage (0, message));
    EXPECT_EQ (message, "File contains invalid data.");

    ASSERT_TRUE (manager.loadMicSessions ({ 0 }));
    ASSERT_TRUE (waitUntilIdle (manager));
    int preset = 0;
    EXPECT_FALSE (manager.getSessionPreset (0, preset));
}

TEST (VoxsetManagerThreads, PositionRequestsAndResults)
{
    VoxsetRoot root;
    root.write ("p.voxset", gridPack ("P", { "SM57" }));
    Manager manager;
    scan (manager, root);
    ASSERT_TRUE (manager.loadMicSessions ({ 0 }));
    ASSERT_TRUE (waitUntilIdle (manager));

    PositionRequest request;
    request.slot = 4;
    // Slot 4 is refused at once, while slot 2 below is accepted.
    EXPECT_FALSE (manager.requestPosition (request));

    request.slot = 2;
    request.angle = 45;
    request.x = 0.25;
    ASSERT_TRUE (manager.requestPosition (request));
    ASSERT_TRUE (waitUntilIdle (manager));

    PositionResult result;
    // Results are kept per slot. Taking one removes it, so a second take of slot 2 fails.
    EXPECT_FALSE (manager.takePositionResult (1, result));
    ASSERT_TRUE (manager.takePositionResult (2, result));
    EXPECT_TRUE (result.ready);
    // The blended IR is 16384 doubles long, although each fixture IR has 2048 samples.
    EXPECT_EQ (result.ir.getSize(), 16384 * sizeof (double));
    EXPECT_EQ (result.request.x, 0.25);
    EXPECT_FALSE (manager.takePositionResult (2, result));

    // A session index that does not exist leaves the slot's result untouched.
    request.sessionIndex = 5;
    // The request itself is still accepted; only the result stays absent.
    ASSERT_TRUE (manager.requestPosition (request));
    ASSERT_TRUE (waitUntilIdle (manager));
    EXPECT_FALSE (manager.takePositionResult (2, result));
}

namespace
{
/** A manager whose directory reader stops at its first microphone until released, so a test
    can look at it in the middle of a scan. */
class HeldManager : public Manager
{
public:
    // The thread is stopped here while this class's events still exist, because createMicSession
    // waits on them from that thread.
    ~HeldManager() override { stopThread (5000); }

    MicSession* createMicSession() override
    {
        reached.signal();
        // Polls every 5 ms and also ends when the thread is asked to exit. Without that,
        // destroying the manager mid-scan would hang until stopThread's 5-second timeout.
        while (! release.wait (5) && ! threadShouldExit()) {}
        return Manager::createMicSession();
    }

    juce::WaitableEvent reached, release;
};

// Events are recorded as "<job>+" and "<job>-". The lock guards the list between the manager's
// thread, which reports, and the test thread, which reads.
struct JobLog : Manager::Listener
{
    void managerJobChanged (const int& job, bool started) override
    {
        const juce::ScopedLock sl (lock);
        events.add (juce::String (job) + (started ? "+" : "-"));
    }
    juce::StringArray get() const
    {
        const juce::ScopedLock sl (lock);
        return events;
    }
    juce::CriticalSection lock;
    juce::StringArray events;
};
} // namespace

TEST (VoxsetManagerThreads, StartingCallsAreRefusedWhileAJobRuns)
{
    VoxsetRoot root;
    root.write ("p.voxset", gridPack ("P", { "SM57" }));
    HeldManager manager;
    JobLog log;
    manager.addListener (&log);
    manager.addListener (&log);

    manager.startScan (root.path());
    ASSERT_TRUE (manager.reached.wait (5000));
    EXPECT_EQ (manager.getStatusText(), "Scanning Voxsets: P");
    EXPECT_EQ (manager.findMicSession ({}), -1);
    int index = 7;
    EXPECT_FALSE (manager.tryFindMicSession ({}, index)); // busy, not absent
    EXPECT_EQ (index, 7);
    int preset;
    EXPECT_FALSE (manager.getSessionPreset (0, preset));
    PositionRequest request;
    EXPECT_FALSE (manager.requestPosition (request));
    EXPECT_FALSE (manager.loadMicSessions ({ 0 }));
    // The refused scan does not replace the running one: after release the root's one pack is
    // listed.
    manager.startScan ("/nowhere");   // silently refused

    manager.release.signal();
    ASSERT_TRUE (waitUntilIdle (manager));
    EXPECT_EQ (manager.getStatusText(), "");
    EXPECT_EQ (log.get(), juce::StringArray ({ "1+", "1-" }));
    EXPECT_EQ (manager.getVoxsetCount(), 1);
    EXPECT_TRUE (manager.tryFindMicSession ({}, index));
    EXPECT_EQ (index, -1);
    manager.removeListener (&log);
}

TEST (VoxsetManagerThreads, DestroyingDuringAScanStopsWithoutAnEndEvent)
{
    VoxsetRoot root;
    for (int i = 0; i < 3; ++i)
        root.write ("p" + juce::String (i) + ".voxset", gridPack ("P" + juce::String (i), { "SM57" }));
    JobLog log;
    {
        HeldManager manager;
        manager.addListener (&log);
        manager.startScan (root.path());
        ASSERT_TRUE (manager.reached.wait (5000));
    }
    // The manager is destroyed while it is held in its scan, so only the start event is logged.
    EXPECT_EQ (log.get(), juce::StringArray ({ "1+" }));
}

TEST (VoxsetManagerThreads, WalkEndsOnLinkCycles)
{
    VoxsetRoot root;
    root.write ("a/p.voxset", gridPack ("P", { "SM57" }));
    const auto a = root.folder.getChildFile ("a");
    // "up" points back to the root and "self" points to "a" itself. The walk must still end and
    // list the pack once, with a single SM57.
    ASSERT_TRUE (root.folder.createSymbolicLink (a.getChildFile ("up"), true));
    ASSERT_TRUE (a.createSymbolicLink (a.getChildFile ("self"), true));

    Manager manager;
    scan (manager, root);
    EXPECT_EQ (micNames (manager, 0, 0), juce::StringArray ({ "SM57" }));
}
