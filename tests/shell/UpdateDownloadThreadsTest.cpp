// The download thread against the local HTTPS server: a package is written only when it came
// whole over HTTPS and its signature holds; otherwise nothing is written and a file already
// there keeps its bytes.
#include "shell/update/BVSAutoUpdateDownloadThread.h"
#include "shell/update/BVSAutoUpdateThread.h"
#include "shell/update/KXAutoUpdateThread.h"
#include "shell/update/UpdateFetcher.h"
#include "shell/update/UpdateInfo.h"
#include "tests/shell/support/UpdateTestServer.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ScriptedPrompts.h"

#include <gtest/gtest.h>

namespace kx::test
{
namespace
{
// The same seed always gives the same bytes, so a package can be reproduced, and each test uses
// its own seed so the packages differ between tests.
juce::MemoryBlock randomBytes (size_t size, int seed)
{
    juce::Random random (seed);
    juce::MemoryBlock block (size);
    random.fillBitsRandomly (block.getData(), block.getSize());
    return block;
}

// Each test gets a fresh local HTTPS server, scripted prompts that collect alerts instead of
// showing them, and its own empty folder, which TearDown removes together with anything left
// inside.
class UpdateDownloadThreads : public testing::Test
{
protected:
    void SetUp() override
    {
        // A port of zero or less means the server did not start, and every later request would
        // then fail for that reason instead of the one being tested.
        ASSERT_GT (server.port, 0);
        folder.createDirectory();
    }

    void TearDown() override { folder.deleteRecursively(); }

    /** Runs one download to its end and delivers the alerts it posted. */
    int download (const juce::String& url, const juce::File& target, const juce::String& signature,
                  bool wrapped = false)
    {
        // The thread writes its progress into the fixture's atomic and trusts the test server's
        // certificate through server.trust().
        thread = std::make_unique<BVSAutoUpdateDownloadThread> (juce::URL (url), target.getFullPathName(), progress,
                                                                wrapped, juce::String(), server.trust(), signature);
        thread->startThread();
        // Twenty seconds is only a ceiling: pumping stops as soon as the thread has ended, and the
        // expectation fails if it never ends.
        EXPECT_TRUE (pumpUntil ([this] { return ! thread->isThreadRunning(); }, 20000));
        // Alerts posted by the thread arrive through the message loop, so a few more messages are
        // pumped before the caller inspects prompts.alerts.
        pumpMessages (20);
        return thread->getResult();
    }

    UpdateTestServer server;
    ScriptedPrompts prompts;
    // A name no other test process picks at the same moment: the suite's tests run side by side.
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("kx-dl-" + juce::Uuid().toString(), "", false);
    // The download thread writes this while the test thread reads it, hence the atomic.
    std::atomic<double> progress { 0.0 };
    std::unique_ptr<BVSAutoUpdateDownloadThread> thread;
};
} // namespace

TEST_F (UpdateDownloadThreads, WritesOnlyWholeSignedPackages)
{
    const auto package = server.serve ("setup.bin", randomBytes (300000, 1));
    const auto signature = server.sign (package);
    // Same server and path as the first case, but over plain HTTP, which must be refused before
    // anything is written.
    const auto http = "http://127.0.0.1:" + juce::String (server.port) + "/files/setup.bin";
    const juce::String refusedAlert = BVSAutoUpdateDownloadThread::installerErrorText;

    // The server's first path segment picks its behaviour, as each case's name says: a normal
    // answer, no announced length, a redirect to HTTPS, a body cut short, or a redirect to plain
    // HTTP. Only the three whole HTTPS deliveries with a matching signature count as verified.
    // Transport failures end in an error with no alert, while a missing or wrong signature and a
    // wrapped package end canceled with one warning alert.
    const struct
    {
        const char* what;
        juce::String url, signature;
        bool wrapped;
        int expected;
        const char* alert;
    } cases[] = {
        { "known length", server.url ("files", "setup.bin"), signature, false, downloadVerified, nullptr },
        { "unknown length", server.url ("nolength", "setup.bin"), signature, false, downloadVerified, nullptr },
        { "https redirect", server.url ("redirect", "setup.bin"), signature, false, downloadVerified, nullptr },
        { "cut short", server.url ("short", "setup.bin"), signature, false, downloadError, nullptr },
        { "http address", http, signature, false, downloadError, nullptr },
        { "redirect to http", server.url ("redirect-http", "setup.bin"), signature, false, downloadError, nullptr },
        { "not found", server.url ("files", "missing.bin"), signature, false, downloadError, nullptr },
        { "no signature", server.url ("files", "setup.bin"), "", false, downloadCanceled, refusedAlert.toRawUTF8() },
        { "signature of other bytes", server.url ("files", "setup.bin"), server.sign (randomBytes (10, 2)), false,
          downloadCanceled, refusedAlert.toRawUTF8() },
        { "wrapped, and this program has no key", server.url ("files", "setup.bin"), signature, true, downloadCanceled,
          refusedAlert.toRawUTF8() },
    };

    const auto target = folder.getChildFile ("setup.bin.run");
    const juce::MemoryBlock oldBytes ("old installer", 13);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case starts from the same 13 old bytes, so a refused download can be seen to leave
        // them in place. It also starts from an empty alert list and zero progress.
        target.replaceWithData (oldBytes.getData(), oldBytes.getSize());
        prompts.alerts.clear();
        progress = 0.0;

        EXPECT_EQ (download (c.url, target, c.signature, c.wrapped), c.expected);

        juce::MemoryBlock written;
        target.loadFileAsData (written);
        // Success replaces the file with the whole package; any other result keeps the old bytes
        // exactly.
        EXPECT_EQ (written, c.expected == downloadVerified ? package : oldBytes);
        // In every case the folder holds only the target afterwards, so no temporary file from the
        // download remains.
        EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1) << "no temporary file left";
        if (c.expected == downloadVerified)
        {
            // Progress ends at exactly 1.0, also for the route that sends no length.
            EXPECT_EQ (progress.load(), 1.0);
        }

        // ASSERT stops the case before alerts[0] is read when the count is wrong.
        ASSERT_EQ (prompts.alerts.size(), c.alert != nullptr ? 1u : 0u);
        if (c.alert != nullptr)
        {
            EXPECT_EQ (prompts.alerts[0].message, c.alert);
            // The warning has an empty title and carries the installer error text as its message.
            EXPECT_EQ (prompts.alerts[0].title, "");
            EXPECT_EQ (prompts.alerts[0].icon, PromptService::Icon::warning);
        }
    }
}

TEST_F (UpdateDownloadThreads, AFolderInTheWayOrNoTargetIsAnError)
{
    const auto package = server.serve ("setup.bin", randomBytes (1000, 3));
    // A folder named like the target, with a file inside, stands where the package would be
    // written.
    const auto inTheWay = folder.getChildFile ("setup.bin");
    inTheWay.getChildFile ("keep.txt").create();

    // The download fails with an error. The folder and its file stay, and nothing else appears
    // next to them.
    EXPECT_EQ (download (server.url ("files", "setup.bin"), inTheWay, server.sign (package)), downloadError);
    EXPECT_TRUE (inTheWay.getChildFile ("keep.txt").existsAsFile()) << "the folder is not touched";
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);

    // A default juce::File has no path, so there is nowhere to write and the result is an error.
    EXPECT_EQ (download (server.url ("files", "setup.bin"), juce::File(), server.sign (package)), downloadError);
}

TEST_F (UpdateDownloadThreads, CancelStopsMidTransferAndWritesNothing)
{
    const auto package = server.serve ("setup.bin", randomBytes (200000, 4));
    const auto target = folder.getChildFile ("setup.bin");
    // The slow route trickles the body, which leaves time to act while the transfer is still
    // running.
    thread = std::make_unique<BVSAutoUpdateDownloadThread> (juce::URL (server.url ("slow", "setup.bin")),
                                                            target.getFullPathName(), progress, false, juce::String(),
                                                            server.trust(), server.sign (package));
    thread->startThread();
    // Progress above zero proves that bytes have arrived, and below one proves that the transfer
    // is not complete when cancel is called.
    ASSERT_TRUE (pumpUntil ([this] { return progress.load() > 0.0; }, 10000));
    EXPECT_LT (progress.load(), 1.0);

    thread->cancel();
    const auto started = juce::Time::getMillisecondCounter();
    ASSERT_TRUE (pumpUntil ([this] { return ! thread->isThreadRunning(); }, 5000));
    // The thread must end within a second of the cancel, even though the body is still arriving.
    EXPECT_LT (juce::Time::getMillisecondCounter() - started, 1000u);
    EXPECT_EQ (thread->getResult(), downloadCanceled);
    // A canceled download leaves neither the target nor any temporary file.
    EXPECT_FALSE (target.exists());
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}

TEST_F (UpdateDownloadThreads, DeletingTheThreadsMidTransferReturnsWithinASecond)
{
    const auto package = server.serve ("setup.bin", randomBytes (200000, 5));
    thread = std::make_unique<BVSAutoUpdateDownloadThread> (juce::URL (server.url ("slow", "setup.bin")),
                                                            folder.getChildFile ("setup.bin").getFullPathName(),
                                                            progress, false, juce::String(), server.trust(),
                                                            server.sign (package));
    thread->startThread();
    ASSERT_TRUE (pumpUntil ([this] { return progress.load() > 0.0; }, 10000));
    auto started = juce::Time::getMillisecondCounter();
    // Destroying the thread object while it is still downloading must return within a second.
    thread.reset();
    EXPECT_LT (juce::Time::getMillisecondCounter() - started, 1000u) << "download thread";

    // The check thread, while its feed trickles in.
    server.serveText ("rss/qowzpatlbxevsk/Kestrix-4/kestrix-4.xml",
                      "<feed><VERSION major=\"9\" compatibility=\"1\"/>" + juce::String::repeatedString (" ", 50000) + "</feed>");
    juce::PropertySet settings;
    settings.setValue ("AUTO_UPDATE_BASE_URL", server.url ("slow", ""));
    auto check = std::make_unique<KXAutoUpdateThread>();
    check->setTrust (server.trust());
    ASSERT_TRUE (check->start (0, &settings, { 1, 2, 0 }, { 0, 0, 0 }, {}));
    // After 400 ms the feed is still trickling in, so the thread is running when it is destroyed.
    juce::Thread::sleep (400);
    ASSERT_TRUE (check->isThreadRunning());
    started = juce::Time::getMillisecondCounter();
    check.reset();
    EXPECT_LT (juce::Time::getMillisecondCounter() - started, 1000u) << "check thread";
}

TEST_F (UpdateDownloadThreads, CheckThreadAnswersFromTheFeed)
{
    // The feed offers 1.3.0 and needs firmware major 2, against a program at 1.2.0.
    server.serveText ("rss/qowzpatlbxevsk/Kestrix-4/kestrix-4.xml",
                      R"(<feed><VERSION major="1" minor="3" revision="0" compatibility="1"/><FIRMWARE major="2"/></feed>)");
    // Known firmware 0.0.0 is below the required major 2, so that update needs firmware first,
    // while unknown firmware does not block it. With no base address, with a plain HTTP one, or
    // with a server that returns no feed, the answer is no update.
    const struct
    {
        const char* what;
        juce::String base;
        UpdateVersion firmware;
        int expected;
    } cases[] = {
        { "newer, firmware unknown", server.url ("files", ""), { UpdateVersion::unknownFirmware, 0, 0 }, updateAccepted },
        { "newer, firmware too old", server.url ("files", ""), { 0, 0, 0 }, updateNeedsFirmware },
        { "no base address (the default)", "", { UpdateVersion::unknownFirmware, 0, 0 }, updateNone },
        { "http base address", "http://127.0.0.1:" + juce::String (server.port) + "/files", { UpdateVersion::unknownFirmware, 0, 0 }, updateNone },
        { "server that does not answer with a feed", server.url ("nothing", ""), { UpdateVersion::unknownFirmware, 0, 0 }, updateNone },
    };
    for (const auto& c : cases)
    {
        juce::PropertySet settings;
        if (c.base.isNotEmpty())
            settings.setValue ("AUTO_UPDATE_BASE_URL", c.base);
        // A fresh check thread for each case, so no result carries over from the previous case.
        KXAutoUpdateThread check;
        check.setTrust (server.trust());
        int result = -1;
        ASSERT_TRUE (check.start (7, &settings, { 1, 2, 0 }, c.firmware, {}));
        // getResult fills result and returns true once the check has finished; until then pumping
        // continues.
        ASSERT_TRUE (pumpUntil ([&] { return check.getResult (result); }, 20000));
        EXPECT_EQ (result, c.expected) << c.what;
    }
}

TEST_F (UpdateDownloadThreads, FetcherRefusesBodiesOverItsCap)
{
    server.serve ("big.bin", randomBytes (5000, 6));
    // The fetcher trusts only the test server's certificate file given here.
    const UpdateFetcher fetcher (server.trust().caFile);
    juce::MemoryBlock out;
    // A 5000-byte body is refused under a 4096-byte cap both when its length is announced and when
    // there is no length, and out is left empty.
    EXPECT_EQ (fetcher.fetch (server.url ("files", "big.bin"), 4096, out), UpdateFetcher::Status::tooLarge);
    EXPECT_EQ (fetcher.fetch (server.url ("nolength", "big.bin"), 4096, out), UpdateFetcher::Status::tooLarge);
    EXPECT_TRUE (out.isEmpty());
    // The cap is inclusive: a body of exactly 5000 bytes under a 5000-byte cap is accepted whole.
    EXPECT_EQ (fetcher.fetch (server.url ("files", "big.bin"), 5000, out), UpdateFetcher::Status::ok);
    EXPECT_EQ (out.getSize(), 5000u);
    EXPECT_EQ (UpdateFetcher().fetch (server.url ("files", "big.bin"), 5000, out), UpdateFetcher::Status::failed)
        << "the test certificate is not trusted by default";
}
} // namespace kx::test
