#pragma once

#include "engine/processor/LevelTaper.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <atomic>
#include <memory>

namespace kx
{
class HostedFramework;
class KestrixDialog;
}

// A switch parameter that hosts treat as one that may move other parameters.
class AudioParameterBoolEx : public juce::AudioParameterBool
{
public:
    AudioParameterBoolEx (const juce::ParameterID& id, const juce::String& name, bool defaultValue)
        : AudioParameterBool (id, name, defaultValue)
    {
    }

    bool isMetaParameter() const override { return metaParameter; }

private:
    bool metaParameter = true;
};

// The audio engine of every deliverable: convolves the incoming audio with the session's mixed
// IR (mono, 48000 Hz, resampled by the convolution to the device rate), then applies the output
// volume. The editor hands it each new mix and keeps it muted until live audition is possible.
class Kestrix4AudioProcessor : public juce::AudioProcessor,
                               private juce::AudioProcessorParameter::Listener
{
public:
    static constexpr double mixedIRSampleRate = 48000.0;

    Kestrix4AudioProcessor();
    ~Kestrix4AudioProcessor() override;

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override {}
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using AudioProcessor::processBlock;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    const juce::String getName() const override { return "Kestrix 4"; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    // Hosts' validation rejects a program without a name.
    const juce::String getProgramName (int) override { return "Default"; }
    void changeProgramName (int, const juce::String&) override {}

    // The state is the session document (in a plug-in, with both parameters) plus the editor's
    // bounds, as binary XML. The same session always gives the same bytes. Either call may come
    // from any thread; only on the message thread does restoring move an open editor.
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    // Hands a new mixed IR to the convolution, which swaps to it in the background. Refuses
    // (false, previous IR kept) an empty IR or one with a sample that is not a finite float.
    bool loadMixedIR (const double* samples, int count);

    void setMuted (bool shouldBeMuted) noexcept { muted = shouldBeMuted; }
    bool isMuted() const noexcept { return muted; }

    // Looks parameters up by their display names ("Cabinet Enable", "Volume Level"), sets the
    // value and notifies the host; false when no parameter has that name.
    bool setParameterByName (const juce::String& name, float value);
    float getParameterByName (const juce::String& name) const;

    // The editor's last bounds: kept across closing the editor and stored in the state.
    juce::Rectangle<int> getEditorPosition() const;
    void setEditorPosition (juce::Rectangle<int> bounds);

    // The user interface, created with the processor and deleted first when it goes.
    kx::KestrixDialog* getDialog() const noexcept { return dialog.get(); }

    // The gain the volume stage applies to the next block.
    float getOutputGain() const noexcept { return levelTaper.getGain(); }

    void silenceInputChannels (juce::AudioBuffer<float>& buffer) const;

private:
    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int, bool) override {}

    juce::AudioProcessorParameter* findParameter (const juce::String& name) const;
    void convolveInPreparedBlocks (juce::AudioBuffer<float>& buffer, int numChannels);

    kx::LevelTaper levelTaper;
    std::atomic<bool> cabinetEnabled { true };
    juce::dsp::Convolution convolution;
    juce::CriticalSection lock;
    double sampleRate = 0.0;
    int blockSize = 0;
    std::atomic<bool> muted { false };
    juce::Rectangle<int> editorBounds { 0, 0, 1536, 923 };
    juce::SpinLock editorBoundsLock; // the editor writes them, state calls come from any thread
    AudioParameterBoolEx* cabinetEnableParam = nullptr;
    juce::AudioParameterFloat* volumeLevelParam = nullptr;
    std::unique_ptr<kx::HostedFramework> hostedFramework; // in a VST3 plug-in only
    std::unique_ptr<kx::KestrixDialog> dialog;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Kestrix4AudioProcessor)
};
