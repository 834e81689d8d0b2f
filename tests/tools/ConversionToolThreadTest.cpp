/*
 * Drives ConversionToolThread directly through every conversion mode over temporary source and
 * destination folders, then reads back the dumps, .ir files and data files it wrote. Most tests go
 * through convert, which fills in the job's folders, sets the job, runs the worker to the end and
 * returns its last BatchProgress. Tests that need to watch or stop a run build their own worker
 * and hook setFileObserver, whose index counts from 0. Failures are checked through each mode's
 * error log, located by logOf. writeSource and jobOn give every mode a valid input and a
 * one-sample reference.
 */
#include "engine/dsp/IRProcessor.h"
#include "engine/irformats/IrPayloadCipher.h"
#include "tests/device/emulator/TestDumps.h"
#include "tests/tools/ToolTestFiles.h"
#include "tools/ConversionToolThread.h"

#include <bit>
#include <clocale>

namespace kx::test
{
namespace
{
    /** Runs one job over the folders and returns the worker's last progress. */
    BatchProgress convert (ToolFolders& f, ConversionJob job)
    {
        // These folders replace whatever the job already held, so callers pass jobs without
        // folders.
        job.sourceFolder = f.source.getFullPathName();
        job.destinationFolder = f.destination.getFullPathName();
        ConversionToolThread worker;
        // The test fails if setJob refuses the job.
        EXPECT_TRUE (worker.setJob (job));
        runToEnd (worker);
        BatchProgress p;
        // Read after runToEnd, this is the run's final count and fraction.
        worker.getProgress (p);
        return p;
    }

    // Defaults to the standard format with no trimming. Folders are filled in only when given, for
    // tests that drive their own worker instead of calling convert.
    ConversionJob jobFor (int mode, int format = ConversionJob::standardFormat, int processing = ConversionJob::noTrim,
                          const ToolFolders* folders = nullptr)
    {
        ConversionJob job;
        if (folders != nullptr)
        {
            job.sourceFolder = folders->source.getFullPathName();
            job.destinationFolder = folders->destination.getFullPathName();
        }
        job.mode = mode;
        job.irFormat = format;
        job.processingMode = processing;
        return job;
    }

    // Each mode has its own log file name, and all of them sit in the shared BatchErrorLog folder.
    juce::File logOf (int mode) { return BatchErrorLog::folder().getChildFile (ConversionToolThread::errorLogName (mode)); }

    // True only when the mode's log contains a line exactly equal to this text.
    bool logHas (int mode, const juce::String& line) { return linesOf (logOf (mode)).contains (line); }

    // Gives 0.5 on every channel and frame: a flat level that makes the cut and the fade easy to
    // trace.
    float constantWav (int, int) { return 0.5f; }

    // Each sample's float bits are enciphered in place, then framed and joined into one block.
    juce::MemoryBlock legacyDump (const std::vector<double>& samples)
    {
        std::vector<juce::uint32> words (samples.size());
        for (size_t i = 0; i < samples.size(); ++i)
            words[i] = std::bit_cast<juce::uint32> ((float) samples[i]);
        encipherIrSamples (words.data(), (int) words.size());
        return joinFrames (makeLegacyDumpFrames (words, 16));
    }

    /** A valid source of the kind its extension names, its samples and stored name told apart by seed. */
    void writeSource (const juce::File& file, int seed)
    {
        // Creates subfolders such as a/ or sub/ before writing into them.
        file.getParentDirectory().createDirectory();
        const auto ext = file.getFileExtension().toLowerCase();
        if (ext == ".wav")
            ASSERT_TRUE (writeTestWav (file, 48000.0, 1, 500, [seed] (int, int i) { return (float) (std::exp (-i / 60.0) * std::cos (i * 0.1 * seed)); }));
        else if (ext == ".syx")
        {
            // A .syx source is a legacy dump of 8192 samples.
            const auto dump = legacyDump (decayingIr (8192, seed));
            ASSERT_TRUE (file.replaceWithData (dump.getData(), dump.getSize()));
        }
        else
            ASSERT_TRUE (writeTestIr (file, "ir " + juce::String (seed), decayingIr (300, seed)));
    }

    /** The job of a mode on the folders; mode 5 with an impulse as its reference. */
    ConversionJob jobOn (int mode, int format)
    {
        auto job = jobFor (mode, format);
        // A one-sample reference of 1.0, set for every mode, so that mode 5 has a reference.
        job.referenceSamples = { 1.0 };
        job.referenceCount = 1;
        return job;
    }

    juce::String caseName (int mode, int format)
    {
        // Trace label such as "mode 0 Maxgrain"; the standard format adds nothing.
        return "mode " + juce::String (mode) + (format == ConversionJob::maxgrainFormat ? " Maxgrain" : "");
    }
} // namespace

// Each WAV channel becomes one dump in SYX. A stereo file adds _L and _R to the stem, the stem
// keeps its letter case, and the stored name is cut to 29 characters before the channel suffix.
// Every dump has model 7, no slot, the float type, and unit energy over 2040 samples.
TEST (ConversionToolThreads, WavToSyxWritesOneDumpPerChannelNamedAfterTheFile)
{
    // Forty characters: longer than the 29 kept in the IR name, while the output file name keeps
    // all 40.
    const auto longName = juce::String::repeatedString ("n", 40);
    struct Case
    {
        juce::String file;
        int channels;
        std::vector<std::pair<juce::String, juce::String>> outputs; // file below SYX, IR name
    } cases[] = {
        { "cab.wav", 2, { { "cab_L.syx", "cab_L" }, { "cab_R.syx", "cab_R" } } },
        { "mono.wav", 1, { { "mono.syx", "mono" } } },
        { "CAB2.WAV", 1, { { "CAB2.syx", "CAB2" } } },
        { longName + ".wav", 2, { { longName + "_L.syx", longName.substring (0, 29) + "_L" },
                                  { longName + "_R.syx", longName.substring (0, 29) + "_R" } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file);
        ToolFolders f;
        ASSERT_TRUE (writeTestWav (f.source.getChildFile (c.file), 48000.0, c.channels, 1000,
                                   [] (int ch, int i) { return (float) (std::exp (-i / 100.0) * (ch + 1) * 0.3); }));
        const auto p = convert (f, jobFor (ConversionJob::wavToSyx));
        // Progress counts source files, not outputs: a stereo WAV is 1 done of 1 total.
        EXPECT_EQ (p.done, 1);
        EXPECT_EQ (p.total, 1);
        EXPECT_EQ (p.fraction, BatchProgress::maxFraction);
        for (const auto& [file, name] : c.outputs)
        {
            const auto dump = readTestDump (f.destination.getChildFile ("SYX").getChildFile (file));
            ASSERT_TRUE (dump.ok) << file;
            EXPECT_EQ (dump.name, name);
            EXPECT_EQ (dump.model, 7);
            EXPECT_EQ (dump.slot, noDeviceSlot);
            EXPECT_EQ (dump.type, irTypeFloat);
            // The energy over the first 2040 samples is 1 within 1e-5, which shows each dump is
            // scaled to unit energy.
            EXPECT_NEAR (energyOf (dump.samples, 2040), 1.0, 1e-5);
        }
        // The standard format writes no IR folder. An IR folder would exist only with Maxgrain,
        // and a clean run leaves no log at all.
        EXPECT_FALSE (f.destination.getChildFile ("IR").exists());
        EXPECT_FALSE (logOf (ConversionJob::wavToSyx).exists()); // a clean run creates no log
    }
}

// A WAV is kept up to 8192 samples, the last kept samples are faded with the fade table, and the
// whole is scaled to unit energy. The Maxgrain .ir output shows this, since it holds the prepared
// samples.
TEST (ConversionToolThreads, WavToSyxCutsAtTheSourceLengthWithAFadeAndUnitEnergy)
{
    // The Maxgrain format also writes the prepared samples as an ".ir" file, where the cut shows.
    const auto& fade = IRProcessor::fadeTable();
    struct Case
    {
        int frames, cut;
    } cases[] = { { 10000, 8192 }, { 63, 63 }, { 20000, 8192 } };

    // 10000 and 20000 frames are both cut at 8192. A 63-frame source is shorter than the 64-sample
    // fade, so all 63 samples are kept and all of them are faded.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.frames);
        ToolFolders f;
        ASSERT_TRUE (writeTestWav (f.source.getChildFile ("cab.wav"), 48000.0, 1, c.frames, constantWav));
        const auto p = convert (f, jobFor (ConversionJob::wavToSyx, ConversionJob::maxgrainFormat));
        EXPECT_EQ (p.done, 1);

        EXPECT_EQ (readTestDump (f.destination.getChildFile ("SYX/cab.syx")).type, irTypeMaxgrain);
        const auto ir = readTestIr (f.destination.getChildFile ("IR/cab.ir"));
        ASSERT_TRUE (ir.ok);
        EXPECT_EQ (ir.name.trim(), "cab");
        ASSERT_EQ (ir.samples.size(), (size_t) irFileMaxSamples);
        // Only what is kept counts towards the energy, however long the source.
        EXPECT_NEAR (energyOf (ir.samples, ir.samples.size()), 1.0, 1e-5);

        // The source is flat, so sample 0 holds the scaled level before any fade.
        const double level = ir.samples[0];
        // The fade covers the last min(64, cut) kept samples: it starts at 8128 when the cut is
        // 8192, and at 0 when the cut is 63.
        const int fadeStart = std::max (0, c.cut - 64);
        for (int i = fadeStart; i < c.cut; ++i)
            EXPECT_NEAR (ir.samples[(size_t) i], level * fade[(size_t) (64 - (c.cut - fadeStart) + i - fadeStart)] / fade[(size_t) (64 - (c.cut - fadeStart))], 1e-6) << i;
        // Past the cut, the .ir is zero-padded to irFileMaxSamples.
        for (int i = c.cut; i < irFileMaxSamples; ++i)
            ASSERT_EQ (ir.samples[(size_t) i], 0.0) << i;
        if (c.cut > 64)
        {
            // Sample cut - 65 lies just before the fade, so it is still at the full level.
            EXPECT_NEAR (ir.samples[(size_t) c.cut - 65], level, 1e-6);
        }
    }
}

// An .ir becomes a dump named after its stored name, or "EMPTY" when that is blank, with model 7
// and no slot. The Maxgrain format gives the Maxgrain type. The samples are checked as merely
// scaled only when nothing else reshapes them: no trim, or minimum phase asked of an IR already
// flagged as minimum phase.
TEST (ConversionToolThreads, IrToSyxBuildsSlotlessDumpsOfTheStoredName)
{
    struct Case
    {
        const char* storedName;
        int format, processing;
        bool minimumPhaseFlag;
        const char* expectedName;
        juce::uint8 expectedType;
        bool samplesUnchangedButScaled;
    } cases[] = {
        { "My Cab", ConversionJob::standardFormat, ConversionJob::noTrim, false, "My Cab", irTypeFloat, true },
        { "", ConversionJob::standardFormat, ConversionJob::noTrim, false, "EMPTY", irTypeFloat, true },
        { "Min", ConversionJob::standardFormat, ConversionJob::minimumPhase, true, "Min", irTypeFloat, true },
        { "Min", ConversionJob::standardFormat, ConversionJob::minimumPhase, false, "Min", irTypeFloat, false },
        { "Grain", ConversionJob::maxgrainFormat, ConversionJob::noTrim, false, "Grain", irTypeMaxgrain, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.storedName) + " " + juce::String (c.processing) + " " + juce::String ((int) c.minimumPhaseFlag));
        ToolFolders f;
        auto samples = decayingIr (1000);
        // Zeroing sample 0 makes minimum-phase processing of an unflagged IR change the samples.
        // The unmarked rows skip the sample check.
        samples[0] = 0.0; // not minimum phase: the processing step would move it
        ASSERT_TRUE (writeTestIr (f.source.getChildFile ("a.ir"), c.storedName, samples, c.minimumPhaseFlag));
        const auto p = convert (f, jobFor (ConversionJob::irToSyx, c.format, c.processing));
        EXPECT_EQ (p.done, 1);

        const auto dump = readTestDump (f.destination.getChildFile ("SYX/a.syx"));
        ASSERT_TRUE (dump.ok);
        EXPECT_EQ (dump.name, c.expectedName);
        EXPECT_EQ (dump.type, c.expectedType);
        EXPECT_EQ (dump.model, 7);
        EXPECT_EQ (dump.slot, noDeviceSlot);
        if (c.samplesUnchangedButScaled)
        {
            // The scale 1/sqrt(source energy) gives unit energy; every 97th sample is compared
            // against the scaled source.
            const double scale = 1.0 / std::sqrt (energyOf (samples, samples.size()));
            EXPECT_NEAR (energyOf (dump.samples, 2040), 1.0, 1e-5);
            for (size_t i = 0; i < samples.size(); i += 97)
                EXPECT_NEAR (dump.samples[i], samples[i] * scale, 1e-6);
        }
    }
}

// Each case lists its outputs as sorted relative paths. A clash is settled by adding " (2)" to the
// later source in path order. Letter case does not separate names: a/Cab.wav keeps Cab.syx and
// b/cab.wav gets "cab (2).syx".
TEST (ConversionToolThreads, OutputsOfOneRunNeverReplaceEachOther)
{
    // Where two sources would give one output path, the later one in path order gets a
    // distinct name; the outputs of one source share it.
    struct Case
    {
        int mode, format;
        std::vector<juce::String> sources, outputs;
    } cases[] = {
        { ConversionJob::wavToSyx, ConversionJob::standardFormat, { "a/cab.wav", "b/cab.wav" }, { "SYX/cab (2).syx", "SYX/cab.syx" } },
        // One file where outputs often go: FAT and exFAT sticks ignore letter case.
        { ConversionJob::wavToSyx, ConversionJob::standardFormat, { "a/Cab.wav", "b/cab.wav" }, { "SYX/Cab.syx", "SYX/cab (2).syx" } },
        { ConversionJob::wavToSyx, ConversionJob::maxgrainFormat, { "a/cab.wav", "b/cab.wav" },
          { "IR/cab (2).ir", "IR/cab.ir", "SYX/cab (2).syx", "SYX/cab.syx" } },
        { ConversionJob::irToSyx, ConversionJob::standardFormat, { "x/a.ir", "y/a.ir" }, { "SYX/a (2).syx", "SYX/a.syx" } },
        { ConversionJob::invertIrPhase, ConversionJob::standardFormat, { "a.IR", "a.ir" }, { "PHASE_INVERT/a (2).ir", "PHASE_INVERT/a.ir" } },
        { ConversionJob::irToDat, ConversionJob::standardFormat, { "a/cab.ir", "b/cab.ir" },
          { "DAT/cab (2).dat", "DAT/cab (2).irdat", "DAT/cab.dat", "DAT/cab.irdat" } },
        { ConversionJob::rawSyxToIr, ConversionJob::standardFormat, { "a/old.syx", "b/old.syx" }, { "IR/old (2).ir", "IR/old.ir" } },
        { ConversionJob::referenceCompensation, ConversionJob::standardFormat, { "cab.ir", "cab.wav" },
          { "BATCH/cab_c (2).syx", "BATCH/cab_c.syx" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (caseName (c.mode, c.format));
        ToolFolders f;
        for (size_t i = 0; i < c.sources.size(); ++i)
            writeSource (f.source.getChildFile (c.sources[i]), (int) i + 1);
        // Every source converts and none fails, so no clash is settled by rejecting a file.
        const auto p = convert (f, jobOn (c.mode, c.format));
        EXPECT_EQ (p.done, (int) c.sources.size());
        EXPECT_EQ (p.failed, 0);

        std::vector<juce::String> found;
        std::vector<juce::MemoryBlock> contents;
        for (const auto& file : f.destination.findChildFiles (juce::File::findFiles, true))
        {
            found.push_back (file.getRelativePathFrom (f.destination));
            contents.emplace_back();
            file.loadFileAsData (contents.back());
        }
        std::sort (found.begin(), found.end());
        // The list must match exactly, so there are no extra files. Maxgrain writes an .ir and a
        // .syx for each source, and irToDat writes a .dat and an .irdat.
        EXPECT_EQ (found, c.outputs);
        // All outputs differ pairwise in content. Sources with different seeds differ, so no
        // output overwrote another.
        for (size_t i = 0; i < contents.size(); ++i)
            for (size_t j = i + 1; j < contents.size(); ++j)
                EXPECT_NE (contents[i], contents[j]) << found[i] << " " << found[j];
    }

    // The plain name stays with the first source in path order.
    ToolFolders f;
    // y/a.ir is written before x/a.ir, so it is path order, not creation order, that gives x/a.ir
    // ("ir 1") the plain a.syx.
    writeSource (f.source.getChildFile ("y/a.ir"), 2);
    writeSource (f.source.getChildFile ("x/a.ir"), 1);
    convert (f, jobFor (ConversionJob::irToSyx));
    EXPECT_EQ (readTestDump (f.destination.getChildFile ("SYX/a.syx")).name, "ir 1");
    EXPECT_EQ (readTestDump (f.destination.getChildFile ("SYX/a (2).syx")).name, "ir 2");
}

TEST (ConversionToolThreads, AFailedWriteCountsAsFailed)
{
    // The output folder of the mode is taken by a file: every write below it fails.
    struct Case
    {
        int mode, format;
        const char* blocked;
        std::vector<juce::String> sources;
    } cases[] = {
        { ConversionJob::wavToSyx, ConversionJob::standardFormat, "SYX", { "a.wav", "b.wav" } },
        { ConversionJob::wavToSyx, ConversionJob::maxgrainFormat, "IR", { "a.wav", "b.wav" } }, // the dumps are written
        { ConversionJob::irToSyx, ConversionJob::standardFormat, "SYX", { "a.ir", "b.ir" } },
        { ConversionJob::invertIrPhase, ConversionJob::standardFormat, "PHASE_INVERT", { "a.ir", "b.ir" } },
        { ConversionJob::irToDat, ConversionJob::standardFormat, "DAT", { "a.ir", "b.ir" } },
        { ConversionJob::rawSyxToIr, ConversionJob::standardFormat, "IR", { "a.syx", "b.syx" } },
        { ConversionJob::referenceCompensation, ConversionJob::standardFormat, "BATCH", { "a.ir", "b.wav" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (caseName (c.mode, c.format));
        ToolFolders f;
        for (size_t i = 0; i < c.sources.size(); ++i)
            writeSource (f.source.getChildFile (c.sources[i]), (int) i + 1);
        // A file with the output folder's name stops that folder from being created. With
        // Maxgrain, the SYX dumps are still written, but the blocked IR write makes both sources
        // count as failed.
        ASSERT_TRUE (f.destination.getChildFile (c.blocked).replaceWithText ("in the way"));

        const auto p = convert (f, jobOn (c.mode, c.format));
        EXPECT_EQ (p.done, 0);
        // Both sources fail, and the total still counts them.
        EXPECT_EQ (p.failed, 2);
        EXPECT_EQ (p.total, 2);
        const auto lines = linesOf (logOf (c.mode));
        for (const auto& source : c.sources)
        {
            const auto path = f.source.getChildFile (source).getFullPathName();
            const auto stem = f.destination.getChildFile (c.blocked).getChildFile (juce::File (source).getFileNameWithoutExtension());
            // Each source must appear in the log, either as the path at the end of a line or
            // through the blocked output's path stem.
            EXPECT_TRUE (std::any_of (lines.begin(), lines.end(), [&] (const juce::String& l)
                                      { return l.endsWith (path) || l.contains (stem.getFullPathName()); }))
                << source;
        }
    }
}

// Phase inversion negates every sample, keeps the stored name and the minimum-phase flag, and
// recreates the source's subfolders under PHASE_INVERT. An unreadable .ir counts towards the total
// and is logged.
TEST (ConversionToolThreads, PhaseInversionMirrorsTheTree)
{
    ToolFolders f;
    const auto samples = decayingIr (500);
    ASSERT_TRUE (writeTestIr (f.source.getChildFile ("a.ir"), "Top", samples, true));
    ASSERT_TRUE (writeTestIr (f.source.getChildFile ("sub/deeper/b.ir"), "Deep", samples));
    f.source.getChildFile ("junk.ir").replaceWithText ("not an IR");

    const auto p = convert (f, jobFor (ConversionJob::invertIrPhase));
    EXPECT_EQ (p.done, 2);
    // junk.ir counts towards the total but not towards done: 2 of 3.
    EXPECT_EQ (p.total, 3);
    EXPECT_TRUE (logHas (ConversionJob::invertIrPhase, "Invalid IR file: " + f.source.getChildFile ("junk.ir").getFullPathName()));

    struct Case
    {
        const char* path;
        const char* name;
        bool minimumPhase;
    } cases[] = { { "PHASE_INVERT/a.ir", "Top", true }, { "PHASE_INVERT/sub/deeper/b.ir", "Deep", false } };
    for (const auto& c : cases)
    {
        const auto ir = readTestIr (f.destination.getChildFile (c.path));
        ASSERT_TRUE (ir.ok) << c.path;
        EXPECT_EQ (ir.name.trim(), c.name);
        EXPECT_EQ (ir.minimumPhase, c.minimumPhase);
        ASSERT_EQ (ir.samples.size(), samples.size());
        for (size_t i = 0; i < samples.size(); ++i)
            ASSERT_FLOAT_EQ ((float) ir.samples[i], (float) -samples[i]) << i;
    }
}

// The locales are tried in order and the first one installed is kept. If none is installed, the
// test runs in the current locale.
TEST (ConversionToolThreads, DataFilesPrintEveryValueLocaleFree)
{
    // A comma-decimal locale, where one is installed, must not reach the files.
    for (const auto* locale : { "de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8" })
        if (std::setlocale (LC_ALL, locale) != nullptr)
            break;

    struct Case
    {
        int format;
        const char* secondFile;
        const char* lastLine;
    } cases[] = { { ConversionJob::standardFormat, "DAT/x.dat", "0.000000e+00," },
                  { ConversionJob::maxgrainFormat, "DAT/x.udat", "-1.234560e+02," } };

    for (const auto& c : cases)
    {
        ToolFolders f;
        auto samples = decayingIr (1000);
        // 123.456 prints as 1.234560e+02: a dot as decimal point, six decimals, and a trailing
        // comma.
        samples[0] = 123.456;
        ASSERT_TRUE (writeTestIr (f.source.getChildFile ("x.ir"), "x", samples));
        EXPECT_EQ (convert (f, jobFor (ConversionJob::irToDat, c.format)).done, 1);

        const auto irdat = linesOf (f.destination.getChildFile ("DAT/x.irdat"));
        // The .irdat has one line per source sample, 1000 in all, with no padding.
        ASSERT_EQ (irdat.size(), 1000);
        EXPECT_EQ (irdat[0], "1.234560e+02,");
        const auto second = linesOf (f.destination.getChildFile (c.secondFile));
        ASSERT_EQ (second.size(), 2048);
        EXPECT_EQ (second[2047], c.lastLine);
        if (c.format == ConversionJob::standardFormat)
        {
            for (int i = 1000; i < 2048; ++i)
                ASSERT_EQ (second[i], "0.000000e+00,") << i;
        }
    }
    // Restores the C locale for the tests that follow. formatDataValues prints each value in
    // exponent form with six decimals, a comma and a newline; 1e-300 shows a three-digit exponent.
    std::setlocale (LC_ALL, "C");
    EXPECT_EQ (ConversionToolThread::formatDataValues (std::array<double, 3> { -0.5, 1e-300, 7.0 }.data(), 3),
               "-5.000000e-01,\n1.000000e-300,\n7.000000e+00,\n");
}

// Only legacy dumps are converted. A dump built by makeTestDump is passed over: it is neither done
// nor logged.
TEST (ConversionToolThreads, RawSyxToIrTakesOnlyLegacyDumps)
{
    ToolFolders f;
    const auto samples = decayingIr (8192);
    const auto legacy = legacyDump (samples);
    ASSERT_TRUE (f.source.getChildFile ("old.syx").replaceWithData (legacy.getData(), legacy.getSize()));
    const auto modern = makeTestDump (false, 16, 8);
    ASSERT_TRUE (f.source.getChildFile ("new.syx").replaceWithData (modern.getData(), modern.getSize()));

    const auto p = convert (f, jobFor (ConversionJob::rawSyxToIr));
    EXPECT_EQ (p.done, 1);
    // Passing over the other dump is not an error, so no log is written.
    EXPECT_FALSE (logOf (ConversionJob::rawSyxToIr).exists());
    const auto ir = readTestIr (f.destination.getChildFile ("IR/old.ir"));
    ASSERT_TRUE (ir.ok);
    EXPECT_EQ (ir.name.trim(), "old");
    // All 8192 samples come back deciphered; every 31st is compared at float precision.
    ASSERT_EQ (ir.samples.size(), samples.size());
    for (size_t i = 0; i < samples.size(); i += 31)
        ASSERT_FLOAT_EQ ((float) ir.samples[i], (float) samples[i]) << i;

    // A folder of 0x7A dumps alone converts nothing and shows no progress.
    f.source.getChildFile ("old.syx").deleteFile();
    // With only the other dump left, done and fraction both stay at 0.
    const auto none = convert (f, jobFor (ConversionJob::rawSyxToIr));
    EXPECT_EQ (none.done, 0);
    EXPECT_EQ (none.fraction, 0.0);
}

// An IR used as its own reference comes out as an impulse. A stereo WAV gives cab_L_c and cab_R_c,
// named cab_L and cab_R, with the Maxgrain type and an .ir beside each .syx.
TEST (ConversionToolThreads, ReferenceCompensationDividesByTheReference)
{
    ToolFolders f;
    ASSERT_TRUE (writeTestIr (f.source.getChildFile ("a.ir"), "My Cab", decayingIr (3000)));
    // The reference is read back from the written file, so it matches the source as stored, and
    // the division yields an impulse within 1e-6.
    const auto reference = readTestIr (f.source.getChildFile ("a.ir")).samples; // as stored, in floats
    ASSERT_TRUE (writeTestWav (f.source.getChildFile ("cab.wav"), 44100.0, 2, 2000,
                               [] (int ch, int i) { return (float) (std::exp (-i / 50.0) * (ch + 1) * 0.2); }));

    auto job = jobFor (ConversionJob::referenceCompensation, ConversionJob::maxgrainFormat);
    job.referenceSamples = reference;
    job.referenceCount = (int) reference.size();
    const auto p = convert (f, job);
    EXPECT_EQ (p.done, 2);
    EXPECT_FALSE (logOf (ConversionJob::referenceCompensation).exists());

    // The reference divided by itself is an impulse; the Maxgrain ".ir" keeps it unencoded.
    const auto self = readTestIr (f.destination.getChildFile ("BATCH/a_c.ir"));
    ASSERT_TRUE (self.ok);
    EXPECT_EQ (self.name.trim(), "My Cab");
    EXPECT_NEAR (self.samples[0], 1.0, 1e-6);
    for (size_t i = 1; i < self.samples.size(); ++i)
        ASSERT_NEAR (self.samples[i], 0.0, 1e-6) << i;

    for (const auto* channel : { "L", "R" })
    {
        const auto dump = readTestDump (f.destination.getChildFile ("BATCH/cab_" + juce::String (channel) + "_c.syx"));
        ASSERT_TRUE (dump.ok) << channel;
        EXPECT_EQ (dump.name, "cab_" + juce::String (channel));
        EXPECT_EQ (dump.type, irTypeMaxgrain);
        EXPECT_TRUE (f.destination.getChildFile ("BATCH/cab_" + juce::String (channel) + "_c.ir").existsAsFile());
    }
}

// With no reference, nothing converts and the RefIR log says so. With { 1, 1 }, whose response 1 +
// e^(-iw) is 0 at w = pi, the file still converts and every output sample is finite, with energy
// above zero.
TEST (ConversionToolThreads, ReferenceCompensationStaysFiniteAndNeedsAReference)
{
    ToolFolders f;
    ASSERT_TRUE (writeTestIr (f.source.getChildFile ("a.ir"), "a", decayingIr (300)));

    auto job = jobFor (ConversionJob::referenceCompensation);
    EXPECT_EQ (convert (f, job).done, 0);
    EXPECT_TRUE (logHas (ConversionJob::referenceCompensation, "No Reference IR selected."));
    EXPECT_EQ (logOf (ConversionJob::referenceCompensation).getFileName(), "Kestrix-RefIR-Batch-Errors.log");

    // { 1, 1 } has no energy at the Nyquist bin: that bin has no inverse.
    job.referenceSamples = { 1.0, 1.0 };
    job.referenceCount = 2;
    // The zero at Nyquist does not stop the conversion: the file counts as done.
    EXPECT_EQ (convert (f, job).done, 1);
    const auto dump = readTestDump (f.destination.getChildFile ("BATCH/a_c.syx"));
    ASSERT_TRUE (dump.ok);
    for (const auto v : dump.samples)
        ASSERT_TRUE (std::isfinite (v));
    EXPECT_GT (energyOf (dump.samples, 2040), 0.0);
}

// An invalid WAV is logged and skipped while the next file still converts, giving 1 done of 2.
TEST (ConversionToolThreads, BadFilesAreLoggedAndTheRunGoesOn)
{
    ToolFolders f;
    const auto bad = f.source.getChildFile ("a-bad.wav");
    bad.replaceWithText ("RIFF....WAVEjunk");
    ASSERT_TRUE (writeTestWav (f.source.getChildFile ("b-good.wav"), 48000.0, 1, 500, constantWav));
    // With a desktop folder the log goes there, else into the home folder.
    ASSERT_TRUE (f.home.path().getChildFile ("Desktop").createDirectory());

    const auto p = convert (f, jobFor (ConversionJob::wavToSyx));
    EXPECT_EQ (p.done, 1);
    EXPECT_EQ (p.total, 2);
    // A Desktop folder exists under home, so the log is written there.
    const auto log = f.home.path().getChildFile ("Desktop/Kestrix-Wav2Syx-Batch-Errors.log");
    ASSERT_TRUE (log.existsAsFile());
    EXPECT_TRUE (linesOf (log).contains ("Invalid .wav IR: " + bad.getFullPathName()));
    EXPECT_TRUE (f.destination.getChildFile ("SYX/b-good.syx").existsAsFile());
}

// The source folder is the destination's PHASE_INVERT folder, so the output path equals the source
// path. The source is left unchanged, the file is logged as an error, and nothing counts as done.
TEST (ConversionToolThreads, AnOutputNeverReplacesASource)
{
    // The source folder is where this mode writes: each output would land on its own source.
    ToolFolders f;
    const auto inPlace = f.destination.getChildFile ("PHASE_INVERT");
    const auto source = inPlace.getChildFile ("a.ir");
    ASSERT_TRUE (writeTestIr (source, "a", decayingIr (100)));
    const auto before = readTestIr (source).samples;

    ConversionJob job = jobFor (ConversionJob::invertIrPhase);
    job.sourceFolder = inPlace.getFullPathName();
    job.destinationFolder = f.destination.getFullPathName();
    ConversionToolThread worker;
    worker.setJob (job);
    runToEnd (worker);
    BatchProgress p;
    worker.getProgress (p);

    EXPECT_EQ (p.done, 0);
    EXPECT_EQ (readTestIr (source).samples, before);
    EXPECT_TRUE (logHas (ConversionJob::invertIrPhase, "Error converting IR: " + source.getFullPathName()));
}

// The observer asks the worker to exit at index 2, the third file. The worker finishes that file
// and stops, so three outputs exist and the fraction is 3/10 = 0.3.
TEST (ConversionToolThreads, StoppingDuringAFileKeepsTheFilesDoneSoFar)
{
    ToolFolders f;
    for (int i = 1; i <= 10; ++i)
        ASSERT_TRUE (writeTestIr (f.source.getChildFile ("ir" + juce::String (i).paddedLeft ('0', 2) + ".ir"), "x", decayingIr (64)));

    ConversionToolThread worker;
    auto* self = &worker;
    worker.setJob (jobFor (ConversionJob::irToSyx, ConversionJob::standardFormat, ConversionJob::noTrim, &f));
    worker.setFileObserver ([self] (int index) { if (index == 2) self->signalThreadShouldExit(); });
    runToEnd (worker);

    BatchProgress p;
    worker.getProgress (p);
    EXPECT_EQ (p.done, 3);
    EXPECT_NEAR (p.fraction, 0.3, 1e-12);
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ (f.destination.getChildFile ("SYX/ir" + juce::String (i).paddedLeft ('0', 2) + ".syx").existsAsFile(), i <= 3) << i;
}

// fractionAfter(i, n) is (i + 1)/n for each file but the last, which gives maxFraction; with a
// single file, index 0 also gives maxFraction.
TEST (ConversionToolThreads, ProgressRunsToJustBelowFullAndListingEndsOnALinkCycle)
{
    EXPECT_EQ (BatchProgress::fractionAfter (0, 4), 0.25);
    EXPECT_EQ (BatchProgress::fractionAfter (1, 4), 0.5);
    EXPECT_EQ (BatchProgress::fractionAfter (2, 4), 0.75);
    EXPECT_EQ (BatchProgress::fractionAfter (3, 4), BatchProgress::maxFraction);
    EXPECT_EQ (BatchProgress::fractionAfter (0, 1), BatchProgress::maxFraction);

    ToolFolders f;
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE (writeTestIr (f.source.getChildFile ("d" + juce::String (i) + "/a" + juce::String (i) + ".ir"), "x", decayingIr (64)));
    // d0/loop links back to the source folder. The listing must end rather than follow it again
    // and again.
    ASSERT_TRUE (f.source.createSymbolicLink (f.source.getChildFile ("d0/loop"), true));

    std::vector<double> seen;
    ConversionToolThread worker;
    auto* self = &worker;
    worker.setJob (jobFor (ConversionJob::irToSyx, ConversionJob::standardFormat, ConversionJob::noTrim, &f));
    worker.setFileObserver ([&seen, self] (int)
    {
        BatchProgress p;
        self->getProgress (p);
        seen.push_back (p.fraction);
    });
    runToEnd (worker);
    // Exactly four observer calls, one for each real file, so the link adds no files.
    EXPECT_EQ (seen, (std::vector<double> { 0.25, 0.5, 0.75, BatchProgress::maxFraction }));
}
} // namespace kx::test
