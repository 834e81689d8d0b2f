// The editor's 50 ms tick over the four slot strips: refreshNow of four strips when nothing
// changed and when every control of every strip changed, read against the floor of the same
// tick, four bare copies of the slots' settings (--benchmark_filter=SlotStrips).
#include "KestrixSkinData.h"
#include "editor/slots/IRSlotComponent.h"
#include "engine/context/AppContext.h"
#include "engine/loader/LoadedIR.h"
#include "engine/session/SessionModel.h"
#include "skin/core/SkinManager.h"
#include "tests/support/TempHome.h"

#include "bench/BenchFramework.h"

#include <benchmark/benchmark.h>

#include <array>

namespace
{
/** Four strips of the built-in skin over a session whose four slots hold an IR. */
struct StripRig
{
    StripRig()
    {
        kx::loadSkinFromArchiveData (*context.skinManager, KestrixSkinData::KestrixSkin_zip,
                                     (size_t) KestrixSkinData::KestrixSkin_zipSize, 4.0);
        for (int slot = 0; slot < 4; ++slot)
        {
            kx::LoadedIR ir;
            ir.path = "/irs/Cab " + juce::String (slot) + ".wav";
            ir.name = "Cab " + juce::String (slot);
            ir.loaded = true;
            ir.sampleCount = 2048;
            ir.samples.setSize (2048 * sizeof (double), true);
            static_cast<double*> (ir.samples.getData())[0] = 1.0;
            context.sessionModel->setSlotIR (slot, &ir, false);

            strips[(size_t) slot] = std::make_unique<kx::IRSlotComponent> (slot, &context, "IRSlotComponent");
            strips[(size_t) slot]->rebuildPackMenus();
            strips[(size_t) slot]->restoreFromSession();
            strips[(size_t) slot]->refreshNow();
        }
    }

    /** A new value for every control the tick rewrites, alternating between two sets. */
    void changeEverySlot (bool odd)
    {
        auto& session = *context.sessionModel;
        for (int slot = 0; slot < 4; ++slot)
        {
            session.setSlotLevel (slot, odd ? -3.0 : -1.5);
            session.setLowCut (slot, odd ? 80.0 : 60.0);
            session.setHighCut (slot, odd ? 8000.0 : 9000.0);
            session.setLowSlope (slot, odd ? 1 : 2);
            session.setHighSlope (slot, odd ? 3 : 0);
            session.setSlotDephase (slot, odd ? 2.0 : 4.0);
            session.setSlotMuted (slot, odd);
            session.setSlotSoloed (slot, odd);
            session.setSlotPhaseInverted (slot, odd);
        }
    }

    juce::ScopedJuceInitialiser_GUI& juce = kx::bench::juceOnThisThread();
    kx::test::TempHome home;
    kx::AppContext context { false };
    std::array<std::unique_ptr<kx::IRSlotComponent>, 4> strips;
};

void BM_SlotStrips_RefreshUnchanged (benchmark::State& state)
{
    StripRig rig;
    for (auto _ : state)
        for (auto& strip : rig.strips)
            strip->refreshNow();
}

// Includes the 36 session setters per pass that make every control change.
void BM_SlotStrips_RefreshAllChanged (benchmark::State& state)
{
    StripRig rig;
    bool odd = false;
    for (auto _ : state)
    {
        rig.changeEverySlot (odd = ! odd);
        for (auto& strip : rig.strips)
            strip->refreshNow();
    }
}

void BM_SlotStrips_BareSettingsCopies (benchmark::State& state)
{
    StripRig rig;
    kx::IRSlotSettings copy;
    for (auto _ : state)
        for (int slot = 0; slot < 4; ++slot)
        {
            rig.context.sessionModel->getSlotSettings (slot, false, copy);
            benchmark::DoNotOptimize (copy);
        }
}
} // namespace

BENCHMARK (BM_SlotStrips_RefreshUnchanged);
BENCHMARK (BM_SlotStrips_RefreshAllChanged);
BENCHMARK (BM_SlotStrips_BareSettingsCopies);
