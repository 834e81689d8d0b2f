// Building the plug-in's main editor (context, skin, every widget, panels and threads) beside
// the reference: loading the built-in skin archive alone into a fresh skin store, which the
// dialog does as its first step. The difference is what building the window itself costs.
#include "KestrixSkinData.h"
#include "editor/dialog/KestrixDialog.h"
#include "engine/context/AppContext.h"
#include "skin/core/SkinManager.h"

#include "bench/BenchFramework.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace
{

// Only the building is timed; taking the dialog and its context down (threads stopped, the
// settings file written) is not.
void BM_KestrixDialog_BuildPluginDialog (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui; // the dialog needs the framework's message side
    kx::bench::BenchHome home { "kx-dialog-bench-" };
    for (auto _ : state)
    {
        auto context = std::make_unique<kx::AppContext> (false, nullptr);
        auto dialog = std::make_unique<kx::KestrixDialog> (*context);
        benchmark::DoNotOptimize (dialog->getNumChildComponents());
        state.PauseTiming();
        dialog.reset();
        context.reset();
        state.ResumeTiming();
    }
    state.SetLabel ("context, skin, widgets, strips, panels, mix thread");
}
BENCHMARK (BM_KestrixDialog_BuildPluginDialog)->Unit (benchmark::kMillisecond)->Iterations (5);

void BM_Reference_LoadSkinFromArchiveData (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    for (auto _ : state)
    {
        kx::SkinManager skin;
        const auto error = kx::loadSkinFromArchiveData (skin, KestrixSkinData::KestrixSkin_zip,
                                                        (size_t) KestrixSkinData::KestrixSkin_zipSize,
                                                        kx::KestrixDialog::skinEngineVersion);
        if (error.isNotEmpty())
            state.SkipWithError (error.toRawUTF8());
    }
    state.SetLabel ("skin archive alone");
}
BENCHMARK (BM_Reference_LoadSkinFromArchiveData)->Unit (benchmark::kMillisecond)->Iterations (5);
} // namespace
