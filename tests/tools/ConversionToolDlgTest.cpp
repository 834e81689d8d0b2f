// The batch conversion window: what each mode shows, how its choices step, when Convert may
// start, and a real run followed, stopped and pictured (artifacts/batch-dialog.png).
#include "tools/ConversionToolDlg.h"
#include "tools/ConversionToolThread.h"
#include "tests/tools/ToolDialogFixture.h"

#include <atomic>

namespace kx::test
{
namespace
{
// Fixture that pairs the shared tool-dialog helpers with one ConversionToolDlg. Each test builds
// its own fixture, so no folders, choices or prompts carry over from one test to the next.
struct ConversionDlgFixture : ToolDialogFixture
{
    // The dialog is built from the base fixture's context. That context is a base-class member, so
    // it exists before the dialog does, and the settings and prompts the tests read afterwards are
    // the ones the dialog used.
    ConversionToolDlg dialog { context };

    // Picks the source folder and then the destination folder through their browse buttons.
    // Outside the reference mode, these two choices are all that Convert needs before it is
    // enabled.
    void chooseFolders()
    {
        choose (dialog, "btnBrowseSource", folders.source);
        choose (dialog, "btnBrowseDst", folders.destination);
    }

    // Whether Convert is enabled is how the tests tell whether a run could start now.
    bool convertEnabled() { return find (dialog, "btnConvert")->isEnabled(); }

    // Writes a mono 44.1 kHz WAV of 2048 frames into the source folder. Its samples fall as
    // 0.5/(i+1): sample 0 is 0.5, sample 1 is 0.25. It uses EXPECT rather than ASSERT because the
    // helper has to return the file.
    juce::File monoWav (const juce::String& name)
    {
        const auto file = folders.source.getChildFile (name);
        EXPECT_TRUE (writeTestWav (file, 44100.0, 1, 2048, [] (int, int i) { return 0.5f / (float) (i + 1); }));
        return file;
    }
};
} // namespace

// Table-driven check of every mode: each one sets its caption and shows or hides the optional
// rows. Mode 6 has an empty caption and hides them all. The source, convert, status and progress
// rows show in every mode.
TEST (ConversionToolDlg, ShowsTheCaptionAndRowsOfEachMode)
{
    struct Row
    {
        int mode;
        const char* caption;
        bool irFormat, processing, reference;
    };
    // The columns after the caption give the visibility of the IR-format drop-down, the processing
    // drop-down, and the three reference controls. Only mode 5 shows the reference controls.
    const Row rows[] = {
        { 0, "Convert WAV IRs to Zentor III Sysex IRs:", true, true, false },
        { 1, "Convert .ir IRs to Zentor III .syx IRs:", true, true, false },
        { 2, "Invert Phase of .ir IRs:", false, false, false },
        { 3, "Convert .ir IRs to Raw Floating-point Data Files:", true, true, false },
        { 4, "Convert Zentor III Raw .syx IRs to .ir IRs:", false, true, false },
        { 5, "Apply Reference IR Compensation to Zentor III IRs:", true, false, true },
        { 6, "", false, false, false },
    };

    ConversionDlgFixture f;
    // The size is checked once, before any mode has been set.
    EXPECT_EQ (f.dialog.getWidth(), 700);
    EXPECT_EQ (f.dialog.getHeight(), 345);
    for (const auto& row : rows)
    {
        // Tags any failure inside the loop with the mode under test.
        SCOPED_TRACE (row.mode);
        f.dialog.setMode (row.mode);
        EXPECT_EQ (f.text (f.dialog, "labelMode"), row.caption);
        EXPECT_EQ (f.find (f.dialog, "ddIRFormat")->isVisible(), row.irFormat);
        EXPECT_EQ (f.find (f.dialog, "ddProcessingMode")->isVisible(), row.processing);
        for (auto* name : { "labelRef", "btnBrowseRef", "editRef" })
            EXPECT_EQ (f.find (f.dialog, name)->isVisible(), row.reference) << name;
        for (auto* name : { "labelSource", "btnBrowseSource", "editSource", "btnConvert", "labelStatus", "progressBar" })
            EXPECT_TRUE (f.find (f.dialog, name)->isVisible()) << name;
    }
}

// IR format stops at its first and last items, while processing mode wraps around. Each row starts
// from setMode (0), which returns both drop-downs to item 1, so every sequence of codes begins
// from the same state.
TEST (ConversionToolDlg, IrFormatIsHeldAtItsEndsWhileProcessingModeWraps)
{
    using CE = ControlEvent::Code;
    struct Row
    {
        const char* dropDown;
        std::vector<int> codes;
        int expected;
    };
    // Reading the rows: on ddIRFormat, coarse up then fine up ends at 2, and a fine step down from
    // 1 stays at 1. On ddProcessingMode, coarse up then fine up reaches 3, one more fine step
    // wraps back to 1, and a reset always returns to 1.
    const Row rows[] = {
        { "ddIRFormat", { CE::stepUpCoarse, CE::stepUpFine }, 2 },     // "Maxgrain" stays
        { "ddIRFormat", { CE::stepDownFine }, 1 },
        { "ddIRFormat", { CE::stepUpFine, CE::resetToDefault }, 1 },   // the double click
        { "ddProcessingMode", { CE::stepUpCoarse, CE::stepUpFine }, 3 },
        { "ddProcessingMode", { CE::stepUpCoarse, CE::stepUpFine, CE::stepUpFine }, 1 }, // "Min Phase" -> "No Trim"
        { "ddProcessingMode", { CE::stepDownCoarse }, 1 },
        { "ddProcessingMode", { CE::stepUpFine, CE::stepUpFine, CE::resetToDefault }, 1 },
        { "ddProcessingMode", { CE::toggleModifier }, 1 },             // other codes change nothing
    };

    ConversionDlgFixture f;
    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String (row.dropDown) + " " + juce::String (row.expected));
        // Resets both choices to 1, so one row's steps never leak into the next row.
        f.dialog.setMode (0);
        for (auto code : row.codes)
            f.post (f.dialog, row.dropDown, code);
        auto* dd = f.find<DropDownCtrl> (f.dialog, row.dropDown);
        EXPECT_EQ (dd->getSelectedItemId(), row.expected);
        const auto& job = f.dialog.getJob();
        // The job must follow the drop-down: irFormat for ddIRFormat, processingMode for the other
        // one.
        EXPECT_EQ (juce::String (row.dropDown) == "ddIRFormat" ? job.irFormat : job.processingMode, row.expected);
    }

    // A choice from the list (event 4) takes the chosen item's id.
    auto* dd = f.find<DropDownCtrl> (f.dialog, "ddProcessingMode");
    // Makes the pending index take effect at once, so the job can be read on the next line without
    // pumping messages.
    dd->synchronousEvents = true;
    // Index 2 is the third item, whose id is 3, because item ids count from 1.
    dd->setPendingIndex (2);
    EXPECT_EQ (f.dialog.getJob().processingMode, 3);
    EXPECT_EQ (dd->getSelectedItemId(), 3);
}

// Convert needs both folders. In mode 5 it also needs a reference file that loads as a mono IR.
TEST (ConversionToolDlg, ConvertNeedsBothFoldersAndInReferenceModeAValidMonoReference)
{
    ConversionDlgFixture f;
    f.dialog.setMode (0);
    EXPECT_FALSE (f.convertEnabled());
    f.choose (f.dialog, "btnBrowseSource", f.folders.source);
    EXPECT_FALSE (f.convertEnabled());
    // A press with no file chosen is a cancelled request. It still counts in fileRequests, which
    // is why there are three requests below and the chosen destination is the third.
    f.press (f.dialog, "btnBrowseDst"); // cancelled: nothing changes
    EXPECT_FALSE (f.convertEnabled());
    f.choose (f.dialog, "btnBrowseDst", f.folders.destination);
    EXPECT_TRUE (f.convertEnabled());
    EXPECT_EQ (f.text (f.dialog, "editSource"), f.folders.source.getFullPathName());
    // Each chosen folder is also stored in the settings as the most recently used directory for
    // its role.
    EXPECT_EQ (f.context.settings->MRU_DIR_CONVERSION_SRC, f.folders.source.getFullPathName());
    EXPECT_EQ (f.context.settings->MRU_DIR_CONVERSION_DST, f.folders.destination.getFullPathName());
    // The three requests are: source, the cancelled destination, and the chosen destination.
    ASSERT_EQ (f.prompts.fileRequests.size(), 3u);
    EXPECT_EQ (f.prompts.fileRequests[0].title, "Select the Source Folder");
    EXPECT_EQ (f.prompts.fileRequests[2].title, "Select the Destination Folder");
    EXPECT_EQ (f.prompts.fileRequests[2].kind, PromptService::FileRequest::Kind::chooseFolder);

    // Changing mode empties the folders, so they are chosen again here. Without a reference, mode
    // 5 still keeps Convert off.
    f.dialog.setMode (5);
    f.chooseFolders();
    EXPECT_FALSE (f.convertEnabled());

    const auto refs = f.folders.home.path().getChildFile ("refs");
    refs.createDirectory();
    const auto stereo = refs.getChildFile ("stereo.wav");
    ASSERT_TRUE (writeTestWav (stereo, 48000.0, 2, 512, [] (int, int i) { return i == 0 ? 1.0f : 0.0f; }));
    const auto notAnIr = refs.getChildFile ("x.ir");
    notAnIr.replaceWithText ("not an IR");
    const auto mono = refs.getChildFile ("ref.ir");
    ASSERT_TRUE (writeTestIr (mono, "Ref", decayingIr (1000)));

    // A stereo WAV and a text file named .ir are refused the same way: one alert, an empty
    // reference field, a reference count of 0, and Convert still disabled.
    for (const auto& refused : { stereo, notAnIr })
    {
        SCOPED_TRACE (refused.getFileName());
        f.prompts.alerts.clear();
        f.choose (f.dialog, "btnBrowseRef", refused);
        ASSERT_EQ (f.prompts.alerts.size(), 1u);
        EXPECT_EQ (f.prompts.alerts[0].title, "Kestrix 4");
        EXPECT_EQ (f.prompts.alerts[0].message, "The selected file is not a valid IR.");
        EXPECT_EQ (f.text (f.dialog, "editRef"), "");
        EXPECT_EQ (f.dialog.getJob().referenceCount, 0);
        EXPECT_FALSE (f.convertEnabled());
    }
    // The reference's folder is remembered even though every file picked from it was refused.
    EXPECT_EQ (f.context.settings->MRU_DIR_CONVERSION_REFIR, refs.getFullPathName());
    EXPECT_EQ (f.prompts.fileRequests.back().title, "Select the Reference IR");
    // The reference browser offers both .syx and .ir files.
    EXPECT_EQ (f.prompts.fileRequests.back().filters, "*.syx;*.ir");

    f.prompts.alerts.clear();
    f.choose (f.dialog, "btnBrowseRef", mono);
    EXPECT_TRUE (f.prompts.alerts.empty());
    EXPECT_EQ (f.text (f.dialog, "editRef"), mono.getFullPathName());
    // The accepted reference's samples are copied into the job: a count of 1000, and sample 1
    // matches the written IR within 1e-6.
    EXPECT_EQ (f.dialog.getJob().referenceCount, 1000);
    EXPECT_NEAR (f.dialog.getJob().referenceSamples[1], decayingIr (1000)[1], 1e-6);
    EXPECT_TRUE (f.convertEnabled());
}

// setMode behaves like reopening the dialog. It clears the folders and the reference, and returns
// both choices to 1, even after they were changed.
TEST (ConversionToolDlg, ReopeningEmptiesTheFoldersReferenceAndChoices)
{
    ConversionDlgFixture f;
    f.dialog.setMode (5);
    f.chooseFolders();
    const auto ref = f.folders.home.path().getChildFile ("ref.ir");
    ASSERT_TRUE (writeTestIr (ref, "Ref", decayingIr (300)));
    f.choose (f.dialog, "btnBrowseRef", ref);
    // Moves IR format to 2 so that the return to 1 after reopening can be seen.
    f.post (f.dialog, "ddIRFormat", ControlEvent::stepUpFine);
    ASSERT_TRUE (f.convertEnabled());

    f.dialog.setMode (3);
    const auto& job = f.dialog.getJob();
    EXPECT_EQ (job.mode, 3);
    EXPECT_TRUE (job.sourceFolder.isEmpty() && job.destinationFolder.isEmpty());
    EXPECT_EQ (job.referenceCount, 0);
    EXPECT_TRUE (job.referenceSamples.empty());
    EXPECT_EQ (job.irFormat, 1);
    EXPECT_EQ (job.processingMode, 1);
    for (auto* name : { "editSource", "editDestination", "editRef" })
        EXPECT_EQ (f.text (f.dialog, name), "") << name;
    EXPECT_EQ (f.find<DropDownCtrl> (f.dialog, "ddIRFormat")->getSelectedItemId(), 1);
    EXPECT_FALSE (f.convertEnabled());
}

// Follows a real run of eight files. The worker is paused after its third file so the test can
// check the state mid-run; the run is then stopped from the dialog after it has been reopened in
// another mode.
TEST (ConversionToolDlg, ARunShowsItsProgressAndAStopAfterReopeningEndsItAfterTheCurrentFile)
{
    ConversionDlgFixture f;
    for (int i = 1; i <= 8; ++i)
        f.monoWav ("cab" + juce::String (i) + ".wav");

    // The worker halts after its third file until the test lets it go on.
    juce::WaitableEvent reached, release;
    // Gets each worker the dialog creates, so the test can attach a file observer to it.
    f.dialog.setWorkerObserver ([&] (ConversionToolThread& worker) {
        // The index counts from 0, so 2 is the third file. The worker thread then blocks for up to
        // 20 s until release is signalled.
        worker.setFileObserver ([&] (int index) {
            if (index == 2)
            {
                reached.signal();
                release.wait (20000);
            }
        });
    });
    // Signals release when the test scope ends, including through a failed ASSERT, so the worker
    // is not left blocked until its 20 s timeout.
    struct Release
    {
        juce::WaitableEvent& e;
        ~Release() { e.signal(); }
    } releaseOnFailure { release };

    f.dialog.setMode (0);
    f.chooseFolders();
    EXPECT_EQ (f.text (f.dialog, "btnConvert"), "Start Conversion");
    f.press (f.dialog, "btnConvert");
    ASSERT_TRUE (f.dialog.hasWorker());
    ASSERT_TRUE (reached.wait (20000));
    // The status label is updated on the message thread, so messages are pumped until it reads 3
    // of 8.
    ASSERT_TRUE (pumpUntil ([&] { return f.text (f.dialog, "labelStatus") == "Converted: 3 of 8"; }));

    auto* bar = f.find<BVSProgressBar> (f.dialog, "progressBar");
    // Three of eight files done gives 3/8 = 0.375.
    EXPECT_DOUBLE_EQ (bar->progress, 3.0 / 8.0);
    EXPECT_EQ (f.text (f.dialog, "btnConvert"), "Stop Conversion");
    // While a run is in progress, the choices and the browse buttons are disabled.
    for (auto* name : { "ddIRFormat", "ddProcessingMode", "btnBrowseSource", "btnBrowseDst" })
        EXPECT_FALSE (f.find (f.dialog, name)->isEnabled()) << name;
    pumpMessages (800); // the bar glides towards its value; let it arrive before the picture
    f.saveShot (f.dialog, "batch-dialog.png");

    // Reopened in another mode, the running worker can still be stopped.
    f.dialog.setMode (2);
    // Convert stays enabled in the reopened mode even though that job has no folders, because
    // during a run it is the stop button.
    EXPECT_TRUE (f.convertEnabled());
    f.press (f.dialog, "btnConvert");
    // Release is signalled after the stop press, so the worker resumes and ends once the file it
    // was paused on is finished.
    release.signal();
    ASSERT_TRUE (pumpUntil ([&] { return ! f.dialog.hasWorker(); }, 20000));

    // The status still reads 3 of 8, so no fourth file was converted. The bar drops back to 0 and
    // the button back to Start.
    EXPECT_EQ (f.text (f.dialog, "labelStatus"), "Converted: 3 of 8");
    EXPECT_EQ (bar->progress, 0.0);
    EXPECT_EQ (f.text (f.dialog, "btnConvert"), "Start Conversion");
    EXPECT_FALSE (f.convertEnabled()); // the reopened job has no folders
    EXPECT_TRUE (f.find (f.dialog, "btnBrowseSource")->isEnabled());
    // Exactly three .syx files land in SYX, one for each file converted before the stop.
    EXPECT_EQ (f.folders.destination.getChildFile ("SYX").findChildFiles (juce::File::findFiles, false, "*.syx").size(), 3);
    EXPECT_TRUE (f.prompts.alerts.empty()); // nothing failed
}

// When no file converts, the status stays empty rather than showing a count of zero.
TEST (ConversionToolDlg, ARunWithNothingConvertedShowsNoStatus)
{
    ConversionDlgFixture f;
    // Starts with RIFF but is not a readable WAV.
    f.folders.source.getChildFile ("broken.wav").replaceWithText ("RIFF but not really");
    f.dialog.setMode (0);
    f.chooseFolders();
    f.press (f.dialog, "btnConvert");
    ASSERT_TRUE (pumpUntil ([&] { return ! f.dialog.hasWorker(); }, 20000));
    EXPECT_EQ (f.text (f.dialog, "labelStatus"), "");
}

// Each failure comes from a blocked output; the status counts only successes, while the alert
// reports the failures and the log path.
TEST (ConversionToolDlg, ARunWithFailuresSaysHowManyFailedAndWhereTheLogIs)
{
    // Only a status of what was converted, then the failures and the log in an alert.
    struct Case
    {
        // Sources with an index at or above this number get a folder at their output path.
        int written; // of the three sources; the others cannot be written
        const char* status;
        const char* failures;
    } cases[] = { { 0, "", "Failed: 3 of 3" }, { 2, "Converted: 2 of 3", "Failed: 1 of 3" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.written);
        ConversionDlgFixture f;
        for (int i = 0; i < 3; ++i)
            f.monoWav ("cab" + juce::String (i) + ".wav");
        // An output path that a folder holds cannot be written.
        for (int i = c.written; i < 3; ++i)
            f.folders.destination.getChildFile ("SYX/cab" + juce::String (i) + ".syx").createDirectory();

        f.dialog.setMode (0);
        f.chooseFolders();
        f.press (f.dialog, "btnConvert");
        ASSERT_TRUE (pumpUntil ([&] { return ! f.dialog.hasWorker(); }, 20000));
        EXPECT_EQ (f.text (f.dialog, "labelStatus"), c.status);
        ASSERT_EQ (f.prompts.alerts.size(), 1u);
        EXPECT_EQ (f.prompts.alerts[0].icon, PromptService::Icon::warning);
        EXPECT_EQ (f.prompts.alerts[0].title, "Kestrix 4");
        // The log for mode 0 lives in the batch error-log folder, and the alert quotes its full
        // path after the failure count.
        const auto log = BatchErrorLog::folder().getChildFile ("Kestrix-Wav2Syx-Batch-Errors.log");
        EXPECT_EQ (f.prompts.alerts[0].message, juce::String (c.failures) + "\nSee the error log: " + log.getFullPathName());
        const auto lines = linesOf (log);
        // Each failed output adds one log line ending in .syx, so there are 3 - written such
        // lines.
        EXPECT_EQ (std::count_if (lines.begin(), lines.end(), [] (auto& l) { return l.endsWith (".syx"); }), 3 - c.written);
    }
}
} // namespace kx::test
