// Dynamic cabinets: scanning a root of 200 fixture packs against reading the same files
// whole (the floor any scan that checks every byte stands on), and blending one microphone
// position, alone and as a full job round trip through the manager's thread, against a plain
// eight-way weighted sum of the same length. A blend must follow a dragged microphone at the
// editor's 50 ms tick, so well under 10 ms.
#include "tests/dynamic_cabinets/ManagerFixture.h"
#include "tests/dynamic_cabinets/MicPanelFixture.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace FluxaCapture;
using namespace FluxaCapture::test;

constexpr int packCount = 200;

/** 200 packs of two microphones each, written once per run. */
struct BenchRoot
{
    BenchRoot()
    {
        GridSpec spec;
        spec.cellsPerRing = 2;
        for (int i = 0; i < packCount; ++i)
            root.write ("set " + juce::String (i / 20) + "/pack " + juce::String (i) + ".voxset",
                        gridPack ("Pack " + juce::String (i), { "SM57", "R121" }, spec));
    }
    VoxsetRoot root;
};

const BenchRoot& benchRoot()
{
    static const BenchRoot instance;
    return instance;
}

void BM_ScanRootOf200Packs (benchmark::State& state)
{
    const auto& root = benchRoot().root;
    Manager manager;
    for (auto _ : state)
    {
        manager.startScan (root.path());
        waitUntilIdle (manager);
    }
    state.counters["voxsets"] = manager.getVoxsetCount();
}
BENCHMARK (BM_ScanRootOf200Packs)->Unit (benchmark::kMillisecond)->UseRealTime();

void BM_ReferenceReadAllPackBytes (benchmark::State& state)
{
    const auto& root = benchRoot().root;
    for (auto _ : state)
    {
        size_t bytes = 0;
        for (const auto& entry : juce::RangedDirectoryIterator (root.folder, true, "*.voxset"))
        {
            juce::MemoryBlock data;
            entry.getFile().loadFileAsData (data);
            bytes += data.getSize();
        }
        benchmark::DoNotOptimize (bytes);
    }
}
BENCHMARK (BM_ReferenceReadAllPackBytes)->Unit (benchmark::kMillisecond)->UseRealTime();

/** Eight angle rows, nine distances and twelve cells per ring: a full capture. */
GridSpec fullCapture()
{
    GridSpec spec;
    spec.preset = 17;
    spec.distanceSteps = "0,1,2,3,4,8,16,24,31";
    spec.cellsPerRing = 12;
    return spec;
}

PositionRequest positionAt (int step)
{
    PositionRequest request;
    request.angle = (step * 7) % 360;
    request.position = (step % 97) / 97.0;
    request.distance = (step % 89) / 89.0;
    return request;
}

void BM_BlendOnePosition (benchmark::State& state)
{
    GridSession loaded (fullCapture());
    juce::MemoryBlock ir;
    int step = 0;
    for (auto _ : state)
    {
        loaded.session.interpolate (positionAt (step++), ir);
        benchmark::DoNotOptimize (ir.getData());
    }
}
BENCHMARK (BM_BlendOnePosition)->Unit (benchmark::kMicrosecond);

void BM_ReferenceEightWaySum (benchmark::State& state)
{
    std::vector<std::vector<double>> corners (8, std::vector<double> (2040, 0.5));
    std::vector<double> out (16384);
    for (auto _ : state)
    {
        std::fill (out.begin(), out.end(), 0.0);
        for (const auto& corner : corners)
            for (size_t i = 0; i < corner.size(); ++i)
                out[i] += 0.125 * corner[i];
        benchmark::DoNotOptimize (out.data());
    }
}
BENCHMARK (BM_ReferenceEightWaySum)->Unit (benchmark::kMicrosecond);

/** Tells the waiting benchmark when a job has ended. */
struct JobEnd : Manager::Listener
{
    void managerJobChanged (const int&, bool started) override
    {
        if (! started)
            ended.signal();
    }
    juce::WaitableEvent ended;
};

void BM_BlendJobRoundTrip (benchmark::State& state)
{
    VoxsetRoot root;
    root.write ("p.voxset", gridPack ("P", { "SM57" }, fullCapture()));

    Manager manager;
    manager.startScan (root.path());
    waitUntilIdle (manager);
    manager.loadMicSessions ({ 0 });
    waitUntilIdle (manager);

    JobEnd end;
    manager.addListener (&end);
    PositionResult result;
    int step = 0;
    for (auto _ : state)
    {
        while (! manager.requestPosition (positionAt (step)))
            juce::Thread::yield();  // the previous run is still leaving its thread
        end.ended.wait (5000);
        manager.takePositionResult (0, result);
        ++step;
    }
    manager.removeListener (&end);
}
BENCHMARK (BM_BlendJobRoundTrip)->Unit (benchmark::kMicrosecond)->UseRealTime();

/** Four slot panels dragging at once: from each panel's setPosition with a request until every
    slot holds its new IR (the blend job and the panel's hand-over into the session), with the
    panels' periodic refresh sending what waited while the manager was busy. One iteration is
    one drag step of all four; the editor's tick is 50 ms. */
void BM_FourPanelDragRoundTrip (benchmark::State& state)
{
    static juce::ScopedJuceInitialiser_GUI juceOnThisThread;
    kx::test::MicPanelFixture fixture;
    if (! fixture.loadPack (gridPack ("P", { "SM57" }, fullCapture())))
    {
        state.SkipWithError ("the pack did not load");
        return;
    }

    std::vector<std::unique_ptr<kx::FluxaCaptureCtrl>> panels;
    for (int slot = 0; slot < Manager::slotCount; ++slot)
    {
        panels.push_back (std::make_unique<kx::FluxaCaptureCtrl> (slot, &fixture.context, nullptr));
        panels.back()->setSession (fixture.assignSlot (slot));
    }

    int step = 0;
    for (auto _ : state)
    {
        for (auto& panel : panels)
        {
            const auto request = positionAt (step++);
            const auto point = MicPositionGeometry::polarToPanel (panel->getCaptureCircle(), request.angle,
                                                                  request.position * panel->getCaptureCircle().radius);
            panel->setPosition (point.x, point.y, request.distance, true);
        }
        for (bool waiting = true; waiting;)
        {
            waiting = fixture.manager().isThreadRunning();
            for (auto& panel : panels)
            {
                panel->refresh();
                const auto traffic = panel->getRequestState();
                waiting = waiting || traffic.inFlight || traffic.pending;
            }
            if (waiting)
                juce::Thread::yield();
        }
    }
}
BENCHMARK (BM_FourPanelDragRoundTrip)->Unit (benchmark::kMillisecond)->UseRealTime();
} // namespace
