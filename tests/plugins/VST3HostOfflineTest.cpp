// Hosts the built VST3 bundle through the SDK's interfaces as a host does when it exports a mono
// track through the plug-in and then closes the session: offline processing in place, with the
// mono signal on both inputs of the stereo layout, a block size that changes for playback,
// deactivation, and unloading while the plug-in's own threads are busy. The host's buffers sit
// in one pool between canaries, so a write past the block (which no memory checker sees inside
// a host's pool) fails the test, and the plug-in's threads must all be gone after unloading.
#include "tests/plugins/RawVST3Plugin.h"
#include "tests/support/TempHome.h"
#include "tests/support/ToleratedXErrors.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <thread>

namespace
{
using kx::test::RawVST3Plugin;

constexpr double rate = 48000.0;
constexpr int irLength = 48;

/** The channel buffers of a host's pool: each channel has room for the largest block, and
    canaries fill everything around the samples of the current call. */
class HostPool
{
public:
    HostPool (int numChannels, int maxBlock)
        : channels (numChannels), capacity (maxBlock), stride (maxBlock + guard),
          samples ((size_t) (guard + numChannels * stride))
    {
    }

    float* channel (int c) { return samples.data() + guard + c * stride; }
    float sample (int c, int i) const { return samples[(size_t) (guard + c * stride + i)]; }

    /** Canaries everywhere, then the same mono signal on every channel (a mono track feeding
        every input), as the host's input map does. */
    void fillMono (const std::vector<float>& signal)
    {
        std::fill (samples.begin(), samples.end(), canary);
        for (int c = 0; c < channels; ++c)
            std::copy (signal.begin(), signal.end(), channel (c));
    }

    /** True when nothing outside the first numSamples of each channel changed. */
    bool untouchedBeyond (int numSamples) const
    {
        for (size_t i = 0; i < samples.size(); ++i)
        {
            const auto offset = (int) i - guard;
            const bool inBlock = offset >= 0 && offset % stride < numSamples && offset / stride < channels;
            if (! inBlock && std::bit_cast<juce::uint32> (samples[i]) != std::bit_cast<juce::uint32> (canary))
                return false;
        }
        return true;
    }

    int getCapacity() const { return capacity; }

private:
    static constexpr int guard = 64;
    static inline const float canary = std::bit_cast<float> (0x7fa5a5a5u);
    int channels, capacity, stride;
    std::vector<float> samples;
};

/** How a host passes its buffers: which of the pool's channels go in and out. */
struct HostBuses
{
    int inputs = 2, outputs = 2;
    bool inPlace = true;     // the outputs are the input buffers
    bool nullInputs = false; // the input channel pointers of an inactive bus
};

class VST3HostOffline : public testing::Test
{
protected:
    void SetUp() override
    {
        kx::test::tolerateXErrors();
        ASSERT_TRUE (bundle.isDirectory()) << bundle.getFullPathName();
        impulseResponse.resize (irLength);
        for (int i = 0; i < irLength; ++i)
            impulseResponse[(size_t) i] = 0.8f * std::pow (0.85f, (float) i) * (i % 3 == 1 ? -1.0f : 1.0f);
        ASSERT_TRUE (writeImpulseResponse (irFile));
    }

    bool writeImpulseResponse (const juce::File& file) const
    {
        juce::AudioBuffer<float> buffer (1, irLength);
        buffer.copyFrom (0, 0, impulseResponse.data(), irLength);
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (file), rate, 1, 24, {}, 0));
        return writer != nullptr && writer->writeFromAudioSampleBuffer (buffer, 0, irLength);
    }

    /** The plug-in's state for a session whose first slot holds the IR file. */
    static juce::MemoryBlock sessionWithIR (const juce::File& ir)
    {
        juce::XmlElement session ("kestrix-session");
        session.setAttribute ("version", 4);
        auto* slot = session.createNewChildElement ("IR");
        slot->setAttribute ("slot", 0);
        slot->setAttribute ("isLegacy", 1);
        slot->setAttribute ("path", ir.getFullPathName());
        juce::MemoryBlock state;
        juce::AudioProcessor::copyXmlToBinary (session, state);
        return state;
    }

    /** The plug-in as a host sets it up on a track: the session with the IR restored, the
        stereo layout and both buses switched on. */
    std::unique_ptr<RawVST3Plugin> loadWithIR() const
    {
        auto plugin = std::make_unique<RawVST3Plugin> (bundle);
        EXPECT_TRUE (plugin->isLoaded()) << plugin->getError().toStdString();
        if (! plugin->isLoaded() || ! plugin->setState (sessionWithIR (irFile))
            || ! plugin->setBusArrangements (RawVST3Plugin::stereo, RawVST3Plugin::stereo)
            || ! plugin->activateBus (true, true) || ! plugin->activateBus (false, true))
            return {};
        return plugin;
    }

    static bool start (RawVST3Plugin& plugin, int mode, int maxBlock)
    {
        return plugin.setupProcessing (mode, maxBlock, rate) && plugin.setActive (true) && plugin.setProcessing (true);
    }

    static bool stop (RawVST3Plugin& plugin)
    {
        return plugin.setProcessing (false) && plugin.setActive (false);
    }

    static bool process (RawVST3Plugin& plugin, HostPool& pool, const HostBuses& buses,
                         const std::vector<float>& monoInput, int mode)
    {
        pool.fillMono (monoInput);
        std::vector<float*> in, out;
        for (int c = 0; c < buses.inputs; ++c)
            in.push_back (buses.nullInputs ? nullptr : pool.channel (c));
        for (int c = 0; c < buses.outputs; ++c)
            out.push_back (pool.channel (buses.inPlace ? c : buses.inputs + c));
        const int numSamples = (int) monoInput.size();
        const bool ok = plugin.process (in.data(), buses.inputs, out.data(), buses.outputs, numSamples, mode);
        return ok && pool.untouchedBeyond (numSamples);
    }

    /** How far an output channel is from the IR at its best-fitting gain, relative to the IR
        (0 is exact); a silent channel is as far as can be. */
    double distanceFromIR (const HostPool& pool, int channel) const
    {
        double dot = 0.0, energy = 0.0;
        for (int i = 0; i < irLength; ++i)
        {
            dot += pool.sample (channel, i) * impulseResponse[(size_t) i];
            energy += impulseResponse[(size_t) i] * impulseResponse[(size_t) i];
        }
        const double gain = dot / energy;
        double error = 0.0;
        for (int i = 0; i < pool.getCapacity(); ++i)
        {
            const double wanted = i < irLength ? gain * impulseResponse[(size_t) i] : 0.0;
            error += std::pow (pool.sample (channel, i) - wanted, 2.0);
        }
        return gain > 1.0e-3 ? std::sqrt (error / (gain * gain * energy)) : 1.0;
    }

    static std::vector<float> impulse (int length)
    {
        std::vector<float> signal ((size_t) length, 0.0f);
        signal[0] = 1.0f;
        return signal;
    }

    /** Processes full blocks of silence and then an impulse until the impulse comes out as the
        IR: the plug-in reads the session's IR, mixes it and hands it to its convolution on its
        own threads. Runs on a thread of its own, as a host's processing does. */
    bool impulseComesOutAsIR (RawVST3Plugin& plugin, HostPool& pool, const HostBuses& buses, int mode)
    {
        bool heard = false, buffersKept = true;
        std::thread audio ([&] {
            const auto deadline = juce::Time::getMillisecondCounter() + 30000;
            const std::vector<float> silence ((size_t) pool.getCapacity(), 0.0f);
            while (buffersKept && ! heard && juce::Time::getMillisecondCounter() < deadline)
            {
                // Enough silence for the convolution's crossfade to a newly loaded IR to end.
                for (int i = 0; i < 4; ++i)
                    buffersKept = buffersKept && process (plugin, pool, buses, silence, mode);
                buffersKept = buffersKept && process (plugin, pool, buses, impulse (pool.getCapacity()), mode);
                heard = distanceFromIR (pool, 0) < 1.0e-3;
                if (! heard)
                    juce::Thread::sleep (20);
            }
        });
        audio.join();
        return heard && buffersKept;
    }

    /** Closes the plug-in on a thread of its own, as a host's closing thread does, and waits for
        it. A plug-in that never returns there has hung the host: the test program ends with a
        message, since the stuck call still holds the plug-in. */
    static bool unloadReturns (RawVST3Plugin& plugin, RawVST3Plugin::ReleaseOrder order)
    {
        std::atomic<bool> returned { false };
        bool unloaded = false;
        std::thread closer ([&] {
            unloaded = plugin.unload (order);
            returned = true;
        });
        const auto deadline = juce::Time::getMillisecondCounter() + 60000;
        while (! returned && juce::Time::getMillisecondCounter() < deadline)
            juce::Thread::sleep (10);
        if (! returned)
        {
            std::cerr << "Unloading the plug-in has not returned within a minute: the host hangs." << std::endl;
            std::_Exit (1);
        }
        closer.join();
        return unloaded;
    }

    static int countThreads()
    {
        return juce::File ("/proc/self/task").getNumberOfChildFiles (juce::File::findDirectories);
    }

    kx::test::TempHome home;
    const juce::File bundle { KX_VST3_BUNDLE };
    const juce::File irFile = home.path().getChildFile ("cabinet.wav");
    std::vector<float> impulseResponse;
};

// What the host does when it exports a mono track through the plug-in, plays on, and closes the
// session; then once more, as after reopening it, letting go of the plug-in the other way round.
TEST_F (VST3HostOffline, ExportsAMonoTrackThenPlaysAndUnloadsWhileBusy)
{
    const int threadsBefore = countThreads();
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE (testing::Message() << "round " << round);
        const auto loaded = loadWithIR();
        ASSERT_NE (loaded, nullptr);
        auto& plugin = *loaded;
        // One stereo main bus each way and nothing else (a scanner that prints the bus count
        // under every bus type shows this one input bus under the aux type too).
        EXPECT_EQ (plugin.describeAudioBuses(), "in: main 2 | out: main 2");

        // The export: offline, in place, the mono signal on both inputs.
        const HostBuses monoTrack;
        HostPool exportPool (2, 1024);
        ASSERT_TRUE (start (plugin, RawVST3Plugin::offline, 1024));
        ASSERT_TRUE (impulseComesOutAsIR (plugin, exportPool, monoTrack, RawVST3Plugin::offline));
        EXPECT_LT (distanceFromIR (exportPool, 1), 1.0e-3);

        juce::Random random (round);
        std::thread exportThread ([&] {
            for (const int length : { 1024, 1000, 0, 512, 13, 1024 })
            {
                std::vector<float> signal ((size_t) length);
                for (auto& s : signal)
                    s = random.nextFloat() * 2.0f - 1.0f;
                ASSERT_TRUE (process (plugin, exportPool, monoTrack, signal, RawVST3Plugin::offline)) << length;
                for (int i = 0; i < length; ++i)
                    ASSERT_EQ (exportPool.sample (0, i), exportPool.sample (1, i)) << length << " " << i;
            }
        });
        exportThread.join();
        ASSERT_TRUE (stop (plugin));

        // Playback after the export: realtime with a smaller block. A plug-in that kept the
        // export's block would write into the next channel of this pool.
        HostPool playbackPool (2, 256);
        ASSERT_TRUE (start (plugin, RawVST3Plugin::realtime, 256));
        std::thread playbackThread ([&] {
            for (const int length : { 256, 100, 256 })
                ASSERT_TRUE (process (plugin, playbackPool, monoTrack, impulse (length), RawVST3Plugin::realtime)) << length;
        });
        playbackThread.join();
        ASSERT_TRUE (stop (plugin));

        // Close while the plug-in is busy: a restored state sets its loader and mixing going.
        // Hosts let go of the two halves in either order.
        ASSERT_TRUE (plugin.setState (sessionWithIR (irFile)));
        EXPECT_TRUE (unloadReturns (plugin, round == 0 ? RawVST3Plugin::ReleaseOrder::bothTerminatedFirst
                                                       : RawVST3Plugin::ReleaseOrder::componentFirst));
    }

    // Every thread the plug-in started has ended once the host has let go of it.
    const auto deadline = juce::Time::getMillisecondCounter() + 5000;
    while (countThreads() > threadsBefore && juce::Time::getMillisecondCounter() < deadline)
        juce::Thread::sleep (10);
    EXPECT_EQ (countThreads(), threadsBefore);
}

// Layouts a host may use besides the stereo one: after the IR is heard through the stereo
// layout, the host reconfigures and processes an impulse; the plug-in writes only the host's
// channels and blocks, and is silent where its input is missing.
TEST_F (VST3HostOffline, OtherHostLayoutsKeepToTheHostsBuffers)
{
    struct Case
    {
        const char* name;
        juce::uint64 input, output;
        bool accepted, inputBusActive;
        HostBuses buses;
        bool heard;
    };
    const Case cases[] = {
        { "mono layout, separate buffers", RawVST3Plugin::mono, RawVST3Plugin::mono, true, true, { 1, 1, false, false }, true },
        { "inactive input bus with null channels", RawVST3Plugin::stereo, RawVST3Plugin::stereo, true, false, { 2, 2, false, true }, false },
        { "refused mono-in stereo-out, processed as asked", RawVST3Plugin::mono, RawVST3Plugin::stereo, false, true, { 1, 2, false, false }, false },
        { "no input bus in the call", RawVST3Plugin::stereo, RawVST3Plugin::stereo, true, true, { 0, 2, false, false }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto loaded = loadWithIR();
        ASSERT_NE (loaded, nullptr);
        auto& plugin = *loaded;
        HostPool stereoPool (2, 512);
        ASSERT_TRUE (start (plugin, RawVST3Plugin::offline, 512));
        ASSERT_TRUE (impulseComesOutAsIR (plugin, stereoPool, {}, RawVST3Plugin::offline));
        ASSERT_TRUE (stop (plugin));

        EXPECT_EQ (plugin.setBusArrangements (c.input, c.output), c.accepted);
        EXPECT_TRUE (plugin.activateBus (true, c.inputBusActive));
        HostPool pool (c.buses.inputs + c.buses.outputs, 512);
        ASSERT_TRUE (start (plugin, RawVST3Plugin::offline, 512));
        // Silence first: the convolution's history holds the last impulse.
        ASSERT_TRUE (process (plugin, pool, c.buses, std::vector<float> (512, 0.0f), RawVST3Plugin::offline));
        ASSERT_TRUE (process (plugin, pool, c.buses, impulse (512), RawVST3Plugin::offline));
        const int firstOutput = c.buses.inPlace ? 0 : c.buses.inputs;
        for (int channel = firstOutput; channel < firstOutput + c.buses.outputs; ++channel)
        {
            if (c.heard)
                EXPECT_LT (distanceFromIR (pool, channel), 1.0e-3) << channel;
            else
                for (int i = 0; i < 512; ++i)
                    ASSERT_EQ (pool.sample (channel, i), 0.0f) << channel << " " << i;
        }
        ASSERT_TRUE (stop (plugin));
        EXPECT_TRUE (plugin.unload());
    }
}
} // namespace
