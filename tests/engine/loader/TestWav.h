#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>

namespace kx::test
{
/** A fresh temporary folder for one test, deleted with everything in it. */
struct TempFolder
{
    // A name of its own: test programs run side by side, and two that picked the same free
    // name would share the folder until the first one deleted it.
    juce::File path = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getNonexistentChildFile ("kx-test-" + juce::Uuid().toString(), "", false);
    TempFolder() { path.createDirectory(); }
    ~TempFolder() { path.deleteRecursively(); }
};

/** Writes a WAV file whose sample i of channel c is value (c, i); 32-bit float unless told. */
inline bool writeTestWav (const juce::File& file, double sampleRate, int channels, int frames,
                          const std::function<float (int, int)>& value, int bits = 32)
{
    juce::AudioBuffer<float> buffer (channels, frames);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            buffer.setSample (c, i, value (c, i));

    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (file);
    if (! stream->openedOk())
        return false;
    std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (
        stream.get(), sampleRate, (unsigned int) channels, bits, {}, 0));
    if (writer == nullptr)
        return false;
    stream.release(); // the writer owns it now
    return writer->writeFromAudioSampleBuffer (buffer, 0, frames);
}

inline const double* samplesOf (const juce::MemoryBlock& block)
{
    return static_cast<const double*> (block.getData());
}
} // namespace kx::test
