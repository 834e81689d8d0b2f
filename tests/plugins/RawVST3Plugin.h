#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace kx::test
{
/** Hosts a VST3 bundle through the SDK's own interfaces, one call at a time, the way a host that
    does not use the framework does: it loads the module, creates the processor component and
    its edit controller, connects them, and on unload disconnects, terminates and releases both
    and leaves the module. Every call reports the plug-in's answer, so a test can drive orders
    and buffers that the framework's own host never produces (in-place buffers, a refused
    arrangement the host ignores, null channels of an inactive bus). */
class RawVST3Plugin
{
public:
    // The SDK's speaker arrangements (its "M" speaker; "L" and "R") and process modes.
    static constexpr juce::uint64 mono = 1 << 19, stereo = 3;
    static constexpr int realtime = 0, offline = 2;

    explicit RawVST3Plugin (const juce::File& bundle);
    ~RawVST3Plugin();

    bool isLoaded() const;
    juce::String getError() const { return error; }

    /** The audio buses the plug-in declares, as a host's scanner reads them, e.g.
        "in: main 2 | out: main 2" (each bus's type and channel count). */
    juce::String describeAudioBuses() const;

    bool setBusArrangements (juce::uint64 input, juce::uint64 output);
    bool activateBus (bool isInput, bool shouldBeActive);
    bool setupProcessing (int processMode, int maxSamplesPerBlock, double sampleRate);
    bool setActive (bool shouldBeActive);
    bool setProcessing (bool shouldProcess);
    bool setState (const juce::MemoryBlock& state);

    /** One process call with one input and one output bus (a bus with 0 channels is left out
        of the call). Channel pointers may repeat (in-place) or be null. */
    bool process (float* const* inputs, int numInputChannels,
                  float* const* outputs, int numOutputChannels,
                  int numSamples, int processMode);

    /** The orders in which hosts let go of the two halves when they close a session: the SDK's
        example host terminates both before releasing them; others are done with the processor
        first and release it while the controller still holds the plug-in. */
    enum class ReleaseOrder { bothTerminatedFirst, componentFirst };

    /** Disconnects, terminates and releases both halves and leaves the module; false when a call
        failed. */
    bool unload (ReleaseOrder order = ReleaseOrder::bothTerminatedFirst);

private:
    struct Module;
    std::unique_ptr<Module> module;
    juce::String error;

    JUCE_DECLARE_NON_COPYABLE (RawVST3Plugin)
};
} // namespace kx::test
