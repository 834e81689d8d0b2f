// The picker, the audition panel and the "Rename IR" window in the real editor, on desktop
// windows under the virtual display. Saves artifacts/picker.png, audition-panel.png and
// rename-dialog.png in the build folder, as the windows paint themselves on screen.
#include "KestrixSkinData.h"
#include "editor/dialog/KestrixDialog.h"
#include "editor/panels/PanelAudition.h"
#include "editor/windows/PickerWindowV2.h"
#include "editor/windows/RenameIRDlg.h"
#include "engine/context/AppContext.h"
#include "engine/irformats/IrRecord.h"
#include "engine/irformats/SysExIrDump.h"
#include "skin/core/SkinAttributes.h"
#include "skin/core/SkinManager.h"
#include "skin/lookandfeel/KXLookAndFeel.h"
#include "tests/device/gen3/Gen3LinkFixture.h"
#include "tests/device/models/DeviceRecords.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TempHome.h"
#include "tests/support/ToleratedXErrors.h"
#include "tests/support/WindowShot.h"

#include <gtest/gtest.h>

#include <bit>

namespace kx::test
{
namespace
{
/** The editor's background shade, behind the dialog, as the editor window shows it. */
struct Backdrop : juce::Component
{
    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colour (0xFF15181C));
        g.drawImage (findSkinImage ("bg/bg_shade1.png"), getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
    }
};

template <typename T>
T* findChild (juce::Component& parent, const juce::String& name)
{
    for (auto* child : parent.getChildren())
        if (child->getName() == name)
            return dynamic_cast<T*> (child);
    return nullptr;
}

juce::DialogWindow* findDialogWindow (const juce::String& title)
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = dynamic_cast<juce::DialogWindow*> (desktop.getComponent (i)))
            if (window->getName() == title)
                return window;
    return nullptr;
}

std::vector<ListItemRecord> deviceSlots()
{
    std::vector<ListItemRecord> items;
    const juce::StringArray names { "Greenback 57 Edge", "V30 Room Blend", "<EMPTY>", "Alnico Blue R121", "Open Back 2x12",
                                    "Tight 4x12 Mix", "<EMPTY>", "Bright 1x12" };
    const char* prefixes[] = { "U1:", "U2:", "S:" };
    const int counts[] = { 1024, 1024, 16 };
    for (int bank = 0; bank < 3; ++bank)
        for (int slot = 0; slot < counts[bank]; ++slot)
        {
            ListItemRecord item;
            item.id = (bank + 1) * 65536 + slot;
            item.numberText = juce::String (prefixes[bank]) + juce::String (slot + 1).paddedLeft ('0', bank < 2 ? 4 : 2) + "  ";
            item.nameText = names[(slot * 7 + bank) % names.size()];
            if (item.nameText == "<EMPTY>")
            {
                item.hasOverlay = true;
                item.overlayColour = juce::Colour (0x99000000);
            }
            items.push_back (item);
        }
    return items;
}

juce::File writeDump (const juce::File& folder)
{
    juce::MemoryBlock samples (2040 * sizeof (double), true);
    static_cast<double*> (samples.getData())[0] = 0.5;
    juce::MemoryBlock record, dump;
    EXPECT_TRUE (buildIrRecord (samples, 128, "Greenback 57 Edge", irRecordWords, record));
    EXPECT_TRUE (buildSysExIrDump5A (record, 0x10, 1, 2, dump));
    const auto file = folder.getChildFile ("Greenback 57 Edge.syx");
    EXPECT_TRUE (file.replaceWithData (dump.getData(), dump.getSize()));
    return file;
}

TEST (OverlayDialogsScreenshot, PickerAuditionPanelAndRenameWindowInTheEditor)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "needs a display (the test command runs it under Xvfb)";
    tolerateXErrors();

    TempHome home;
    ScriptedPrompts prompts;
    Gen3LinkFixture link (18);
    link.emulator().editGen3 ([] (Gen3EmulatorState& s)
    {
        s.paramValues[{ 1, 83 }] = std::bit_cast<float> (1u);
        s.presetNames = { "Clean Room", "Crunch" };
        s.currentScene = 1;
        s.sceneNames[1] = "Rhythm";
        s.blocks[62] = { 1, 0, 0, 0 };
        s.blocks[63] = { 1, 0, 0, 0 };
    });
    AppContext context (false, link.link.get());
    loadSkinFromArchiveData (*context.skinManager, KestrixSkinData::KestrixSkin_zip,
                             (size_t) KestrixSkinData::KestrixSkin_zipSize, KestrixDialog::skinEngineVersion);
    context.lookAndFeel->applySkin (context.skinManager.get());
    juce::LookAndFeel::setDefaultLookAndFeel (context.lookAndFeel.get());

    Backdrop window;
    window.setSize (KestrixDialog::designWidth, KestrixDialog::designHeight);
    {
        KestrixDialog dialog (context);
        window.addAndMakeVisible (dialog);
        window.addToDesktop (0);
        window.setVisible (true);
        pumpMessages (300);

        auto* picker = findChild<PickerWindowV2> (dialog, "PickerWindowV2");
        auto* audition = findChild<PanelAudition> (dialog, "PanelAudition");
        ASSERT_NE (picker, nullptr);
        ASSERT_NE (audition, nullptr);

        // The picker with a device's 2064 user-cab slots, at the second bank.
        picker->setDescription ("Select a User Cab memory location above and then click the SAVE button");
        picker->setNowSaving ("Now Saving: ", "Tight 4x12 Mix");
        picker->setJumpList ({ { "1", 0 }, { "256", 255 }, { "512", 511 }, { "768", 767 }, { "1024", 1023 } });
        picker->show (nullptr, deviceSlots(), { { "User 1", 1024 }, { "User 2", 1024 }, { "Scratchpad", 16 } },
                      2 * 65536 + 475, {});
        EXPECT_EQ (picker->getBankIndex(), 1);
        expectWindowShot (window, "picker.png", KestrixDialog::designWidth);
        picker->close();

        // The audition panel on the hardware page, talking to the emulated model 18.
        audition->showPanel (versionOf (18, 5), statusOf (0, 512), picker);
        // The panel polls on the editor's ticks; it is ticked here as well, so the picture does
        // not depend on which ticks the editor runs.
        EXPECT_TRUE (pumpUntil ([&] { audition->refresh(); return audition->isSecondBlockPresent(); }, 30000));
        EXPECT_TRUE (pumpUntil ([&]
        {
            audition->refresh();
            auto* label = dynamic_cast<juce::Label*> (audition->getPageControl (true, "label2Preset"));
            return label != nullptr && label->getText() == "001: Clean Room";
        }, 30000));
        expectWindowShot (window, "audition-panel.png", KestrixDialog::designWidth);
        audition->hidePanel (false);

        // The "Rename IR" window with a dump loaded and a new name typed.
        dialog.showRenameIrDialog();
        pumpMessages (200);
        auto* renameWindow = findDialogWindow ("Rename IR");
        ASSERT_NE (renameWindow, nullptr);
        auto* rename = dynamic_cast<RenameIRDlg*> (renameWindow->getContentComponent());
        ASSERT_NE (rename, nullptr);
        rename->loadSource (writeDump (home.path()));
        pumpMessages (100);
        EXPECT_EQ (rename->getIrName(), "Greenback 57 Edge");
        expectWindowShot (*renameWindow, "rename-dialog.png", renameWindow->getWidth());
        renameWindow->closeButtonPressed();
        pumpMessages (100);

        window.removeFromDesktop();
        window.removeChildComponent (&dialog);
    }
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}
} // namespace
} // namespace kx::test
