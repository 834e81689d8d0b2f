// The editor's 50 ms tick on the plug-in dialog with four loaded slots (the mixing thread
// stopped, each remix run untimed): idle, and with a new mix and new traces to hand over.
// Beside it the reference: the bare copies the tick makes of a new mix (131072 bytes, ten
// traces of 480 floats) plus the processor's loadMixedIR (--benchmark_filter=EditorTick).
#include "editor/dialog/KestrixDialog.h"
#include "engine/context/AppContext.h"
#include "engine/loader/LoadedIR.h"
#include "engine/mix/IRMixThread.h"
#include "engine/processor/Kestrix4AudioProcessor.h"
#include "engine/session/SessionModel.h"
#include "tests/engine/mix/MixTestSignals.h"

#include "bench/BenchFramework.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <vector>

namespace
{
constexpr int traceFloats = 480;

/** A plug-in processor and its dialog with a decaying noise IR in each of the four slots,
    mixed once; the mixing thread is stopped, so only runPass remixes. */
struct EditorTickRig
{
    EditorTickRig()
    {
        processor.prepareToPlay (48000.0, 256);
        mixThread.stopThread (5000);
        for (int slot = 0; slot < kx::IRMixThread::mixSlots; ++slot)
        {
            kx::LoadedIR ir;
            ir.path = "/cab" + juce::String (slot) + ".wav";
            ir.name = "Cab " + juce::String (slot + 1);
            ir.kind = kx::LoadedIR::kindWav;
            ir.loaded = true;
            ir.samples = kx::mixtest::toBlock (kx::mixtest::decayingNoise ((unsigned) slot + 1, 4096));
            ir.sampleCount = 4096;
            session.setSlotIR (slot, &ir, false);
        }
        // The first tick starts the Voxset scan; it settles before anything is timed.
        dialog.tick();
        while (dialog.getAppContext()->fluxaManager->isThreadRunning())
            juce::Thread::sleep (1);
        mixThread.runPass();
        dialog.tick();
        dialog.tick();
    }

    /** A level change on one slot and the remix it causes, as a knob move would. */
    bool remix()
    {
        level = level == 0.0 ? -1.0 : 0.0;
        session.setSlotLevel (1, level);
        return mixThread.runPass();
    }

    juce::ScopedJuceInitialiser_GUI& juce = kx::bench::juceOnThisThread();
    kx::bench::BenchHome home { "kx-editor-bench-" };
    Kestrix4AudioProcessor processor;
    kx::KestrixDialog& dialog = *processor.getDialog();
    kx::SessionModel& session = *dialog.getAppContext()->sessionModel;
    kx::IRMixThread& mixThread = dialog.getMixThread();
    double level = 0.0;
};

void BM_EditorTick_Idle (benchmark::State& state)
{
    EditorTickRig rig;
    for (auto _ : state)
        rig.dialog.tick();
    state.SetLabel ("four slots, nothing new");
}
BENCHMARK (BM_EditorTick_Idle)->Unit (benchmark::kMicrosecond);

void BM_EditorTick_NewMix (benchmark::State& state)
{
    EditorTickRig rig;
    for (auto _ : state)
    {
        state.PauseTiming();
        if (! rig.remix())
            state.SkipWithError ("the level change did not remix");
        state.ResumeTiming();
        rig.dialog.tick();
    }
    state.SetLabel ("four slots, a new mix and new traces");
}
BENCHMARK (BM_EditorTick_NewMix)->Unit (benchmark::kMicrosecond);

/** What a new mix must cost at the least: its copies and the processor taking it. */
void BM_EditorTick_ReferenceCopies (benchmark::State& state)
{
    EditorTickRig rig;
    rig.remix();
    juce::MemoryBlock source ((size_t) kx::IRMixThread::irLength * sizeof (double), true);
    rig.mixThread.takeOutputIR (source);
    juce::MemoryBlock mix (source.getSize());
    std::array<std::vector<float>, 10> traceSources, traces;
    for (size_t i = 0; i < traces.size(); ++i)
    {
        traceSources[i].assign (traceFloats, 0.25f);
        traces[i].resize (traceFloats);
    }
    for (auto _ : state)
    {
        // The same untimed remix as above, so the processor's loader is as idle as there.
        state.PauseTiming();
        rig.remix();
        state.ResumeTiming();
        std::memcpy (mix.getData(), source.getData(), source.getSize());
        for (size_t i = 0; i < traces.size(); ++i)
            std::memcpy (traces[i].data(), traceSources[i].data(), traceFloats * sizeof (float));
        benchmark::DoNotOptimize (traces.back().data());
        rig.processor.loadMixedIR (static_cast<const double*> (mix.getData()), kx::IRMixThread::irLength);
    }
    state.SetLabel ("reference: bare copies and loadMixedIR");
}
BENCHMARK (BM_EditorTick_ReferenceCopies)->Unit (benchmark::kMicrosecond);
} // namespace
