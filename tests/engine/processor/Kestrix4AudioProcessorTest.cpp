/*
 * Drives Kestrix4AudioProcessor through its public audio and parameter interface: names and host
 * notification, bus layouts, muting, the bypass volume taper, the delay of a mixed IR, refusal of
 * non-finite IRs, and resistance to broken input. Audio goes through render, which copies one mono
 * signal to both channels and cuts it into host-sized blocks, so every test also checks that the
 * two channels stay equal. A new IR takes effect on a background thread, so tests that load one
 * poll with waitForSpikeAt instead of reading the first block.
 */
#include "engine/processor/Kestrix4AudioProcessor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace
{
    // Gain at full volume: the taper (10^0.75 - 1) * 0.2163 gives 4.6234 * 0.2163, about 1.00004,
    // so expected spike heights are multiplied by this rather than by 1.
    constexpr float curveOneAtFullScale = 1.00004f;

    // Runs a stereo signal (the same on both channels) through the processor in blocks of
    // `blockSize` and returns the left output; fails the test if the two channels differ.
    std::vector<float> render (Kestrix4AudioProcessor& processor, const std::vector<float>& input, int blockSize)
    {
        std::vector<float> output;
        juce::MidiBuffer midi;
        for (size_t start = 0; start < input.size(); start += (size_t) blockSize)
        {
            // The last block is shorter when the input length is not a multiple of blockSize; 500
            // samples in blocks of 128 end with a block of 116.
            const int length = (int) std::min ((size_t) blockSize, input.size() - start);
            juce::AudioBuffer<float> buffer (2, length);
            for (int channel = 0; channel < 2; ++channel)
                buffer.copyFrom (channel, 0, input.data() + start, length);
            processor.processBlock (buffer, midi);
            for (int i = 0; i < length; ++i)
            {
                // Exact equality: identical channels in must give bit-identical channels out.
                EXPECT_EQ (buffer.getSample (0, i), buffer.getSample (1, i));
                output.push_back (buffer.getSample (0, i));
            }
        }
        return output;
    }

    std::vector<float> noise (size_t length)
    {
        // The fixed seed 7 makes every call return the same samples, each in [-1, 1).
        juce::Random random (7);
        std::vector<float> samples (length);
        for (auto& s : samples)
            s = random.nextFloat() * 2.0f - 1.0f;
        return samples;
    }

    std::vector<float> impulse (size_t length)
    {
        std::vector<float> samples (length, 0.0f);
        samples[0] = 1.0f;
        return samples;
    }

    // An IR of 16384 samples whose only non-zero sample is `height` at `delay`.
    std::vector<double> delayedSpikeIR (int delay, double height)
    {
        std::vector<double> ir (16384, 0.0);
        // delay must lie in 0..16383.
        ir[(size_t) delay] = height;
        return ir;
    }

    size_t peakIndex (const std::vector<float>& samples)
    {
        // Ties keep the earliest index, and an all-zero signal gives index 0.
        size_t best = 0;
        for (size_t i = 1; i < samples.size(); ++i)
            if (std::abs (samples[i]) > std::abs (samples[best]))
                best = i;
        return best;
    }

    bool allFiniteAndNormal (const std::vector<float>& samples)
    {
        for (auto s : samples)
            if (const int kind = std::fpclassify (s); kind != FP_NORMAL && kind != FP_ZERO)
                return false;
        return true;
    }

    // The convolution swaps to a new IR on a background thread and crossfades into it, so send
    // impulses until the response shows only the expected delayed spike, or the deadline passes.
    bool waitForSpikeAt (Kestrix4AudioProcessor& processor, double expectedDelay, int blockSize,
                         std::vector<float>& response)
    {
        // The ten-second deadline bounds the wait for the background swap and crossfade to finish.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (10);
        while (std::chrono::steady_clock::now() < deadline)
        {
            // Each try sends a fresh 2048-sample impulse, so the expected delay must fall well
            // inside that window.
            response = render (processor, impulse (2048), blockSize);
            const auto peak = peakIndex (response);
            // Quiet means at most one thousandth of the peak's magnitude.
            const auto limit = std::abs (response[peak]) * 1.0e-3f;
            bool quietBefore = true;
            // Only samples more than 4 before the expected delay must be quiet: for 91.875 (100
            // samples at 44100 Hz) indices 0 to 87 are checked.
            for (size_t i = 0; i + 4 < (size_t) expectedDelay; ++i)
                quietBefore = quietBefore && std::abs (response[i]) <= limit;
            // The peak may sit up to 2 samples from the fractional expected delay.
            if (quietBefore && std::abs ((double) peak - expectedDelay) <= 2.0)
                return true;
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
        }
        return false;
    }

    // Records how many parameter-change callbacks arrive, and the index and value of the last one,
    // as a host would see them.
    struct CountingListener : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
        {
            ++changes;
            lastIndex = index;
            lastValue = value;
        }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

        int changes = 0;
        int lastIndex = -1;
        float lastValue = -1.0f;
    };
} // namespace

TEST (Kestrix4AudioProcessor, ExposesTwoParametersWithTheirDefaults)
{
    Kestrix4AudioProcessor processor;
    const auto& parameters = processor.getParameters();
    // Index 0 is Cabinet Enable and index 1 Volume Level; the listener test below relies on index
    // 1.
    ASSERT_EQ (parameters.size(), 2);
    EXPECT_EQ (parameters[0]->getName (64), "Cabinet Enable");
    EXPECT_EQ (parameters[1]->getName (64), "Volume Level");
    EXPECT_EQ (dynamic_cast<juce::AudioProcessorParameterWithID*> (parameters[0])->paramID, "Cabinet_Enable");
    EXPECT_EQ (dynamic_cast<juce::AudioProcessorParameterWithID*> (parameters[1])->paramID, "Volume_Level");
    EXPECT_TRUE (parameters[0]->isMetaParameter());
    EXPECT_FLOAT_EQ (processor.getParameterByName ("Cabinet Enable"), 1.0f);
    EXPECT_FLOAT_EQ (processor.getParameterByName ("Volume Level"), 0.5f);
    // A volume parameter of 0.5 maps to a gain of about 0.2949; the bypass test derives the same
    // number from the taper.
    EXPECT_NEAR (processor.getOutputGain(), 0.2949f, 1.0e-3f);
    EXPECT_EQ (processor.getProgramName (0), "Default");
}

TEST (Kestrix4AudioProcessor, SetsParametersByDisplayNameOnlyAndTellsTheHost)
{
    Kestrix4AudioProcessor processor;
    CountingListener host;
    processor.addListener (&host);

    // Lookup is by display name only: the parameter ID is refused, the value stays and the host is
    // not told; an unknown name reads back as 0.
    EXPECT_FALSE (processor.setParameterByName ("Volume_Level", 0.25f));
    EXPECT_EQ (host.changes, 0);
    EXPECT_FLOAT_EQ (processor.getParameterByName ("Volume Level"), 0.5f);
    EXPECT_FLOAT_EQ (processor.getParameterByName ("No Such Parameter"), 0.0f);

    EXPECT_TRUE (processor.setParameterByName ("Volume Level", 0.25f));
    EXPECT_FLOAT_EQ (processor.getParameterByName ("Volume Level"), 0.25f);
    // One successful set sends exactly one callback, carrying the parameter's index and the new
    // normalised value.
    EXPECT_EQ (host.changes, 1);
    EXPECT_EQ (host.lastIndex, 1);
    EXPECT_FLOAT_EQ (host.lastValue, 0.25f);

    processor.removeListener (&host);
}

TEST (Kestrix4AudioProcessor, AcceptsOnlyMatchingMonoOrStereoLayouts)
{
    using Set = juce::AudioChannelSet;
    struct Case { Set in, out; bool supported; };
    // Only matching mono-to-mono or stereo-to-stereo layouts are supported; mismatched and
    // multichannel layouts are refused.
    const Case cases[] = {
        { Set::mono(), Set::mono(), true },
        { Set::stereo(), Set::stereo(), true },
        { Set::stereo(), Set::mono(), false },
        { Set::mono(), Set::stereo(), false },
        { Set::quadraphonic(), Set::quadraphonic(), false },
    };

    Kestrix4AudioProcessor processor;
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (processor.checkBusesLayoutSupported (layout), c.supported)
            << c.in.getDescription() << " -> " << c.out.getDescription();
    }
}

TEST (Kestrix4AudioProcessor, MutedOutputIsExactSilenceWhateverTheSettings)
{
    Kestrix4AudioProcessor processor;
    processor.prepareToPlay (48000.0, 256);
    const auto ir = delayedSpikeIR (0, 1.0);
    ASSERT_TRUE (processor.loadMixedIR (ir.data(), (int) ir.size()));
    // Mute is set after the IR loads and stays on through every enable and volume combination,
    // each of which must still give exact zeros.
    processor.setMuted (true);

    for (const float enable : { 0.0f, 1.0f })
        for (const float volume : { 0.0f, 0.5f, 1.0f })
        {
            processor.setParameterByName ("Cabinet Enable", enable);
            processor.setParameterByName ("Volume Level", volume);
            // 1000 samples in blocks of 256 include a final short block of 232.
            for (const auto s : render (processor, noise (1000), 256))
                ASSERT_EQ (s, 0.0f) << "enable " << enable << ", volume " << volume;
        }
}

// With the cabinet off the input passes straight through, scaled by the taper's step gain.
TEST (Kestrix4AudioProcessor, BypassAppliesOnlyTheVolumeTaper)
{
    struct Case { float level; float gain; };
    // The level is truncated to an index in 0..255 and the gain is (10^(0.75 * index / 255) - 1) *
    // 0.2163: 0.5 * 255 = 127.5 gives 127, 0.51 * 255 = 130.05 gives 130, and level 0 gives 10^0 -
    // 1 = 0.
    const Case cases[] = {
        { 0.0f, 0.0f },
        { 0.5f, (float) ((std::pow (10.0, 0.75 * 127 / 255.0) - 1.0) * 0.2163) }, // about 0.295
        { 0.51f, (float) ((std::pow (10.0, 0.75 * 130 / 255.0) - 1.0) * 0.2163) }, // index truncated
        { 1.0f, curveOneAtFullScale },
    };

    Kestrix4AudioProcessor processor;
    processor.prepareToPlay (44100.0, 128);
    ASSERT_TRUE (processor.setParameterByName ("Cabinet Enable", 0.0f));
    const auto input = noise (500);

    for (const auto& c : cases)
    {
        processor.setParameterByName ("Volume Level", c.level);
        EXPECT_NEAR (processor.getOutputGain(), c.gain, 2.0e-5f) << "level " << c.level;
        const auto output = render (processor, input, 128);
        for (size_t i = 0; i < input.size(); ++i)
            ASSERT_NEAR (output[i], input[i] * c.gain, 1.0e-5f) << "level " << c.level << ", sample " << i;
        // At level 0 the output must be exactly zero, not merely within the 1e-5 tolerance.
        if (c.level == 0.0f)
        {
            for (const auto s : output)
                ASSERT_EQ (s, 0.0f);
        }
    }
}

// The mixed IR is a 48000 Hz IR used as given (no trim, no normalisation): 100 leading zeros
// delay the audio by about 2.083 ms whatever the device rate and block sizes.
TEST (Kestrix4AudioProcessor, MixedIRDelaysByItsLeadingZerosAtAnyRateAndBlockSize)
{
    struct Case { double rate; int preparedBlock; int hostBlock; };
    // Two cases send blocks larger than the size prepared, by a factor of 16 and of 4.
    const Case cases[] = {
        { 44100.0, 512, 512 },
        { 48000.0, 64, 1024 }, // host sends more than it announced
        { 88200.0, 192, 192 },
        { 96000.0, 1024, 4096 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.rate << " Hz, blocks " << c.preparedBlock << "/" << c.hostBlock);
        Kestrix4AudioProcessor processor;
        processor.prepareToPlay (c.rate, c.preparedBlock);
        processor.setParameterByName ("Volume Level", 1.0f);
        const auto ir = delayedSpikeIR (100, 0.25);
        ASSERT_TRUE (processor.loadMixedIR (ir.data(), (int) ir.size()));

        // 100 samples at 48000 Hz scale with the device rate: about 91.875 samples at 44100 Hz,
        // 183.75 at 88200 Hz and 200 at 96000 Hz.
        const double expectedDelay = 100.0 * c.rate / 48000.0;
        std::vector<float> response;
        ASSERT_TRUE (waitForSpikeAt (processor, expectedDelay, c.hostBlock, response));
        EXPECT_TRUE (allFiniteAndNormal (response));
        if (c.rate == 48000.0) // no resampling: the spike keeps its height, unnormalised
        {
            EXPECT_NEAR (response[100], 0.25f * curveOneAtFullScale, 1.0e-3f);
        }
    }
}

TEST (Kestrix4AudioProcessor, RefusesAnIRThatIsNotFiniteAndKeepsThePreviousOne)
{
    Kestrix4AudioProcessor processor;
    processor.prepareToPlay (48000.0, 256);
    processor.setParameterByName ("Volume Level", 1.0f);
    const auto good = delayedSpikeIR (100, 0.5);
    ASSERT_TRUE (processor.loadMixedIR (good.data(), (int) good.size()));
    std::vector<float> response;
    // The good IR must be playing before the bad loads, so a later check can tell whether it
    // survived them.
    ASSERT_TRUE (waitForSpikeAt (processor, 100.0, 256, response));

    // NaN, infinity and 1e300 are each refused; 1e300 is finite as a double but beyond the float
    // range of about 3.4e38.
    for (const double bad : { std::nan (""), HUGE_VAL, 1.0e300 })
    {
        auto broken = good;
        broken[5000] = bad;
        EXPECT_FALSE (processor.loadMixedIR (broken.data(), (int) broken.size())) << bad;
    }
    // A zero length and a null pointer are refused as well.
    EXPECT_FALSE (processor.loadMixedIR (good.data(), 0));
    EXPECT_FALSE (processor.loadMixedIR (nullptr, 16384));

    // Give a wrongly accepted load time to be swapped in before checking the old IR still plays.
    std::this_thread::sleep_for (std::chrono::milliseconds (300));
    // Ten silent blocks after the wait let any pending crossfade finish before the impulse is
    // measured.
    for (int i = 0; i < 10; ++i)
        render (processor, std::vector<float> (256, 0.0f), 256);
    response = render (processor, impulse (2048), 256);
    // A peak exactly at 100 with height 0.5 times the full-scale gain shows the first IR still
    // plays.
    EXPECT_EQ (peakIndex (response), 100u);
    EXPECT_NEAR (response[100], 0.5f * curveOneAtFullScale, 1.0e-3f);
    EXPECT_TRUE (allFiniteAndNormal (response));
}

// Broken host input (NaN, infinity, subnormals, huge values) must neither reach the output nor
// poison the convolution for the blocks that follow.
TEST (Kestrix4AudioProcessor, OutputStaysFiniteAndFreeOfSubnormalsOnBrokenInput)
{
    // Bypass and cabinet paths are each checked with a fresh processor, at a high rate with small
    // prepared blocks.
    for (const float enable : { 0.0f, 1.0f })
    {
        SCOPED_TRACE (testing::Message() << "cabinet " << enable);
        Kestrix4AudioProcessor processor;
        processor.prepareToPlay (96000.0, 64);
        processor.setParameterByName ("Cabinet Enable", enable);
        processor.setParameterByName ("Volume Level", 1.0f);
        std::vector<double> ir (16384, 0.0);
        for (size_t i = 0; i < ir.size(); ++i)
            ir[i] = std::exp (-(double) i / 2000.0) * ((i % 2) ? 1.0 : -1.0) * 1.0e3;
        ASSERT_TRUE (processor.loadMixedIR (ir.data(), (int) ir.size()));

        auto input = noise (3000);
        // NaN, both infinities, the subnormal 1e-40 and values near float's largest finite
        // magnitude, each at a separate index inside the first block.
        input[10] = std::nanf ("");
        input[20] = INFINITY;
        input[30] = -INFINITY;
        input[40] = 1.0e-40f;
        input[50] = 3.0e38f;
        input[60] = -3.0e38f;
        EXPECT_TRUE (allFiniteAndNormal (render (processor, input, 1000))); // larger than prepared

        // Fresh noise in the prepared 64-sample blocks after the broken input must still come out
        // finite and normal.
        const auto after = render (processor, noise (3000), 64);
        EXPECT_TRUE (allFiniteAndNormal (after));
        EXPECT_GT (std::abs (after.back()), 0.0f); // still producing sound, not zeroed garbage
    }
}
