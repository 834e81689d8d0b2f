// Building the plug-in's main editor (context, skin, every widget, panels and threads) beside
// the reference: loading the built-in skin archive alone into a fresh skin store, which the
// dialog does as its first step. The difference is what building the window itself costs.
#include "KestrixSkinData.h"
#include "editor/KestrixDialog.h"
#include "engine/context/AppContext.h"
#include "skin/core/SkinManager.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
/** The framework's GUI side, once per run: the dialog needs a message thread to build on. */
void initialiseGui()
{
    static juce::ScopedJuceInitialiser_GUI gui;
}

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

void BM_KestrixDialog_BuildPluginDialog (benchmark::State& state)
{
    initialiseGui();
    BenchHome home;
    for (auto _ : state)
    {
        kx::AppContext context (false, nullptr);
        kx::KestrixDialog dialog (context);
        benchmark::DoNotOptimize (dialog.getNumChildComponents());
    }
    state.SetLabel ("context, skin, widgets, panels, mix thread");
}
BENCHMARK (BM_KestrixDialog_BuildPluginDialog)->Unit (benchmark::kMillisecond)->UseRealTime();

void BM_Reference_LoadSkinFromArchiveData (benchmark::State& state)
{
    initialiseGui();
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
BENCHMARK (BM_Reference_LoadSkinFromArchiveData)->Unit (benchmark::kMillisecond)->UseRealTime();
} // namespace
