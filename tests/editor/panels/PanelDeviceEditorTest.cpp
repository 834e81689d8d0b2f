// The device set-up panel against the in-process device emulator: its transport runs a thread
// of its own, so these tests also run under ThreadSanitizer. The last test shows the panel in
// the real editor and saves artifacts/device-editor.png.
#include "KestrixSkinData.h"
#include "device/gen3/Gen3Codec.h"
#include "editor/dialog/KestrixDialog.h"
#include "editor/panels/PanelDeviceEditor.h"
#include "editor/windows/PickerWindowV2.h"
#include "engine/context/AppContext.h"
#include "skin/buttons/BVSLedComponent.h"
#include "skin/buttons/BVSPaintedButton.h"
#include "skin/core/SkinAttributes.h"
#include "skin/core/SkinManager.h"
#include "skin/lists/DropDownCtrl.h"
#include "skin/lookandfeel/KXLookAndFeel.h"
#include "skin/shapes/BVSLabelComponent.h"
#include "skin/values/ZentorReadout.h"
#include "tests/device/gen3/Gen3LinkFixture.h"
#include "tests/device/models/DeviceRecords.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TempHome.h"
#include "tests/support/ToleratedXErrors.h"
#include "tests/support/WindowShot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <set>

namespace kx
{
namespace
{
using Request = test::Gen3EmulatorState::Request;

/** A device whose slot i of block b holds IR number 10 * b + i + 1 of bank 1, muted on slot 0. */
void fillDeviceEditorEmulator (test::Gen3EmulatorState& s)
{
    s.paramValues[{ 1, 72 }] = std::bit_cast<float> (1u); // presets count from 1
    s.presetNames = { "Clean Room", "Crunch" };
    s.currentScene = 2;
    s.sceneNames[2] = "Lead Boost";
    s.presetModified = true;
    s.blocks[62] = { 1, 2, 1, 0 };
    s.blocks[63] = { 1, 0, 0, 0 };
    for (const int block : { 62, 63 })
        for (int slot = 0; slot < 4; ++slot)
        {
            const int number = 10 * (block - 62) + slot + 1;
            s.paramValues[{ block, slot }] = std::bit_cast<float> (1u);
            s.paramLabels[{ block, 4 + slot }] = juce::String (number);
            s.slots[(juce::uint32) (1024 + number - 1)].name = "IR " + juce::String (block) + "/" + juce::String (slot);
        }
    s.paramValues[{ 62, 24 }] = 1.0f;
}

struct DeviceEditorFixture
{
    explicit DeviceEditorFixture (juce::uint8 model = 16)
        : link (model), context (false, link.link.get())
    {
        loadSkinFromArchiveData (*context.skinManager, KestrixSkinData::KestrixSkin_zip,
                                 (size_t) KestrixSkinData::KestrixSkin_zipSize, 4.0);
        link.emulator().editGen3 (fillDeviceEditorEmulator);
        panel = std::make_unique<PanelDeviceEditor> (context);
    }

    ~DeviceEditorFixture() { panel.reset(); }

    void show (int presets = 100) { panel->showPanel (test::versionOf (link.emulator().getModel(), 0), test::statusOf (0, presets), nullptr); }

    bool tickUntil (const std::function<bool()>& condition, int timeoutMs = 5000)
    {
        return test::pumpUntil ([&] { panel->refresh(); return condition(); }, timeoutMs);
    }

    void tickFor (int milliseconds)
    {
        tickUntil ([] { return false; }, milliseconds);
    }

    /** Ticks until the block states, parameters and every slot name have been read. */
    bool settle()
    {
        return tickUntil ([&] { return panel->isPresetInfoValid() && panel->getNameCursor (0) < 0 && panel->getNameCursor (1) < 0; })
               && tickUntil ([&] { return panel->getComm()->getNumPending() == 0; });
    }

    std::vector<Request> requests (int command)
    {
        std::vector<Request> out;
        for (const auto& r : link.emulator().getGen3().requests)
            if (r.command == command)
                out.push_back (r);
        return out;
    }

    void clearRequests()
    {
        link.emulator().editGen3 ([] (test::Gen3EmulatorState& s) { s.requests.clear(); });
    }

    juce::String text (const juce::String& name)
    {
        auto* readout = dynamic_cast<ZentorReadout*> (panel->getControl (name));
        return readout != nullptr ? readout->getText() : "<none>";
    }

    /** Types into a readout as the user would, and lets its event arrive. */
    void type (const juce::String& name, const juce::String& typed)
    {
        auto* readout = dynamic_cast<ZentorReadout*> (panel->getControl (name));
        ASSERT_NE (readout, nullptr);
        readout->getEditorLabel().setText (typed, juce::sendNotificationSync);
        test::pumpMessages (50);
    }

    test::TempHome home;
    test::ScriptedPrompts prompts;
    test::Gen3LinkFixture link;
    AppContext context;
    std::unique_ptr<PanelDeviceEditor> panel;
};
} // namespace

TEST (PanelDeviceEditorThreads, ShowsThePresetBlocksAndSlotNamesOfTheDevice)
{
    DeviceEditorFixture f (16);
    f.show();
    ASSERT_TRUE (f.settle());

    EXPECT_EQ (f.text ("editPresetNumber"), "001");
    EXPECT_EQ (f.text ("editPresetName"), "Clean Room");
    EXPECT_EQ (f.text ("editSceneNumber"), "S03");
    EXPECT_EQ (f.text ("editSceneName"), "Lead Boost");
    EXPECT_TRUE (f.panel->getControl ("btnSave")->isEnabled());
    EXPECT_TRUE (f.panel->getControl ("ledSave")->isEnabled());

    // Block 62: channel C, bypassed; both blocks present.
    for (int channel = 0; channel < 4; ++channel)
        EXPECT_EQ (f.panel->getChannelButton (0, channel)->getToggleState(), channel == 2) << channel;
    EXPECT_TRUE (f.panel->getBypassButton (0)->getToggleState());
    EXPECT_FALSE (f.panel->getBypassButton (1)->getToggleState());

    const auto& first = f.panel->getSlot (0, 0);
    EXPECT_TRUE (first.mute->getToggleState());
    EXPECT_FALSE (first.solo->getToggleState());
    EXPECT_EQ (first.number->getReadout()->getText(), "1");
    EXPECT_EQ (first.name->getText(), "IR 62/0");
    EXPECT_EQ (first.name->findColour (juce::Label::textColourId).getARGB(), PanelDeviceEditor::slotNameColour);
    EXPECT_EQ (f.panel->getSlot (1, 3).name->getText(), "IR 63/3");

    // The names are asked for slot by slot, block 62 first: bank 1, IR numbers from the labels.
    std::vector<juce::uint32> asked;
    for (const auto& r : f.requests (gen3::slotName))
        asked.push_back (r.value);
    EXPECT_EQ (asked, (std::vector<juce::uint32> { 1024, 1025, 1026, 1027, 1034, 1035, 1036, 1037 }));

    // A block that leaves the preset disables its channel, bypass and slot controls.
    f.link.emulator().editGen3 ([] (test::Gen3EmulatorState& s) { s.blocks[63].present = 0; s.blocks[63].value = 5; });
    ASSERT_TRUE (f.tickUntil ([&] { return ! f.panel->getBypassButton (1)->isEnabled(); }));
    for (int channel = 0; channel < 4; ++channel)
        EXPECT_FALSE (f.panel->getChannelButton (1, channel)->isEnabled() || f.panel->getChannelButton (1, channel)->getToggleState());
    EXPECT_FALSE (f.panel->getSlot (1, 2).mute->isEnabled());
    EXPECT_FALSE (f.panel->getSlot (1, 2).number->isEnabled());
    EXPECT_TRUE (f.panel->getSlot (0, 2).mute->isEnabled());
}

TEST (PanelDeviceEditorThreads, OnlyANewBlockValueRereadsTheBlocks)
{
    DeviceEditorFixture f (16);
    f.show();
    ASSERT_TRUE (f.settle());
    EXPECT_EQ (f.requests (gen3::blockState).size(), 2u);
    EXPECT_EQ (f.requests (gen3::paramLabel).size(), 16u); // mute and number of eight slots
    // The banks of eight slots, read once; the system value (block 1) is polled, as often as a
    // slow machine lets the time pass.
    const auto values = f.requests (gen3::paramValue);
    const auto systemReads = std::count_if (values.begin(), values.end(), [] (const auto& r) { return r.fieldA == 1; });
    EXPECT_EQ (values.size() - (size_t) systemReads, 8u);
    EXPECT_GE (systemReads, 1);
    EXPECT_GT (f.requests (gen3::blockValueCommand (16)).size(), 2u);

    f.clearRequests();
    f.tickFor (500); // the polled block values repeat
    EXPECT_GE (f.requests (gen3::blockValueCommand (16)).size(), 2u);
    EXPECT_TRUE (f.requests (gen3::blockState).empty());
    EXPECT_TRUE (f.requests (gen3::paramLabel).empty());

    f.link.emulator().editGen3 ([] (test::Gen3EmulatorState& s) { s.blocks[62].value = 7; });
    ASSERT_TRUE (f.tickUntil ([&] { return f.requests (gen3::blockState).size() == 2; }));
    f.tickFor (500);
    EXPECT_EQ (f.requests (gen3::blockState).size(), 2u);
    EXPECT_EQ (f.requests (gen3::paramLabel).size(), 16u);
}

TEST (PanelDeviceEditorThreads, PresetAndSceneChoicesWrapAndCheckTypedNumbers)
{
    DeviceEditorFixture f (16);
    f.show (100);
    ASSERT_TRUE (f.settle());
    f.clearRequests();

    auto lastValue = [&] (int command) { const auto r = f.requests (command); return r.empty() ? -1 : (int) r.back().value; };

    f.panel->stepPreset (false); // from preset 0 to the last
    ASSERT_TRUE (f.tickUntil ([&] { return lastValue (gen3::selectPreset) == 99; }));
    ASSERT_TRUE (f.tickUntil ([&] { return f.text ("editPresetNumber") == "100"; }));
    f.panel->stepPreset (true);
    ASSERT_TRUE (f.tickUntil ([&] { return lastValue (gen3::selectPreset) == 0; }));

    f.link.emulator().editGen3 ([] (test::Gen3EmulatorState& s) { s.currentScene = 7; });
    ASSERT_TRUE (f.tickUntil ([&] { return f.text ("editSceneNumber") == "S08"; }));
    f.panel->stepScene (true);
    ASSERT_TRUE (f.tickUntil ([&] { return lastValue (gen3::selectScene) == 0; }));

    // Typed numbers: a preset below the device's first number selects preset 0, a scene
    // outside 1 to 8 sends nothing and shows the scene again.
    f.clearRequests();
    f.type ("editPresetNumber", "0");
    ASSERT_TRUE (f.tickUntil ([&] { return lastValue (gen3::selectPreset) == 0; }));
    ASSERT_TRUE (f.tickUntil ([&] { return f.text ("editSceneNumber") == "S01"; })); // a preset starts at scene 1
    for (const auto* typed : { "9", "0", "S" })
    {
        f.type ("editSceneNumber", typed);
        EXPECT_EQ (f.text ("editSceneNumber"), "S01") << typed;
    }
    f.type ("editSceneNumber", "s4");
    ASSERT_TRUE (f.tickUntil ([&] { return lastValue (gen3::selectScene) == 3; }));
    EXPECT_EQ (f.requests (gen3::selectScene).size(), 1u);

    // The scene menu lists the eight scenes, the current one ticked.
    ASSERT_TRUE (f.tickUntil ([&] { return f.text ("editSceneNumber") == "S04"; }));
    f.prompts.menuAnswers.push_back (6);
    f.panel->showSceneMenu();
    ASSERT_EQ (f.prompts.lastMenu.size(), 8u);
    EXPECT_EQ (f.prompts.lastMenu[3].text, "Scene 4: Scene 4");
    EXPECT_TRUE (f.prompts.lastMenu[3].ticked);
    ASSERT_TRUE (f.tickUntil ([&] { return lastValue (gen3::selectScene) == 5; }));

    // Without presets on the device there is nothing to step to.
    f.show (0);
    ASSERT_TRUE (f.settle());
    f.clearRequests();
    f.panel->stepPreset (true);
    f.panel->stepPreset (false);
    f.tickFor (300);
    EXPECT_TRUE (f.requests (gen3::selectPreset).empty());
}

TEST (PanelDeviceEditorThreads, APresetReplyWithoutAValidSceneLeavesTheSceneFieldsEmpty)
{
    DeviceEditorFixture f (18);
    f.show (1000);
    for (const int scene : { 8, -1 })
    {
        DevicePresetInfo info;
        info.presetNumber = 12;
        info.sceneIndex = scene;
        info.presetName = "Shown";
        f.panel->presetNamesReceived (info);
        EXPECT_EQ (f.text ("editPresetNumber"), "0012") << scene;
        EXPECT_EQ (f.text ("editSceneNumber"), "") << scene;
        EXPECT_EQ (f.text ("editSceneName"), "") << scene;
        EXPECT_FALSE (f.panel->getControl ("btnSave")->isEnabled());
    }
}

TEST (PanelDeviceEditorThreads, SlotControlsWriteTheirParameterAndBlockButtonsTheirCommand)
{
    DeviceEditorFixture f (16);
    f.show();
    ASSERT_TRUE (f.settle());
    f.clearRequests();

    const auto& slot = f.panel->getSlot (1, 2); // block 63, parameters 26 (mute/solo), 2 (bank), 6 (number)
    slot.mute->clicked(); // off: asks for on
    test::pumpMessages (50);
    slot.solo->clicked();
    test::pumpMessages (50);
    slot.number->getReadout()->getEditorLabel().setText ("12", juce::sendNotificationSync);
    test::pumpMessages (50);
    slot.bank->postControlEvent (ControlEvent::stepDownFine, true, 0);
    f.panel->getChannelButton (0, 3)->clicked();
    test::pumpMessages (50);
    f.panel->getBypassButton (1)->clicked();
    test::pumpMessages (50);
    dynamic_cast<BVSPaintedButton*> (f.panel->getControl ("btnSave"))->clicked();
    test::pumpMessages (50);

    ASSERT_TRUE (f.tickUntil ([&] { return f.requests (gen3::savePreset).size() == 1; }));
    ASSERT_TRUE (f.tickUntil ([&] { return f.panel->getComm()->getNumPending() == 0; }));
    std::vector<std::tuple<int, int, float>> written;
    for (const auto& w : f.link.emulator().getGen3().writes)
        written.emplace_back (w.block, w.parameter, w.value);
    EXPECT_EQ (written, (std::vector<std::tuple<int, int, float>> { { 63, 26, 1.0f }, { 63, 26, 2.0f }, { 63, 6, 11.0f } }));
    ASSERT_EQ (f.requests (13).size(), 1u); // a fine step down
    EXPECT_EQ (f.requests (13)[0].fieldA, 63);
    EXPECT_EQ (f.requests (13)[0].fieldB, 2);
    ASSERT_EQ (f.requests (gen3::setChannel).size(), 1u);
    EXPECT_EQ (f.requests (gen3::setChannel)[0].fieldA, 62);
    EXPECT_EQ (f.requests (gen3::setChannel)[0].value, 3u);
    ASSERT_EQ (f.requests (gen3::toggleBypass).size(), 1u);
    EXPECT_EQ (f.requests (gen3::toggleBypass)[0].fieldA, 63);
    EXPECT_EQ (f.requests (gen3::savePreset)[0].value, 0u);
}

TEST (PanelDeviceEditorThreads, Model17SlotsThreeAndFourAreNeverReadOrWrittenYetBlock63IsNamed)
{
    DeviceEditorFixture f (17);
    f.link.emulator().editGen3 ([] (test::Gen3EmulatorState& s) { s.paramLabels[{ 62, 5 }] = "0"; });
    f.show();
    ASSERT_TRUE (f.settle());

    // Only slots 1 and 2 of each block are read, and the second block's names still arrive;
    // IR number 0 of block 62's slot 2 names nothing.
    const std::set<int> read { 24, 25, 0, 1, 4, 5 };
    for (const auto command : { gen3::paramLabel, gen3::paramValue })
        for (const auto& r : f.requests (command))
            EXPECT_TRUE ((r.fieldA != 62 && r.fieldA != 63) || read.count (r.fieldB) == 1) << r.fieldA << "/" << r.fieldB;
    EXPECT_EQ (f.panel->getSlot (0, 0).name->getText(), "IR 62/0");
    EXPECT_EQ (f.panel->getSlot (0, 1).name->getText(), "");
    EXPECT_EQ (f.panel->getSlot (1, 1).name->getText(), "IR 63/1");
    EXPECT_EQ (f.panel->getSlot (1, 2).name->getText(), "");
    std::vector<juce::uint32> asked;
    for (const auto& r : f.requests (gen3::slotName))
        asked.push_back (r.value);
    EXPECT_EQ (asked, (std::vector<juce::uint32> { 1024, 1034, 1035 }));

    f.clearRequests();
    for (const int block : { 0, 1 })
        for (const int slotIndex : { 2, 3 })
        {
            const auto& slot = f.panel->getSlot (block, slotIndex);
            slot.mute->clicked();
            slot.solo->clicked();
            test::pumpMessages (30);
            for (const int code : { ControlEvent::valueChanged, ControlEvent::stepUpCoarse, ControlEvent::stepDownCoarse })
                slot.bank->postControlEvent (code, true, 0);
            slot.number->postControlEvent (ControlEvent::valueTyped, true, 0);
        }
    f.tickFor (300);
    for (const int command : { gen3::setParameter, 10, 11, 12, 13 })
        EXPECT_TRUE (f.requests (command).empty()) << command;
}

TEST (PanelDeviceEditorThreads, EscapeHidesThePanelAndCancelsWhatIsQueued)
{
    test::DeviceEmulator::Faults silent;
    silent.silent = true;
    test::TempHome home;
    test::Gen3LinkFixture link (16, silent);
    AppContext context (false, link.link.get());
    loadSkinFromArchiveData (*context.skinManager, KestrixSkinData::KestrixSkin_zip,
                             (size_t) KestrixSkinData::KestrixSkin_zipSize, 4.0);
    PanelDeviceEditor panel (context);
    panel.showPanel (test::versionOf (16, 0), test::statusOf (0, 100), nullptr);
    ASSERT_TRUE (panel.isVisible());
    panel.refresh();
    EXPECT_GT (panel.getComm()->getNumPending(), 4); // system value, preset names, the blocks, the parameters

    // The first request leaves at once and waits for its answer; on a busy machine its frame
    // reaches the device a while later. Count from there, so that only what was queued behind it
    // is left to be cancelled.
    ASSERT_TRUE (test::pumpUntil ([&] { return link.emulator().getFramesReceived() > 0; }, 4000));
    const auto framesSent = link.emulator().getFramesReceived();
    EXPECT_TRUE (panel.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (panel.isVisible());
    EXPECT_FALSE (panel.keyPressed (juce::KeyPress ('a')));

    // Hidden, the panel asks nothing more, and what had not left yet never goes: once the
    // request in flight times out, nothing is pending and the device saw no further frame.
    EXPECT_TRUE (test::pumpUntil ([&] { panel.refresh(); return panel.getComm()->getNumPending() == 0; }, 8000));
    EXPECT_EQ (link.emulator().getFramesReceived(), framesSent);

    // No device: the conversation ends.
    panel.showPanel (test::versionOf (254, 0), {}, nullptr);
    EXPECT_EQ (panel.getComm(), nullptr);
    panel.refresh();
}

//==============================================================================
namespace
{
/** The editor's background shade, behind the dialog, as the editor window shows it. */
struct DeviceEditorBackdrop : juce::Component
{
    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colour (0xFF15181C));
        g.drawImage (findSkinImage ("bg/bg_shade1.png"), getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
    }
};
} // namespace

TEST (PanelDeviceEditorScreenshot, ThePanelOverTheEditorWithTheEmulatedDevice)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "needs a display (the test command runs it under Xvfb)";
    test::tolerateXErrors();

    test::TempHome home;
    test::ScriptedPrompts prompts;
    test::Gen3LinkFixture link (16);
    link.emulator().editGen3 (fillDeviceEditorEmulator);
    AppContext context (false, link.link.get());
    loadSkinFromArchiveData (*context.skinManager, KestrixSkinData::KestrixSkin_zip,
                             (size_t) KestrixSkinData::KestrixSkin_zipSize, KestrixDialog::skinEngineVersion);
    context.lookAndFeel->applySkin (context.skinManager.get());
    juce::LookAndFeel::setDefaultLookAndFeel (context.lookAndFeel.get());

    context.settings->GETTING_STARTED = false; // the welcome card of a first start is not the subject
    DeviceEditorBackdrop window;
    window.setSize (KestrixDialog::designWidth, KestrixDialog::designHeight);
    {
        KestrixDialog dialog (context);
        window.addAndMakeVisible (dialog);
        window.addToDesktop (0);
        window.setVisible (true);
        test::pumpMessages (300);

        PanelDeviceEditor* panel = nullptr;
        for (auto* child : dialog.getChildren())
            if (auto* found = dynamic_cast<PanelDeviceEditor*> (child))
                panel = found;
        ASSERT_NE (panel, nullptr);

        panel->showPanel (test::versionOf (16, 0), test::statusOf (0, 512), nullptr);
        // The editor ticks the panel too; ticking it here keeps the picture independent of that.
        EXPECT_TRUE (test::pumpUntil ([&]
        {
            panel->refresh();
            return panel->isPresetInfoValid() && panel->getNameCursor (0) < 0 && panel->getNameCursor (1) < 0;
        }, 30000)); // generous: screenshot tests run side by side
        test::expectWindowShot (window, "device-editor.png", KestrixDialog::designWidth);

        // Escape closes it and the editor returns to its main view.
        EXPECT_TRUE (panel->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
        test::pumpMessages (100);
        EXPECT_FALSE (panel->isVisible());
        EXPECT_FALSE (dialog.isOverlayPanelShowing());

        window.removeFromDesktop();
        window.removeChildComponent (&dialog);
    }
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}
} // namespace kx
