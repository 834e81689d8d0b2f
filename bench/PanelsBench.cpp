// A full repaint of the two graph panels, each into a 1230 x 840 image: the time-alignment
// panel with four 480-point traces and the frequency panel with one, read against the floor
// of the same drawing, the same traces stroked as bare paths into an image of the same size
// (--benchmark_filter=GraphPanel).
#include "KestrixSkinData.h"
#include "editor/panels/PanelFreqGraph.h"
#include "editor/panels/PanelTimeGraph.h"
#include "engine/context/AppContext.h"
#include "skin/core/SkinManager.h"
#include "tests/support/TempHome.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <vector>

namespace
{
constexpr int tracePoints = 480;
constexpr int panelWidth = 1230, panelHeight = 840;

juce::ScopedJuceInitialiser_GUI& juceForPanels()
{
    static auto* juce = new juce::ScopedJuceInitialiser_GUI();
    return *juce;
}

/** A decaying ringing trace per slot, each a little later than the one before. */
std::array<std::vector<float>, 4> makeTraces()
{
    std::array<std::vector<float>, 4> traces;
    for (int slot = 0; slot < 4; ++slot)
    {
        auto& t = traces[(size_t) slot];
        t.resize (tracePoints);
        for (int i = 0; i < tracePoints; ++i)
        {
            const int n = i - 10 * slot;
            t[(size_t) i] = n < 0 ? 0.0f : std::exp (-(float) n / 60.0f) * std::sin ((float) n * 0.7f);
        }
    }
    return traces;
}

struct PanelRig
{
    PanelRig()
    {
        kx::loadSkinFromArchiveData (*context.skinManager, KestrixSkinData::KestrixSkin_zip,
                                     (size_t) KestrixSkinData::KestrixSkin_zipSize, 4.0);
        timePanel = std::make_unique<kx::PanelTimeGraph> (context);
        freqPanel = std::make_unique<kx::PanelFreqGraph> (context);
        for (int slot = 0; slot < 4; ++slot)
        {
            timePanel->setSlotTimeTrace (slot, traces[(size_t) slot].data(), tracePoints);
            freqPanel->setFrequencyTrace (slot, traces[(size_t) slot].data(), tracePoints);
        }
        timePanel->setVisible (true);
        freqPanel->setVisible (true);
    }

    juce::ScopedJuceInitialiser_GUI& juce = juceForPanels();
    kx::test::TempHome home;
    kx::AppContext context { false };
    std::array<std::vector<float>, 4> traces = makeTraces();
    std::unique_ptr<kx::PanelTimeGraph> timePanel;
    std::unique_ptr<kx::PanelFreqGraph> freqPanel;
    juce::Image image { juce::Image::ARGB, panelWidth, panelHeight, true };
};

void paintPanel (juce::Component& panel, juce::Image& image)
{
    juce::Graphics g (image);
    panel.paintEntireComponent (g, true);
}

void BM_GraphPanel_TimeRepaint (benchmark::State& state)
{
    PanelRig rig;
    for (auto _ : state)
        paintPanel (*rig.timePanel, rig.image);
}

void BM_GraphPanel_FreqRepaint (benchmark::State& state)
{
    PanelRig rig;
    for (auto _ : state)
        paintPanel (*rig.freqPanel, rig.image);
}

/** The floor: the four traces as plain paths across the graph's area, nothing else. */
void BM_GraphPanel_BarePaths (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI& juce = juceForPanels();
    juce::ignoreUnused (juce);
    const auto traces = makeTraces();
    juce::Image image (juce::Image::ARGB, panelWidth, panelHeight, true);
    const juce::Rectangle<float> area (60.0f, 56.0f, 1110.0f, 488.0f);
    for (auto _ : state)
    {
        juce::Graphics g (image);
        for (const auto& trace : traces)
        {
            juce::Path path;
            for (int i = 0; i < tracePoints; ++i)
            {
                const float x = area.getX() + area.getWidth() * (float) i / (float) (tracePoints - 1);
                const float y = area.getCentreY() - trace[(size_t) i] * area.getHeight() * 0.5f;
                if (i == 0)
                    path.startNewSubPath (x, y);
                else
                    path.lineTo (x, y);
            }
            g.setColour (juce::Colour (0xFF00CCFF));
            g.strokePath (path, juce::PathStrokeType (1.0f));
        }
    }
}
} // namespace

BENCHMARK (BM_GraphPanel_TimeRepaint)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_GraphPanel_FreqRepaint)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_GraphPanel_BarePaths)->Unit (benchmark::kMillisecond);
