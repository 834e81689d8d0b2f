// Storing a capture into a device slot through the editor: the real dialog connects to an
// emulated Zentor III, reads its cabinet names and hands the user banks to the capture panel,
// whose Save opens the shared picker; a chosen slot gets the capture's name and store command,
// and the picker's Refresh has the editor read the names again and reopens the picker.
#include "device/link/MidiProcessing.h"
#include "editor/dialog/KestrixDialog.h"
#include "editor/windows/PickerWindowV2.h"
#include "engine/MillisecondClock.h"
#include "engine/context/AppContext.h"
#include "engine/mix/IRMixThread.h"
#include "skin/lists/BvsScrollableListCtrl.h"
#include "skin/lists/ScrollableListCell.h"
#include "tests/device/emulator/EmulatedMidiDevice.h"
#include "tests/editor/PanelTestSupport.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TempHome.h"
#include "tests/tools/CaptureEmulatorSetup.h"

#include <gtest/gtest.h>

namespace kx::test
{
namespace
{
constexpr juce::uint8 zentorModel = 16;

/** A standalone editor whose ports lead to an emulated Zentor III with firmware 17. */
struct CaptureEditorFixture
{
    CaptureEditorFixture()
    {
        DeviceEmulator::VersionContent version;
        version.major = 17;
        emulator.setVersion (version);
        emulator.editGen3 ([] (Gen3EmulatorState& s) { setUpCaptureParameters (s, 1.0f); });
        transport.refreshPortLists (false);
        dialog = std::make_unique<KestrixDialog> (context);
        dialog->getMixThread().stopThread (5000);
        panel = findPanel<IrCaptureDialog> (*dialog);
        picker = findPanel<PickerWindowV2> (*dialog);
    }

    ~CaptureEditorFixture() { dialog.reset(); }

    bool tickUntil (const std::function<bool()>& condition, int timeoutMs = 60000)
    {
        return pumpUntil ([&] {
            dialog->tick();
            return condition();
        }, timeoutMs);
    }

    /** Connects, reads the names, opens the capture panel and captures an IR. */
    bool connectAndCapture (const juce::String& name)
    {
        dialog->connectToDevice (zentorModel);
        if (! tickUntil ([&] { return ! panel->getUserCabItems().empty(); }))
            return false;
        dialog->requestPanel (KestrixDialog::irCapturePanel);
        dialog->showPendingPanel();
        if (! panel->isVisible() || ! tickUntil ([&] { return ! panel->hasWorker(); }))
            return false;
        findWidgetById<juce::TextEditor> ("editName")->setText (name);
        panel->startSweep (true);
        return tickUntil ([&] { return ! panel->hasWorker() && panel->hasCapture(); });
    }

    template <typename Type = juce::Component>
    Type* findWidgetById (const juce::String& id)
    {
        std::function<juce::Component* (juce::Component&)> find = [&] (juce::Component& c) -> juce::Component* {
            if (c.getComponentID() == id)
                return &c;
            for (auto* child : c.getChildren())
                if (auto* found = find (*child))
                    return found;
            return nullptr;
        };
        return dynamic_cast<Type*> (find (*panel));
    }

    /** Clicks the panel's Save and waits for the picker. */
    bool openPicker()
    {
        findWidgetById<juce::Button> ("btnSave")->triggerClick();
        return pumpUntil ([&] { return picker->isVisible(); });
    }

    /** Checks the row of a code in the picker's bank of that code and commits it. */
    bool commit (int code)
    {
        picker->rebuildView (picker->findBankOfCode (code), {});
        auto& list = picker->getList();
        for (int row = 0; row < list.getNumCells(); ++row)
            if (list.getCell (row)->hasContent() && list.getCell (row)->getItem().id == code)
            {
                list.setItemSelected (row, true, true, false);
                pumpMessages (PickerWindowV2::clickGuardMs + 50); // past the guard of the opening click
                picker->commitSelection (0);
                return true;
            }
        return false;
    }

    juce::String pickerLabel (const char* name) { return dynamic_cast<juce::Label*> (picker->getControl (name))->getText(); }

    TempHome home;
    ScriptedPrompts prompts;
    FakeMidiBackend backend;
    DeviceEmulator emulator { zentorModel };
    const juce::String portName = "Zentor III MIDI " + juce::Uuid().toString().substring (0, 8);
    EmulatedMidiDevice device { backend, portName, emulator };
    MidiProcessing transport { backend };
    AppContext context { true, &transport };
    std::unique_ptr<KestrixDialog> dialog;
    IrCaptureDialog* panel = nullptr;
    PickerWindowV2* picker = nullptr;
};
} // namespace

TEST (IrCaptureSaveToDevice, AChosenUserSlotGetsTheNameAndTheStoreCommand)
{
    CaptureEditorFixture f;
    ASSERT_NE (f.panel, nullptr);
    ASSERT_NE (f.picker, nullptr);
    ASSERT_TRUE (f.connectAndCapture ("  Room Mic  "));

    // Only the user banks reach the panel: no scratchpad bank, none of its items.
    ASSERT_EQ (f.panel->getUserCabBanks().size(), 2u);
    EXPECT_EQ (f.panel->getUserCabBanks()[1].name, "User 2");
    EXPECT_EQ (f.panel->getUserCabItems().size(), 2048u);
    for (const auto& item : f.panel->getUserCabItems())
        ASSERT_TRUE (item.id >> 16 == 2 || item.id >> 16 == 3) << item.id;

    // Cancel closes the picker and sends nothing.
    ASSERT_TRUE (f.openPicker());
    EXPECT_EQ (f.pickerLabel ("labelNowSavingDescription") + f.pickerLabel ("labelNowSavingFile"),
               "Now Saving: IR Capture: Room Mic");
    EXPECT_EQ (f.pickerLabel ("labelDescription"), "Select a User Cab memory location above and then click the SAVE button");
    const auto commandsBefore = f.emulator.getCaptureCommands().size();
    f.picker->finish (PickerResult::cancelled);
    ASSERT_TRUE (pumpUntil ([&] { return ! f.picker->isVisible(); }));
    f.dialog->tick();
    EXPECT_EQ (f.emulator.getCaptureCommands().size(), commandsBefore);

    // Slot 5 of User 2: number 1024 + 4 with firmware 17, the trimmed name, then the store.
    ASSERT_TRUE (f.openPicker());
    ASSERT_TRUE (f.commit ((3 << 16) | 4));
    ASSERT_TRUE (f.tickUntil ([&] { return f.emulator.getCaptureCommands().size() > commandsBefore; }));
    EXPECT_FALSE (f.picker->isVisible());
    EXPECT_EQ (f.emulator.getCaptureCommands().back(), 3);
    EXPECT_EQ (f.emulator.getIrNameIndex(), 1028);
    const auto name = f.emulator.getIrName();
    EXPECT_EQ (juce::String (reinterpret_cast<const char*> (name.data()), 9), "Room Mic");
    EXPECT_EQ (name[8], 0);
}

TEST (IrCaptureSaveToDevice, RefreshReadsTheNamesAgainAndReopensThePickerOnce)
{
    CaptureEditorFixture f;
    ASSERT_TRUE (f.connectAndCapture ("Room Mic"));
    ASSERT_TRUE (f.openPicker());

    f.emulator.editGen3 ([] (Gen3EmulatorState& s) { s.slots[2 * 1024 + 7] = { "Renamed On Device", 0 }; });
    const int requestsBefore = f.emulator.getRequestCount (0x01);
    f.picker->finish (PickerResult::refreshRequested);
    ASSERT_TRUE (pumpUntil ([&] { return ! f.picker->isVisible(); }));

    // The editor reads the names again; the panel's list changes and the picker reopens with it.
    ASSERT_TRUE (f.tickUntil ([&] { return f.picker->isVisible(); }));
    EXPECT_GT (f.emulator.getRequestCount (0x01), requestsBefore + 2000);
    const auto& items = f.panel->getUserCabItems();
    const auto renamed = std::find_if (items.begin(), items.end(), [] (const ListItemRecord& r) { return r.id == ((2 << 16) | 7); });
    ASSERT_NE (renamed, items.end());
    EXPECT_EQ (renamed->nameText, "Renamed On Device");

    // A later reading of the names, asked for by nobody here, leaves a closed picker closed.
    f.picker->finish (PickerResult::cancelled);
    ASSERT_TRUE (pumpUntil ([&] { return ! f.picker->isVisible(); }));
    f.dialog->refreshUserCabs();
    const int requestsThen = f.emulator.getRequestCount (0x01);
    ASSERT_TRUE (f.tickUntil ([&] { return f.emulator.getRequestCount (0x01) > requestsThen + 2000 && ! f.dialog->isDeviceThreadRunning(); }));
    for (int i = 0; i < 5; ++i)
        f.dialog->tick();
    pumpMessages (50);
    EXPECT_FALSE (f.picker->isVisible());
}

TEST (IrCaptureSaveToDevice, HidingThePanelClosesItsPickerAndALostLinkStopsTheCapture)
{
    CaptureEditorFixture f;
    ASSERT_TRUE (f.connectAndCapture ("Room Mic"));
    ASSERT_TRUE (f.openPicker());
    f.dialog->requestPanel (KestrixDialog::mainView);
    f.dialog->showPendingPanel();
    EXPECT_FALSE (f.panel->isVisible());
    EXPECT_FALSE (f.picker->isVisible());

    // A capture whose device never reports completion ends when the link is lost.
    DeviceEmulator::CaptureScript never;
    never.statuses = { 1 };
    f.emulator.setCapture (never);
    // Shown again right after the editor hid it, the panel stays: hiding for a panel switch
    // sends no late return to the main view.
    f.dialog->requestPanel (KestrixDialog::irCapturePanel);
    f.dialog->showPendingPanel();
    pumpMessages (100);
    ASSERT_TRUE (f.panel->isVisible());
    f.panel->startSweep (true);
    ASSERT_TRUE (f.panel->hasWorker());
    pumpMessages (200);
    f.transport.stopLink(); // the link is lost: the editor resets its device state
    EXPECT_TRUE (f.tickUntil ([&] { return ! f.panel->hasWorker(); }, 10000));
}
} // namespace kx::test
