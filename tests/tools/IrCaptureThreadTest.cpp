/*
 * Runs the capture worker against an emulated Zentor III on a link fixture and checks what it
 * sends and what it hands back. Each test starts one job (a sweep, a string-table read or a
 * cabinet-name read) and waits for the thread to exit. It then compares three things: the status
 * texts gathered by TextLog, the command numbers the emulator logged, and the data fetched from
 * the worker afterwards. The firmware major passed to zentorVersion decides which commands a sweep
 * uses, so the sweep cases pair firmware 10 and 17. The deadline test swaps in the manual
 * millisecond clock and restores the system clock at the end of each pass.
 */
#include "device/comm/OrphanedTransactions.h"
#include "device/gen3/Gen3Lookups.h"
#include "engine/irformats/IrNameNormaliser.h"
#include "tests/device/gen3/Gen3LinkFixture.h"
#include "tests/tools/ToolTestFiles.h"
#include "tools/IrCaptureThread.h"

#include <bit>
#include <mutex>

namespace kx::test
{
namespace
{
    /** Every status text the worker publishes, in order, without repeats. */
    struct TextLog
    {
        // The observer is called from the worker, so the mutex keeps each update of the text list
        // and the flag whole while the test reads them after the thread ends.
        std::mutex lock;
        juce::StringArray texts;
        bool lastGraphReady = false;

        void follow (IrCaptureThread& worker)
        {
            worker.setStatusObserver ([this] (const CaptureStatus& s)
            {
                const std::lock_guard<std::mutex> g (lock);
                // Consecutive repeats are dropped. A status poll that repeats the same text
                // therefore adds it once, and the "statuses 3 2 1 0" case still yields exactly
                // sweepTexts.
                if (texts.isEmpty() || texts[texts.size() - 1] != s.text)
                    texts.add (s.text);
                // Only the flag from the latest status is kept, so the checks see how the job
                // ended, not whether a graph was ready at some earlier point.
                lastGraphReady = s.graphReady;
            });
        }
    };

    // The exact order of texts a full sweep publishes. It starts with the empty text, which is the
    // only entry a worker with no link produces.
    const juce::StringArray sweepTexts { "", "Seting IR name.", "Capturing the IR.", "Waiting for IR to complete...",
                                         "Reading graph data.", "Reading IR data.", "Reading Cab data.", "Capture complete." };

    // Values wrap at 256 because of the byte cast. With start 7 the byte at index 249 is 0 and the
    // next is 1, which is the same wrap the check on part 1 applies.
    std::vector<juce::uint8> bytesCounting (int count, int start)
    {
        std::vector<juce::uint8> b ((size_t) count);
        for (int i = 0; i < count; ++i)
            b[(size_t) i] = (juce::uint8) (start + i);
        return b;
    }

    // Packs each word low byte first, so 0x10 becomes the bytes 10 00 00 00 and nine words make 36
    // bytes.
    std::vector<juce::uint8> wordsOf (std::initializer_list<juce::uint32> words)
    {
        std::vector<juce::uint8> b;
        for (auto w : words)
            for (int i = 0; i < 4; ++i)
                b.push_back ((juce::uint8) (w >> (8 * i)));
        return b;
    }

    // Counts how often one command number appears in the emulator's log, for instance the polls
    // numbered 6.
    size_t countOf (const std::vector<int>& v, int value) { return (size_t) std::count (v.begin(), v.end(), value); }
} // namespace

TEST (IrCaptureThreads, SweepsAskForWhatTheDeviceCanGive)
{
    // Each case gives a firmware major, capture or test sweep, long IR or not, the emulator's
    // script and the command numbers expected in order. It also gives the sample count the worker
    // should return (0 when the sample read fails) and whether cab data arrives. Going by the
    // cases, the first command is 2 for a capture and 1 for a test sweep. Firmware 17 ends with 10
    // instead of 4 and, for a long IR, reads with 8 and returns 65536 samples. Firmware 10 ignores
    // the long flag.
    struct Case
    {
        const char* label;
        int firmware;
        bool capture, longIr;
        DeviceEmulator::CaptureScript script;
        std::vector<int> commands;
        size_t samples;
        bool cabData;
    } cases[] = {
        { "capture", 10, true, false, {}, { 2, 6, 5, 4 }, 8192, true },
        { "test sweep", 10, false, false, {}, { 1, 6, 5, 4 }, 8192, true },
        { "extended", 17, true, false, {}, { 2, 6, 5, 10 }, 8192, true },
        { "extended long", 17, true, true, {}, { 2, 6, 8, 10 }, 65536, true },
        { "long without extended", 10, true, true, {}, { 2, 6, 5, 4 }, 8192, true },
        { "statuses 3 2 1 0", 10, true, false, { { 3, 2, 1, 0 }, {}, -1 }, { 2, 6, 6, 6, 6, 5, 4 }, 8192, true },
        { "wrong block size", 10, true, false, { { 0 }, {}, 4096 }, { 2, 6, 5, 4 }, 0, true },
        { "dropped sample read", 10, true, false, { { 0 }, { 5 }, -1 }, { 2, 6, 5, 4 }, 0, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        // A fresh fixture per case keeps one case's script and emulator state out of the next.
        Gen3LinkFixture fx (16);
        fx.emulator().setCapture (c.script);
        fx.emulator().editGen3 ([] (Gen3EmulatorState& s)
        {
            s.graphParts[0] = bytesCounting (100, 1);  // short: the rest reads as zeros
            s.graphParts[1] = bytesCounting (600, 7);  // long: only 512 bytes are kept
        });

        IrCaptureThread worker (fx.link.get(), zentorVersion (c.firmware));
        TextLog log;
        log.follow (worker);
        ASSERT_TRUE (worker.startSweep (c.capture, c.longIr, "My Capture"));
        EXPECT_FALSE (worker.startSweep (c.capture, c.longIr, "again")); // one job at a time
        // The texts, commands and data are read only after the thread has exited, so the worker no
        // longer writes to them.
        ASSERT_TRUE (worker.waitForThreadToExit (20000));

        EXPECT_EQ (log.texts, sweepTexts);
        EXPECT_TRUE (log.lastGraphReady);
        EXPECT_EQ (fx.emulator().getCaptureCommands(), c.commands);

        juce::MemoryBlock ir, cab;
        worker.getCaptureData (ir, cab);
        // Samples come back as doubles, so 8192 samples make 65536 bytes. The two failing cases
        // expect an empty block while the texts and the cab read still run.
        ASSERT_EQ (ir.getSize(), c.samples * sizeof (double));
        const auto expected = DeviceEmulator::makeCaptureSamples ((int) c.samples);
        const auto* got = static_cast<const double*> (ir.getData());
        // Checking every 61st sample spreads the comparison over the whole buffer without
        // comparing each of the 65536 doubles.
        for (size_t i = 0; i < c.samples; i += 61)
            ASSERT_EQ (got[i], (double) expected[i]) << i;
        EXPECT_EQ (cab.getSize() > 0, c.cabData);
        if (c.cabData)
        {
            EXPECT_EQ (static_cast<const juce::uint8*> (cab.getData())[5], 0x7A);
        }

        // Each graph part is 512 bytes. Part 0 had 100 bytes, so bytes 100 to 511 read as zero.
        // Part 1 had 600 bytes and is cut to its first 512. Index 2 is refused.
        std::array<juce::uint8, 512> part0 {}, part1 {};
        ASSERT_TRUE (worker.getGraphData (0, part0.data()));
        ASSERT_TRUE (worker.getGraphData (1, part1.data()));
        EXPECT_FALSE (worker.getGraphData (2, part1.data()));
        for (size_t i = 0; i < 512; ++i)
        {
            ASSERT_EQ (part0[i], i < 100 ? (juce::uint8) (1 + i) : 0) << i;
            ASSERT_EQ (part1[i], (juce::uint8) (7 + i)) << i;
        }
    }
}

TEST (IrCaptureThreads, TheNameReachesTheDeviceAsThirtyOneSevenBitBytes)
{
    const auto forty = juce::String::repeatedString ("abcd", 10);
    struct Case
    {
        juce::String name, expected;
    } cases[] = {
        { "  ", "unnamed" },
        { "", "unnamed" },
        { "  Cab 1  ", "Cab 1" },
        { forty, forty.substring (0, 31) },
        { juce::String::fromUTF8 ("Caf\xc3\xa9 \xe2\x80\x93 \xce\xa9\t1"), "Cafe -   1" }, // Café – Ω, a tab
        { juce::String::fromUTF8 ("\xce\xa9"), "unnamed" },
    };

    for (const auto& c : cases)
    {
        // Every name becomes 31 bytes, zero-padded after the text.
        const auto bytes = IrCaptureThread::nameBytes (c.name);
        std::vector<juce::uint8> expected (31, 0);
        // Builds the expected block, for instance "Cab 1" followed by 26 zero bytes.
        for (int i = 0; i < c.expected.length(); ++i)
            expected[(size_t) i] = (juce::uint8) c.expected[i];
        EXPECT_EQ (std::vector<juce::uint8> (bytes.begin(), bytes.end()), expected) << c.name;
    }

    Gen3LinkFixture fx (16);
    IrCaptureThread worker (fx.link.get(), zentorVersion (10));
    // The forty-character name also goes through a real sweep, and the emulator receives only its
    // first 31 characters.
    ASSERT_TRUE (worker.startSweep (true, false, forty));
    ASSERT_TRUE (worker.waitForThreadToExit (20000));
    const auto received = fx.emulator().getIrName();
    EXPECT_EQ (juce::String (reinterpret_cast<const char*> (received.data()), received.size()), forty.substring (0, 31));
}

TEST (IrCaptureThreads, StatusPollsEndAtTheDeadlineOrAStop)
{
    for (const bool stop : { false, true })
    {
        SCOPED_TRACE (stop ? "stop" : "deadline");
        Gen3LinkFixture fx (16);
        // The manual clock starts at 1000 and moves only when advanced, so the poll loop cannot
        // reach its deadline by itself while the test waits.
        MillisecondClock::useManual (1000);
        fx.emulator().setCapture ({ { 3 }, {}, -1 }); // never complete

        IrCaptureThread worker (fx.link.get(), zentorVersion (10));
        TextLog log;
        log.follow (worker);
        ASSERT_TRUE (worker.startSweep (true, false, "x"));
        // Three polls (command 6) show that the worker is inside its status loop before it is
        // stopped or the clock is moved.
        ASSERT_TRUE (waitUntil ([&] { return countOf (fx.emulator().getCaptureCommands(), 6) >= 3; }));
        if (stop)
            worker.signalThreadShouldExit();
        else
            MillisecondClock::advanceManual (IrCaptureThread::statusDeadlineMs);
        ASSERT_TRUE (worker.waitForThreadToExit (20000));

        // The texts run on; nothing is read after an incomplete capture.
        EXPECT_EQ (log.texts, sweepTexts);
        EXPECT_FALSE (log.lastGraphReady);
        const auto commands = fx.emulator().getCaptureCommands();
        // With firmware 10 the sample and cab reads are 5 and 4, so a zero total means neither
        // ran.
        EXPECT_EQ (countOf (commands, 5) + countOf (commands, 4), 0u);
        juce::MemoryBlock ir, cab;
        worker.getCaptureData (ir, cab);
        EXPECT_TRUE (ir.isEmpty());
        EXPECT_TRUE (cab.isEmpty());
        MillisecondClock::useSystem();
    }
}

TEST (IrCaptureThreads, DeletingARunningWorkerLeavesNothingBehind)
{
    Gen3LinkFixture fx (16);
    // The script answers with status 3 and leaves command 6 unanswered, so the worker is blocked
    // in a poll when it is deleted.
    fx.emulator().setCapture ({ { 3 }, { 6 }, -1 }); // the status poll waits for its time-out
    auto worker = std::make_unique<IrCaptureThread> (fx.link.get(), zentorVersion (10));
    ASSERT_TRUE (worker->startSweep (true, false, "x"));
    ASSERT_TRUE (waitUntil ([&] { return countOf (fx.emulator().getCaptureCommands(), 6) >= 1; }));
    worker.reset();

    // The poll still in flight went to the orphans; the transport lets go of it in time.
    EXPECT_TRUE (waitUntil ([] { OrphanedTransactions::sweep(); return OrphanedTransactions::count() == 0; }, 10000));

    // A worker with a null link still accepts the job and ends with only the empty text.
    IrCaptureThread offline (nullptr, zentorVersion (10));
    TextLog log;
    log.follow (offline);
    ASSERT_TRUE (offline.startSweep (true, false, "x"));
    ASSERT_TRUE (offline.waitForThreadToExit (5000));
    EXPECT_EQ (log.texts, juce::StringArray { "" });
}

TEST (IrCaptureThreads, TheStringTableReadsDescriptionsAndValueNames)
{
    Gen3LinkFixture fx (16);
    const auto f = [] (float v) { return std::bit_cast<juce::uint32> (v); };
    fx.emulator().editGen3 ([&] (Gen3EmulatorState& s)
    {
        // Descriptions are keyed by the pair {1, parameter} and hold nine 32-bit words.
        s.descriptions[{ 1, 10 }] = wordsOf ({ 100, 0x10, f (0.0f), f (3.0f), 104, f (2.0f), 106, 1, 108 });
        // This description is eight words long. It reads back with a zero placed at word 4, the
        // later words shifted up, and 999 dropped, as the check on read[1] shows.
        s.descriptions[{ 1, 11 }] = wordsOf ({ 200, 0x10, f (0.0f), f (1.0f), f (4.0f), 205, 0, 999 }); // 32 bytes: no d4, w7 unused
        s.descriptions[{ 1, 12 }] = wordsOf ({ 300, 0x20, f (0.0f), f (1.0f), 304, f (1.0f), 306, 1, 308 });
        s.descriptions[{ 1, 13 }] = wordsOf ({ 400, 0xA0, f (0.0f), f (std::numeric_limits<float>::infinity()), 0, 0, 0, 1, 0 });
        s.descriptions[{ 1, 14 }] = wordsOf ({ 500, 0xB0, f (0.0f), f (1000.0f), 0, 0, 0, 1, 0 });
        // Parameter 10's replies are "CLEAN", a name holding the byte 0xC3 (which reads back as "A
        // B"), and 33 'Z's (which reads back as an empty name).
        s.valueNames[{ 1, 10 }] = { { 'C', 'L', 'E', 'A', 'N' }, { 'A', 0xC3, 'B' }, std::vector<juce::uint8> (33, 'Z') };
    });

    StringTable table;
    for (int p : { 10, 11, 12, 13, 14 })
        table.emplace_back (p);
    IrCaptureThread worker (fx.link.get(), zentorVersion (10));
    // Each entry is constructed from its parameter number only, and the worker fills in the
    // description and value names.
    ASSERT_TRUE (worker.startReadStringTable (table));
    ASSERT_TRUE (worker.waitForThreadToExit (20000));
    CaptureStatus status;
    worker.getStatus (status);
    EXPECT_EQ (status.text, "Reading string table...");

    StringTable read;
    worker.getStringTable (read);
    ASSERT_EQ (read.size(), 5u);
    EXPECT_EQ (read[0].description, (std::array<juce::uint32, 9> { 100, 0x10, f (0.0f), f (3.0f), 104, f (2.0f), 106, 1, 108 }));
    EXPECT_EQ (read[1].description, (std::array<juce::uint32, 9> { 200, 0x10, f (0.0f), f (1.0f), 0, f (4.0f), 205, 0, 0 }));
    // The scale 2.0 equals the float in word 5 of parameter 10's description.
    EXPECT_EQ (read[0].displayScale(), 2.0f);

    // Values 0 to 3 are asked; the fourth is unknown to the device and adds nothing.
    auto clean = juce::String ("CLEAN"), spaced = juce::String ("A B");
    // The expected names go through the same normaliser, so the check follows whatever it changes.
    normaliseIrName (clean);
    normaliseIrName (spaced);
    EXPECT_EQ (read[0].valueNames, (juce::StringArray { clean, spaced, "" }));
    for (size_t i = 1; i < read.size(); ++i)
        EXPECT_TRUE (read[i].valueNames.isEmpty()) << i;
    // One read per description plus four value-name reads, all of them for parameter 10.
    EXPECT_EQ (fx.emulator().getCommandCount(), 5 + 4);
}

TEST (IrCaptureThreads, OneSweepOverTheSerialLink)
{
    // The third argument sets up the fixture's serial link, which is why the wait is longer than
    // in the other sweeps.
    Gen3LinkFixture fx (16, {}, true);
    IrCaptureThread worker (fx.link.get(), zentorVersion (10));
    TextLog log;
    log.follow (worker);
    ASSERT_TRUE (worker.startSweep (true, false, "Serial"));
    ASSERT_TRUE (worker.waitForThreadToExit (30000));

    EXPECT_EQ (log.texts, sweepTexts);
    juce::MemoryBlock ir, cab;
    worker.getCaptureData (ir, cab);
    ASSERT_EQ (ir.getSize(), 8192 * sizeof (double));
    const auto expected = DeviceEmulator::makeCaptureSamples (8192);
    // Only the last sample is compared, which is enough to show that the whole block arrived over
    // this link.
    EXPECT_EQ (static_cast<const double*> (ir.getData())[8191], (double) expected[8191]);
    EXPECT_GT (cab.getSize(), 0u);
}
} // namespace kx::test

namespace kx::test
{
TEST (IrCaptureThreads, CabinetNamesAreReadForBothUserBanksUntilAStop)
{
    Gen3LinkFixture fx (16);
    fx.emulator().editGen3 ([] (Gen3EmulatorState& s) {
        // Slot 2052 is bank 2 index 4 (2 × 1024 + 4). Slot 4095 is bank 3 index 1023.
        s.slots[gen3::slotNumber (2, 4)] = { "My Cab", 5 };
        s.slots[gen3::slotNumber (3, 1023)] = { "Last Cab", 0 };
    });

    IrCaptureThread worker (fx.link.get(), zentorVersion (17));
    TextLog log;
    log.follow (worker);
    ASSERT_TRUE (worker.startReadCabinetNames());
    ASSERT_TRUE (worker.waitForThreadToExit (120000));

    std::vector<IrCaptureThread::CabinetName> names;
    worker.getCabinetNames (names);
    // Two user banks of 1024 slots each give 2048 names, in slot order.
    ASSERT_EQ (names.size(), 2048u);
    // The number kept is the slot asked for; the reply's value is the slot's status.
    EXPECT_EQ (names[4].name, "My Cab");
    EXPECT_EQ (names[4].slotNumber, 2052u);
    // An unedited slot still yields a name, "C3-1" for the first slot of bank 3.
    EXPECT_EQ (names[1024].name, "C3-1");
    EXPECT_EQ (names[2047].name, "Last Cab");
    EXPECT_EQ (names[2047].slotNumber, 4095u);
    // One text per slot plus the starting empty text gives 2049 entries.
    ASSERT_EQ (log.texts.size(), 2049);
    juce::String first, last;
    formatIrSlotLabel (2, 0, first);
    formatIrSlotLabel (3, 1023, last);
    EXPECT_EQ (log.texts[1], "Reading cabinet names (" + first + ")...");
    EXPECT_EQ (log.texts[2048], "Reading cabinet names (" + last + ")...");

    // A stop ends the reading at once; what was read stays.
    IrCaptureThread stopped (fx.link.get(), zentorVersion (17));
    // The stop is signalled from inside the status callback when an early slot's label appears, so
    // fewer than twelve names are kept.
    stopped.setStatusObserver ([&stopped] (const CaptureStatus& s) {
        if (s.text.contains ("0011"))
            stopped.signalThreadShouldExit();
    });
    ASSERT_TRUE (stopped.startReadCabinetNames());
    ASSERT_TRUE (stopped.waitForThreadToExit (20000));
    stopped.getCabinetNames (names);
    EXPECT_LT (names.size(), 12u);
}
} // namespace kx::test
