#include "engine/processor/Kestrix4AudioProcessor.h"

#include "editor/dialog/KestrixDialog.h"
#include "engine/ParseXmlSafely.h"
#include "engine/context/AppContext.h"
#include "engine/processor/HostedFramework.h"
#include "engine/processor/Kestrix4AudioProcessorEditor.h"
#include "engine/session/SessionModel.h"
#include "engine/settings/GlobalSettings.h"

#include <cmath>
#include <limits>

namespace
{
    constexpr int convolutionChannels = 2;

    // Input beyond 60 dB over full scale is no audio; held to this, a long IR cannot overflow.
    constexpr float inputLimit = 1000.0f;

    // Zeroes every sample that is not a normal number or zero and holds the rest within
    // +-limit, so that a broken input neither reaches the output nor poisons the convolution's
    // history, and no subnormal leaves the block.
    void sanitise (juce::AudioBuffer<float>& buffer, int numChannels, float limit)
    {
        for (int channel = 0; channel < numChannels; ++channel)
        {
            auto* samples = buffer.getWritePointer (channel);
            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                const int kind = std::fpclassify (samples[i]);
                if (kind != FP_NORMAL && kind != FP_ZERO)
                    samples[i] = 0.0f;
                else
                    samples[i] = juce::jlimit (-limit, limit, samples[i]);
            }
        }
    }
} // namespace

Kestrix4AudioProcessor::Kestrix4AudioProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    levelTaper.setActive();
    levelTaper.selectDefaultCurve();
    levelTaper.setLevel (0.5f);

    auto enable = std::make_unique<AudioParameterBoolEx> (juce::ParameterID { "Cabinet_Enable", 1 },
                                                          "Cabinet Enable", true);
    auto volume = std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "Volume_Level", 1 },
                                                               "Volume Level",
                                                               juce::NormalisableRange<float> (0.0f, 1.0f, 0.01f, 1.0f),
                                                               0.5f);
    cabinetEnableParam = enable.get();
    volumeLevelParam = volume.get();
    cabinetEnableParam->addListener (this);
    volumeLevelParam->addListener (this);
    addParameter (enable.release());
    addParameter (volume.release());

    // A host may create and delete the processor on a thread of its own while the plug-in's
    // message thread runs: the dialog's components and timers are built and torn down with that
    // thread held (on the message thread itself the lock costs nothing). In a plug-in that thread
    // and the framework's user interface stay up until the dialog is gone, however the host
    // releases the plug-in.
    if (wrapperType == wrapperType_VST3)
        hostedFramework = std::make_unique<kx::HostedFramework>();
    const juce::MessageManagerLock messageThreadHeld;
    dialog = std::make_unique<kx::KestrixDialog>();
    dialog->setProcessor (this);
}

Kestrix4AudioProcessor::~Kestrix4AudioProcessor()
{
    {
        const juce::MessageManagerLock messageThreadHeld;
        dialog.reset(); // stops the timer and the mix thread that feed this processor
    }
    cabinetEnableParam->removeListener (this);
    volumeLevelParam->removeListener (this);
}

void Kestrix4AudioProcessor::prepareToPlay (double newSampleRate, int samplesPerBlock)
{
    const juce::ScopedLock sl (lock);
    sampleRate = newSampleRate;
    blockSize = juce::jmax (1, samplesPerBlock);
    convolution.prepare ({ sampleRate, (juce::uint32) blockSize, (juce::uint32) convolutionChannels });
}

bool Kestrix4AudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto out = layouts.getMainOutputChannelSet();
    if (out != juce::AudioChannelSet::mono() && out != juce::AudioChannelSet::stereo())
        return false;
    return layouts.getMainInputChannelSet() == out;
}

void Kestrix4AudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const juce::ScopedNoDenormals noDenormals;
    const int numSamples = buffer.getNumSamples();
    const int bufferChannels = buffer.getNumChannels();
    const int inputChannels = juce::jmin (getTotalNumInputChannels(), bufferChannels);

    for (int channel = inputChannels; channel < juce::jmin (getTotalNumOutputChannels(), bufferChannels); ++channel)
        buffer.clear (channel, 0, numSamples);

    if (muted)
    {
        silenceInputChannels (buffer);
        return;
    }

    sanitise (buffer, inputChannels, inputLimit);

    if (cabinetEnabled)
    {
        const juce::ScopedLock sl (lock);
        convolveInPreparedBlocks (buffer, juce::jmin (inputChannels, convolutionChannels));
    }

    for (int channel = 0; channel < inputChannels; ++channel)
        levelTaper.process (buffer, channel);

    sanitise (buffer, inputChannels, std::numeric_limits<float>::max());
}

// The convolution's crossfade buffers hold only the prepared block size, so a host that sends
// a bigger block than announced is served in pieces.
void Kestrix4AudioProcessor::convolveInPreparedBlocks (juce::AudioBuffer<float>& buffer, int numChannels)
{
    if (blockSize <= 0 || numChannels <= 0)
        return;

    auto block = juce::dsp::AudioBlock<float> (buffer).getSubsetChannelBlock (0, (size_t) numChannels);
    const auto total = block.getNumSamples();
    for (size_t start = 0; start < total; start += (size_t) blockSize)
    {
        auto piece = block.getSubBlock (start, juce::jmin ((size_t) blockSize, total - start));
        convolution.process (juce::dsp::ProcessContextReplacing<float> (piece));
    }
}

void Kestrix4AudioProcessor::silenceInputChannels (juce::AudioBuffer<float>& buffer) const
{
    const int channels = juce::jmin (getTotalNumInputChannels(), buffer.getNumChannels());
    for (int channel = 0; channel < channels; ++channel)
        buffer.applyGain (channel, 0, buffer.getNumSamples(), 0.0f);
}

bool Kestrix4AudioProcessor::loadMixedIR (const double* samples, int count)
{
    if (samples == nullptr || count <= 0)
        return false;

    juce::AudioBuffer<float> impulse (1, count);
    auto* destination = impulse.getWritePointer (0);
    for (int i = 0; i < count; ++i)
    {
        destination[i] = (float) samples[i];
        if (! std::isfinite (destination[i]))
            return false;
    }

    const juce::ScopedLock sl (lock);
    convolution.loadImpulseResponse (std::move (impulse),
                                     mixedIRSampleRate,
                                     juce::dsp::Convolution::Stereo::no,
                                     juce::dsp::Convolution::Trim::no,
                                     juce::dsp::Convolution::Normalise::no);
    return true;
}

juce::AudioProcessorParameter* Kestrix4AudioProcessor::findParameter (const juce::String& name) const
{
    for (auto* parameter : getParameters())
        if (parameter->getName (64) == name)
            return parameter;
    return nullptr;
}

bool Kestrix4AudioProcessor::setParameterByName (const juce::String& name, float value)
{
    auto* parameter = findParameter (name);
    if (parameter == nullptr)
        return false;

    const float normalised = std::isfinite (value) ? juce::jlimit (0.0f, 1.0f, value) : 0.0f;
    parameter->setValueNotifyingHost (normalised);
    return true;
}

float Kestrix4AudioProcessor::getParameterByName (const juce::String& name) const
{
    auto* parameter = findParameter (name);
    return parameter != nullptr ? parameter->getValue() : 0.0f;
}

void Kestrix4AudioProcessor::parameterValueChanged (int parameterIndex, float newValue)
{
    if (parameterIndex == 0)
        cabinetEnabled = newValue != 0.0f;
    else if (parameterIndex == 1)
        levelTaper.setLevel (newValue);
}

juce::Rectangle<int> Kestrix4AudioProcessor::getEditorPosition() const
{
    const juce::SpinLock::ScopedLockType sl (editorBoundsLock);
    return editorBounds;
}

void Kestrix4AudioProcessor::setEditorPosition (juce::Rectangle<int> bounds)
{
    const juce::SpinLock::ScopedLockType sl (editorBoundsLock);
    editorBounds = bounds;
}

juce::AudioProcessorEditor* Kestrix4AudioProcessor::createEditor()
{
    return new Kestrix4AudioProcessorEditor (*this);
}

//==============================================================================
namespace
{
    const char* const stateTag = "kestrix-session";
    const char* const editorPositionKey = "editor-position";
    const char* const cabinetEnableKey = "Cabinet_Enable";
    const char* const volumeLevelKey = "Volume_Level";

    // The framework's rectangle parsing overflows on a long digit run, and a host's project
    // file may hold anything: each number saturates at a bound far beyond any screen, where
    // the sums of edges and sizes stay inside int.
    juce::Rectangle<int> positionFromState (const juce::XmlElement& state)
    {
        juce::StringArray numbers;
        numbers.addTokens (state.getStringAttribute (editorPositionKey), ",; \t\r\n", "");
        const auto number = [&] (int i) { return juce::jlimit (-100000, 100000, kx::readInteger (numbers[i])); };
        return { number (0), number (1), number (2), number (3) };
    }
} // namespace

void Kestrix4AudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::XmlElement state (stateTag);
    state.setAttribute (editorPositionKey, getEditorPosition().toString());

    if (dialog != nullptr)
    {
        auto& context = *dialog->getAppContext();
        if (dialog->isStandalone)
        {
            // The standalone program keeps its volume with its settings, not in the state.
            context.settings->MASTER_LEVEL = levelTaper.getLevel();
        }
        else
        {
            state.setAttribute (cabinetEnableKey, cabinetEnabled ? 1 : 0);
            state.setAttribute (volumeLevelKey, (double) levelTaper.getLevel());
            context.sessionModel->writeXml (state);
        }
    }

    copyXmlToBinary (state, destData);
}

void Kestrix4AudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // The state comes back from a host's project file, which may have been damaged or crafted:
    // its text goes through the same guarded parser as every other outside document. The
    // layout is the framework's own (magic number, text length, text).
    constexpr juce::uint32 xmlStateMagic = 0x21324356;
    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != xmlStateMagic)
        return;
    const auto textLength = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    if (textLength <= 0)
        return;
    const auto state = kx::parseXmlSafely (juce::addBytesToPointer (data, 8),
                                           (size_t) juce::jmin (sizeInBytes - 8, textLength));
    if (state == nullptr)
        return;

    if (dialog != nullptr)
    {
        auto& context = *dialog->getAppContext();
        if (dialog->isStandalone)
        {
            setParameterByName ("Volume Level", (float) context.settings->MASTER_LEVEL);
        }
        else
        {
            setParameterByName ("Cabinet Enable", state->getBoolAttribute (cabinetEnableKey, true) ? 1.0f : 0.0f);
            setParameterByName ("Volume Level", (float) kx::readDecimalAttribute (*state, volumeLevelKey, 0.5));
            if (context.sessionModel->readXml (state.get()))
                dialog->sessionStateRestored();
        }
    }

    auto bounds = positionFromState (*state);
    if (bounds.getWidth() < 1 || bounds.getHeight() < 1)
        bounds.setSize (kx::KestrixDialog::designWidth, kx::KestrixDialog::designHeight);
    setEditorPosition (bounds);

    // Another thread may not touch components, nor even ask which editor is open.
    if (juce::MessageManager::existsAndIsCurrentThread())
        if (auto* editor = getActiveEditor())
        {
            editor->setSize (bounds.getWidth(), bounds.getHeight());
            editor->setTopLeftPosition (bounds.getPosition());
            // The editor stores its bounds when resized, before the move; keep where it went.
            setEditorPosition (editor->getBounds());
        }
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new Kestrix4AudioProcessor();
}
