/*
 * Scripted audio hardware for tests. FakeDeviceType lists two input names and two output names,
 * and it creates a FakeDevice for each chosen pair, remembering the last one. A FakeDevice opens
 * without error at 48 kHz with 256-sample blocks. It records the channel masks it was opened with
 * and holds the callback handed to start. Nothing runs on its own: a test calls play on
 * lastCreated, which pushes one block through that callback and returns the left output.
 */
#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <utility>
#include <vector>

namespace kx::test
{
/** A sound card that opens at once, announces 256-sample blocks and runs only when a test
    plays a block through the callback the device manager handed it. */
class FakeDevice final : public juce::AudioIODevice
{
public:
    // The name joins output and input with "|", e.g. "Out A|In B", and getIndexOfDevice splits it
    // back apart.
    FakeDevice (const juce::String& output, const juce::String& input) : juce::AudioIODevice (output + "|" + input, "Fake") {}
    juce::StringArray getOutputChannelNames() override { return { "Out 1", "Out 2" }; }
    juce::StringArray getInputChannelNames() override { return { "Input 1", "Input 2", "Input 3" }; }
    juce::Array<double> getAvailableSampleRates() override { return { 48000.0 }; }
    juce::Array<int> getAvailableBufferSizes() override { return { announcedBlock }; }
    int getDefaultBufferSize() override { return announcedBlock; }
    // Sample rate and block size are ignored; opening always succeeds and only records the
    // requested channel masks.
    juce::String open (const juce::BigInteger& in, const juce::BigInteger& out, double, int) override
    {
        inputs = in;
        outputs = out;
        opened = true;
        return {};
    }
    void close() override { opened = false; }
    bool isOpen() override { return opened; }
    void start (juce::AudioIODeviceCallback* c) override
    {
        callback = c;
        if (callback != nullptr)
            callback->audioDeviceAboutToStart (this);
    }
    void stop() override
    {
        // Clears the callback before telling it it stopped, so isPlaying is already false and a
        // second stop does nothing.
        if (auto* c = std::exchange (callback, nullptr))
            c->audioDeviceStopped();
    }
    bool isPlaying() override { return callback != nullptr; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return announcedBlock; }
    double getCurrentSampleRate() override { return 48000.0; }
    int getCurrentBitDepth() override { return 24; }
    juce::BigInteger getActiveOutputChannels() const override { return outputs; }
    juce::BigInteger getActiveInputChannels() const override { return inputs; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

    /** One callback of `input` on two input channels; returns the first output channel. */
    std::vector<float> play (const std::vector<float>& input)
    {
        // The block length is the input's size, not announcedBlock. The same buffer feeds both
        // inputs and the right output is dropped. The device must have been started first, since
        // callback is used without a check.
        std::vector<float> left (input.size()), right (input.size());
        const float* ins[] = { input.data(), input.data() };
        float* outs[] = { left.data(), right.data() };
        callback->audioDeviceIOCallbackWithContext (ins, 2, outs, 2, (int) input.size(), {});
        return left;
    }

    static constexpr int announcedBlock = 256;
    juce::AudioIODeviceCallback* callback = nullptr;

private:
    juce::BigInteger inputs, outputs;
    bool opened = false;
};

/** Inputs "In A", "In B" and outputs "Out A", "Out B", opened as FakeDevices. */
class FakeDeviceType final : public juce::AudioIODeviceType
{
public:
    FakeDeviceType() : juce::AudioIODeviceType ("Fake") {}
    void scanForDevices() override {}
    juce::StringArray getDeviceNames (bool wantInputNames) const override
    {
        return wantInputNames ? juce::StringArray ("In A", "In B") : juce::StringArray ("Out A", "Out B");
    }
    int getDefaultDeviceIndex (bool) const override { return 0; }
    int getIndexOfDevice (juce::AudioIODevice* device, bool asInput) const override
    {
        if (device == nullptr)
            return -1;
        // Token 0 is the output name and token 1 the input. For "Out A|In B" asked as input, "In
        // B" gives index 1; a name that is not listed gives -1.
        const auto part = juce::StringArray::fromTokens (device->getName(), "|", "")[asInput ? 1 : 0];
        return getDeviceNames (asInput).indexOf (part);
    }
    bool hasSeparateInputsAndOutputs() const override { return true; }
    juce::AudioIODevice* createDevice (const juce::String& output, const juce::String& input) override
    {
        // The caller owns the returned device; lastCreated only lets a test reach it to play
        // blocks.
        lastCreated = new FakeDevice (output, input);
        return lastCreated;
    }

    FakeDevice* lastCreated = nullptr;
};
} // namespace kx::test
