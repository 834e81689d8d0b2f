// The standalone editor and a processor: connecting, the cabinet list, "Save to HW" and the
// transfer's end, against the device emulator behind the in-process MIDI backend.
#include "editor/dialog/KestrixDialog.h"

#include "device/gen3/Gen3Codec.h"
#include "device/link/DeviceInUseLock.h"
#include "device/link/MidiProcessing.h"
#include "device/link/SysExMultiMsgTimer.h"
#include "editor/panels/PanelAudition.h"
#include "editor/windows/PickerWindowV2.h"
#include "editor/controls/TextEditorEx.h"
#include "engine/MillisecondClock.h"
#include "engine/context/AppContext.h"
#include "engine/mix/IRMixThread.h"
#include "engine/session/SessionModel.h"
#include "shell/KXCommandTarget.h"
#include "skin/buttons/RectTextButton.h"
#include "skin/lists/BvsScrollableListCtrl.h"
#include "tests/device/emulator/EmulatedMidiDevice.h"
#include "tests/editor/EditorRuntimeSupport.h"
#include "tests/editor/PanelTestSupport.h"
#include "tests/support/MessagePump.h"

#include <algorithm>

namespace kx::test
{
namespace
{
constexpr juce::uint8 trel3 = 17;

/** A port name the model's port entry finds, unique to this run. */
juce::String uniquePortName (juce::uint8 model)
{
    juce::String name;
    juce::String firmware;
    DeviceVersionInfo version;
    version.model = model;
    describeDevice (version, name, firmware);
    return name + " MIDI " + juce::Uuid().toString().substring (0, 8);
}

/** A standalone editor on a transport of its own, with an emulated Trel3 on its MIDI ports.
    The dialog goes first, then the transport, then the device behind its ports. */
struct DeviceFixture
{
    explicit DeviceFixture (const DeviceEmulator::Faults& faults = {}, juce::uint8 modelToEmulate = trel3)
        : model (modelToEmulate)
    {
        emulator.setFaults (faults);
        transport.refreshPortLists (false);
        dialog = std::make_unique<KestrixDialog> (context);
        dialog->getMixThread().stopThread (5000);
        loadImpulse (*context.sessionModel);
        dialog->getMixThread().runPass();
    }

    ~DeviceFixture()
    {
        dialog.reset();
        MillisecondClock::useSystem();
    }

    /** Ticks (as the timer would) until the condition holds. */
    bool tickUntil (const std::function<bool()>& condition, int timeoutMs = 30000)
    {
        return pumpUntil ([&] {
            dialog->tick();
            return condition();
        }, timeoutMs);
    }

    bool connectAndReadNames()
    {
        dialog->connectToDevice (model);
        return tickUntil ([&] { return ! dialog->getDeviceCabList().items.empty(); });
    }

    void setIrName (const juce::String& name)
    {
        context.sessionModel->setIRName (name);
        dialog->tick();
    }

    /** Returns just after the dialog's own timer has ticked (every tick sets the toggle state of
        the main-view button), so that what the test does next has nearly a whole tick interval
        before the next tick. */
    void waitForTimerTick()
    {
        auto* button = findWidget<RectTextButton> (*dialog, "btnViewMain");
        ASSERT_NE (button, nullptr);
        const bool shown = button->getToggleState();
        button->setToggleState (! shown, juce::dontSendNotification);
        ASSERT_TRUE (pumpUntil ([&] { return button->getToggleState() == shown; }, 1000));
    }

    const juce::uint8 model;
    TempHome home;
    ScriptedPrompts prompts;
    FakeMidiBackend backend;
    DeviceEmulator emulator { model };
    // The device lock is shared by every process: tests running side by side need ports of
    // their own.
    const juce::String portName = uniquePortName (model);
    EmulatedMidiDevice device { backend, portName, emulator };
    MidiProcessing transport { backend };
    AppContext context { true, &transport };
    std::unique_ptr<KestrixDialog> dialog;
};

juce::Array<DeviceCabinetEntry> entries (std::initializer_list<DeviceCabinetEntry> list)
{
    juce::Array<DeviceCabinetEntry> result;
    for (const auto& entry : list)
        result.add (entry);
    return result;
}

juce::String sendCaption (KestrixDialog& dialog)
{
    auto* button = findWidget<RectTextButton> (dialog, "btnSendFiles");
    return button != nullptr ? button->getAppearance (0).text.text : juce::String();
}

TEST (EditorDeviceThreads, ConnectsIdentifiesAndReadsTheCabinetNames)
{
    DeviceFixture f;
    EXPECT_EQ (f.context.commandTarget->getDialog(), f.dialog.get());
    f.context.commandTarget->invokeCommand (7); // Connect > Trel3
    EXPECT_TRUE (f.dialog->hasConnectedDevice());
    EXPECT_NE (f.dialog->getDeviceComm(), nullptr);
    EXPECT_EQ (sendCaption (*f.dialog), "Save to Trel3");

    ASSERT_TRUE (f.tickUntil ([&] { return ! f.dialog->getDeviceCabList().items.empty(); }));
    EXPECT_TRUE (f.dialog->isDeviceIdentified());
    EXPECT_TRUE (f.prompts.alerts.empty());
    EXPECT_GE (f.emulator.getRequestCount (0x08), 1);
    EXPECT_GE (f.emulator.getRequestCount (0x47), 1);

    // The emulator reports three user slots and a 16-slot scratchpad.
    const auto& list = f.dialog->getDeviceCabList();
    ASSERT_EQ (list.bankGroups.size(), 2u);
    EXPECT_EQ (list.bankGroups[0].slotCount, 3);
    EXPECT_EQ (list.bankGroups[1].slotCount, 16);
    for (const auto& item : list.items)
    {
        const int kind = item->id >> 16, slot = item->id & 0xFFFF;
        EXPECT_EQ (item->slotLabel, kind == 2 ? "U:" + juce::String (slot + 1) + "  "
                                              : juce::String::formatted ("S:%02d  ", slot + 1));
    }

    // Disconnecting says goodbye and closes everything.
    f.context.commandTarget->invokeCommand (11);
    EXPECT_FALSE (f.dialog->hasConnectedDevice());
    EXPECT_EQ (f.dialog->getDeviceComm(), nullptr);
    EXPECT_EQ (f.dialog->getPickerLastIndex(), -1);
    EXPECT_EQ (sendCaption (*f.dialog), "Save to HW");
}

TEST (EditorDeviceThreads, DisconnectingWhileIdleSendsNothing)
{
    DeviceFixture f;
    f.dialog->connectToDevice (254);
    EXPECT_FALSE (f.dialog->hasConnectedDevice());
    EXPECT_EQ (f.dialog->getDeviceComm(), nullptr);
    EXPECT_EQ (f.dialog->getPickerLastIndex(), -1);
    EXPECT_EQ (sendCaption (*f.dialog), "Save to HW");
    pumpMessages (100);
    EXPECT_EQ (f.emulator.getFramesReceived(), 0);
}

TEST (EditorDeviceThreads, ModelsWithoutPortsOrEntriesSelectNothing)
{
    DeviceFixture f;
    f.dialog->connectToDevice (19); // no such model
    EXPECT_FALSE (f.dialog->hasConnectedDevice());
    EXPECT_EQ (f.dialog->getDeviceComm(), nullptr);
    EXPECT_TRUE (f.prompts.alerts.empty());

    f.dialog->connectToDevice (16); // a Zentor III, whose ports are not there
    EXPECT_FALSE (f.dialog->hasConnectedDevice());
    EXPECT_NE (f.dialog->getDeviceComm(), nullptr);
    ASSERT_EQ (f.prompts.alerts.size(), 1u);
    EXPECT_EQ (f.prompts.alerts[0].message,
               "Unable to connect to the Zentor III.\nPlease check that the device is connected and powered on.");
}

TEST (EditorDeviceThreads, ADeviceInUseElsewhereIsLetGoWithAnAlert)
{
    DeviceFixture f;
    DeviceInUseLock other;
    ASSERT_TRUE (acquireDeviceLock (other, trel3, f.portName, f.portName, false));
    f.dialog->connectToDevice (trel3);
    ASSERT_TRUE (f.tickUntil ([&] { return ! f.prompts.alerts.empty(); }));
    EXPECT_FALSE (f.dialog->hasConnectedDevice());
    EXPECT_EQ (f.prompts.alerts[0].message,
               "The device you selected is in use by another Brelvin Audio application.\n\n"
               "Please quit that application before connecting with Kestrix 4.");
}

TEST (EditorDeviceThreads, CabinetLabelsFollowTheBankSize)
{
    DeviceFixture f;
    ASSERT_TRUE (f.connectAndReadNames());
    auto* device = f.dialog->getSelectedDevice();
    DeviceStatusInfo status;
    status.status3 = 1024;
    juce::String error;
    device->checkFirmware (trel3, device->getVersion(), status, error);

    f.dialog->setDeviceCabinetNames (entries ({ { 2, 0, "Big Room   ", irClass::standard },
                                                { 2, 1023, "<EMPTY>", irClass::standard } }),
                                     entries ({ { 4, 15, "", irClass::maxgrain }, { 9, 3, "Odd", irClass::unknown } }));
    const auto& items = f.dialog->getDeviceCabList().items;
    ASSERT_EQ (items.size(), 4u);
    EXPECT_EQ (items[0]->slotLabel, "U:0001  ");
    EXPECT_EQ (items[0]->name, "Big Room");
    EXPECT_TRUE (items[0]->standardClass);
    EXPECT_FALSE (items[0]->dimmed);
    EXPECT_EQ (items[1]->slotLabel, "U:1024  ");
    EXPECT_TRUE (items[1]->dimmed);
    EXPECT_FALSE (items[1]->hasIcon);
    EXPECT_FALSE (items[1]->standardClass);
    EXPECT_EQ (items[1]->dimmedTextColour, juce::Colour (0x99000000));
    EXPECT_EQ (items[2]->slotLabel, "S:16  ");
    EXPECT_FALSE (items[2]->standardClass);
    // A bank the device does not know keeps the last bank found.
    EXPECT_EQ (items[3]->id, (9 << 16) | 3);
    EXPECT_EQ (items[3]->slotLabel, "S:04  ");

    // An unknown bank before any known one has no size: plain numbers.
    f.dialog->setDeviceCabinetNames ({}, entries ({ { 9, 3, "Odd", irClass::unknown } }));
    ASSERT_EQ (items.size(), 1u);
    EXPECT_EQ (items[0]->slotLabel, "4  ");

    f.context.commandTarget->invokeCommand (11);
    f.dialog->rebuildDeviceCabList();
    EXPECT_TRUE (f.dialog->getDeviceCabList().items.empty());
}

// "Save to HW" into the last user slot: the emulator receives the whole dump there, and the
// list shows the new name at once.
TEST (EditorDeviceThreads, SavingToADeviceSlotSendsTheDumpAndRenamesTheSlot)
{
    DeviceFixture f;
    ASSERT_TRUE (f.connectAndReadNames());
    f.setIrName ("New Mix");
    const int id = (2 << 16) | 2;
    f.dialog->applyPickerResult (2, id);
    EXPECT_EQ (f.dialog->getPickerLastIndex(), id);
    const auto& items = f.dialog->getDeviceCabList().items;
    const auto saved = std::find_if (items.begin(), items.end(), [id] (const auto& item) { return item->id == id; });
    ASSERT_NE (saved, items.end());
    EXPECT_EQ ((*saved)->name, "New Mix");

    ASSERT_TRUE (f.tickUntil ([&] { return f.emulator.getDump().complete; }));
    const auto dump = f.emulator.getDump();
    EXPECT_TRUE (dump.checksumMatches);
    EXPECT_TRUE (f.tickUntil ([&] { return f.dialog->getStatusText() != "Transferring sysex..."; }));
    EXPECT_TRUE (f.prompts.alerts.empty());
}

// A save whose device refuses its very first frame, stops answering part way, or is lost
// there (whose lost port also resets the device state meanwhile). The dialog's own 50 ms timer
// ticks, as in the program, and the save starts just after a tick: a refusal of the first
// frame then ends the transfer before any tick sees it running. However fast it ends, each
// transfer ends with one alert and one fresh read of the names (none for a device that is gone).
TEST (EditorDeviceThreads, ATransferThatFailsEndsWithOneAlertAndOneNameRead)
{
    const juce::String noResponse ("No response received.\nPlease ensure the device is connected and powered on, then try again.");
    const juce::String refused ("The device did not accept the IR (error code 5).\nThe User Cab was not saved.");
    struct Case
    {
        const char* name;
        DeviceEmulator::Faults faults;
        juce::String alert;
    };
    Case firstFrameRefused { "first frame refused", {}, refused }, silentFrame { "silent", {}, noResponse },
        lostPort { "lost", {}, noResponse }, refusedFrame { "refused", {}, refused };
    firstFrameRefused.faults.nakFrame = 0;
    silentFrame.faults.noAckFrame = 2;
    lostPort.faults.vanishFrame = 3;
    refusedFrame.faults.nakFrame = 2;
    for (const auto& c : { firstFrameRefused, silentFrame, lostPort, refusedFrame })
    {
        SCOPED_TRACE (c.name);
        DeviceFixture f (c.faults);
        ASSERT_TRUE (f.connectAndReadNames());
        ASSERT_TRUE (f.tickUntil ([&] { return ! f.dialog->isDeviceThreadRunning(); }));
        const auto slotOf = [&f] (int id) -> DeviceCabList::Item* {
            for (auto& item : f.dialog->getDeviceCabList().items)
                if (item->id == id)
                    return item.get();
            return nullptr;
        };
        const int target = (2 << 16) | 0;
        ASSERT_NE (slotOf (target), nullptr);
        const auto nameBefore = slotOf (target)->name;
        // Each read of the names starts at the first user slot.
        const auto nameReads = [&f] {
            const auto requests = f.emulator.getGen3().requests;
            return std::count_if (requests.begin(), requests.end(), [] (const auto& r) {
                return r.command == gen3::slotName && r.value == gen3::slotNumber (2, 0);
            });
        };
        const auto readsBefore = nameReads();
        f.setIrName ("New Mix");

        f.waitForTimerTick();
        f.dialog->applyPickerResult (2, target);
        ASSERT_TRUE (pumpUntil ([&] { return ! f.prompts.alerts.empty(); }, 20000));
        pumpMessages (2200);
        if (c.faults.vanishFrame < 0)
        {
            // The list showed the new name from the start of the save; the device's own returns.
            EXPECT_TRUE (pumpUntil ([&] { return ! f.dialog->isDeviceThreadRunning() && slotOf (target) != nullptr
                                                 && slotOf (target)->name == nameBefore; }, 10000));
        }
        EXPECT_EQ (f.prompts.alerts.size(), 1u);
        EXPECT_EQ (f.prompts.alerts[0].message, c.alert);
        EXPECT_EQ (nameReads() - readsBefore, c.faults.vanishFrame < 0 ? 1 : 0);
        EXPECT_NE (f.dialog->getStatusText(), "Transferring sysex...");
        EXPECT_EQ (f.transport.getMultiMsgSender().getState(), SysExMultiMsgTimer::idle);
        EXPECT_FALSE (f.emulator.getDump().complete);
    }
}

// A refresh from the picker reads the names again and then replays one "Save to HW" click.
TEST (EditorDeviceThreads, ARefreshReadsTheNamesAndReopensThePickerOnce)
{
    DeviceFixture f;
    ASSERT_TRUE (f.connectAndReadNames());
    f.setIrName ("New Mix");
    auto* button = findWidget<RectTextButton> (*f.dialog, "btnSendFiles");
    ASSERT_NE (button, nullptr);
    struct Counter : juce::Button::Listener
    {
        void buttonClicked (juce::Button*) override { ++clicks; }
        int clicks = 0;
    } counter;
    button->addListener (&counter);

    const int namesBefore = f.emulator.getRequestCount (0x01);
    f.dialog->applyPickerResult (3, 0);
    ASSERT_TRUE (f.tickUntil ([&] { return counter.clicks > 0; }, 60000));
    for (int i = 0; i < 5; ++i)
        f.dialog->tick();
    EXPECT_EQ (counter.clicks, 1);
    EXPECT_GT (f.emulator.getRequestCount (0x01), namesBefore);
    button->removeListener (&counter);
}

// A pause is refused over a panel; asked for while the names are read, it is carried out
// afterwards: the device lock is handed over, so another program may open the device.
TEST (EditorDeviceThreads, PauseIsRefusedOverAPanelAndWaitsForTheNameThread)
{
    DeviceFixture f;
    f.dialog->connectToDevice (trel3);
    ASSERT_TRUE (f.tickUntil ([&] { return f.dialog->isDeviceIdentified(); }));
    f.dialog->requestPanel (KestrixDialog::welcomePanel);
    f.dialog->showPendingPanel();
    f.context.commandTarget->invokeCommand (48);
    f.dialog->tick();
    EXPECT_EQ (f.dialog->getLastBubbleText(), "Communications can only be paused from the Kestrix MAIN screen.");
    f.dialog->requestPanel (KestrixDialog::mainView);
    f.dialog->showPendingPanel();

    ASSERT_TRUE (f.tickUntil ([&] { return f.dialog->isDeviceThreadRunning(); }));
    f.context.commandTarget->invokeCommand (48);
    DeviceInUseLock other;
    EXPECT_FALSE (acquireDeviceLock (other, trel3, f.portName, f.portName, false));
    EXPECT_TRUE (f.tickUntil ([&] { return acquireDeviceLock (other, trel3, f.portName, f.portName, false); }));
    EXPECT_FALSE (f.dialog->isDeviceThreadRunning());
}

// MIDI ports stay open through a pause, so only the dialog knows the user paused: while paused
// the device lock stays with whoever took it, and a second press resumes and claims it again.
TEST (EditorDeviceThreads, APauseOnMidiPortsHoldsUntilTheSecondPress)
{
    DeviceFixture f;
    ASSERT_TRUE (f.connectAndReadNames());
    ASSERT_TRUE (f.tickUntil ([&] { return ! f.dialog->isDeviceThreadRunning(); }));
    DeviceInUseLock other;
    ASSERT_FALSE (acquireDeviceLock (other, trel3, f.portName, f.portName, false));

    f.context.commandTarget->invokeCommand (48);
    f.dialog->tick();
    ASSERT_TRUE (acquireDeviceLock (other, trel3, f.portName, f.portName, false));
    releaseDeviceLock (other);
    for (int i = 0; i < 5; ++i)
        f.dialog->tick();
    EXPECT_TRUE (acquireDeviceLock (other, trel3, f.portName, f.portName, false)) << "the lock was taken back while paused";
    releaseDeviceLock (other);

    f.context.commandTarget->invokeCommand (48);
    f.dialog->tick();
    EXPECT_FALSE (acquireDeviceLock (other, trel3, f.portName, f.portName, false)) << "the second press did not resume";
    EXPECT_TRUE (f.dialog->isDeviceIdentified());
    EXPECT_TRUE (f.prompts.alerts.empty());
}

// A lost port resets what was learnt from the device at once; the ports are tried again by
// name at most once a second, and after they reopen the device is identified and read again.
TEST (EditorDeviceThreads, AnUnpluggedDeviceIsForgottenAndReadAgainAfterItsReturn)
{
    DeviceFixture f;
    ASSERT_TRUE (f.connectAndReadNames());
    ASSERT_TRUE (f.tickUntil ([&] { return ! f.dialog->isDeviceThreadRunning(); }));
    const int versionQueries = f.emulator.getRequestCount (0x08);
    const int nameReads = f.emulator.getRequestCount (0x01);

    f.device.unplug();
    f.transport.refreshPortLists (false);
    // Frozen time: neither the transport's port watch nor the dialog retries on its own.
    MillisecondClock::useManual (100000);
    ASSERT_TRUE (f.tickUntil ([&] { return ! f.transport.isInputOpen(); }, 10000));
    f.dialog->tick();
    EXPECT_FALSE (f.dialog->isDeviceIdentified());
    EXPECT_TRUE (f.dialog->hasConnectedDevice());
    EXPECT_TRUE (f.prompts.alerts.empty());

    f.device.plugIn();
    f.transport.refreshPortLists (false);
    const int opens = f.backend.getInputOpenCount (f.portName);
    for (int i = 0; i < 10; ++i)
        f.dialog->tick();
    pumpMessages (50);
    EXPECT_EQ (f.backend.getInputOpenCount (f.portName), opens);
    EXPECT_FALSE (f.transport.isInputOpen());

    MillisecondClock::advanceManual (1001);
    ASSERT_TRUE (f.tickUntil ([&] { return f.dialog->isDeviceIdentified(); }, 10000));
    EXPECT_GT (f.backend.getInputOpenCount (f.portName), opens);
    EXPECT_GT (f.emulator.getRequestCount (0x08), versionQueries);
    EXPECT_TRUE (f.tickUntil ([&] { return f.emulator.getRequestCount (0x01) > nameReads
                                           && ! f.dialog->isDeviceThreadRunning(); }, 10000));
    EXPECT_FALSE (f.dialog->getDeviceCabList().items.empty());
    EXPECT_TRUE (f.prompts.alerts.empty());
    MillisecondClock::useSystem();
}

// Live mode follows the user from one device to the next: off on the old one, on on the new.
TEST (EditorDeviceThreads, SwitchingDevicesInLiveModeTurnsItOffOnTheOldAndOnOnTheNew)
{
    DeviceFixture f;
    DeviceEmulator trel9 { 18 };
    EmulatedMidiDevice trel9Port { f.backend, uniquePortName (18), trel9 };
    f.transport.refreshPortLists (false);
    ASSERT_TRUE (f.connectAndReadNames());
    f.dialog->setSoftwareLive (true);

    f.context.commandTarget->invokeCommand (8); // Connect > Trel9
    EXPECT_EQ (f.dialog->getSelectedDevice(), f.dialog->findDevice (18));
    ASSERT_TRUE (f.tickUntil ([&] { return ! trel9.getGen3().writes.empty() && f.dialog->isDeviceIdentified(); }));

    const auto oldWrites = f.emulator.getGen3().writes;
    ASSERT_EQ (oldWrites.size(), 2u);
    EXPECT_EQ (oldWrites[0].value, 2.0f);
    EXPECT_EQ (oldWrites[1].value, 0.0f);
    EXPECT_EQ (oldWrites[1].parameter, oldWrites[0].parameter);
    const auto newWrites = trel9.getGen3().writes;
    ASSERT_EQ (newWrites.size(), 1u);
    EXPECT_EQ (newWrites[0].value, 2.0f);
    EXPECT_EQ (sendCaption (*f.dialog), "Save to Trel9");
    f.dialog->connectToDevice (254);
}

// A Pell4 older than 3.00 is let go with the device's own words; a new enough one connects,
// and "Send" sends nothing, since the Pell4 has no audition bank.
TEST (EditorDeviceThreads, APell4NeedsFirmware300AndHasNoAuditionSlot)
{
    constexpr juce::uint8 pell4 = 20;
    DeviceFixture f ({}, pell4);
    f.context.commandTarget->invokeCommand (9); // Connect > Pell4, at the emulator's 2.05
    ASSERT_TRUE (f.tickUntil ([&] { return ! f.prompts.alerts.empty(); }));
    EXPECT_EQ (f.prompts.alerts[0].message, "The Pell4 requires firmware version 3.00 for use with Kestrix 4.");
    EXPECT_FALSE (f.dialog->hasConnectedDevice());
    EXPECT_EQ (f.dialog->getDeviceComm(), nullptr);
    EXPECT_EQ (sendCaption (*f.dialog), "Save to HW");

    DeviceEmulator::VersionContent version;
    version.major = 3;
    version.minor = 0;
    f.emulator.setVersion (version);
    f.prompts.alerts.clear();
    f.dialog->connectToDevice (pell4);
    ASSERT_TRUE (f.tickUntil ([&] { return f.dialog->isDeviceIdentified() && ! f.dialog->isDeviceThreadRunning()
                                           && f.dialog->getDeviceCabList().bankGroups.size() > 0; }));
    EXPECT_TRUE (f.prompts.alerts.empty());

    f.setIrName ("New Mix");
    f.dialog->sendToAuditionSlot();
    for (int i = 0; i < 5; ++i)
        f.dialog->tick();
    pumpMessages (100);
    EXPECT_EQ (f.transport.getMultiMsgSender().getState(), SysExMultiMsgTimer::idle);
    EXPECT_EQ (f.emulator.getDump().bytes.getSize(), 0u);
    EXPECT_TRUE (f.prompts.alerts.empty());
}

// "Save to HW" shows what is being saved and where the list can jump to; a save through the
// picker goes to the chosen slot, and the picker opens there the next time.
TEST (EditorDeviceThreads, TheSavePickerNamesTheMixJumpsAndReopensOnTheSavedSlot)
{
    DeviceFixture f;
    ASSERT_TRUE (f.connectAndReadNames());
    f.setIrName ("  New Mix ");
    PickerWindowV2* picker = nullptr;
    for (auto* child : f.dialog->getChildren())
        if (auto* p = dynamic_cast<PickerWindowV2*> (child))
            picker = p;
    ASSERT_NE (picker, nullptr);
    const auto text = [&] (const char* name) { return dynamic_cast<juce::Label*> (picker->getControl (name))->getText(); };

    f.dialog->showSaveToDevicePicker();
    ASSERT_TRUE (picker->isVisible());
    EXPECT_EQ (text ("labelNowSavingDescription"), "Now Saving: ");
    EXPECT_EQ (text ("labelNowSavingFile"), "New Mix");
    EXPECT_EQ (picker->getControl ("labelNowSavingFile")->getX(), picker->getControl ("labelNowSavingDescription")->getRight());
    EXPECT_EQ (text ("labelDescription"), "Select a User Cab memory location above and then click the SAVE button");
    EXPECT_TRUE (picker->getControl ("ddJumpTo")->isVisible());

    // The user bank holds three slots: "1024" goes as far as the list reaches.
    f.prompts.menuAnswers = { 5 };
    picker->showJumpToMenu();
    std::vector<juce::String> jumps;
    for (const auto& entry : f.prompts.lastMenu)
        jumps.push_back (entry.text);
    EXPECT_EQ (jumps, (std::vector<juce::String> { "1", "256", "512", "768", "1024" }));
    pumpMessages (PickerWindowV2::clickGuardMs + 50);
    picker->commitSelection (0);
    const int id = (2 << 16) | 2;
    ASSERT_TRUE (f.tickUntil ([&] { return f.emulator.getDump().complete; }));
    EXPECT_FALSE (picker->isVisible());
    EXPECT_EQ (f.dialog->getPickerLastIndex(), id);
    EXPECT_TRUE (f.emulator.getDump().checksumMatches);

    // Closing cleared the texts; the next showing sets them again, on the saved slot.
    f.dialog->showSaveToDevicePicker();
    EXPECT_EQ (text ("labelNowSavingFile"), "New Mix");
    EXPECT_TRUE (picker->getControl ("ddJumpTo")->isVisible());
    const auto* selected = picker->getList().getFirstSelectedCell();
    ASSERT_NE (selected, nullptr);
    EXPECT_EQ (selected->getItem().id, id);
    EXPECT_EQ (selected->getItem().nameText, "New Mix");
    picker->close();
}

/** The rows of the picker's list that stand above each other in one column. */
int pickerRowsPerColumn (PickerWindowV2& picker)
{
    auto& list = picker.getList();
    int rows = 0;
    while (rows < list.getNumCells() && list.getCell (rows)->getX() == list.getCell (0)->getX())
        ++rows;
    return rows;
}

// The picker is shared: the audition page lays a Pell4's presets out 24 to a column, and
// "Save to HW" opened afterwards must list the slots as many to a column as fit again.
TEST (EditorDeviceThreads, TheSavePickerKeepsItsOwnLayoutAfterTheAuditionPickerOfAPell4)
{
    constexpr juce::uint8 pell4 = 20;
    DeviceFixture f ({}, pell4);
    DeviceEmulator::VersionContent version;
    version.major = 3;
    f.emulator.setVersion (version);
    f.dialog->connectToDevice (pell4);
    ASSERT_TRUE (f.tickUntil ([&] { return f.dialog->isDeviceIdentified() && ! f.dialog->isDeviceThreadRunning()
                                           && ! f.dialog->getDeviceCabList().items.empty(); }));
    f.setIrName ("New Mix");
    auto* picker = findPanel<PickerWindowV2> (*f.dialog);
    auto* audition = findPanel<PanelAudition> (*f.dialog);
    ASSERT_NE (picker, nullptr);
    ASSERT_NE (audition, nullptr);

    f.dialog->showSaveToDevicePicker();
    ASSERT_TRUE (picker->isVisible());
    const int saveRows = pickerRowsPerColumn (*picker);
    picker->close();

    f.dialog->toggleAuditionPanel();
    f.dialog->showPendingPanel();
    ASSERT_TRUE (audition->isVisible());
    audition->choosePreset(); // reads the preset names first, then opens the picker
    ASSERT_TRUE (f.tickUntil ([&] { return picker->isVisible(); }));
    EXPECT_EQ (pickerRowsPerColumn (*picker), 24);
    picker->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); // the panel closes it
    ASSERT_TRUE (f.tickUntil ([&] { return ! picker->isVisible(); }));
    f.dialog->toggleAuditionPanel();
    f.dialog->showPendingPanel();

    f.dialog->showSaveToDevicePicker();
    ASSERT_TRUE (picker->isVisible());
    EXPECT_GT (saveRows, 24);
    EXPECT_EQ (pickerRowsPerColumn (*picker), saveRows);
    picker->close();
}
} // namespace
} // namespace kx::test
