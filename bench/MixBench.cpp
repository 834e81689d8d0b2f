// The mix thread's heavy passes. A full parallel remix of four changed slots (reference
// compensation, minimum phase, phase, high-pass and low-pass, delay per slot, the global EQ,
// both traces), to be read against the 16384-point transforms of DspBench in the same run
// (--benchmark_filter='MixThread_Full|FFT_Complex'); and a serial mix of four slots, as the
// thread does it, against the literal direct form that convolves to 32768 outputs per stage.
#include "engine/dsp/IRProcessor.h"
#include "engine/loader/LoadedIR.h"
#include "engine/mix/IRMixThread.h"
#include "engine/mix/SlotMixer.h"
#include "engine/session/SessionModel.h"
#include "tests/engine/mix/MixTestSignals.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
using kx::mixtest::decayingNoise;
constexpr int irLength = kx::mixtest::N;

/** Four loaded slots and a reference, every slot and the global EQ in processing mode 3, the
    slots with high-pass, low-pass, delay and (slots 1 and 3) inverted phase. */
void setUpFullSession (kx::SessionModel& session, double dephase, benchmark::State& state)
{
    // Processing mode 3 has no setter of its own: it comes with a session document.
    juce::XmlElement document ("kestrix-session");
    session.writeXml (document);
    for (auto* element : document.getChildIterator())
        element->setAttribute ("processingMode", 3);
    session.readXml (&document);

    kx::LoadedIR reference;
    reference.path = "/irs/reference.wav";
    reference.loaded = true;
    reference.sampleCount = 4096;
    reference.samples = kx::mixtest::toBlock (decayingNoise (9, 4096));
    session.setSlotIR (kx::IRMixThread::referenceSlot, &reference, false);

    const double delays[] = { 0.0, 0.5, -0.25, 2.0 };
    for (int slot = 0; slot < kx::IRMixThread::mixSlots; ++slot)
    {
        const auto samples = decayingNoise ((unsigned) slot + 1, 8192);
        session.setSlotSamples (slot, { samples.data(), samples.size() * sizeof (double) });
        session.setLowCut (slot, 80.0);
        session.setLowSlope (slot, 3);
        session.setHighCut (slot, 8000.0);
        session.setHighSlope (slot, 3);
        session.setSlotDephase (slot, dephase);  // smoothing adds its own transforms
        session.setSlotDelay (slot, delays[slot]);
        session.setSlotPhaseInverted (slot, slot % 2 == 1);
    }
    session.setLowCut (-1, 60.0);
    session.setLowSlope (-1, 1);
    session.setHighCut (-1, 12000.0);
    session.setHighSlope (-1, 1);
    if (session.getGlobalProcessingMode() != 3 || ! session.isReferenceActive())
        state.SkipWithError ("the session did not take processing mode 3 and the reference");
}

void BM_MixThread_FullParallelRemixOfFourChangedSlots (benchmark::State& state)
{
    kx::SessionModel session;
    setUpFullSession (session, (double) state.range (0), state);
    kx::IRMixThread mixThread (session);
    mixThread.updateReferenceFilter();
    for (auto _ : state)
    {
        for (int slot = 0; slot < kx::IRMixThread::mixSlots; ++slot)
            mixThread.processSlot (slot, true);
        mixThread.remix();
        mixThread.updateTimeTraces();
        mixThread.publishTraces();
    }
}
BENCHMARK (BM_MixThread_FullParallelRemixOfFourChangedSlots)->Arg (0)->Arg (2)->Unit (benchmark::kMillisecond);

std::vector<std::vector<double>> serialSlots()
{
    std::vector<std::vector<double>> slots;
    for (unsigned seed = 1; seed <= 4; ++seed)
        slots.push_back (decayingNoise (seed, irLength));
    return slots;
}

void BM_MixThread_SerialMixOfFourSlots (benchmark::State& state)
{
    const auto slots = serialSlots();
    kx::IRProcessor processor;
    kx::SlotMixer mixer;
    std::vector<double> mix (irLength);
    for (auto _ : state)
    {
        mixer.clear();
        for (const auto& slot : slots)
            mixer.add (slot.data(), 1.0, 8192);
        mixer.mixSerial (mix.data(), processor);
        benchmark::DoNotOptimize (mix.data());
    }
}
BENCHMARK (BM_MixThread_SerialMixOfFourSlots)->Unit (benchmark::kMillisecond);

// Reference: each further slot convolved directly into 32768 outputs, then the first 16384 kept.
void BM_Reference_LiteralDirectSerialMixOfFourSlots (benchmark::State& state)
{
    const auto slots = serialSlots();
    kx::IRProcessor processor;
    constexpr int length = 2 * irLength;
    std::vector<double> accumulator (length), operand (length), result (length), mix (irLength);
    for (auto _ : state)
    {
        std::fill (accumulator.begin(), accumulator.end(), 0.0);
        std::copy (slots[0].begin(), slots[0].end(), accumulator.begin());
        for (size_t s = 1; s < slots.size(); ++s)
        {
            std::fill (operand.begin(), operand.end(), 0.0);
            std::copy (slots[s].begin(), slots[s].end(), operand.begin());
            for (int j = 0; j < length; ++j)
            {
                double sum = 0.0;
                for (int k = 0; k <= j; ++k)
                    sum += accumulator[(size_t) k] * operand[(size_t) (j - k)];
                result[(size_t) j] = sum;
            }
            accumulator.swap (result);
        }
        std::copy (accumulator.begin(), accumulator.begin() + irLength, mix.begin());
        processor.normaliseEnergy (mix.data(), irLength);
        benchmark::DoNotOptimize (mix.data());
    }
}
BENCHMARK (BM_Reference_LiteralDirectSerialMixOfFourSlots)->Unit (benchmark::kMillisecond)->Iterations (2);
} // namespace
