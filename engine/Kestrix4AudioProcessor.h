/*
 * Declares a processor with exactly one program, no MIDI, no tail and no saved state, answering
 * every host query with a fixed value.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The audio processor of every deliverable. For now it passes audio through unchanged.
class Kestrix4AudioProcessor : public juce::AudioProcessor
{
public:
    Kestrix4AudioProcessor();
    ~Kestrix4AudioProcessor() override = default;

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override {}
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    const juce::String getName() const override { return "Kestrix 4"; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }

    // Program 0 is the only program, and setCurrentProgram and changeProgramName ignore their
    // arguments, so a host cannot change or rename it.
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    // Hosts' validation rejects a program without a name.
    const juce::String getProgramName (int) override { return "Default"; }
    void changeProgramName (int, const juce::String&) override {}

    // Saving leaves the block empty and loading ignores the data, so a session restores nothing.
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

private:
    // Copying is disabled, and the leak detector reports any instance still alive at shutdown.
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Kestrix4AudioProcessor)
};
