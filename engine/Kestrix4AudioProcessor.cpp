/*
 * Defines a stereo processor whose preparation and block steps do nothing, so its buffers leave as
 * they came in. It accepts only matching mono or stereo layouts and shows the framework's generic
 * editor.
 */
#include "engine/Kestrix4AudioProcessor.h"

Kestrix4AudioProcessor::Kestrix4AudioProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
}

void Kestrix4AudioProcessor::prepareToPlay (double, int) {}

bool Kestrix4AudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // A layout passes only when the output is mono or stereo and the input is the same set; mono
    // in with stereo out is refused.
    const auto out = layouts.getMainOutputChannelSet();
    if (out != juce::AudioChannelSet::mono() && out != juce::AudioChannelSet::stereo())
        return false;
    return layouts.getMainInputChannelSet() == out;
}

void Kestrix4AudioProcessor::processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&)
{
}

juce::AudioProcessorEditor* Kestrix4AudioProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}

// The plug-in wrapper calls this factory for each instance it creates and takes ownership of the
// returned object.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new Kestrix4AudioProcessor();
}
