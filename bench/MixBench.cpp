// The mix thread's heavy passes. A full parallel remix of four slots (minimum phase, high-pass
// and low-pass per slot, the global EQ, both traces) against the thread's 100 ms period; and a
// serial mix of four slots, as the thread does it, against the literal direct form that
// convolves to 32768 outputs per stage, in the same run.
#include "engine/dsp/IRProcessor.h"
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

void BM_MixThread_FullParallelRemixOfFourMinimumPhaseSlots (benchmark::State& state)
{
    // Processing mode 3 has no setter of its own: it comes with a session document.
    kx::SessionModel session;
    juce::XmlElement document ("kestrix-session");
    session.writeXml (document);
    for (auto* element : document.getChildIterator())
        element->setAttribute ("processingMode", 3);
    session.readXml (&document);

    for (int slot = 0; slot < 4; ++slot)
    {
        const auto samples = decayingNoise ((unsigned) slot + 1, 8192);
        session.setSlotSamples (slot, { samples.data(), samples.size() * sizeof (double) });
        session.setLowCut (slot, 80.0);
        session.setLowSlope (slot, 3);
        session.setHighCut (slot, 8000.0);
        session.setHighSlope (slot, 3);
        session.setSlotDephase (slot, (double) state.range (0));  // smoothing adds two transforms
    }
    session.setLowCut (-1, 60.0);
    session.setLowSlope (-1, 1);
    session.setHighCut (-1, 12000.0);
    session.setHighSlope (-1, 1);
    if (session.getGlobalProcessingMode() != 3)
        state.SkipWithError ("the session did not take processing mode 3");

    kx::IRMixThread mixThread (session);
    for (auto _ : state)
    {
        for (int slot = 0; slot < kx::IRMixThread::mixSlots; ++slot)
            mixThread.processSlot (slot, true);
        mixThread.remix();
        mixThread.updateTimeTraces();
        mixThread.publishTraces();
    }
}
BENCHMARK (BM_MixThread_FullParallelRemixOfFourMinimumPhaseSlots)->Arg (0)->Arg (2)->Unit (benchmark::kMillisecond);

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
