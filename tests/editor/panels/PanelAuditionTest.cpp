// The audition panel against the in-process device emulator: its transport runs a thread of
// its own, so these tests also run under ThreadSanitizer.
#include "KestrixSkinData.h"
#include "device/gen3/Gen3Codec.h"
#include "editor/dialog/KestrixDialog.h"
#include "editor/panels/PanelAudition.h"
#include "editor/windows/PickerWindowV2.h"
#include "engine/context/AppContext.h"
#include "skin/core/SkinManager.h"
#include "skin/lists/BvsScrollableListCtrl.h"
#include "skin/lists/ScrollableListCell.h"
#include "tests/device/emulator/EmulatorProcess.h"
#include "tests/editor/EditorRuntimeSupport.h"
#include "tests/device/gen3/Gen3LinkFixture.h"
#include "tests/device/models/DeviceRecords.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TempHome.h"
#include "tests/support/ToleratedXErrors.h"

#include <gtest/gtest.h>

#include <bit>

namespace kx
{
namespace
{
using Piece = PanelAudition::TextPiece;
const juce::Colour black (0xff000000), grey (0xffcecece), green (0xff00705a), red (0xffff0000);

/** A panel with the built-in skin; with a model, talking to an in-process emulator of it. */
struct AuditionFixture
{
    // Members are initialised in declaration order, so home, prompts and the emulator link exist
    // before the context, which receives the link's pointer; moving context above link would hand
    // it an unbuilt link.
    explicit AuditionFixture (juce::uint8 model = 18, const test::DeviceEmulator::Faults& faults = {})
        : link (model, faults), context (false, link.link.get())
    {
        // The skin is loaded before the panel and picker are constructed against this context; the
        // tests then look their controls up by skin name through getPageControl and getControl.
        loadSkinFromArchiveData (*context.skinManager, KestrixSkinData::KestrixSkin_zip,
                                 (size_t) KestrixSkinData::KestrixSkin_zipSize, 4.0);
        panel = std::make_unique<PanelAudition> (context);
        // The picker is only handed to showPanel by the tests, which then watch its visibility and
        // list.
        picker = std::make_unique<PickerWindowV2> (nullptr, 0, context);
    }

    ~AuditionFixture()
    {
        // Resetting by hand destroys the panel before the picker, the reverse of the implicit
        // member order, and both go before the context, link and temporary home they were built
        // on.
        panel.reset();
        picker.reset();
    }

    test::DeviceEmulator& emulator() { return link.emulator(); }

    /** Runs the editor's ticks until the condition holds. */
    bool tickUntil (const std::function<bool()>& condition)
    {
        // Each pump step refreshes the panel before checking, so the panel's own polling drives
        // the conversation; gives up with false after 5000 ms.
        return test::pumpUntil ([&] { panel->refresh(); return condition(); }, 5000);
    }

    juce::String labelText (bool hardware, const juce::String& name)
    {
        auto* label = dynamic_cast<juce::Label*> (panel->getPageControl (hardware, name));
        return label != nullptr ? label->getText() : "<none>";
    }

    // Returned by value, so a caller holds a snapshot of the emulator's write log at the moment of
    // the call.
    std::vector<test::Gen3EmulatorState::ParamWrite> writes() { return emulator().getGen3().writes; }

    test::TempHome home;
    test::ScriptedPrompts prompts;
    test::Gen3LinkFixture link;
    AppContext context;
    std::unique_ptr<PanelAudition> panel;
    std::unique_ptr<PickerWindowV2> picker;
};

// Projects the wizard's coloured pieces to their texts, so a whole sequence can be compared at
// once.
std::vector<juce::String> texts (const std::vector<Piece>& pieces)
{
    std::vector<juce::String> out;
    for (const auto& p : pieces)
        out.push_back (p.text);
    return out;
}

// Same projection for colours, as ARGB integers comparable with the constants above.
std::vector<juce::uint32> colours (const std::vector<Piece>& pieces)
{
    std::vector<juce::uint32> out;
    for (const auto& p : pieces)
        out.push_back (p.colour.getARGB());
    return out;
}

/** The parameter writes (block, parameter, value) in the emulator program's request log,
    from line `firstLine` on. */
std::vector<std::tuple<int, int, float>> loggedWrites (const juce::File& log, int firstLine)
{
    // The whole log is reread on each call, so a pumpUntil condition sees lines the emulator
    // program appended since the last check.
    juce::StringArray lines;
    lines.addLines (log.loadFileAsString());
    std::vector<std::tuple<int, int, float>> out;
    for (int i = firstLine; i < lines.size(); ++i)
    {
        // Only four-field lines whose first field is the set-parameter command count; the fourth
        // field holds the float's bit pattern as an integer, which bit_cast turns back into the
        // written value.
        const auto fields = juce::StringArray::fromTokens (lines[i], " ", {});
        if (fields.size() == 4 && fields[0].getIntValue() == gen3::setParameter)
            out.emplace_back (fields[1].getIntValue(), fields[2].getIntValue(),
                              std::bit_cast<float> ((juce::uint32) fields[3].getLargeIntValue()));
    }
    return out;
}

int loggedLineCount (const juce::File& log)
{
    juce::StringArray lines;
    // Empty lines are dropped, so the count taken before a click marks where that click's requests
    // start.
    lines.addLines (log.loadFileAsString());
    lines.removeEmptyStrings();
    return lines.size();
}
} // namespace

// The real editor connected over a serial port to the emulator program (on a pseudo-terminal)
// playing a model 18 whose preset holds only the first cab block.
TEST (PanelAuditionThreads, TheEditorShowsTheDevicePresetAndSetsItUpOverASerialPort)
{
    // Without a primary display the real editor window cannot open, so the test is skipped rather
    // than failed.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "needs a display (the test command runs it under Xvfb)";
    test::tolerateXErrors();

    test::TempHome home;
    test::ScriptedPrompts prompts;
    // A name of its own: the device lock is shared by every process on the machine.
    const auto portName = "Trel9 " + juce::Uuid().toString().substring (0, 8);
    juce::TemporaryFile requestLog (".log");
    const auto log = requestLog.getFile();
    // "--second-block 0" leaves block 63 out of the preset, which is why no write below addresses
    // it.
    test::EmulatorProcess device (portName, { "--model", "18", "--preset-names", "Clean Room,Crunch",
                                              "--scene-names", "Verse,Chorus", "--second-block", "0",
                                              "--request-log", log.getFullPathName() });
    ASSERT_TRUE (device.isValid());

    test::SerialEditorContext editor;
    auto& dialog = editor.openWindow().dialog;

    dialog.connectToDevice (18);
    // Up to a minute: connecting must both fill the cab list and let the device thread finish
    // before the panel is opened.
    ASSERT_TRUE (test::pumpUntil ([&] { return ! dialog.getDeviceCabList().items.empty() && ! dialog.isDeviceThreadRunning(); },
                                  60000));

    dialog.toggleAuditionPanel();
    PanelAudition* panel = nullptr;
    // The panel is found among the dialog's children rather than created, so this is the instance
    // the editor itself ticks.
    for (auto* child : dialog.getChildren())
        if (auto* p = dynamic_cast<PanelAudition*> (child))
            panel = p;
    ASSERT_NE (panel, nullptr);
    ASSERT_TRUE (panel->isVisible());
    EXPECT_EQ (dialog.getShownPanelId(), KestrixDialog::auditionSetupPanel);

    // Only the editor's own ticks poll the device from here on.
    const auto label = [&] (const juce::String& name)
    {
        auto* l = dynamic_cast<juce::Label*> (panel->getPageControl (true, name));
        return l != nullptr ? l->getText() : juce::String ("<none>");
    };
    // No system value marks presets as counting from 1 here, so the first preset reads 000; the
    // next test sets that value and sees 001.
    ASSERT_TRUE (test::pumpUntil ([&] { return label ("label2Preset") == "000: Clean Room"; }, 10000)) << label ("label2Preset");
    EXPECT_EQ (label ("label2Scene"), "S1: Verse");
    ASSERT_TRUE (test::pumpUntil ([&] { return panel->isFirstBlockPresent(); }, 10000));
    EXPECT_FALSE (panel->isSecondBlockPresent());
    // Black for the present first block, grey for the absent second block and its separator, green
    // for the instruction.
    EXPECT_EQ (colours (panel->getWizardText (PanelAudition::softwareText)),
               (std::vector<juce::uint32> { black.getARGB(), grey.getARGB(), grey.getARGB(), green.getARGB() }));

    // "DO IT!" on the hardware page: the writes reach the device, none for the absent block.
    // The emulator reports firmware 2, older than the cab-mode parameter (62, 31).
    auto* doIt = dynamic_cast<juce::Button*> (panel->getPageControl (true, "btnDoIt"));
    ASSERT_NE (doIt, nullptr);
    EXPECT_EQ (doIt->getButtonText(), "DO IT!");
    ASSERT_TRUE (doIt->isEnabled());
    // Lines logged before the click are skipped, so only the set-up's writes are compared.
    const int before = loggedLineCount (log);
    doIt->triggerClick();
    // Unlike the firmware-5 list in the next test, this one starts at (62, 32), with no (62, 31)
    // write.
    const std::vector<std::tuple<int, int, float>> expected = { { 62, 32, 0.0f }, { 62, 24, 0.0f }, { 62, 25, 1.0f },
                                                                { 62, 26, 1.0f }, { 62, 27, 1.0f }, { 62, 0, 4.0f },
                                                                { 62, 4, 0.0f } };
    // Waiting for the queue to drain as well as the count keeps a late extra write from slipping
    // past the comparison.
    ASSERT_TRUE (test::pumpUntil ([&] { return loggedWrites (log, before).size() >= expected.size()
                                               && panel->getComm()->getNumPending() == 0; }, 10000));
    EXPECT_EQ (loggedWrites (log, before), expected);
    EXPECT_TRUE (prompts.alerts.empty());
}

TEST (PanelAuditionThreads, ThePolledPresetSceneAndBlocksOfAModel18AreShown)
{
    AuditionFixture f (18);
    // Block 63 is all zeros, so the panel finds only the first cab block, as the later
    // expectations check.
    f.emulator().editGen3 ([] (test::Gen3EmulatorState& s)
    {
        s.paramValues[{ 1, 83 }] = std::bit_cast<float> (1u); // the system value: presets count from 1
        s.presetNames = { "Clean Room", "Crunch" };
        s.currentPreset = 0;
        s.currentScene = 2;
        s.sceneNames[2] = "Lead Boost ";
        s.blocks[62] = { 1, 2, 0, 0 };
        s.blocks[63] = { 0, 0, 0, 0 };
    });
    // Status with 999 presets keeps three-digit preset numbers; the deviceChanged below with 1000
    // switches to four.
    f.panel->showPanel (test::versionOf (18, 5), test::statusOf (0, 999), f.picker.get());
    EXPECT_TRUE (f.panel->getPageControl (true, "MODE_HW_MANUAL")->isVisible());
    // label2Important is hidden while a device is present; the last test shows it once no device
    // remains.
    EXPECT_FALSE (f.panel->getPageControl (true, "label2Important")->isVisible());

    // Worked example: with presets counting from 1, preset index 0 reads "001", scene index 2
    // reads "S3", and the stored name "Lead Boost " loses its trailing space.
    ASSERT_TRUE (f.tickUntil ([&] { return f.labelText (true, "label2Preset") == "001: Clean Room"; }));
    EXPECT_EQ (f.labelText (false, "label2Preset"), "001: Clean Room");
    EXPECT_EQ (f.labelText (true, "label2Scene"), "S3: Lead Boost");
    ASSERT_TRUE (f.tickUntil ([&] { return f.panel->isFirstBlockPresent(); }));
    EXPECT_FALSE (f.panel->isSecondBlockPresent());

    // Only the first cab block: the second is named in grey and never touched.
    const auto software = f.panel->getWizardText (PanelAudition::softwareText);
    EXPECT_EQ (texts (software), (std::vector<juce::String> { "Cab Block 1", ", ", "Cab Block 2",
                                                              "\nSet Bypass Mode to THRU and BYPASS the block." }));
    EXPECT_EQ (colours (software), (std::vector<juce::uint32> { black.getARGB(), grey.getARGB(), grey.getARGB(), green.getARGB() }));
    EXPECT_TRUE (f.panel->getWizardPlainText (PanelAudition::hardwareFirstBlock).startsWith ("Cab Block 1\n"));
    EXPECT_TRUE (f.panel->getWizardPlainText (PanelAudition::hardwareFirstBlock).contains ("Set Cab Slot 1 to Scratchpad 1."));

    f.panel->applySetup();
    ASSERT_TRUE (f.tickUntil ([&] { return f.writes().size() >= 8 && f.panel->getComm()->getNumPending() == 0; }));
    // Firmware 5 includes the (62, 31) write that the serial-port test's firmware 2 omits; nothing
    // is written to block 63.
    const std::vector<std::tuple<int, int, float>> expected = { { 62, 31, 0.0f }, { 62, 32, 0.0f }, { 62, 24, 0.0f },
                                                                { 62, 25, 1.0f }, { 62, 26, 1.0f }, { 62, 27, 1.0f },
                                                                { 62, 0, 4.0f },  { 62, 4, 0.0f } };
    std::vector<std::tuple<int, int, float>> written;
    for (const auto& w : f.writes())
        written.emplace_back (w.block, w.parameter, w.value);
    EXPECT_EQ (written, expected);
    // The emulator applied the writes: block 62 ends on channel 0, while absent block 63 stays
    // unbypassed.
    EXPECT_EQ (f.emulator().getGen3().blocks[62].channel, 0);
    EXPECT_EQ (f.emulator().getGen3().blocks[63].bypassed, 0);

    // Four digits once the device holds more than 999 presets.
    f.panel->deviceChanged (test::versionOf (18, 5), test::statusOf (0, 1000));
    ASSERT_TRUE (f.tickUntil ([&] { return f.labelText (true, "label2Preset") == "0001: Clean Room"; }));
}

TEST (PanelAuditionThreads, TheHardwareSetUpFollowsTheModelFirmwareAndSecondBlock)
{
    struct Case
    {
        juce::uint8 model;
        int firmware;
        bool secondBlock;
        std::vector<std::pair<int, int>> writes; // block, parameter in order
        // The value expected for the (62, 0) write, which differs between models 16 and 17.
        float rowF;
    };
    // Model 16 with firmware 21 | 0x40 gets no (62, 31) write while firmware 22 does; model 17
    // with a second block adds (63, 30) and writes 4 instead of 5 to (62, 0).
    const Case cases[] = {
        { 16, 21 | 0x40, false, { { 62, 32 }, { 62, 24 }, { 62, 25 }, { 62, 26 }, { 62, 27 }, { 62, 0 }, { 62, 4 } }, 5.0f },
        { 16, 22, false, { { 62, 31 }, { 62, 32 }, { 62, 24 }, { 62, 25 }, { 62, 26 }, { 62, 27 }, { 62, 0 }, { 62, 4 } }, 5.0f },
        { 17, 7, true,
          { { 62, 31 }, { 62, 32 }, { 62, 24 }, { 62, 25 }, { 62, 26 }, { 62, 27 }, { 62, 0 }, { 62, 4 }, { 63, 30 } }, 4.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE ("model " + juce::String (c.model) + " firmware " + juce::String (c.firmware));
        // A fresh fixture per case gives each an empty write log and its own model.
        AuditionFixture f (c.model);
        f.emulator().editGen3 ([&] (test::Gen3EmulatorState& s)
        {
            s.blocks[62] = { 1, 3, 0, 0 };
            s.blocks[63] = { c.secondBlock ? 1 : 0, 0, 0, 0 };
        });
        f.panel->showPanel (test::versionOf (c.model, c.firmware), test::statusOf (0, 100), f.picker.get());
        ASSERT_TRUE (f.tickUntil ([&] { return f.panel->isFirstBlockPresent() && f.panel->isSecondBlockPresent() == c.secondBlock; }));

        f.panel->applySetup();
        ASSERT_TRUE (f.tickUntil ([&] { return f.writes().size() >= c.writes.size() && f.panel->getComm()->getNumPending() == 0; }));
        std::vector<std::pair<int, int>> written;
        // -1 stays if no (62, 0) write arrives, so the comparison with rowF then fails.
        float rowF = -1.0f;
        for (const auto& w : f.writes())
        {
            written.emplace_back (w.block, w.parameter);
            if (w.block == 62 && w.parameter == 0)
                rowF = w.value;
        }
        EXPECT_EQ (written, c.writes);
        EXPECT_EQ (rowF, c.rowF);
        EXPECT_EQ (f.emulator().getGen3().blocks[62].channel, 0);
        // Block 63 ends bypassed only in the case where it was present and received its write.
        EXPECT_EQ (f.emulator().getGen3().blocks[63].bypassed, c.secondBlock ? 1 : 0);
    }
}

TEST (PanelAuditionThreads, TheSoftwareSetUpWaitsForTheBlockStateAndModel17NamesOneBlock)
{
    AuditionFixture f (17);
    f.emulator().editGen3 ([] (test::Gen3EmulatorState& s) { s.blocks[62] = { 1, 0, 0, 0 }; s.blocks[63] = { 1, 0, 0, 0 }; });
    f.panel->showPanel (test::versionOf (17, 7), test::statusOf (0, 100), f.picker.get());

    // Before the block states are known the software set-up queues nothing, as the pending count
    // of 0 shows.
    f.panel->applySoftwareSetup(); // before any block-state reply
    EXPECT_EQ (f.panel->getComm()->getNumPending(), 0);

    ASSERT_TRUE (f.tickUntil ([&] { return f.panel->isFirstBlockPresent() && f.panel->isSecondBlockPresent(); }));
    // Model 17 names only Cab Block 1 in the software text, although both blocks are present.
    EXPECT_EQ (texts (f.panel->getWizardText (PanelAudition::softwareText)),
               (std::vector<juce::String> { "Cab Block 1", "\nSet Bypass Mode to THRU and BYPASS the block." }));
    EXPECT_EQ (colours (f.panel->getWizardText (PanelAudition::hardwareSecondBlock)),
               (std::vector<juce::uint32> { black.getARGB(), green.getARGB() }));

    f.panel->applySoftwareSetup();
    ASSERT_TRUE (f.tickUntil ([&] { return f.writes().size() >= 3 && f.panel->getComm()->getNumPending() == 0; }));
    std::vector<std::tuple<int, int, float>> written;
    for (const auto& w : f.writes())
        written.emplace_back (w.block, w.parameter, w.value);
    // Once both block states have arrived, the same call writes block 62 twice and block 63 once,
    // and block 63 ends bypassed.
    EXPECT_EQ (written, (std::vector<std::tuple<int, int, float>> { { 62, 30, 0.0f }, { 62, 32, 1.0f }, { 63, 30, 0.0f } }));
    EXPECT_EQ (f.emulator().getGen3().blocks[63].bypassed, 1);
}

TEST (PanelAuditionThreads, UnansweredRequestsAreAskedAgainOnlyAfterTheirHold)
{
    test::DeviceEmulator::Faults silent;
    silent.silent = true;
    AuditionFixture f (18, silent);
    // A manual clock makes the hold exact: the silent emulator never answers, so only elapsed time
    // can trigger another request.
    MillisecondClock::useManual (100000);
    f.panel->showPanel (test::versionOf (18, 5), test::statusOf (0, 100), f.picker.get());

    f.panel->refresh(); // system value, preset names and both block states
    EXPECT_EQ (f.panel->getComm()->getNumPending(), 4);
    // Refreshes at 300 ms steps up to 2700 ms leave the four requests pending without asking
    // again.
    for (int elapsed = 300; elapsed < 3000; elapsed += 300)
    {
        MillisecondClock::setManual (100000 + (juce::uint32) elapsed);
        f.panel->refresh();
        EXPECT_EQ (f.panel->getComm()->getNumPending(), 4) << elapsed;
    }
    // One millisecond past 3000 the unanswered requests are asked again, so more become pending.
    MillisecondClock::setManual (100000 + 3001);
    f.panel->refresh();
    EXPECT_GT (f.panel->getComm()->getNumPending(), 4);
}

TEST (PanelAuditionThreads, ASceneIndexOutsideTheEightScenesShowsNoPresetOrScene)
{
    AuditionFixture f (18);
    // deviceChanged alone, without showPanel, is enough for the received values to reach the
    // labels.
    f.panel->deviceChanged (test::versionOf (18, 0), test::statusOf (0, 500));
    DeviceParamValue system;
    system.replyValue = 1;
    f.panel->systemValueReceived (system);

    // Scenes 8 and -1 fall outside indexes 0 to 7; preset number 5 and its name are then dropped
    // too, leaving the bare "000: " and ": ".
    for (const int scene : { 8, -1 })
    {
        DevicePresetInfo info;
        info.presetNumber = 5;
        info.sceneIndex = scene;
        info.presetName = "Shown Nowhere";
        f.panel->presetNamesReceived (info);
        EXPECT_EQ (f.labelText (false, "label2Preset"), "000: ") << scene;
        EXPECT_EQ (f.labelText (true, "label2Scene"), ": ") << scene;
    }
}

TEST (PanelAuditionThreads, ThePresetPickerWaitsForNamesAndSelectsTheCommittedPreset)
{
    AuditionFixture f (18);
    f.panel->showPanel (test::versionOf (18, 5), test::statusOf (0, 100), f.picker.get());

    // With no names known the picker stays hidden; setPresetNames opens it once they arrive.
    f.panel->choosePreset(); // no names yet: they are asked for, the picker waits
    EXPECT_FALSE (f.picker->isVisible());
    f.panel->setPresetNames ({ " Clean ", "Crunch", "Lead" });
    ASSERT_TRUE (f.picker->isVisible());
    EXPECT_EQ (f.picker->getList().getNumItems(), 3);
    // Names are trimmed, so " Clean " is listed as "Clean", and the number text is padded to "0
    // ".
    EXPECT_EQ (f.picker->getList().getCell (0)->getItem().nameText, "Clean");
    EXPECT_EQ (f.picker->getList().getCell (0)->getItem().numberText, "0  ");

    // A committed pick selects that preset on the device and closes the picker.
    f.picker->getList().setItemSelected (2, true, true, false);
    MillisecondClock::useManual (MillisecondClock::now() + 1000);
    f.picker->commitSelection (2);
    // The system clock is restored so the following ticks and timeouts run in real time.
    MillisecondClock::useSystem();
    ASSERT_TRUE (f.tickUntil ([&] { return f.emulator().getGen3().currentPreset == 2; }));
    EXPECT_FALSE (f.picker->isVisible());

    // Hiding the panel while the names are awaited cancels the picker's reopening.
    f.panel->deviceChanged (test::versionOf (16, 0), test::statusOf (0, 100)); // another model: the names go
    f.panel->choosePreset();
    EXPECT_FALSE (f.picker->isVisible());
    // Hiding while names are awaited means the later setPresetNames leaves the picker closed.
    f.panel->hidePanel (false);
    f.panel->setPresetNames ({ "A" });
    EXPECT_FALSE (f.picker->isVisible());
}

TEST (PanelAuditionThreads, DeviceChangesReplaceTheConversationAndGateTheControls)
{
    AuditionFixture f (16);
    f.panel->showPanel (test::versionOf (16, 0), test::statusOf (0, 100), f.picker.get());
    auto* first = f.panel->getComm();
    ASSERT_NE (first, nullptr);
    // Without a preset reply there are no scenes to offer, so no menu is shown.
    f.panel->showSceneMenu (f.panel->getPageControl (true, "btnScenes")); // no preset reply yet
    EXPECT_EQ (f.prompts.menusShown, 0);

    f.panel->deviceChanged (test::versionOf (18, 0), test::statusOf (0, 100));
    EXPECT_NE (f.panel->getComm(), nullptr);

    f.panel->deviceChanged (test::versionOf (21, 0), test::statusOf (0, 100));
    // For model 21 the hardware-mode button is disabled and the software page is shown.
    EXPECT_FALSE (f.panel->getControl ("btnModeHW")->isEnabled());
    EXPECT_TRUE (f.panel->getPageControl (false, "MODE_SOFTWARE")->isVisible());
    f.panel->showPanel (test::versionOf (21, 0), test::statusOf (0, 100), f.picker.get()); // audition mode Off
    EXPECT_TRUE (f.panel->getPageControl (true, "MODE_HW_MANUAL")->isVisible());

    // With no device the conversation object is gone, DO IT! is disabled and the warning label
    // shows.
    f.panel->deviceChanged (test::versionOf (PanelAudition::noDevice, 0), {});
    EXPECT_EQ (f.panel->getComm(), nullptr);
    EXPECT_FALSE (f.panel->getPageControl (true, "btnDoIt")->isEnabled());
    EXPECT_TRUE (f.panel->getPageControl (true, "label2Important")->isVisible());
    // applySetup without a conversation sends nothing and must return without touching the null
    // comm.
    f.panel->applySetup(); // nothing to send without a device
}
} // namespace kx
