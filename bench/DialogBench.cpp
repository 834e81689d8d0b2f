// Building the plug-in's main editor (context, skin, every widget, panels and threads) beside
// the reference: loading the built-in skin archive alone into a fresh skin store, which the
// dialog does as its first step. The difference is what building the window itself costs.
#include "KestrixSkinData.h"
#include "editor/KestrixDialog.h"
#include "engine/context/AppContext.h"
#include "skin/core/SkinManager.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace
{

/** A home of its own, so no run reads or writes the user's settings. */
struct BenchHome
{
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("kx-dialog-bench-", "", false);
    BenchHome()
    {
        folder.createDirectory();
        ::setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
    }
    ~BenchHome() { folder.deleteRecursively(); }
};

// Only the building is timed; taking the dialog and its context down (threads stopped, the
// settings file written) is not.
void BM_KestrixDialog_BuildPluginDialog (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui; // the dialog needs the framework's message side
    BenchHome home;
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
