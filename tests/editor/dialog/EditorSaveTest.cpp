// "Save to PC": the mix as a device .syx dump, plus an .ir file in the Maxgrain format.
#include "tests/editor/EditorRuntimeSupport.h"

#include "engine/irformats/IrFile.h"
#include "engine/irformats/IrRecord.h"
#include "engine/irformats/SysExIrDump.h"
#include "engine/settings/GlobalSettings.h"
#include "skin/buttons/RectTextButton.h"

#include <deque>
#include <thread>

namespace kx::test
{
namespace
{
// Editor fixture made ready for a save: an impulse is mixed, the IR name is "My Cab", and the
// export folder setting points at an existing empty folder under the temporary home, so the
// chooser's initial file and every written file land in out.
struct SaveFixture : EditorFixture
{
    SaveFixture()
    {
        mixAnImpulse();
        setIrName ("My Cab");
        out.createDirectory();
        context.settings->MRU_DIR_EXPORT = out.getFullPathName();
    }

    void setIrName (const juce::String& name)
    {
        session.setIRName (name);
        // The tick lets the dialog take up the session's new name before a save reads it; the
        // blank-name test depends on this to reach the "Please enter an IR Name." alert.
        dialog.tick();
    }

    /** Saves, answering the chooser with the file. */
    void saveTo (const juce::File& file)
    {
        // One scripted chooser answer holding this file, used by the single file request that
        // saveCabFiles makes.
        prompts.fileAnswers = { { file } };
        dialog.saveCabFiles();
    }

    // Exports the same mix directly, with the flag the tests pass as true for Maxgrain, and keeps
    // only the record, so a saved dump can be compared byte for byte; a failed export fails the
    // test through the EXPECT.
    juce::MemoryBlock expectedRecord (bool maxgrain)
    {
        juce::MemoryBlock mix, samples, record;
        EXPECT_TRUE (mixThread.exportMix (maxgrain, "My Cab", mix, samples, record));
        return record;
    }

    // syx and ir are the names the dialog is expected to build from the IR name "My Cab" inside
    // out.
    const juce::File out = home.path().getChildFile ("out");
    const juce::File syx = out.getChildFile ("My Cab.syx");
    const juce::File ir = out.getChildFile ("My Cab.ir");
};

TEST (EditorSave, StandardFormatWritesTheDeviceDumpOnly)
{
    SaveFixture f;
    // Format 1 is the one the dialog labels Standard.
    f.session.setOutputFormat (1);
    f.saveTo (f.syx);
    // Exactly one chooser request, titled "Save Cab Files", listing only dumps and starting at
    // out/"My Cab.syx".
    ASSERT_EQ (f.prompts.fileRequests.size(), 1u);
    EXPECT_EQ (f.prompts.fileRequests[0].title, "Save Cab Files");
    EXPECT_EQ (f.prompts.fileRequests[0].filters, "*.syx");
    EXPECT_EQ (f.prompts.fileRequests[0].initial, f.syx);
    EXPECT_TRUE (f.prompts.alerts.empty());
    EXPECT_FALSE (f.ir.exists());

    juce::MemoryBlock data, record;
    ASSERT_TRUE (f.syx.loadFileAsData (data));
    // parseSysExIr unwraps the dump to its IR record, so the name, the type and the final
    // comparison check the payload, not the sysex framing.
    ASSERT_TRUE (parseSysExIr (data, record));
    juce::String name;
    uint8_t type = 0;
    EXPECT_TRUE (getIrRecordName (record, name));
    EXPECT_TRUE (getIrRecordType (record, type));
    EXPECT_EQ (name, "My Cab");
    EXPECT_EQ (type, irTypeFloat);
    EXPECT_EQ (record, f.expectedRecord (false));
}

TEST (EditorSave, MaxgrainFormatAlsoWritesTheFullMixAsAnIrFile)
{
    SaveFixture f;
    // Format 2 is the Maxgrain one: it writes the dump and also the .ir beside it.
    f.session.setOutputFormat (2);
    f.saveTo (f.syx);
    EXPECT_TRUE (f.prompts.alerts.empty());

    juce::MemoryBlock data, record;
    ASSERT_TRUE (f.syx.loadFileAsData (data));
    ASSERT_TRUE (parseSysExIr (data, record));
    EXPECT_EQ (record, f.expectedRecord (true));

    juce::MemoryBlock irData, samples;
    ASSERT_TRUE (f.ir.loadFileAsData (irData));
    int count = 0;
    bool minimumPhase = true;
    juce::String name;
    ASSERT_TRUE (readIrFile (irData, samples, count, minimumPhase, name));
    EXPECT_EQ (name, "My Cab");
    // The .ir always carries irFileMaxSamples samples, read back as doubles.
    EXPECT_EQ (count, irFileMaxSamples);
    juce::MemoryBlock mix, shaped, record2;
    // exportMix fills the plain mix first and the shaped samples second; the .ir must match the
    // first.
    ASSERT_TRUE (f.mixThread.exportMix (true, "My Cab", mix, shaped, record2));
    const auto* read = static_cast<const double*> (samples.getData());
    const auto* mixed = static_cast<const double*> (mix.getData());
    // Indices 0, the interior pair 100 and 101, and the last sample span the whole length.
    for (int i : { 0, 100, 101, irFileMaxSamples - 1 })
        EXPECT_NEAR (read[i], mixed[i], 1.0e-6) << i; // the untouched mix, not the shaped record
}

// The format shown and the format saved are the opened session's, not what was shown before;
// a format the session file may hold without a name of its own is saved, and shown, as Standard.
TEST (EditorSave, AnOpenedSessionsFormatIsShownAndSaved)
{
    // Format 3 has no label of its own, so both passes expect "Standard" and a dump with no .ir,
    // although the label was last refreshed for format 2.
    for (const char* format : { "1", "3" })
    {
        SCOPED_TRACE (format);
        SaveFixture f;
        f.session.setOutputFormat (2);
        f.dialog.refreshProcessingLabels();
        const auto opened = f.home.path().getChildFile ("standard.kxs");
        // A minimal session holding only the output format.
        ASSERT_TRUE (opened.replaceWithText ("<kestrix-session version=\"4\"><GLOBAL_EQ outputFormat=\"" + juce::String (format)
                                             + "\"/></kestrix-session>"));
        ASSERT_TRUE (f.dialog.openSession (opened.getFullPathName()));
        EXPECT_EQ (findWidget<RectTextButton> (f.dialog, "ddProcessFormat")->getMasterLabel().text, "Standard");

        // Opening replaced the session, so the impulse is mixed and the IR name set again before
        // the save.
        f.mixAnImpulse();
        f.setIrName ("My Cab");
        f.saveTo (f.syx);
        EXPECT_TRUE (f.syx.existsAsFile());
        EXPECT_FALSE (f.ir.exists());
    }
}

// The name typed for the IR reaches both files as printable ASCII, never as control bytes.
TEST (EditorSave, TheIrNameIsStoredInItsPlainAsciiForm)
{
    SaveFixture f;
    f.session.setOutputFormat (2);
    // Expected ASCII: the en dash becomes "-", Ü and ï lose their marks, and Ω becomes a space,
    // giving 18 characters ("Mesa - Uni   blend").
    f.setIrName (juce::CharPointer_UTF8 ("Mesa \xe2\x80\x93 \xc3\x9cn\xc3\xaf \xce\xa9 blend")); // Mesa – Ünï Ω blend
    f.saveTo (f.syx);

    juce::MemoryBlock data, record;
    ASSERT_TRUE (f.syx.loadFileAsData (data));
    ASSERT_TRUE (parseSysExIr (data, record));
    // The record begins with an irRecordNameLength-byte name field, space padded after those 18
    // characters.
    EXPECT_EQ (juce::String (static_cast<const char*> (record.getData()), (size_t) irRecordNameLength),
               "Mesa - Uni   blend" + juce::String::repeatedString (" ", irRecordNameLength - 18));

    juce::MemoryBlock irData;
    ASSERT_TRUE (f.ir.loadFileAsData (irData));
    // The .ir begins with its own name field of irFileNameLength bytes, padded the same way.
    EXPECT_EQ (juce::String (static_cast<const char*> (irData.getData()), (size_t) irFileNameLength),
               "Mesa - Uni   blend" + juce::String::repeatedString (" ", irFileNameLength - 18));
}

// Every file that would be replaced is asked about, in one style, before anything is written:
// a No to either leaves both files as they were, never a dump and an .ir of two mixes.
TEST (EditorSave, ExistingFilesAreReplacedOnlyWhenTheUserAgreesToEach)
{
    // answers are button indices (0 Yes, 1 No), asked lists the files questioned in order, and
    // replaced says whether new files take the old ones' place.
    struct Case
    {
        const char* name;
        int format;
        bool oldSyx, oldIr;
        std::deque<int> answers;
        std::vector<const char*> asked;
        bool replaced;
    } cases[] = {
        { "both, Yes and No", 2, true, true, { 0, 1 }, { "My Cab.syx", "My Cab.ir" }, false },
        { "both, No", 2, true, true, { 1 }, { "My Cab.syx" }, false },
        { "both, Yes and Yes", 2, true, true, { 0, 0 }, { "My Cab.syx", "My Cab.ir" }, true },
        { "the .ir only, No", 2, false, true, { 1 }, { "My Cab.ir" }, false },
        { "the .ir only, dismissed", 2, false, true, {}, { "My Cab.ir" }, false },
        { "a Standard dump, No", 1, true, true, { 1 }, { "My Cab.syx" }, false },
        { "a Standard dump, Yes", 1, true, true, { 0 }, { "My Cab.syx" }, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SaveFixture f;
        f.session.setOutputFormat (c.format);
        if (c.oldSyx)
            ASSERT_TRUE (f.syx.replaceWithText ("older dump"));
        if (c.oldIr)
            ASSERT_TRUE (f.ir.replaceWithText ("older ir"));

        // An empty answer list stands for a dismissed question; in its case it leaves the files
        // like No.
        f.prompts.questionAnswers = c.answers;
        f.saveTo (f.syx);
        // The chooser does not ask about replacing, so the only questions are the dialog's own.
        EXPECT_FALSE (f.prompts.fileRequests[0].askBeforeReplacing); // no second style from the chooser
        ASSERT_EQ (f.prompts.questions.size(), c.asked.size());
        for (size_t i = 0; i < c.asked.size(); ++i)
        {
            EXPECT_EQ (f.prompts.questions[i].message,
                       juce::String ("The file ") + c.asked[i] + " already exists.\nDo you want to replace it?");
            EXPECT_EQ (f.prompts.questions[i].buttons, juce::StringArray ("Yes", "No"));
        }

        // Replaced means the dump exists with new content; with no older dump and no replacement,
        // no dump may exist at all.
        const bool syxIsOld = f.syx.loadFileAsString() == "older dump";
        EXPECT_EQ (f.syx.existsAsFile() && ! syxIsOld, c.replaced);
        if (! c.oldSyx && ! c.replaced)
            EXPECT_FALSE (f.syx.exists());
        // The .ir keeps its old text under Standard, which writes no .ir, and whenever the save
        // was refused.
        EXPECT_EQ (f.ir.loadFileAsString() == "older ir", c.format == 1 || ! c.replaced);
    }
}

// A dump given the .ir extension keeps it, and its .ir goes beside it; a name without an
// extension gets ".syx", so that the chooser, which lists only dumps, shows it again.
TEST (EditorSave, TheIrBesideTheDumpNeverTakesTheDumpsNameAndANameWithoutExtensionGetsSyx)
{
    // "mix.ir" stays the dump's name and the .ir becomes "mix (2).ir" rather than the same file;
    // "mixout" gets ".syx" and its .ir "mixout.ir".
    struct Case
    {
        const char* chosen;
        const char* dump;
        const char* ir;
    } cases[] = {
        { "mix.ir", "mix.ir", "mix (2).ir" },
        { "mixout", "mixout.syx", "mixout.ir" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.chosen);
        SaveFixture f;
        f.session.setOutputFormat (2);
        // Yes answers are queued so a question could not stall the save, yet none may be asked in
        // the fresh folder.
        f.prompts.questionAnswers = { 0, 0 };
        f.saveTo (f.out.getChildFile (c.chosen));
        EXPECT_TRUE (f.prompts.questions.empty());
        EXPECT_TRUE (f.prompts.alerts.empty());

        juce::MemoryBlock dump, record, image, samples;
        ASSERT_TRUE (f.out.getChildFile (c.dump).loadFileAsData (dump));
        EXPECT_TRUE (parseSysExIr (dump, record));
        ASSERT_TRUE (f.out.getChildFile (c.ir).loadFileAsData (image));
        int count = 0;
        bool minimumPhase = false;
        juce::String name;
        EXPECT_TRUE (readIrFile (image, samples, count, minimumPhase, name));
        // Exactly the two files, and the export folder setting still names out.
        EXPECT_EQ (f.out.findChildFiles (juce::File::findFiles, false).size(), 2);
        EXPECT_EQ (f.context.settings->MRU_DIR_EXPORT, f.out.getFullPathName());
    }
}

TEST (EditorSave, WriteErrorsAreShownAndTheIrFileIsStillTried)
{
    SaveFixture f;
    f.session.setOutputFormat (2);
    // A plain file used as a folder makes every path beneath it unwritable.
    const auto blocker = f.out.getChildFile ("a-file");
    ASSERT_TRUE (blocker.replaceWithText ("x"));
    f.saveTo (blocker.getChildFile ("My Cab.syx"));
    // One warning each for the dump and the .ir shows the .ir write is still tried after the dump
    // failed.
    ASSERT_EQ (f.prompts.alerts.size(), 2u);
    for (const auto& alert : f.prompts.alerts)
    {
        EXPECT_EQ (alert.icon, PromptService::Icon::warning);
        EXPECT_TRUE (alert.message.isNotEmpty());
    }
}

TEST (EditorSave, ABlankIrNameStopsEverySave)
{
    SaveFixture f;
    f.setIrName ("   ");
    // Pointers to the three saving members, called in turn; alerts are cleared each time so each
    // count belongs to that call alone.
    for (auto save : { &KestrixDialog::saveCabFiles, &KestrixDialog::showSaveToDevicePicker, &KestrixDialog::sendToAuditionSlot })
    {
        f.prompts.alerts.clear();
        (f.dialog.*save)();
        ASSERT_EQ (f.prompts.alerts.size(), 1u);
        EXPECT_EQ (f.prompts.alerts[0].message, "Please enter an IR Name.");
    }
    // A blank name stops before any chooser opens or any dump is written.
    EXPECT_TRUE (f.prompts.fileRequests.empty());
    EXPECT_FALSE (f.syx.exists());
}

// A save while the mixing thread is remixing waits for the remix instead of saving nothing.
TEST (EditorSave, ASaveDuringARemixWaitsForIt)
{
    SaveFixture f;
    juce::WaitableEvent held, release;
    // Holds the mix lock as a remix would for 200 ms (release is never signalled), so the save
    // below must wait for it.
    std::thread remix ([&] {
        const juce::ScopedLock hold (f.mixThread.getMixLock());
        held.signal();
        release.wait (200);
    });
    // Waits until the lock is really held before saving, so the save cannot slip in first.
    ASSERT_TRUE (held.wait (5000));
    f.saveTo (f.syx);
    remix.join();
    EXPECT_TRUE (f.syx.existsAsFile());
}
} // namespace
} // namespace kx::test
