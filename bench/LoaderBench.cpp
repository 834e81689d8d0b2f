// Loading a 44.1 kHz stereo WAV IR of 65536 frames and resampling it to 48 kHz: the IR file
// loader against the sox command line (high-quality rate conversion), on the same file.
// Files per second are counted in wall-clock time, since sox runs in a process of its own.
#include "engine/loader/IRFileLoader.h"

#include <benchmark/benchmark.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>

namespace
{
constexpr int frames = 65536;

/** A decaying stereo noise burst, written once per run into a temporary folder. */
struct BenchWav
{
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("kx-loader-bench-", "", false);
    juce::File input = folder.getChildFile ("cab44k.wav");
    juce::File output = folder.getChildFile ("cab48k.wav");

    BenchWav()
    {
        folder.createDirectory();
        juce::AudioBuffer<float> buffer (2, frames);
        juce::Random random (42);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < frames; ++i)
                buffer.setSample (c, i, (random.nextFloat() * 2.0f - 1.0f) * std::exp (-i / 4000.0f));

        auto stream = std::make_unique<juce::FileOutputStream> (input);
        std::unique_ptr<juce::AudioFormatWriter> writer (
            juce::WavAudioFormat().createWriterFor (stream.get(), 44100.0, 2, 24, {}, 0));
        stream.release();
        writer->writeFromAudioSampleBuffer (buffer, 0, frames);
    }

    ~BenchWav() { folder.deleteRecursively(); }
};

BenchWav& benchWav()
{
    static BenchWav wav;
    return wav;
}

void BM_IRFileLoader_Wav44kStereoTo48k (benchmark::State& state)
{
    const auto path = benchWav().input.getFullPathName();
    kx::IRFileLoader loader;
    for (auto _ : state)
    {
        loader.setFile (path);
        loader.loadAll();
        juce::Array<kx::LoadedIR*> entries;
        loader.getEntries (entries);
        if (entries.size() != 1 || ! entries[0]->loaded)
            state.SkipWithError ("the loader did not load the file");
        benchmark::DoNotOptimize (entries[0]->samples2.getData());
    }
    state.SetItemsProcessed (state.iterations()); // files
}
BENCHMARK (BM_IRFileLoader_Wav44kStereoTo48k)->Unit (benchmark::kMillisecond)->UseRealTime();

void BM_Sox_Wav44kStereoTo48k (benchmark::State& state)
{
    const auto& wav = benchWav();
    const juce::StringArray command { "sox", wav.input.getFullPathName(), "-r", "48000",
                                      wav.output.getFullPathName(), "rate", "-h" };
    for (auto _ : state)
    {
        juce::ChildProcess sox;
        if (! sox.start (command, 0) || ! sox.waitForProcessToFinish (60000) || sox.getExitCode() != 0)
        {
            state.SkipWithError ("sox did not run (is it installed?)");
            break;
        }
    }
    state.SetItemsProcessed (state.iterations()); // files
}
BENCHMARK (BM_Sox_Wav44kStereoTo48k)->Unit (benchmark::kMillisecond)->UseRealTime();
} // namespace
