/*
 * Tests the rename worker directly, without its dialog, over folders of SysEx dumps and IR files.
 * The helpers build "5A" dumps with a bank and slot, "7A" dumps for a model-7 device, and IR
 * files, while renameAll runs one worker over a folder to its end and returns the progress it
 * reports. Each test compares files before and after the run: the name field must hold the file's
 * base name, and everything else (address, model, samples, other bytes) must stay. Invalid files,
 * failing writes and a stop in mid-run are checked through the progress counts, the error log and
 * the files left on disk.
 */
#include "engine/irformats/IrRecord.h"
#include "tests/tools/ToolTestFiles.h"
#include "tools/CopyFileNameToIRThread.h"

namespace kx::test
{
namespace
{
    // A record of 2040 float samples under the given name, the payload both dump builders wrap.
    juce::MemoryBlock recordNamed (const juce::String& name)
    {
        juce::MemoryBlock record;
        buildIrRecord (blockOf (decayingIr (2040)), irTypeFloat, name, irRecordWords, record);
        return record;
    }

    // The parent folder is created first so that nested paths such as "sub/slotless.syx" can be
    // written.
    juce::File writeBytes (const juce::File& file, const juce::MemoryBlock& bytes)
    {
        file.getParentDirectory().createDirectory();
        file.replaceWithData (bytes.getData(), bytes.getSize());
        return file;
    }

    // The bank and slot go into the dump so the test can check that the rename keeps the dump's
    // address.
    juce::File write5A (const juce::File& file, int bank, int slot)
    {
        juce::MemoryBlock dump;
        buildSysExIrDump5A (recordNamed ("old"), 16, bank, slot, dump);
        return writeBytes (file, dump);
    }

    // Only the model is set on the version; the dump is built for bank 0, slot 0.
    juce::File write7A (const juce::File& file)
    {
        DeviceVersionInfo version;
        version.model = 7;
        juce::MemoryBlock dump;
        buildSysExIrDump7A (recordNamed ("old"), 0, 0, version, nullptr, dump);
        return writeBytes (file, dump);
    }

    // The EXPECT on setSourceFolder records a failure but still lets the run go on; the progress
    // is read only after runToEnd has finished the worker.
    BatchProgress renameAll (const juce::File& folder, CopyFileNameToIRThread::ByteWriter writer = {})
    {
        CopyFileNameToIRThread worker;
        EXPECT_TRUE (worker.setSourceFolder (folder));
        worker.setByteWriter (std::move (writer));
        runToEnd (worker);
        BatchProgress p;
        worker.getProgress (p);
        return p;
    }

    // The log sits in the shared batch log folder under the worker's own file name, so a test can
    // check it exists, or that it does not when nothing failed.
    juce::File logFile() { return BatchErrorLog::folder().getChildFile (CopyFileNameToIRThread::logFileName); }
} // namespace

TEST (CopyFileNameToIRThreads, DumpsTakeTheirFileNameAndKeepTheirAddressAndSamples)
{
    ToolFolders f;
    // Seventy characters, longer than either name field, to check truncation.
    const auto name70 = juce::String::repeatedString ("x", 70);
    // The cases check that the extension is dropped even when upper case ("Upper.SYX"), that a
    // subfolder is searched ("sub/slotless.syx"), and that a dump name keeps only its first 31
    // characters.
    struct Case
    {
        juce::File file;
        juce::String expectedName;
    } cases[] = {
        { write5A (f.source.getChildFile ("My Cab 01.syx"), 2, 7), "My Cab 01" },
        { write7A (f.source.getChildFile ("sub/slotless.syx")), "slotless" },
        { write5A (f.source.getChildFile ("Upper.SYX"), 3, 1023), "Upper" },
        { write7A (f.source.getChildFile (name70 + ".syx")), name70.substring (0, 31) },
    };

    // Read before the run, so slot, model and samples can be compared afterwards.
    std::vector<DumpContent> before;
    for (const auto& c : cases)
        before.push_back (readTestDump (c.file));

    const auto p = renameAll (f.source);
    EXPECT_EQ (p.done, 4);
    EXPECT_EQ (p.total, 4);
    // With every file renamed the fraction reaches its maximum, and no log file is written.
    EXPECT_EQ (p.fraction, BatchProgress::maxFraction);
    EXPECT_FALSE (logFile().exists());

    for (size_t i = 0; i < std::size (cases); ++i)
    {
        SCOPED_TRACE (cases[i].file.getFileName());
        const auto after = readTestDump (cases[i].file); // parsing checks every frame's checksum
        ASSERT_TRUE (after.ok);
        EXPECT_EQ (after.name, cases[i].expectedName);
        EXPECT_EQ (after.slot, before[i].slot);
        EXPECT_EQ (after.model, before[i].model);
        EXPECT_EQ (after.samples, before[i].samples);
        // The name field is padded with blanks, not zeros.
        EXPECT_EQ (static_cast<const char*> (after.record.getData())[30], cases[i].expectedName.length() > 30 ? 'x' : ' ');
    }
}

// An IR file's name field is its first 64 bytes. "a.b" keeps its inner dot and takes 61 blanks to
// fill 64; the 70-character name is cut to 64.
TEST (CopyFileNameToIRThreads, IrFilesGetTheirWholeBaseNameInTheNameField)
{
    ToolFolders f;
    const auto name70 = juce::String::repeatedString ("y", 70);
    struct Case
    {
        const char* file;
        juce::String expectedField;
    } cases[] = {
        { "a.b.ir", "a.b" + juce::String::repeatedString (" ", 61) },
        { "deep/CAPS.IR", "CAPS" + juce::String::repeatedString (" ", 60) },
        { nullptr, name70.substring (0, 64) },
    };

    std::vector<juce::MemoryBlock> before;
    for (const auto& c : cases)
    {
        // A null file name stands for the 70-character name plus ".ir".
        const auto file = f.source.getChildFile (c.file != nullptr ? juce::String (c.file) : name70 + ".ir");
        ASSERT_TRUE (writeTestIr (file, "old name", decayingIr (300)));
        juce::MemoryBlock data;
        file.loadFileAsData (data);
        before.push_back (data);
    }

    EXPECT_EQ (renameAll (f.source).done, 3);

    for (size_t i = 0; i < std::size (cases); ++i)
    {
        const auto file = f.source.getChildFile (cases[i].file != nullptr ? juce::String (cases[i].file) : name70 + ".ir");
        juce::MemoryBlock data;
        ASSERT_TRUE (file.loadFileAsData (data));
        // The size is unchanged and every byte from offset 64 on matches, so only the name field
        // was rewritten.
        ASSERT_EQ (data.getSize(), before[i].getSize());
        EXPECT_EQ (juce::String (static_cast<const char*> (data.getData()), 64), cases[i].expectedField);
        EXPECT_EQ (std::memcmp (data.begin() + 64, before[i].begin() + 64, data.getSize() - 64), 0);
    }
}

// File names may hold any character; the name fields take their plain ASCII forms.
TEST (CopyFileNameToIRThreads, FileNamesAreStoredInTheirPlainAsciiForm)
{
    ToolFolders f;
    const juce::String base (juce::CharPointer_UTF8 ("Mesa \xe2\x80\x93 \xc3\x9cn\xc3\xaf \xce\xa9 blend")); // Mesa – Ünï Ω blend
    const auto syx = write5A (f.source.getChildFile (base + ".syx"), 0, 4);
    const auto ir = f.source.getChildFile (base + ".ir");
    ASSERT_TRUE (writeTestIr (ir, "old name", decayingIr (300)));

    // Both the .syx dump and the .ir file of the same base name are renamed.
    EXPECT_EQ (renameAll (f.source).done, 2);

    const auto dump = readTestDump (syx);
    ASSERT_TRUE (dump.ok);
    // The expected form is 18 characters, padded with blanks to the dump's name length here and to
    // the IR file's name length below.
    EXPECT_EQ (juce::String (static_cast<const char*> (dump.record.getData()), (size_t) irRecordNameLength),
               "Mesa - Uni   blend" + juce::String::repeatedString (" ", irRecordNameLength - 18));
    juce::MemoryBlock data;
    ASSERT_TRUE (ir.loadFileAsData (data));
    EXPECT_EQ (juce::String (static_cast<const char*> (data.getData()), (size_t) irFileNameLength),
               "Mesa - Uni   blend" + juce::String::repeatedString (" ", irFileNameLength - 18));
}

// Eight valid IR files and two invalid ones give total 10, done 8, failed 2.
TEST (CopyFileNameToIRThreads, InvalidFilesAreLoggedAndLeftAlone)
{
    ToolFolders f;
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE (writeTestIr (f.source.getChildFile ("ir" + juce::String (i) + ".ir"), "x", decayingIr (64)));
    const auto notIr = f.source.getChildFile ("x.ir");
    // The text is longer than 64 characters, so its start is checked below to show that no name
    // was written over it.
    notIr.replaceWithText ("just text, long enough to fill a name field of sixty-four characters and more");
    const auto notDump = f.source.getChildFile ("x.syx");
    notDump.replaceWithText ("F0 no dump");

    const auto p = renameAll (f.source);
    EXPECT_EQ (p.done, 8);
    EXPECT_EQ (p.total, 10);
    EXPECT_EQ (p.failed, 2);
    const auto lines = linesOf (logFile());
    EXPECT_TRUE (lines.contains ("Invalid IR file: " + notIr.getFullPathName()));
    EXPECT_TRUE (lines.contains ("Invalid IR file: " + notDump.getFullPathName()));
    EXPECT_EQ (notIr.loadFileAsString().substring (0, 9), "just text");
    EXPECT_EQ (notDump.loadFileAsString(), "F0 no dump");

    // An empty folder finds nothing: total and done both stay 0.
    ToolFolders empty;
    const auto none = renameAll (empty.source);
    EXPECT_EQ (none.total, 0);
    EXPECT_EQ (none.done, 0);
}

TEST (CopyFileNameToIRThreads, AWriteFailingMidFileKeepsTheOriginal)
{
    ToolFolders f;
    const auto file = f.source.getChildFile ("cab.ir");
    ASSERT_TRUE (writeTestIr (file, "old name", decayingIr (300)));
    juce::MemoryBlock before;
    file.loadFileAsData (before);

    // The writer puts out half the bytes and reports failure, as a write that breaks in mid-file.
    const auto p = renameAll (f.source, [] (juce::OutputStream& out, const juce::MemoryBlock& bytes)
    {
        out.write (bytes.getData(), bytes.getSize() / 2);
        return false;
    });

    juce::MemoryBlock after;
    file.loadFileAsData (after);
    EXPECT_EQ (after, before);
    // Only the original file is left in the folder, so nothing half-written remains beside it.
    EXPECT_EQ (f.source.findChildFiles (juce::File::findFilesAndDirectories, false).size(), 1); // no temporary left
    EXPECT_EQ (p.done, 0); // not rewritten: failed
    EXPECT_EQ (p.failed, 1);
    // A failed file still counts toward the end: the fraction reaches its maximum.
    EXPECT_EQ (p.fraction, BatchProgress::maxFraction);
    const auto lines = linesOf (logFile());
    // Only the ": path" ending of the log line is fixed here, not its wording.
    EXPECT_TRUE (std::any_of (lines.begin(), lines.end(),
                              [&] (const juce::String& l) { return l.endsWith (": " + file.getFullPathName()); }));
}

TEST (CopyFileNameToIRThreads, StoppingDuringAFileFinishesIt)
{
    ToolFolders f;
    for (int i = 1; i <= 10; ++i)
        ASSERT_TRUE (writeTestIr (f.source.getChildFile ("f" + juce::String (i).paddedLeft ('0', 2) + ".ir"), "old", decayingIr (64)));

    CopyFileNameToIRThread worker;
    worker.setSourceFolder (f.source);
    int writes = 0;
    worker.setByteWriter ([&] (juce::OutputStream& out, const juce::MemoryBlock& bytes)
    {
        // The stop is asked from inside the third write, while that file is in hand; the write
        // below still goes through.
        if (++writes == 3)
            worker.signalThreadShouldExit();
        return out.write (bytes.getData(), bytes.getSize());
    });
    runToEnd (worker);

    BatchProgress p;
    worker.getProgress (p);
    // Three files were renamed: f01 to f03 take their names, and f04 to f10 keep "old", since the
    // files are taken in name order.
    EXPECT_EQ (p.done, 3);
    for (int i = 1; i <= 10; ++i)
    {
        const auto name = "f" + juce::String (i).paddedLeft ('0', 2);
        EXPECT_EQ (readTestIr (f.source.getChildFile (name + ".ir")).name.trim(), i <= 3 ? name : juce::String ("old")) << i;
    }
}
} // namespace kx::test
