// The file-name tool's window: Rename waits for a folder, a run's result stays on show, and a
// stop ends the run after the file in hand (artifacts/filename-tool.png).
#include "tools/CopyFileNameToIRDlg.h"
#include "tools/CopyFileNameToIRThread.h"
#include "tests/tools/ToolDialogFixture.h"

#include <atomic>

namespace kx::test
{
namespace
{
// A dialog built on the shared fixture's context, with helpers to fill the source folder and wait
// for the end of a run.
struct FileNameDlgFixture : ToolDialogFixture
{
    CopyFileNameToIRDlg dialog { context };

    // Names are padded to two digits, so a count of 8 gives "cab 00.ir" to "cab 07.ir", each
    // holding the name "Old Name".
    void writeIrs (int count)
    {
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE (writeTestIr (folders.source.getChildFile ("cab " + juce::String (i).paddedLeft ('0', 2) + ".ir"),
                                      "Old Name", decayingIr (200)));
    }

    // The worker is collected only as the message loop runs, so this pumps messages until the
    // dialog holds none, for at most 20000 ms.
    bool finished() { return pumpUntil ([this] { return ! dialog.hasWorker(); }, 20000); }
};
} // namespace

TEST (CopyFileNameToIRDlg, RenamesAFolderAndKeepsTheResultOnShow)
{
    FileNameDlgFixture f;
    EXPECT_EQ (f.dialog.getWidth(), 700);
    EXPECT_EQ (f.dialog.getHeight(), 225);
    // Rename stays disabled until a source folder is chosen.
    EXPECT_FALSE (f.find (f.dialog, "btnConvert")->isEnabled());

    f.writeIrs (8);
    // Two .syx files that are not dumps; with the eight IR files they make a total of 10, of which
    // 2 fail.
    f.folders.source.getChildFile ("bad1.syx").replaceWithText ("no dump");
    f.folders.source.getChildFile ("bad2.syx").replaceWithText ("no dump either");

    f.choose (f.dialog, "btnBrowseSource", f.folders.source);
    ASSERT_EQ (f.prompts.fileRequests.size(), 1u);
    EXPECT_EQ (f.prompts.fileRequests[0].title, "Select the Source Folder");
    EXPECT_EQ (f.text (f.dialog, "editSource"), f.folders.source.getFullPathName());
    EXPECT_EQ (f.context.settings->MRU_DIR_CONVERSION_SRC, f.folders.source.getFullPathName());
    EXPECT_TRUE (f.find (f.dialog, "btnConvert")->isEnabled());

    f.press (f.dialog, "btnConvert");
    ASSERT_TRUE (f.finished());
    // Lets the status label and progress bar take the run's final state.
    pumpMessages (150);

    EXPECT_EQ (f.text (f.dialog, "labelStatus"), "Converted: 8 of 10");
    EXPECT_EQ (f.find<BVSProgressBar> (f.dialog, "progressBar")->progress, 0.0);
    EXPECT_EQ (f.text (f.dialog, "btnConvert"), "Rename");
    EXPECT_TRUE (f.find (f.dialog, "btnBrowseSource")->isEnabled());
    EXPECT_EQ (readTestIr (f.folders.source.getChildFile ("cab 03.ir")).name.trimEnd(), "cab 03");
    // A new worker gives the same log path that the run wrote to.
    const auto logFile = CopyFileNameToIRThread().getErrorLogFile();
    const auto log = linesOf (logFile);
    EXPECT_EQ (std::count_if (log.begin(), log.end(), [] (auto& l) { return l.startsWith ("Invalid IR file: "); }), 2);
    ASSERT_EQ (f.prompts.alerts.size(), 1u);
    EXPECT_EQ (f.prompts.alerts[0].icon, PromptService::Icon::warning);
    EXPECT_EQ (f.prompts.alerts[0].title, "Kestrix 4");
    EXPECT_EQ (f.prompts.alerts[0].message, "Failed: 2 of 10\nSee the error log: " + logFile.getFullPathName());
    f.saveShot (f.dialog, "filename-tool.png");
}

TEST (CopyFileNameToIRDlg, StopEndsTheRunAfterTheFileInHandAndALateClickDoesNothing)
{
    FileNameDlgFixture f;
    f.writeIrs (10);

    // The first write halts until the test lets it go on.
    juce::WaitableEvent reached, release, lastWrite;
    std::atomic<int> writes { 0 };
    // The observer sees each worker the dialog makes, so the byte writer is replaced before the
    // run starts.
    f.dialog.setWorkerObserver ([&] (CopyFileNameToIRThread& worker) {
        worker.setByteWriter ([&] (juce::OutputStream& out, const juce::MemoryBlock& bytes) {
            // Only the first write blocks; every call is counted, so a second write would show up
            // in the final check of one.
            if (writes++ == 0)
            {
                reached.signal();
                release.wait (20000);
            }
            const bool ok = out.write (bytes.getData(), bytes.getSize());
            lastWrite.signal();
            return ok;
        });
    });
    // If an assertion leaves the test early, the destructor lets the blocked write go on instead
    // of holding it for the full wait.
    struct Release
    {
        juce::WaitableEvent& e;
        ~Release() { e.signal(); }
    } releaseOnFailure { release };

    f.choose (f.dialog, "btnBrowseSource", f.folders.source);
    f.press (f.dialog, "btnConvert");
    // The worker is now inside its first write, so the dialog shows a running state.
    ASSERT_TRUE (reached.wait (20000));
    pumpMessages (150);
    EXPECT_EQ (f.text (f.dialog, "btnConvert"), "Stop");
    EXPECT_FALSE (f.find (f.dialog, "btnBrowseSource")->isEnabled());

    // Stop is pressed while the first file is still in hand; the release then lets that file's
    // write finish.
    f.press (f.dialog, "btnConvert");
    release.signal();
    ASSERT_TRUE (lastWrite.wait (20000));
    juce::Thread::sleep (200); // the worker ends; no tick has collected it yet

    // The worker has ended but has not been collected: the press must neither stop nor start a
    // run.
    f.press (f.dialog, "btnConvert"); // the ended worker is still there: nothing happens
    ASSERT_TRUE (f.finished());
    pumpMessages (150);
    // Only one file was written, so the stop took effect after the file in hand and the later
    // click started nothing.
    EXPECT_EQ (writes.load(), 1);
    EXPECT_EQ (f.text (f.dialog, "labelStatus"), "Converted: 1 of 10");
    EXPECT_EQ (f.text (f.dialog, "btnConvert"), "Rename");
    EXPECT_TRUE (f.prompts.alerts.empty()); // nothing failed
}
} // namespace kx::test
