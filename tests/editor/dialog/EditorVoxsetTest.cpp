// Slots that use Voxset microphones get their microphone sessions loaded after a session
// opens, also when the Voxset manager was busy at the time.
#include "editor/dialog/KestrixDialog.h"

#include "dynamic_cabinets/MicSession.h"
#include "editor/slots/IRSlotComponent.h"
#include "engine/context/AppContext.h"
#include "engine/session/SessionModel.h"
#include "engine/settings/GlobalSettings.h"
#include "tests/dynamic_cabinets/ManagerFixture.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <atomic>

namespace kx::test
{
namespace
{
/** A manager whose microphone-session loads can be held until released, and counted. */
class LoadHoldingManager : public FluxaCapture::Manager
{
public:
    ~LoadHoldingManager() override
    {
        release.signal();
        stopThread (5000);
    }

    struct Session : FluxaCapture::MicSession
    {
        explicit Session (LoadHoldingManager& m) : manager (m) {}
        bool load() override
        {
            ++manager.loads;
            if (manager.hold.exchange (false))
            {
                manager.reached.signal();
                manager.release.wait (10000);
            }
            return MicSession::load();
        }
        LoadHoldingManager& manager;
    };

    FluxaCapture::MicSession* createMicSession() override { return new Session (*this); }

    std::atomic<bool> hold { false };
    std::atomic<int> loads { 0 };
    juce::WaitableEvent reached, release;
};

TEST (EditorVoxsetThreads, ALoadRefusedWhileTheManagerIsBusyIsAskedForAgain)
{
    TempHome home;
    ScriptedPrompts prompts;
    FluxaCapture::test::VoxsetRoot voxsets;
    voxsets.write ("Alpha.voxset", FluxaCapture::test::gridPack ("Alpha", { "SM57" }));
    AppContext context (false);
    auto* manager = new LoadHoldingManager();
    context.fluxaManager.reset (manager);
    context.settings->FLUXACAPTURE_ROOT = voxsets.path();
    KestrixDialog dialog (context);

    // The first tick scans the root.
    dialog.tick();
    ASSERT_TRUE (FluxaCapture::test::waitUntilIdle (*manager));
    dialog.tick();
    juce::StringArray names;
    juce::Array<FluxaCapture::MicKey> keys;
    manager->getMicrophones (0, 0, names, keys);
    ASSERT_EQ (keys.size(), 1);
    uint8_t ids[32] {};
    const auto& key = keys.getReference (0);
    std::copy (key.voxsetId.begin(), key.voxsetId.end(), ids);
    std::copy (key.micId.begin(), key.micId.end(), ids + 16);
    context.sessionModel->setSlotVoxsetSource (1, ids, "SM57");

    // One load holds the manager; the next request is refused meanwhile.
    manager->hold = true;
    dialog.resolveSlotPacks();
    ASSERT_TRUE (manager->reached.wait (5000));
    dialog.resolveSlotPacks();
    const int loadsBefore = manager->loads;

    manager->release.signal();
    ASSERT_TRUE (FluxaCapture::test::waitUntilIdle (*manager));
    for (int i = 0; i < 50 && manager->loads == loadsBefore; ++i)
    {
        dialog.tick();
        FluxaCapture::test::waitUntilIdle (*manager);
    }
    EXPECT_GT (manager->loads.load(), loadsBefore);
}
} // namespace
} // namespace kx::test
