// The standalone program's start up to a built editor, without the window: the context, the
// built-in skin the application loads before its window, and the editor dialog inside that
// window. Beside it in the same run: the plug-in's editor (the same dialog, whose context starts
// without a skin) and the skin archive alone. The standalone start should cost what the
// plug-in's does: the skin is decoded once in either.
#include "KestrixSkinData.h"
#include "editor/dialog/KestrixDialog.h"
#include "engine/context/AppContext.h"
#include "shell/Standalone_main.h"
#include "skin/core/SkinManager.h"

#include "bench/BenchFramework.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
// Only the start is timed; taking the dialog and its context down is not.
void BM_StandaloneStart_SkinAndEditor (benchmark::State& state)
{
    kx::bench::juceOnThisThread();
    kx::bench::BenchHome home { "kx-start-bench-" };
    for (auto _ : state)
    {
        auto context = std::make_unique<kx::AppContext> (true, nullptr);
        kx::Standalone_main::loadBuiltInSkin (*context);
        auto dialog = std::make_unique<kx::KestrixDialog> (*context);
        benchmark::DoNotOptimize (dialog->getNumChildComponents());
        state.PauseTiming();
        dialog.reset();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr); // the context's goes with it
        context.reset();
        state.ResumeTiming();
    }
    state.SetLabel ("standalone context, built-in skin, editor dialog");
}
BENCHMARK (BM_StandaloneStart_SkinAndEditor)->Unit (benchmark::kMillisecond)->Iterations (5);
} // namespace
