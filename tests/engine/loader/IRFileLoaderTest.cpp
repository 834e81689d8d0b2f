/*
 * Checks IRFileLoader end to end on files written to a temporary folder. The path helpers split
 * names at either separator. Every failing path must still produce an entry carrying its status
 * code, message, file name and original path. .ir files give their stored name, phase flag and
 * samples, with NaN zeroed. WAV files are resampled to the 48 kHz engine rate into a 65536-sample
 * buffer, with zeros beyond what the source fills. Stereo files fill a second channel, and
 * non-finite samples become zero. Entries follow the order of the given paths, one per path, and
 * setFile clears them until the next loadAll.
 */
#include "engine/irformats/IrFile.h"
#include "engine/loader/IRFileLoader.h"
#include "engine/loader/IrPathNames.h"
#include "tests/engine/loader/TestWav.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kx
{
namespace
{
class IRFileLoaderTest : public ::testing::Test
{
protected:
    test::TempFolder temp;
    const juce::File folder = temp.path;

    /** Loads the paths with a fresh loader and returns copies of the entries. */
    static std::vector<LoadedIR> load (const juce::StringArray& paths)
    {
        IRFileLoader loader (paths);
        loader.loadAll();
        juce::Array<LoadedIR*> entries;
        loader.getEntries (entries);
        std::vector<LoadedIR> copies;
        for (auto* entry : entries)
            copies.push_back (*entry);
        return copies;
    }

    // This takes the first entry, since every path yields one.
    static LoadedIR loadOne (const juce::File& file) { return load (juce::StringArray (file.getFullPathName()))[0]; }

    /** An ".ir" file of the given samples; cutBytes shortens the image to break it. */
    static juce::File writeIr (const juce::File& file, const std::vector<double>& samples, bool minimumPhase,
                               size_t cutBytes = 0)
    {
        juce::MemoryBlock image;
        // A minimumPhase of true writes flag 1, otherwise 0. Truncating by cutBytes removes the
        // image's tail, which makes it invalid.
        EXPECT_TRUE (writeIrFile (minimumPhase ? 1 : 0, "Bright Cab",
                                  juce::MemoryBlock (samples.data(), samples.size() * sizeof (double)), image));
        image.setSize (image.getSize() - cutBytes);
        file.replaceWithData (image.getData(), image.getSize());
        return file;
    }
};

TEST (IrPathNames, SplitAtEitherSeparatorAndFindTheExtension)
{
    struct Case
    {
        // Backslash and slash both separate folders, even mixed. The extension is taken from the
        // last dot of the file name only, so "/irs.v2/noextension" has none.
        const char *path, *fileName, *extension, *baseName;
    };
    const Case cases[] = {
        { "/irs/Room.wav", "Room.wav", ".wav", "Room" },
        { "C:\\irs\\Room.WAV", "Room.WAV", ".WAV", "Room" },
        { "C:\\irs/mixed\\a.b.ir", "a.b.ir", ".ir", "a.b" },
        { "/irs.v2/noextension", "noextension", "", "noextension" },
        { "/irs/.wav", ".wav", ".wav", ".wav" },
        { "plain.syx", "plain.syx", ".syx", "plain" },
        { "", "", "", "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.path);
        EXPECT_EQ (fileNameOfPath (c.path), c.fileName);
        EXPECT_EQ (extensionOfPath (c.path), c.extension);
        EXPECT_EQ (baseNameOfPath (c.path), c.baseName);
    }
    // The kind comes from the extension regardless of case, and a dot in a folder name
    // ("/a.wav/b") gives kindOther.
    EXPECT_EQ (IRFileLoader::getFileKind ("C:\\a\\B.SyX"), LoadedIR::kindSysEx);
    EXPECT_EQ (IRFileLoader::getFileKind ("/a/b.Ir"), LoadedIR::kindIr);
    EXPECT_EQ (IRFileLoader::getFileKind ("/a.wav/b"), LoadedIR::kindOther);
}

TEST_F (IRFileLoaderTest, FailuresCarryTheirStatusMessageAndTheFileName)
{
    const auto text = folder.getChildFile ("notes.txt");
    text.replaceWithText ("not an IR");
    // A folder named like a WAV file must report "not located" (status 1), not an unsupported
    // type.
    const auto dottedFolder = folder.getChildFile ("set.wav");
    dottedFolder.createDirectory();
    const auto noExtension = folder.getChildFile ("v1.0").getChildFile ("cab");
    noExtension.create();
    const auto garbageWav = folder.getChildFile ("garbage.wav");
    garbageWav.replaceWithText ("RIFF but not really");
    const auto shortSyx = folder.getChildFile ("short.syx");
    shortSyx.replaceWithData ("\xF0\x00\x01", 3);
    const auto brokenIr = writeIr (folder.getChildFile ("broken.ir"), std::vector<double> (300, 0.5), false, 1000);
    const auto quad = folder.getChildFile ("quad.wav");
    // Four channels is more than the loader accepts, giving status 6.
    ASSERT_TRUE (test::writeTestWav (quad, 48000, 4, 100, [] (int, int) { return 0.1f; }));

    struct Case
    {
        juce::String path;
        int status;
        const char* message;
        juce::String name;
    };
    // The codes used are 1 (not located), 2 (unsupported type), 5 (invalid data), 6 (channel
    // count) and 7 (unreadable). The name is the file name with its extension, and the path is
    // echoed unchanged, even when empty.
    const Case cases[] = {
        { "", 1, "File could not be located.", "" },
        { folder.getChildFile ("missing.wav").getFullPathName(), 1, "File could not be located.", "missing.wav" },
        { dottedFolder.getFullPathName(), 1, "File could not be located.", "set.wav" },
        { text.getFullPathName(), 2, "File type not supported.", "notes.txt" },
        { noExtension.getFullPathName(), 2, "File type not supported.", "cab" },
        { shortSyx.getFullPathName(), 5, "File contains invalid data.", "short.syx" },
        { brokenIr.getFullPathName(), 5, "File contains invalid data.", "broken.ir" },
        { quad.getFullPathName(), 6, "File contains an unsupported number of channels.", "quad.wav" },
        { garbageWav.getFullPathName(), 7, "File data cannot be read.", "garbage.wav" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.path);
        const auto entry = load (juce::StringArray (c.path))[0];
        EXPECT_FALSE (entry.loaded);
        EXPECT_EQ (entry.status, c.status);
        EXPECT_EQ (IRFileLoader::getStatusMessage (entry.status), c.message);
        EXPECT_EQ (entry.name, c.name);
        EXPECT_EQ (entry.path, c.path);
    }
    // Status 4 is reached only by Maxgrain dumps, so its message is checked directly. Status 0,
    // success, has no message.
    EXPECT_EQ (IRFileLoader::getStatusMessage (4),
               "Maxgrain .syx is not supported.\nTo include an Maxgrain IR in your mix, please use the.ir "
               "file created at the time of Maxgrain capture or conversion.");
    EXPECT_EQ (IRFileLoader::getStatusMessage (0), "");
}

TEST_F (IRFileLoaderTest, IrFileGivesItsSamplesNameAndPhaseFlag)
{
    std::vector<double> samples (300, 0.25);
    samples[1] = std::numeric_limits<double>::quiet_NaN();
    for (const bool minimumPhase : { false, true })
    {
        // The upper-case ".IR" extension must still load as kindIr.
        const auto entry = loadOne (writeIr (folder.getChildFile ("cab.IR"), samples, minimumPhase));
        ASSERT_TRUE (entry.loaded);
        EXPECT_EQ (entry.status, 0);
        EXPECT_EQ (entry.kind, LoadedIR::kindIr);
        EXPECT_EQ (entry.name, "Bright Cab");
        EXPECT_EQ (entry.sampleCount, 300);
        EXPECT_EQ (entry.minimumPhase, minimumPhase);
        EXPECT_EQ (entry.channelCount, 1);
        ASSERT_GE (entry.samples.getSize(), 300 * sizeof (double));
        const auto* s = test::samplesOf (entry.samples);
        EXPECT_EQ (s[0], 0.25);
        // The NaN stored at index 1 comes back as 0.0, while its neighbours keep 0.25.
        EXPECT_EQ (s[1], 0.0);
        EXPECT_EQ (s[299], 0.25);
    }
}

TEST_F (IRFileLoaderTest, SlowerWavIsStretchedToTheEngineRate)
{
    // 1000 samples of a constant at 44.1 kHz last 1088.4 samples at 48 kHz.
    const auto file = folder.getChildFile ("Cab 44k.WAV");
    ASSERT_TRUE (test::writeTestWav (file, 44100, 1, 1000, [] (int, int) { return 0.5f; }));

    const auto entry = loadOne (file);
    ASSERT_TRUE (entry.loaded);
    EXPECT_EQ (entry.status, 0);
    EXPECT_EQ (entry.kind, LoadedIR::kindWav);
    EXPECT_EQ (entry.name, "Cab 44k");
    // The buffer is always 65536 samples, while sourceLength keeps the 1000 source samples.
    EXPECT_EQ (entry.sampleCount, 65536);
    EXPECT_EQ (entry.sourceLength, 1000u);
    EXPECT_EQ (entry.channelCount, 1);
    EXPECT_FALSE (entry.stereo);
    // A mono file reports channel 1.
    EXPECT_EQ (entry.channel, 1);
    ASSERT_EQ (entry.samples.getSize(), 65536 * sizeof (double));

    const auto* s = test::samplesOf (entry.samples);
    // The check skips 64 samples at each edge, where the resampling filter ramps in and out.
    for (int i = 64; i < 1040; ++i)
        ASSERT_NEAR (s[i], 0.5, 0.01) << i;
    const int filterReach = 35; // half the 64-tap kernel, in output samples
    for (int i = 1089 + filterReach; i < 65536; ++i)
        ASSERT_EQ (s[i], 0.0) << i;
}

TEST_F (IRFileLoaderTest, FasterWavKeepsOnlyTheOutputsItCanFill)
{
    const auto file = folder.getChildFile ("fast.wav");
    // At 96 kHz, 65536 source samples cover 65536·48000/96000 = 32768 outputs, so the second half
    // stays zero.
    ASSERT_TRUE (test::writeTestWav (file, 96000, 1, 65536, [] (int, int) { return 0.25f; }));

    const auto entry = loadOne (file);
    ASSERT_TRUE (entry.loaded);
    const auto* s = test::samplesOf (entry.samples);
    for (int i = 64; i < 32768 - 64; ++i)
        ASSERT_NEAR (s[i], 0.25, 0.01) << i;
    for (int i = 32768; i < 65536; ++i)
        ASSERT_EQ (s[i], 0.0) << i;
}

TEST_F (IRFileLoaderTest, ExtremeSampleRatesLoadWithoutRunningPastTheBuffer)
{
    // The highest rate a WAV header holds keeps a single output sample.
    const auto file = folder.getChildFile ("extreme.wav");
    // 5000 samples at 2147483647 Hz span about 5000·48000/2147483647 ≈ 0.11 output samples, so
    // only s[0] may be non-zero.
    ASSERT_TRUE (test::writeTestWav (file, 2147483647.0, 1, 5000, [] (int, int) { return 0.5f; }));
    const auto entry = loadOne (file);
    ASSERT_TRUE (entry.loaded);
    const auto* s = test::samplesOf (entry.samples);
    for (int i = 1; i < 65536; ++i)
        ASSERT_EQ (s[i], 0.0) << i;
}

TEST_F (IRFileLoaderTest, StereoWavFillsBothChannelsAndAwaitsTheChoice)
{
    const auto file = folder.getChildFile ("Room.wav");
    // The file is written as 24-bit stereo: left 0.5, right −0.25.
    ASSERT_TRUE (test::writeTestWav (file, 48000, 2, 300, [] (int c, int) { return c == 0 ? 0.5f : -0.25f; }, 24));

    const auto entry = loadOne (file);
    ASSERT_TRUE (entry.loaded);
    EXPECT_TRUE (entry.stereo);
    // Before a channel is chosen, a stereo entry reports channel 3 and keeps the right channel in
    // samples2.
    EXPECT_EQ (entry.channel, 3);
    EXPECT_EQ (entry.channelCount, 2);
    const auto *left = test::samplesOf (entry.samples), *right = test::samplesOf (entry.samples2);
    EXPECT_NEAR (left[10], 0.5, 1e-6);
    EXPECT_NEAR (right[299], -0.25, 1e-6);
    // Output past the 300 source samples is zero at the engine rate.
    EXPECT_EQ (left[300], 0.0);
    EXPECT_EQ (right[300], 0.0);
}

TEST_F (IRFileLoaderTest, NonFiniteSamplesBecomeZero)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const double rate : { 48000.0, 44100.0 })
    {
        SCOPED_TRACE (rate);
        const auto file = folder.getChildFile ("broken.wav");
        // A NaN, −inf and +inf are placed at samples 10, 20 and 30 of an otherwise constant
        // signal.
        ASSERT_TRUE (test::writeTestWav (file, rate, 1, 200, [&] (int, int i) {
            return i == 10 ? nan : i == 20 ? -inf : i == 30 ? inf : 0.5f;
        }));
        const auto entry = loadOne (file);
        ASSERT_TRUE (entry.loaded);
        const auto* s = test::samplesOf (entry.samples);
        for (int i = 0; i < 65536; ++i)
            ASSERT_TRUE (std::isfinite (s[i])) << i;
        // Only at the engine rate does source sample 10 map straight to output 10. At 44.1 kHz,
        // interpolation spreads it, so only finiteness is checked.
        if (rate == 48000.0)
        {
            EXPECT_EQ (s[10], 0.0);
        }
    }
}

TEST_F (IRFileLoaderTest, EveryPathYieldsAnEntryInOrderAndOnlyOnce)
{
    const auto file = folder.getChildFile ("one.wav");
    ASSERT_TRUE (test::writeTestWav (file, 48000, 1, 10, [] (int, int) { return 0.1f; }));

    // A folder path still produces its own entry, with status 1, ahead of the file's entry.
    IRFileLoader loader ({ folder.getFullPathName(), file.getFullPathName() });
    loader.loadAll();
    loader.loadAll(); // nothing left to load
    juce::Array<LoadedIR*> entries;
    loader.getEntries (entries);
    ASSERT_EQ (entries.size(), 2);
    EXPECT_EQ (entries[0]->status, 1);
    EXPECT_TRUE (entries[1]->loaded);
    EXPECT_EQ (entries[1]->name, "one");

    LoadedIR spare;
    spare.name = "untouched";
    // An entry that does not belong to the loader is refused and left unchanged.
    EXPECT_FALSE (loader.loadEntry (spare));
    EXPECT_EQ (spare.name, "untouched");

    loader.setFile (file.getFullPathName());
    // setFile drops the old entries, so none are reported until loadAll runs again.
    loader.getEntries (entries);
    EXPECT_TRUE (entries.isEmpty());
    loader.loadAll();
    loader.getEntries (entries);
    EXPECT_EQ (entries.size(), 1);
}
} // namespace
} // namespace kx
