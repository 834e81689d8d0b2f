/*
 * Tests how the IR slot strip picks its source: a FluxaCapture Voxset pack, chosen through the
 * pack, speaker and microphone menus, a single IR file, or "None". Packs scanned after a strip
 * exists reach its menus only after rebuildPackMenus, so a stale list can still name a pack the
 * manager has dropped. A microphone choice stores 32 id bytes and a pack/speaker/microphone source
 * name in the session, and restoreFromSession reads them back to bind the FluxaMicCtrl panel. When
 * the manager's session list is busy, the restore waits for later ticks. A missing pack or an
 * unreadable file is reported as warning text on that panel.
 */
#include "editor/slots/IRSlotComponent.h"

#include "dynamic_cabinets/FluxaCaptureCtrl.h"
#include "engine/loader/LoadedIR.h"
#include "skin/buttons/RectTextButton.h"
#include "tests/editor/StripTestSupport.h"

#include <gtest/gtest.h>

namespace kx::test
{
namespace
{
using Strip = IRSlotComponent;
using FluxaCapture::test::gridPack;
using Entry = ScriptedPrompts::MenuEntry;

juce::String sourceName (SessionModel& session, int slot = 0)
{
    juce::String name;
    session.getSlotSourceName (slot, name);
    return name;
}

// Splits the slot's 32 stored bytes into a key: the first 16 are the Voxset id and the last 16 the
// microphone id.
FluxaCapture::MicKey storedKey (SessionModel& session, int slot = 0)
{
    uint8_t ids[32] = {};
    session.getSlotVoxsetIds (slot, ids);
    FluxaCapture::MicKey key;
    std::copy (ids, ids + 16, key.voxsetId.begin());
    std::copy (ids + 16, ids + 32, key.micId.begin());
    return key;
}

// Compares entry by entry in order, so a menu with the right entries in another order fails.
bool sameEntries (const std::vector<Entry>& menu, const std::vector<Entry>& expected)
{
    if (menu.size() != expected.size())
        return false;
    for (size_t i = 0; i < menu.size(); ++i)
        if (menu[i].id != expected[i].id || menu[i].text != expected[i].text || menu[i].ticked != expected[i].ticked
            || menu[i].separator != expected[i].separator)
            return false;
    return true;
}

TEST (IRSlotVoxsetSelection, PackMenuListsThePacksThenTheTwoFileChoices)
{
    StripFixture f;
    auto strip = f.makeStrip();
    // With no packs the menu holds only the two file choices, with "None" ticked as a fresh
    // strip's source.
    strip->showPackMenu();
    EXPECT_TRUE (sameEntries (f.prompts.lastMenu, { { 0xFFFF, "Single IR Mode", false, false },
                                                    { 0xFFFE, "None", true, false } }));
    EXPECT_EQ (f.prompts.lastMenuTarget, strip->getControls().ddVoxset.get());

    // Scanned as Beta then Alpha, the packs are listed sorted by name with ids from 1, followed by
    // a separator with id 0 and the file choices.
    f.scanPacks ({ gridPack ("Beta", { "SM57" }), gridPack ("Alpha", { "SM57" }) });
    strip->rebuildPackMenus();
    f.prompts.menuAnswers = { 0xFFFF };
    strip->showPackMenu();
    EXPECT_TRUE (sameEntries (f.prompts.lastMenu, { { 1, "Alpha", false, false }, { 2, "Beta", false, false },
                                                    { 0, "", false, true }, { 0xFFFF, "Single IR Mode", false, false },
                                                    { 0xFFFE, "None", true, false } }));
    EXPECT_EQ (caption (strip->getControls().ddVoxset), "Single IR Mode");
    strip->showPackMenu();
    // The tick moves to the chosen "Single IR Mode" entry.
    EXPECT_TRUE (f.prompts.lastMenu[3].ticked);
    EXPECT_FALSE (f.prompts.lastMenu[4].ticked);
}

TEST (IRSlotVoxsetSelection, APackChoiceSelectsItsFirstSpeakerAndMicrophone)
{
    StripFixture f;
    f.scanPacks ({ gridPack ("Alpha", { "SM57" }), gridPack ("Beta", { "SM57", "MD421" }, {}, "Greenback") });
    auto strip = f.makeStrip();
    const auto& c = strip->getControls();
    const auto& s = strip->getSelection();
    f.session.setModified (false);

    // Answer 2 is Beta, the second pack in sorted order.
    f.prompts.menuAnswers = { 2 };
    strip->showPackMenu();
    EXPECT_EQ (caption (c.ddVoxset), "Beta");
    EXPECT_EQ (strip->getSourceChoice(), 0);
    EXPECT_EQ (caption (c.ddSpeaker), "Greenback");
    // MD421 comes first in menu order, ahead of SM57, even though the pack lists SM57 first.
    EXPECT_EQ (caption (c.ddMicrophone), "MD421");
    EXPECT_TRUE (strip->isVoxsetMode());
    EXPECT_TRUE (c.ddMicrophone->isVisible());
    EXPECT_FALSE (c.editIR->isVisible());
    // The source name joins pack, speaker and microphone with slashes.
    EXPECT_EQ (sourceName (f.session), "Beta/Greenback/MD421");
    ASSERT_EQ (s.micKeys.size(), 2);
    EXPECT_EQ (storedKey (f.session), s.micKeys[0]);
    EXPECT_EQ (s.sessionIndex, f.context.fluxaManager->findMicSession (s.micKeys[0]));
    EXPECT_TRUE (f.session.isModified());

    // The same pack again changes nothing.
    f.session.setModified (false);
    strip->selectPack (2);
    EXPECT_FALSE (f.session.isModified());

    // Another microphone keeps the slot's settings and writes its own name and ids.
    ASSERT_TRUE (FluxaCapture::test::waitUntilIdle (*f.context.fluxaManager));
    // A level of -6 proves that a microphone change keeps the slot's own settings.
    f.session.setSlotLevel (0, -6.0);
    f.prompts.menuAnswers = { 2 };
    // The menu shows MD421 ticked first; answer 2 picks SM57, the second key.
    strip->showMicMenu();
    EXPECT_TRUE (f.prompts.lastMenu[0].ticked);
    EXPECT_EQ (sourceName (f.session), "Beta/Greenback/SM57");
    EXPECT_EQ (storedKey (f.session), s.micKeys[1]);
    EXPECT_EQ (f.session.getSlotLevel (0), -6.0);

    // "None" empties the slot and returns to file mode; "None" again changes nothing.
    strip->selectPack (Strip::sourceNone);
    EXPECT_FALSE (strip->isVoxsetMode());
    EXPECT_EQ (caption (c.ddVoxset), "None");
    // "None" resets the slot, so its level returns to 0.
    EXPECT_EQ (f.session.getSlotLevel (0), 0.0);
    EXPECT_EQ (sourceName (f.session), "");
    f.session.setModified (false);
    strip->selectPack (Strip::sourceNone);
    EXPECT_FALSE (f.session.isModified());
}

// A pack list read before a rescan may name a pack that has no speakers any more.
TEST (IRSlotVoxsetSelection, APackWithoutSpeakersWaitsForASpeaker)
{
    StripFixture f;
    f.scanPacks ({ gridPack ("Alpha", { "SM57" }), gridPack ("Beta", { "SM57" }) });
    auto strip = f.makeStrip();
    // Loads a file first so the test can see that choosing the stale pack clears it.
    strip->filesDropped (juce::StringArray (f.wav ("Cab.wav", 1)), 0, 0);
    // The rescan drops Beta, but the strip's menus still list it because rebuildPackMenus is not
    // called.
    f.scanPacks ({ gridPack ("Alpha", { "SM57" }) });

    // Pack 2 now has no speakers: the speaker caption prompts for a choice, no microphone is
    // picked (micIndex -1) and the slot is unloaded.
    strip->selectPack (2);
    const auto& c = strip->getControls();
    EXPECT_EQ (caption (c.ddSpeaker), "<Select a Speaker>");
    EXPECT_EQ (caption (c.ddMicrophone), "");
    EXPECT_TRUE (strip->isVoxsetMode());
    EXPECT_FALSE (f.session.isSlotLoaded (0));
    EXPECT_EQ (strip->getSelection().micIndex, -1);
    f.prompts.menuAnswers = { 1 };
    strip->showSpeakerMenu();
    // With no speakers to list, the speaker menu is not shown at all.
    EXPECT_EQ (f.prompts.menusShown, 0);
}

TEST (IRSlotVoxsetSelection, AMissingPackIsNamedAndTheSlotKeepsItsMicrophone)
{
    StripFixture f;
    f.scanPacks ({ gridPack ("Alpha", { "SM57" }) });
    // Twenty set bytes and twelve zero bytes; they are compared back exactly below.
    const uint8_t ids[32] = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20 };
    f.session.setSlotVoxsetSource (0, ids, "Gone/V30/SM57");
    f.session.setSlotPosition (0, 0.2, 0.7, 0.4);

    // Checking both states of the modified flag proves that restoring a missing pack leaves the
    // flag as it was.
    for (bool modified : { false, true })
    {
        f.session.setModified (modified);
        auto strip = f.makeStrip();
        // The warning names the stored source after a trademark sign, character 0x2122.
        EXPECT_EQ (strip->getControls().fluxaMicCtrl->getWarningText(),
                   "Unable to locate FluxaCapture" + juce::String::charToString (0x2122) + " Voxset\nGone/V30/SM57");
        EXPECT_EQ (caption (strip->getControls().ddVoxset), "None");
        // The strip falls back to "None" but leaves the stored ids, position and name in the
        // session.
        EXPECT_FALSE (strip->isVoxsetMode());
        EXPECT_EQ (f.session.isModified(), modified);
        uint8_t kept[32] = {};
        f.session.getSlotVoxsetIds (0, kept);
        EXPECT_EQ (0, std::memcmp (kept, ids, 32));
        double x = 0, y = 0, z = 0;
        f.session.getSlotPosition (0, x, y, z);
        EXPECT_EQ (x, 0.2);
        EXPECT_EQ (sourceName (f.session), "Gone/V30/SM57");
    }
}

TEST (IRSlotVoxsetSelection, AFileTheSessionCouldNotReadIsNamed)
{
    StripFixture f;
    LoadedIR missing;
    missing.path = "/irs/Lost Cab.wav";
    missing.status = LoadedIR::statusNotFound;
    // A not-found status on slot 1 makes the strip show "Single IR Mode", warn with the full path
    // and show only the file name.
    f.session.setSlotIR (1, &missing, false);
    auto strip = f.makeStrip (1);
    EXPECT_EQ (caption (strip->getControls().ddVoxset), "Single IR Mode");
    EXPECT_EQ (strip->getControls().fluxaMicCtrl->getWarningText(), "Unable to locate Legacy IR file: /irs/Lost Cab.wav");
    EXPECT_EQ (strip->getControls().editIR->getText(), "Lost Cab.wav");
}

/** A manager whose scans can be held at their first microphone, with the session list
    locked, until released. */
class HoldingManager : public FluxaCapture::Manager
{
public:
    ~HoldingManager() override
    {
        // Release is signalled before stopThread, so a scan held in createMicSession can leave its
        // wait and the thread can stop.
        release.signal();
        stopThread (5000);
    }

    FluxaCapture::MicSession* createMicSession() override
    {
        // exchange clears hold, so only one call waits; it signals reached, then polls release
        // every 5 ms until released or told to exit.
        if (hold.exchange (false))
        {
            reached.signal();
            while (! release.wait (5) && ! threadShouldExit()) {}
        }
        return Manager::createMicSession();
    }

    std::atomic<bool> hold { false };
    juce::WaitableEvent reached, release;
};

TEST (IRSlotVoxsetSelectionThreads, ARestoreWhileTheSessionListIsBusyWaitsForALaterTick)
{
    StripFixture f;
    auto* manager = new HoldingManager();
    // The fixture's context takes ownership; the raw pointer is kept to control hold and release.
    f.context.fluxaManager.reset (manager);
    f.scanPacks ({ gridPack ("Alpha", { "SM57" }) });
    auto strip = f.makeStrip();
    strip->selectPack (1);
    ASSERT_TRUE (FluxaCapture::test::waitUntilIdle (*manager));
    f.session.setModified (false);

    // The next scan stops at its first microphone session, so the restore below runs while the
    // session list is busy.
    manager->hold = true;
    manager->startScan (f.voxsets.path());
    ASSERT_TRUE (manager->reached.wait (5000));
    strip->rebuildPackMenus();
    strip->restoreFromSession();
    // The restore cannot finish yet: it stays pending and shows no warning rather than reporting
    // the pack as missing.
    EXPECT_TRUE (strip->isRestorePending());
    EXPECT_EQ (strip->getControls().fluxaMicCtrl->getWarningText(), "");
    strip->refreshNow(); // still busy: still waiting, nothing said
    EXPECT_TRUE (strip->isRestorePending());
    EXPECT_EQ (strip->getControls().fluxaMicCtrl->getWarningText(), "");

    // The editor loads the stored microphones' sessions after each scan; then the restore
    // binds the panel and its blend fills the slot.
    manager->release.signal();
    // Loads the stored microphone's session, as the editor does after a scan, so the next tick can
    // complete the restore.
    f.loadAllSessions (1);
    strip->refreshNow();
    EXPECT_FALSE (strip->isRestorePending());
    EXPECT_EQ (caption (strip->getControls().ddVoxset), "Alpha");
    EXPECT_EQ (caption (strip->getControls().ddMicrophone), "SM57");
    EXPECT_TRUE (strip->isVoxsetMode());
    EXPECT_GE (strip->getControls().fluxaMicCtrl->getSessionIndex(), 0);
    const auto& panel = *strip->getControls().fluxaMicCtrl;
    // Pumps up to 200 ticks while the panel still has a request in flight or pending, letting the
    // manager go idle before each tick.
    for (int tick = 0; tick < 200 && (panel.getRequestState().inFlight || panel.getRequestState().pending); ++tick)
    {
        ASSERT_TRUE (FluxaCapture::test::waitUntilIdle (*manager));
        strip->refreshNow();
    }
    ASSERT_TRUE (FluxaCapture::test::waitUntilIdle (*manager));
    EXPECT_TRUE (f.session.isSlotLoaded (0));
    EXPECT_EQ (panel.getWarningText(), "");
    // Filling the slot through a restore does not mark the session modified.
    EXPECT_FALSE (f.session.isModified());
}

// A restore binds the panel, shows the stored position and asks for its IR; the capture
// layouts of two opposite angles or one angle show the guides and snap the angle.
TEST (IRSlotVoxsetSelection, RestoreShowsThePositionAndTheRestrictedLayouts)
{
    for (int preset : { 16, 17, 18, 19 })
    {
        SCOPED_TRACE (preset);
        StripFixture f;
        FluxaCapture::test::GridSpec spec;
        spec.preset = preset;
        f.scanPacks ({ gridPack ("Alpha", { "SM57" }, spec) });
        auto strip = f.makeStrip();
        strip->selectPack (1);
        // The position is stored after the pack choice, so the restore must read it back: x as
        // 0.25 and distance as 0.75.
        f.session.setSlotPosition (0, 0.25, 0.5, 0.75);
        f.loadAllSessions (1);

        strip->rebuildPackMenus();
        strip->restoreFromSession();
        const auto& panel = *strip->getControls().fluxaMicCtrl;
        // Of presets 16 to 19, only 18 and 19 are expected to restrict the angle.
        const bool restricted = preset == 18 || preset == 19;
        EXPECT_EQ (panel.isShowingAngleGuides(), restricted);
        EXPECT_EQ (panel.isAngleSnapOn(), restricted);
        EXPECT_EQ (panel.getPositionX(), 0.25);
        EXPECT_EQ (panel.getDistance(), 0.75);
        // A restore asks the panel for its IR exactly once.
        EXPECT_EQ (panel.getRequestCount(), 1);
        EXPECT_EQ (caption (strip->getControls().ddSpeaker), "V30");

        // Choosing a pack again frees the angle.
        strip->selectPack (Strip::sourceNone);
        strip->selectPack (1);
        EXPECT_FALSE (panel.isShowingAngleGuides());
        EXPECT_FALSE (panel.isAngleSnapOn());
    }
}
} // namespace
} // namespace kx::test
