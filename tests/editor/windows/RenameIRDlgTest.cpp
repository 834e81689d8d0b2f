/*
 * Tests RenameIRDlg on files in a temporary folder, with scripted prompts recording every alert
 * and file request. RenameFixture writes either a raw .ir file image or a SysEx device dump, both
 * holding the same 300 samples under a chosen name, then loads them into the dialog and types into
 * its name editor. Results are checked against the bytes on disk and against the alerts the dialog
 * raised. Typing goes through the editor's own input path and is pumped, because the editor
 * reports text changes asynchronously and the dialog reads the name after that.
 */
#include "KestrixSkinData.h"
#include "editor/windows/RenameIRDlg.h"
#include "engine/context/AppContext.h"
#include "engine/irformats/IrFile.h"
#include "engine/irformats/IrRecord.h"
#include "engine/irformats/SysExIrDump.h"
#include "engine/settings/GlobalSettings.h"
#include "skin/core/SkinManager.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

namespace kx
{
namespace
{
using Icon = PromptService::Icon;

struct RenameFixture
{
    test::TempHome home;
    test::ScriptedPrompts prompts;
    AppContext context { false };
    // Every test file lives under "irs" in the temporary home; the folder is created in the
    // constructor before any write.
    juce::File folder = home.path().getChildFile ("irs");
    std::unique_ptr<RenameIRDlg> dialog;

    RenameFixture()
    {
        loadSkinFromArchiveData (*context.skinManager, KestrixSkinData::KestrixSkin_zip,
                                 (size_t) KestrixSkinData::KestrixSkin_zipSize, 4.0);
        folder.createDirectory();
        // The dialog is built after the skin is loaded, so its controls get their skin.
        dialog = std::make_unique<RenameIRDlg> (context);
    }

    static juce::MemoryBlock samples()
    {
        juce::MemoryBlock block (300 * sizeof (double), true);
        // Nonzero, distinct samples (0.5, 0.25, about 0.1667, ...) make any change to the sample
        // bytes visible in the byte comparisons.
        for (int i = 0; i < 300; ++i)
            static_cast<double*> (block.getData())[i] = 0.5 / (i + 1);
        return block;
    }

    juce::File write (const juce::String& relativePath, const juce::MemoryBlock& bytes)
    {
        const auto file = folder.getChildFile (relativePath);
        file.getParentDirectory().createDirectory();
        // The old file is deleted first because a FileOutputStream on an existing file appends to
        // it; the stream is flushed and closed when it leaves scope, before the file is returned.
        file.deleteFile();
        juce::FileOutputStream out (file); // in place: some names leave no room for a temporary sibling
        EXPECT_TRUE (out.openedOk());
        out.write (bytes.getData(), bytes.getSize());
        return file;
    }

    juce::File irFile (const juce::String& relativePath, const juce::String& name)
    {
        juce::MemoryBlock image;
        EXPECT_TRUE (writeIrFile (0, name, samples(), image));
        return write (relativePath, image);
    }

    juce::File syxFile (const juce::String& relativePath, const juce::String& name)
    {
        juce::MemoryBlock record, dump;
        EXPECT_TRUE (buildIrRecord (samples(), 128, name, irRecordWords, record));
        EXPECT_TRUE (buildSysExIrDump5A (record, 0x10, 1, 2, dump));
        return write (relativePath, dump);
    }

    juce::TextEditor& editor (const juce::String& name)
    {
        // Only direct children are searched, by component name; throwing makes a missing editor
        // fail the test with its name.
        for (auto* child : dialog->getChildren())
            if (child->getName() == name)
                if (auto* found = dynamic_cast<juce::TextEditor*> (child))
                    return *found;
        throw std::runtime_error ("no editor " + name.toStdString());
    }

    void typeName (const juce::String& name)
    {
        // The editor settles a text set by a load, and reports typing, asynchronously.
        test::pumpMessages (20);
        auto& e = editor ("editDestination");
        // Selecting everything and inserting replaces the whole text through the editor's input
        // filter, unlike setText, so the character and length limits apply as they would for
        // typing.
        e.selectAll();
        e.insertTextAtCaret (name);
        test::pumpMessages (20);
    }

    void setRenameFile (bool on)
    {
        // Every toggle button among the dialog's direct children is set, with synchronous
        // notification so the dialog sees the change before the next call.
        for (auto* child : dialog->getChildren())
            if (auto* box = dynamic_cast<juce::ToggleButton*> (child))
                box->setToggleState (on, juce::sendNotificationSync);
    }

    std::vector<juce::String> alertTexts() const
    {
        std::vector<juce::String> texts;
        for (const auto& a : prompts.alerts)
            texts.push_back (a.message);
        return texts;
    }
};

juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock data;
    file.loadFileAsData (data);
    return data;
}

juce::String sysExName (const juce::File& file)
{
    juce::MemoryBlock record;
    juce::String name;
    // Both steps are checked with EXPECT, so a parse failure is reported and the function returns
    // whatever name holds.
    EXPECT_TRUE (parseSysExIr (bytesOf (file), record));
    EXPECT_TRUE (getIrRecordName (record, name));
    return name;
}
} // namespace

TEST (RenameIRDlg, AnIrFileGetsItsNamePaddedToSixtyFourBytesAndNothingElseChanges)
{
    RenameFixture f;
    const auto file = f.irFile ("ten.ir", "TenLetters");
    const auto before = bytesOf (file);

    f.dialog->loadSource (file);
    EXPECT_TRUE (f.dialog->hasValidFile());
    EXPECT_EQ (f.editor ("editDestination").getText(), "TenLetters");
    // An .ir file allows 64 characters.
    EXPECT_EQ (f.dialog->getNameLimit(), 64);

    f.typeName ("ABCD");
    f.dialog->renameIr();
    EXPECT_TRUE (f.prompts.alerts.empty());

    const auto after = bytesOf (file);
    ASSERT_EQ (after.getSize(), before.getSize());
    // "ABCD" is followed by 60 spaces to fill the 64-byte name field, and the file keeps its size.
    EXPECT_EQ (juce::String::createStringFromData (after.getData(), 64), "ABCD" + juce::String::repeatedString (" ", 60));
    // Every byte after the name field equals the original.
    EXPECT_EQ (std::memcmp (juce::addBytesToPointer (after.getData(), 64), juce::addBytesToPointer (before.getData(), 64),
                            after.getSize() - 64),
               0);
}

TEST (RenameIRDlg, ADeviceDumpIsRebuiltWithTheNewNameAndTheSameSamples)
{
    RenameFixture f;
    const auto file = f.syxFile ("Capital.SYX", "Old Dump");
    f.dialog->loadSource (file); // the extension's case does not matter
    EXPECT_EQ (f.dialog->getIrName(), "Old Dump");
    // A device record allows only 31 characters.
    EXPECT_EQ (f.dialog->getNameLimit(), 31);

    juce::MemoryBlock recordBefore, recordAfter;
    ASSERT_TRUE (parseSysExIr (bytesOf (file), recordBefore));

    f.typeName ("Bright 412 Mix");
    f.dialog->renameIr();
    EXPECT_EQ (sysExName (file), "Bright 412 Mix");
    ASSERT_TRUE (parseSysExIr (bytesOf (file), recordAfter));
    ASSERT_EQ (recordAfter.getSize(), recordBefore.getSize());
    // Everything past the record's first 32 bytes is unchanged, so the rebuild keeps the samples
    // and touches only the start that holds the name.
    EXPECT_EQ (std::memcmp (juce::addBytesToPointer (recordAfter.getData(), 32), juce::addBytesToPointer (recordBefore.getData(), 32),
                            recordAfter.getSize() - 32),
               0);
}

TEST (RenameIRDlg, FilesWithoutAnIrAreRefusedAndNeverWritten)
{
    RenameFixture f;
    // 40 zero bytes: more than 16 bytes, less than a 64-byte name field.
    juce::MemoryBlock shortIr (40, true); // longer than 16 bytes, shorter than a name field
    juce::MemoryBlock junk ("F0 00 01 74 garbage", 19);

    const std::vector<juce::File> files = {
        f.syxFile ("dir.v2/noext", "Dump"), // the dot is in the folder's name
        f.write ("short.ir", shortIr),
        f.write ("junk.syx", junk),
        f.irFile ("wrong.txt", "Named"),
    };
    for (const auto& file : files)
    {
        SCOPED_TRACE (file.getFileName());
        // Alerts are cleared per file so that each file yields exactly the load alert and then the
        // rename alert.
        f.prompts.alerts.clear();
        const auto before = bytesOf (file);
        f.dialog->loadSource (file);
        EXPECT_FALSE (f.dialog->hasValidFile());
        EXPECT_EQ (f.dialog->getIrName(), "");
        EXPECT_EQ (f.alertTexts(), std::vector<juce::String> { "The selected file is not a valid IR." });

        f.typeName ("New");
        f.dialog->renameIr();
        ASSERT_EQ (f.prompts.alerts.size(), 2u);
        EXPECT_EQ (f.prompts.alerts[1].icon, Icon::warning);
        EXPECT_EQ (f.prompts.alerts[1].message, "Please select a valid .syx or .ir file.");
        // The refused rename leaves the file's bytes as they were.
        EXPECT_EQ (bytesOf (file), before);
    }
}

TEST (RenameIRDlg, AnEmptyNameIsAskedForInsteadOfWritten)
{
    RenameFixture f;
    const auto file = f.irFile ("a.ir", "Name");
    const auto before = bytesOf (file);
    f.dialog->loadSource (file);
    f.typeName ("");
    f.dialog->renameIr();
    ASSERT_EQ (f.prompts.alerts.size(), 1u);
    // An empty name raises an info alert instead of a warning, and nothing is written.
    EXPECT_EQ (f.prompts.alerts[0].icon, Icon::info);
    EXPECT_EQ (f.prompts.alerts[0].message, "Please enter a name for the selected IR.");
    EXPECT_EQ (bytesOf (file), before);
}

TEST (RenameIRDlg, RenameFileStaysInTheFolderAndFollowsTheMovedFile)
{
    RenameFixture f;
    const auto file = f.syxFile ("old.syx", "Old");
    f.dialog->loadSource (file);
    f.setRenameFile (true);

    f.typeName ("a/b:c");
    f.dialog->renameIr();
    // The slash and colon are dropped from the file name, giving "abc.syx", while the IR name
    // keeps them.
    const auto moved = f.folder.getChildFile ("abc.syx");
    EXPECT_TRUE (f.prompts.alerts.empty());
    EXPECT_FALSE (file.exists());
    ASSERT_TRUE (moved.existsAsFile());
    EXPECT_EQ (sysExName (moved), "a/b:c");
    // Both the stored source path and the source field now point at the moved file.
    EXPECT_EQ (f.dialog->getSourcePath(), moved.getFullPathName());
    EXPECT_EQ (f.editor ("editSource").getText(), moved.getFullPathName());

    // A second rename works on the moved file, not on the path it had before.
    f.typeName ("Second");
    // A second rename moves the file again, this time to "Second.syx".
    f.dialog->renameIr();
    EXPECT_TRUE (f.prompts.alerts.empty());
    EXPECT_FALSE (moved.exists());
    EXPECT_FALSE (file.exists());
    EXPECT_EQ (sysExName (f.folder.getChildFile ("Second.syx")), "Second");
}

TEST (RenameIRDlg, RenameFileNeverReplacesAnotherFile)
{
    RenameFixture f;
    const auto source = f.irFile ("source.ir", "Source");
    const auto other = f.irFile ("Taken.ir", "Other File");
    const auto otherBefore = bytesOf (other);

    f.dialog->loadSource (source);
    f.setRenameFile (true);
    f.typeName ("Taken");
    f.dialog->renameIr();

    // The move onto an existing file fails with one error alert, and that file is left byte for
    // byte as it was.
    EXPECT_EQ (f.alertTexts(), std::vector<juce::String> { "An error was encountered while renaming the file." });
    EXPECT_EQ (bytesOf (other), otherBefore);
    ASSERT_TRUE (source.existsAsFile());
    juce::String name;
    EXPECT_TRUE (readIrFileName (bytesOf (source), name));
    EXPECT_EQ (name, "Taken"); // the new IR name is written before the file is moved
    // The source path still refers to the file that stayed in place.
    EXPECT_EQ (f.dialog->getSourcePath(), source.getFullPathName());
}

TEST (RenameIRDlg, AFailedWriteLeavesTheOriginalIntact)
{
    RenameFixture f;
    // A name at the file system's limit leaves no room for the temporary sibling's name.
    const auto file = f.syxFile (juce::String::repeatedString ("x", 248) + ".syx", "Original");
    ASSERT_TRUE (file.existsAsFile());
    const auto before = bytesOf (file);

    f.dialog->loadSource (file);
    f.typeName ("Changed");
    f.dialog->renameIr();
    ASSERT_EQ (f.prompts.alerts.size(), 1u);
    EXPECT_EQ (f.prompts.alerts[0].icon, Icon::warning);
    // The text of the warning is not fixed; it only has to be non-empty, and the file keeps its
    // original bytes.
    EXPECT_NE (f.prompts.alerts[0].message, "");
    EXPECT_EQ (bytesOf (file), before);
}

TEST (RenameIRDlg, TheNameEditorTakesPrintableAsciiUpToTheFormatsLimit)
{
    RenameFixture f;
    const auto longName = juce::String::repeatedString ("n", 80);

    f.typeName (longName); // before any file: a device record's 31 characters
    // With no file loaded, the editor already limits typing to 31 characters.
    EXPECT_EQ (f.editor ("editDestination").getText(), longName.substring (0, 31));

    f.dialog->loadSource (f.irFile ("x.ir", "X"));
    f.typeName (juce::CharPointer_UTF8 ("ab\xc3\xa9" "cd\tef"));
    // A non-ASCII character and the tab are dropped, leaving "abcdef".
    EXPECT_EQ (f.dialog->getIrName(), "abcdef");
    f.typeName (longName);
    EXPECT_EQ (f.dialog->getIrName(), longName.substring (0, 64));

    f.dialog->loadSource (f.syxFile ("y.syx", "Y"));
    f.typeName (longName);
    // Loading a dump lowers the limit from 64 back to 31.
    EXPECT_EQ (f.dialog->getIrName(), longName.substring (0, 31));
}

TEST (RenameIRDlg, TheChooserStartsInTheLastFolderAndOnlySingleFilesAreDropped)
{
    RenameFixture f;
    const auto file = f.irFile ("sub/pick.ir", "Picked");
    f.prompts.fileAnswers.push_back ({ file });
    // The chooser is requested with its title and a filter for .syx and .ir, and the chosen file
    // is loaded at once.
    f.dialog->browseSource();
    ASSERT_EQ (f.prompts.fileRequests.size(), 1u);
    EXPECT_EQ (f.prompts.fileRequests[0].title, "Select the Source File");
    EXPECT_EQ (f.prompts.fileRequests[0].filters, "*.syx;*.ir");
    EXPECT_EQ (f.dialog->getIrName(), "Picked");
    // The chosen file's folder is stored as the last used folder, and the second request starts
    // there.
    EXPECT_EQ (f.context.settings->MRU_DIR_CONVERSION_SRC, file.getParentDirectory().getFullPathName());

    f.dialog->browseSource();
    EXPECT_EQ (f.prompts.fileRequests[1].initial, file.getParentDirectory());

    EXPECT_TRUE (f.dialog->isInterestedInFileDrag ({ "a.syx" }));
    // A drag is accepted only with a single file, and dropping one loads it like a chosen file.
    EXPECT_FALSE (f.dialog->isInterestedInFileDrag ({ "a.syx", "b.syx" }));
    f.dialog->filesDropped ({ f.syxFile ("drop.syx", "Dropped").getFullPathName() }, 0, 0);
    EXPECT_EQ (f.dialog->getIrName(), "Dropped");
}
} // namespace kx
