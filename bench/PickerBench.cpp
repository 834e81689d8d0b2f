// The list picker over a device's 2064 user-cab slots (two banks of 1024 and a scratchpad of
// 16): showing it, and one keystroke in its search field (the view rebuilt from every held
// item), beside the reference: a bare case-blind filter of the same names into a vector.
// A keystroke should stay well under 10 ms.
#include "KestrixSkinData.h"
#include "editor/windows/PickerWindowV2.h"
#include "engine/context/AppContext.h"
#include "skin/core/SkinManager.h"
#include "skin/lists/BvsScrollableListCtrl.h"

#include "bench/BenchFramework.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace
{
const std::vector<kx::PickerBank> banks = { { "User 1", 1024 }, { "User 2", 1024 }, { "Scratchpad", 16 } };

std::vector<kx::ListItemRecord> deviceItems()
{
    const juce::StringArray names { "Greenback 57 Edge", "V30 Room Blend", "<EMPTY>", "Alnico Blue R121",
                                    "Open Back 2x12", "Tight 4x12 Mix" };
    std::vector<kx::ListItemRecord> items (2064);
    for (int i = 0; i < 2064; ++i)
    {
        items[(size_t) i].id = i;
        items[(size_t) i].numberText = "U1:" + juce::String (i + 1).paddedLeft ('0', 4) + "  ";
        items[(size_t) i].nameText = names[i % names.size()] + " " + juce::String (i);
    }
    return items;
}

struct PickerRig
{
    juce::ScopedJuceInitialiser_GUI gui;
    kx::bench::BenchHome home { "kx-picker-bench-" };
    kx::AppContext context { false, nullptr };
    std::unique_ptr<kx::PickerWindowV2> picker;
    std::vector<kx::ListItemRecord> items = deviceItems();

    PickerRig()
    {
        kx::loadSkinFromArchiveData (*context.skinManager, KestrixSkinData::KestrixSkin_zip,
                                     (size_t) KestrixSkinData::KestrixSkin_zipSize, 4.0);
        picker = std::make_unique<kx::PickerWindowV2> (nullptr, 0, context);
    }
};

void BM_Picker_Show (benchmark::State& state)
{
    PickerRig rig;
    for (auto _ : state)
    {
        rig.picker->show (nullptr, rig.items, banks, 1500, {});
        benchmark::DoNotOptimize (rig.picker->getList().getNumCells());
    }
}
BENCHMARK (BM_Picker_Show)->Unit (benchmark::kMillisecond);

// One keystroke with "<All Banks>": the view over all 2064 items, filtered by the search text.
void BM_Picker_SearchKeystroke (benchmark::State& state)
{
    PickerRig rig;
    rig.picker->show (nullptr, rig.items, banks, 1500, {});
    int i = 0;
    for (auto _ : state)
    {
        rig.picker->rebuildView (kx::PickerWindowV2::allBanks, (i++ % 2) == 0 ? "ro" : "r");
        benchmark::DoNotOptimize (rig.picker->getList().getNumCells());
    }
}
BENCHMARK (BM_Picker_SearchKeystroke)->Unit (benchmark::kMillisecond);

void BM_Picker_ReferenceBareFilter (benchmark::State& state)
{
    const auto items = deviceItems();
    int i = 0;
    for (auto _ : state)
    {
        const juce::String search = (i++ % 2) == 0 ? "RO" : "R";
        std::vector<kx::ListItemRecord> view;
        for (const auto& item : items)
            if (item.nameText.toUpperCase().contains (search))
                view.push_back (item);
        benchmark::DoNotOptimize (view.size());
    }
}
BENCHMARK (BM_Picker_ReferenceBareFilter)->Unit (benchmark::kMillisecond);
} // namespace
