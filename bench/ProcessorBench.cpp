// The audio processor's cost per block on a mono 48 kHz stream with a 16384-sample mixed IR,
// as percent of one core, and what a new IR every 50 ms (the editor's tick while a knob
// moves) costs and whether it drops audio; each side by side with zita-convolver on the same
// IR and signal.
#include "engine/processor/Kestrix4AudioProcessor.h"

#include "bench/BenchFramework.h"

#include <benchmark/benchmark.h>
#include <zita-convolver.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <map>
#include <pthread.h>
#include <thread>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr int irLength = 16384;
constexpr int swapIntervalSamples = 2400; // 50 ms
// A block whose level falls below this share of the steady level counts as a dropout.
constexpr double dropoutShare = 0.5;

// A decaying noise IR like a cabinet's; `variant` changes it a little, as a knob would.
std::vector<double> cabinetIR (int variant)
{
    juce::Random random (11);
    std::vector<double> ir (irLength);
    const double gain = 1.0 + 0.02 * (variant % 2);
    for (int i = 0; i < irLength; ++i)
        ir[(size_t) i] = gain * (random.nextDouble() * 2.0 - 1.0) * std::exp (-i / 1500.0) * 0.05;
    return ir;
}

std::vector<float> toFloat (const std::vector<double>& ir)
{
    return { ir.begin(), ir.end() };
}

// A 1 kHz sine: a whole number of periods in 48 samples, so even short blocks have a steady
// level after the convolution and a dip shows a dropout.
void fillSine (float* out, int length, long& phase)
{
    for (int i = 0; i < length; ++i, ++phase)
        out[i] = (float) (0.5 * std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * (double) phase / rate));
}

double rms (const float* samples, int length)
{
    double sum = 0.0;
    for (int i = 0; i < length; ++i)
        sum += (double) samples[i] * samples[i];
    return std::sqrt (sum / length);
}

// Percent of one core over the timed loop: wall time of the playing thread, and CPU time of
// the whole process (which takes in helper threads: the IR loader, zita's partition threads).
class CoreShare
{
public:
    CoreShare() : wallStart (std::chrono::steady_clock::now()), cpuStart (std::clock()) {}

    void report (benchmark::State& state, double audioSeconds) const
    {
        const double wall = std::chrono::duration<double> (std::chrono::steady_clock::now() - wallStart).count();
        const double cpu = (double) (std::clock() - cpuStart) / CLOCKS_PER_SEC;
        state.counters["core%"] = 100.0 * wall / audioSeconds;
        state.counters["cpu%"] = 100.0 * cpu / audioSeconds;
    }

private:
    std::chrono::steady_clock::time_point wallStart;
    std::clock_t cpuStart;
};

// The worst block and the dropouts seen by the audio thread.
struct BlockWatch
{
    double worstSeconds = 0.0;
    int dropouts = 0;
    double steadyLevel = 0.0;

    template <typename Function>
    void run (Function&& processOneBlock)
    {
        const auto start = std::chrono::steady_clock::now();
        const double level = processOneBlock();
        worstSeconds = std::max (worstSeconds, std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count());
        if (steadyLevel > 0.0 && level < dropoutShare * steadyLevel)
            ++dropouts;
    }

    void report (benchmark::State& state, int block) const
    {
        state.counters["worst_block%"] = 100.0 * worstSeconds / (block / rate);
        state.counters["dropout_blocks"] = dropouts;
    }
};

//==============================================================================
struct ProcessorRig
{
    explicit ProcessorRig (int block) : buffer (1, block)
    {
        juce::AudioProcessor::BusesLayout mono;
        mono.inputBuses.add (juce::AudioChannelSet::mono());
        mono.outputBuses.add (juce::AudioChannelSet::mono());
        processor.setBusesLayout (mono);
        processor.prepareToPlay (rate, block);
        processor.setParameterByName ("Volume Level", 1.0f);
        const auto ir = cabinetIR (0);
        processor.loadMixedIR (ir.data(), irLength);
        // Let the background loader build the engine and the crossfade finish.
        for (int i = 0; i < 200; ++i)
        {
            playBlock();
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
    }

    double playBlock()
    {
        fillSine (buffer.getWritePointer (0), buffer.getNumSamples(), phase);
        processor.processBlock (buffer, midi);
        return rms (buffer.getReadPointer (0), buffer.getNumSamples());
    }

    juce::ScopedJuceInitialiser_GUI& juce = kx::bench::juceOnThisThread(); // before the processor's editor parts
    Kestrix4AudioProcessor processor;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    long phase = 0;
};

// zita's partition threads do not come back from a stop while idle, so each block size gets
// one convolver that lives until the program ends.
struct ZitaRig
{
    explicit ZitaRig (int block) : blockSize (block)
    {
        convolver.set_options (0);
        convolver.configure (1, 1, irLength, (uint32_t) block, (uint32_t) std::max (block, (int) Convproc::MINPART),
                             Convproc::MAXPART, 0.0f);
        auto ir = toFloat (cabinetIR (0));
        convolver.impdata_create (0, 0, 1, ir.data(), 0, irLength);
        convolver.start_process (0, SCHED_OTHER);
    }

    // Synchronous, so every partition is done within the block, as real time would need.
    double playBlock()
    {
        fillSine (convolver.inpdata (0), blockSize, phase);
        convolver.process (true);
        return rms (convolver.outdata (0), blockSize);
    }

    Convproc convolver;
    int blockSize;
    long phase = 0;
};

ZitaRig& zitaRig (int block)
{
    static std::map<int, ZitaRig*> rigs;
    auto& rig = rigs[block];
    if (rig == nullptr)
        rig = new ZitaRig (block);
    auto ir = toFloat (cabinetIR (0));
    rig->convolver.impdata_update (0, 0, 1, ir.data(), 0, irLength);
    return *rig;
}

//==============================================================================
template <typename Rig>
void steadyPlay (benchmark::State& state, Rig& rig, int block)
{
    CoreShare share;
    for (auto _ : state)
        benchmark::DoNotOptimize (rig.playBlock());
    share.report (state, (double) state.iterations() * block / rate);
}

void BM_Processor_Mono48k (benchmark::State& state)
{
    ProcessorRig rig ((int) state.range (0));
    steadyPlay (state, rig, (int) state.range (0));
}

void BM_Zita_Mono48k (benchmark::State& state)
{
    steadyPlay (state, zitaRig ((int) state.range (0)), (int) state.range (0));
}

BENCHMARK (BM_Processor_Mono48k)->Arg (64)->Arg (256)->Arg (512)->UseRealTime();
BENCHMARK (BM_Zita_Mono48k)->Arg (64)->Arg (256)->Arg (512)->UseRealTime();

// One iteration is 50 ms of audio that starts with a new IR. The process's CPU share takes in
// the background work a swap causes; the worst block is what the playing thread waited.
template <typename Rig, typename Swap>
void playWithSwaps (benchmark::State& state, Rig& rig, int block, Swap&& swap)
{
    const int blocksPerSwap = std::max (1, swapIntervalSamples / block);
    BlockWatch watch;
    for (int i = 0; i < 50; ++i)
        watch.steadyLevel = rig.playBlock();

    int variant = 0;
    double swapSeconds = 0.0;
    CoreShare share;
    for (auto _ : state)
    {
        const auto ir = cabinetIR (++variant);
        const auto start = std::chrono::steady_clock::now();
        swap (rig, ir);
        swapSeconds += std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        for (int b = 0; b < blocksPerSwap; ++b)
            watch.run ([&] { return rig.playBlock(); });
    }
    share.report (state, (double) state.iterations() * blocksPerSwap * block / rate);
    watch.report (state, block);
    state.counters["swap_call_us"] = 1.0e6 * swapSeconds / (double) state.iterations();
}

void BM_Processor_IRSwapEvery50ms (benchmark::State& state)
{
    // The editor's tick hands the IR over on the message thread; here the same thread plays.
    ProcessorRig rig ((int) state.range (0));
    playWithSwaps (state, rig, (int) state.range (0), [] (ProcessorRig& r, const std::vector<double>& ir) {
        r.processor.loadMixedIR (ir.data(), irLength);
    });
}

void BM_Zita_IRSwapEvery50ms (benchmark::State& state)
{
    // zita rewrites its partitions in place; the update runs between two blocks.
    playWithSwaps (state, zitaRig ((int) state.range (0)), (int) state.range (0), [] (ZitaRig& r, const std::vector<double>& ir) {
        auto samples = toFloat (ir);
        r.convolver.impdata_update (0, 0, 1, samples.data(), 0, irLength);
    });
}

BENCHMARK (BM_Processor_IRSwapEvery50ms)->Arg (64)->Arg (256)->UseRealTime()->Unit (benchmark::kMillisecond);
BENCHMARK (BM_Zita_IRSwapEvery50ms)->Arg (64)->Arg (256)->UseRealTime()->Unit (benchmark::kMillisecond);
} // namespace
