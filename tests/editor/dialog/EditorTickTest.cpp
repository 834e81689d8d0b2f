// The editor's tick: the mix to the processor, the traces to the graphs, the status line, the
// pause request and the editors the user is typing into.
#include "tests/editor/EditorRuntimeSupport.h"

#include "editor/controls/TextEditorEx.h"
#include "shell/KXCommandTarget.h"
#include "skin/graphs/BVSGraphDisplay.h"
#include "skin/graphs/Z3GraphCtrl.h"
#include "tests/support/MessagePump.h"

#include <thread>

namespace kx::test
{
namespace
{
/** Holds a lock from another thread (the message thread's own tries would succeed). */
class LockHolder
{
public:
    explicit LockHolder (const juce::CriticalSection& lock)
        : thread ([this, &lock] {
              const juce::ScopedLock hold (lock);
              held.signal();
              release.wait (10000);
          })
    {
        held.wait (5000);
    }
    ~LockHolder() { unlock(); }

    void unlock()
    {
        release.signal();
        if (thread.joinable())
            thread.join();
    }

private:
    juce::WaitableEvent held, release;
    std::thread thread;
};

// (An empty session mixes to silence, which counts as a mix.)
TEST (EditorTick, MutesUnlessAMixExistsAndLiveModeIsOn)
{
    EditorFixture f;
    f.mixThread.setAuditionState ({ false, false });
    f.dialog.tick();
    EXPECT_TRUE (f.processor.isMuted());

    f.mixThread.setAuditionState ({ true, false });
    f.dialog.tick();
    EXPECT_FALSE (f.processor.isMuted());

    f.mixThread.setAuditionState ({ false, false });
    f.dialog.tick();
    EXPECT_TRUE (f.processor.isMuted());
}

// A new output while the mixing thread holds its mix lock is neither lost nor read half made:
// it reaches the processor on the first tick after the lock is free, once.
TEST (EditorTick, AMixPublishedDuringABusyMixLockArrivesAfterTheRelease)
{
    EditorFixture f;
    f.mixThread.setAuditionState ({ true, false });
    f.dialog.tick();
    f.mixAnImpulse();
    {
        LockHolder busy (f.mixThread.getMixLock());
        for (int i = 0; i < 3; ++i)
            f.dialog.tick();
        EXPECT_FALSE (f.hearsTheMix (300));
    }
    f.dialog.tick();
    EXPECT_FALSE (f.processor.isMuted());
    EXPECT_TRUE (f.hearsTheMix());
    juce::MemoryBlock left;
    EXPECT_FALSE (f.mixThread.takeOutputIR (left)) << "the output was handed over and cleared";
}

TEST (EditorTick, TracesAreCopiedOncePerMixGeneration)
{
    EditorFixture f;
    auto* graph = findWidget<Z3GraphCtrl> (f.dialog, "graphFreq");
    ASSERT_NE (graph, nullptr);
    auto traceSum = [&] {
        auto* trace = graph->getDisplay()->getTrace (0);
        float sum = 0.0f;
        if (trace != nullptr)
            for (float v : trace->samples)
                sum += std::abs (v);
        return sum;
    };

    f.mixAnImpulse();
    f.dialog.tick();
    const float shown = traceSum();
    EXPECT_GT (shown, 0.0f);

    // Without a new generation the tick leaves the graph alone.
    const std::vector<float> zeros ((size_t) tracePoints, 0.0f);
    graph->setLineData (0, zeros.data(), tracePoints);
    f.dialog.tick();
    EXPECT_EQ (traceSum(), 0.0f);

    f.session.setSlotSamples (0, mixtest::toBlock (mixtest::impulseAt (30, 0.9)));
    ASSERT_TRUE (f.mixThread.runPass());
    f.dialog.tick();
    EXPECT_GT (traceSum(), 0.0f);
}

TEST (EditorTick, NameEditorsFollowTheSessionUnlessTheUserIsTyping)
{
    EditorFixture f;
    f.showOnDesktop();
    auto* name = findWidget<TextEditorEx> (f.dialog, "editSessionName");
    auto* irName = findWidget<TextEditorEx> (f.dialog, "editIRName");
    ASSERT_NE (name, nullptr);
    ASSERT_NE (irName, nullptr);

    f.session.setName ("From file");
    f.session.setIRName ("Cab A");
    f.dialog.tick();
    EXPECT_EQ (name->getText(), "From file");
    EXPECT_EQ (irName->getText(), "Cab A");

    name->grabKeyboardFocus();
    ASSERT_TRUE (pumpUntil ([&] { return name->hasKeyboardFocus (true); }));
    name->setText ("Half typ", juce::dontSendNotification);
    f.session.setIRName ("Cab B");
    f.dialog.tick();
    EXPECT_EQ (name->getText(), "Half typ");
    EXPECT_EQ (irName->getText(), "Cab B");
    f.dialog.removeFromDesktop();
}

TEST (EditorTick, PauseWithoutADeviceIsRefusedWithABubble)
{
    EditorFixture f;
    f.context.commandTarget->invokeCommand (48);
    f.dialog.tick();
    EXPECT_EQ (f.dialog.getLastBubbleText(), "A device is not currently connected.\nUse the Connect menu to select a device.");
}

// The status line shows the most pressing job: Voxset scan, then reading, then the IR
// capture's own text, then nothing.
TEST (EditorTick, StatusLineShowsTheMostPressingJob)
{
    EditorFixture f;
    f.dialog.tick();
    EXPECT_EQ (f.dialog.getStatusText(), "");

    f.dialog.captureStatusChanged ("Capturing IR 2 of 4");
    f.dialog.managerJobChanged (FluxaCapture::Manager::loadJob, true);
    f.dialog.managerJobChanged (FluxaCapture::Manager::scanJob, true);
    const struct
    {
        int job;
        bool started;
        const char* text;
    } steps[] = {
        { 0, false, "Scanning Voxsets..." },
        { FluxaCapture::Manager::scanJob, false, "Reading Voxset..." },
        { FluxaCapture::Manager::loadJob, false, "Capturing IR 2 of 4" },
    };
    for (const auto& step : steps)
    {
        if (step.job != 0)
            f.dialog.managerJobChanged (step.job, step.started);
        f.dialog.tick();
        f.dialog.tick();
        EXPECT_EQ (f.dialog.getStatusText(), step.text);
    }
    f.dialog.captureStatusChanged ({});
    f.dialog.tick();
    EXPECT_EQ (f.dialog.getStatusText(), "");
}
} // namespace
} // namespace kx::test
