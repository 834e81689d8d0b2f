// Batch conversion of 1000 WAV IRs (44.1 kHz, mono and stereo, 2048 to 65536 frames) into device
// dumps (mode 0), against sox converting the same files to 48 kHz with one process per file.
// Files per second are counted in wall-clock time, since sox runs in processes of its own.
#include "tools/ConversionToolThread.h"

#include <benchmark/benchmark.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>

namespace
{
// The count drives the length ramp below and the success check in convertAll, so changing it
// rescales both.
constexpr int fileCount = 1000;

/** The generated files, written once per run into a temporary folder. */
struct BenchWavs
{
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("kx-conversion-bench-", "", false);
    juce::File source = folder.getChildFile ("src");
    juce::Array<juce::File> files;

    BenchWavs()
    {
        source.createDirectory();
        juce::Random random (42);
        for (int n = 0; n < fileCount; ++n)
        {
            // Channels alternate by index: even files are mono and odd files stereo, so the batch
            // is half of each.
            const int channels = 1 + n % 2;
            // Lengths rise linearly from 2048 frames at n = 0 to 65536 at n = 999; for n = 500 the
            // step is (int) (63488 * 500 / 999) = 31775, giving 33823 frames.
            const int frames = 2048 + (int) ((65536 - 2048) * (double) n / (fileCount - 1));
            juce::AudioBuffer<float> buffer (channels, frames);
            for (int c = 0; c < channels; ++c)
                for (int i = 0; i < frames; ++i)
                    buffer.setSample (c, i, (random.nextFloat() * 2.0f - 1.0f) * std::exp (-i / 3000.0f));

            // Zero-padding to four digits keeps the names in index order when sorted as text, e.g.
            // "cab0007.wav" before "cab0012.wav".
            const auto file = source.getChildFile ("cab" + juce::String (n).paddedLeft ('0', 4) + ".wav");
            auto stream = std::make_unique<juce::FileOutputStream> (file);
            std::unique_ptr<juce::AudioFormatWriter> writer (
                juce::WavAudioFormat().createWriterFor (stream.get(), 44100.0, (unsigned int) channels, 24, {}, 0));
            // Once created, the writer owns the stream, so the unique_ptr lets go of it to keep it
            // from being deleted twice.
            stream.release();
            writer->writeFromAudioSampleBuffer (buffer, 0, frames);
            files.add (file);
        }
    }

    // Runs at static destruction and removes the sources together with the "out" and "sox" folders
    // written under the same root.
    ~BenchWavs() { folder.deleteRecursively(); }
};

// The files are generated on the first call and shared by all three benchmarks; each caller
// fetches them before its timed loop, so generation is never timed.
BenchWavs& benchWavs()
{
    static BenchWavs wavs;
    return wavs;
}

void convertAll (benchmark::State& state, int format, int processing)
{
    auto& wavs = benchWavs();
    const auto destination = wavs.folder.getChildFile ("out");
    kx::ConversionJob job;
    job.mode = kx::ConversionJob::wavToSyx;
    job.irFormat = format;
    job.processingMode = processing;
    job.sourceFolder = wavs.source.getFullPathName();
    job.destinationFolder = destination.getFullPathName();

    // Each iteration builds a new worker, so thread creation, the whole batch and joining the
    // thread all count towards the time.
    for (auto _ : state)
    {
        kx::ConversionToolThread worker;
        worker.setJob (job);
        worker.startThread();
        // A timeout of -1 waits without limit until the batch ends.
        worker.waitForThreadToExit (-1);
        kx::BatchProgress progress;
        worker.getProgress (progress);
        // The run is flagged as failed, not stopped, when fewer than all 1000 files finish.
        if (progress.done != fileCount)
            state.SkipWithError ("not every file was converted");
    }
    state.SetItemsProcessed (state.iterations() * fileCount); // files
    // The converted dumps are removed after timing, so they do not pile up in the temporary
    // folder.
    destination.deleteRecursively();
}

void BM_ConversionTool_WavToSyx_Standard_NoTrim (benchmark::State& state)
{
    convertAll (state, kx::ConversionJob::standardFormat, kx::ConversionJob::noTrim);
}
BENCHMARK (BM_ConversionTool_WavToSyx_Standard_NoTrim)->Unit (benchmark::kSecond)->UseRealTime()->Iterations (1);

void BM_ConversionTool_WavToSyx_Maxgrain_MinPhase (benchmark::State& state)
{
    convertAll (state, kx::ConversionJob::maxgrainFormat, kx::ConversionJob::minimumPhase);
}
BENCHMARK (BM_ConversionTool_WavToSyx_Maxgrain_MinPhase)->Unit (benchmark::kSecond)->UseRealTime()->Iterations (1);

void BM_Sox_WavTo48k_ProcessPerFile (benchmark::State& state)
{
    auto& wavs = benchWavs();
    const auto destination = wavs.folder.getChildFile ("sox");
    // The output folder is created up front, because each sox call only writes a file into it.
    destination.createDirectory();
    for (auto _ : state)
    {
        for (const auto& file : wavs.files)
        {
            const juce::StringArray command { "sox", file.getFullPathName(), "-r", "48000",
                                              destination.getChildFile (file.getFileName()).getFullPathName(), "rate", "-h" };
            juce::ChildProcess sox;
            // A stream flag of 0 reads none of the child's output; any failure to start, a run
            // over 60 s or a nonzero exit ends the benchmark.
            if (! sox.start (command, 0) || ! sox.waitForProcessToFinish (60000) || sox.getExitCode() != 0)
            {
                state.SkipWithError ("sox did not run (is it installed?)");
                // Returning here skips the item count and leaves the sox folder to the BenchWavs
                // destructor.
                return;
            }
        }
    }
    state.SetItemsProcessed (state.iterations() * fileCount); // files
    destination.deleteRecursively();
}
BENCHMARK (BM_Sox_WavTo48k_ProcessPerFile)->Unit (benchmark::kSecond)->UseRealTime()->Iterations (1);
} // namespace
