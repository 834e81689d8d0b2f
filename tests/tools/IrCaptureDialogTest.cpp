// The IR capture panel against the device emulator: the parameter conversation, a sweep with
// its graphs (artifacts/capture-panel.png), the long-IR switch, saving the capture as files and
// into a device slot, and what a blank name does.
#include "KestrixSkinData.h"
#include "engine/context/AppContext.h"
#include "engine/irformats/IrFile.h"
#include "engine/settings/GlobalSettings.h"
#include "skin/buttons/RectTextButton.h"
#include "skin/core/SkinManager.h"
#include "tests/device/gen3/Gen3LinkFixture.h"
#include "tests/tools/CaptureEmulatorSetup.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TempHome.h"
#include "tests/support/ToleratedXErrors.h"
#include "tests/tools/ToolTestFiles.h"
#include "tools/IrCaptureDialog.h"

#include <bit>
#include <cmath>

namespace kx::test
{
namespace
{
/** The emulated device with named capture parameters and two graph parts. */
struct CapturePanelFixture
{
    TempHome home;
    ScriptedPrompts prompts;
    Gen3LinkFixture link { 16 };
    AppContext context { false, link.link.get() };
    std::unique_ptr<IrCaptureDialog> panel;

    explicit CapturePanelFixture (float irType = 1.0f)
    {
        loadSkinFromArchiveData (*context.skinManager, KestrixSkinData::KestrixSkin_zip,
                                 (size_t) KestrixSkinData::KestrixSkin_zipSize, 4.0);
        link.emulator().editGen3 ([irType] (Gen3EmulatorState& s) { setUpCaptureParameters (s, irType); });
        panel = std::make_unique<IrCaptureDialog> (context);
    }

    /** Runs the editor's tick until the condition holds. */
    bool tickUntil (const std::function<bool()>& condition, int timeoutMs = 20000)
    {
        return pumpUntil ([&] {
            panel->refresh();
            return condition();
        }, timeoutMs);
    }

    RectTextButton* face (const char* parameterName)
    {
        return dynamic_cast<RectTextButton*> (findById (*panel, parameterName));
    }

    static juce::Component* findById (juce::Component& root, const juce::String& id)
    {
        if (root.getComponentID() == id)
            return &root;
        for (auto* child : root.getChildren())
            if (auto* found = findById (*child, id))
                return found;
        return nullptr;
    }

    juce::TextEditor& nameField() { return *dynamic_cast<juce::TextEditor*> (findById (*panel, "editName")); }

    juce::String faceText (const char* parameterName) { return face (parameterName)->getMasterLabel().text; }
    bool enabled (const char* id) { return findById (*panel, id)->isEnabled(); }

    /** Shows the panel and waits for the names and the first values of the parameters. */
    bool showAndSettle (int firmware)
    {
        panel->showPanel (zentorVersion (firmware), {}, nullptr);
        return tickUntil ([this] { return faceText ("GLOBAL_IRCAPTURE_MODE").isNotEmpty()
                                          && faceText ("GLOBAL_IRCAPTURE_METHOD").isNotEmpty(); });
    }

    bool sweep (const juce::String& name)
    {
        nameField().setText (name);
        panel->startSweep (true);
        return panel->hasWorker() && tickUntil ([this] { return ! panel->hasWorker(); });
    }

    juce::File exportTo (const juce::String& fileName)
    {
        const auto file = home.path().getChildFile (fileName);
        prompts.fileAnswers.push_back ({ file });
        panel->saveToFiles();
        return file;
    }
};
} // namespace

TEST (IrCaptureDialog, UnitsAndSlotNumbersFollowTheirTables)
{
    struct Unit
    {
        const char* label;
        int id;
    };
    for (const auto& u : { Unit { "2.5 ms", 4 }, Unit { "msec", 3 }, Unit { "12 %", 5 }, Unit { "none here", 0 } })
        EXPECT_EQ (IrCaptureDialog::unitIdOfLabel (u.label), u.id) << u.label;

    struct Slot
    {
        int kind;
        juce::uint32 extended, legacy;
    };
    for (const auto& s : { Slot { 2, 4, 2052 }, Slot { 3, 1028, 3076 }, Slot { 6, 2052, 6148 } })
    {
        EXPECT_EQ (IrCaptureDialog::deviceSlotNumber (true, s.kind, 4), s.extended) << s.kind;
        EXPECT_EQ (IrCaptureDialog::deviceSlotNumber (false, s.kind, 4), s.legacy) << s.kind;
    }
}

TEST (IrCaptureDialog, ABlankNameStartsNothingAndShowsTheNameHelp)
{
    CapturePanelFixture f;
    ASSERT_TRUE (f.showAndSettle (17));
    f.nameField().setText ("   ");
    f.panel->startSweep (false);
    EXPECT_FALSE (f.panel->hasWorker());
    EXPECT_FALSE (f.panel->hasCapture());
    ASSERT_TRUE (pumpUntil ([&] { return ! f.prompts.alerts.empty(); }));
    EXPECT_TRUE (f.prompts.alerts[0].message.startsWith ("IR NAME\n\nBefore you can test or capture an IR"));
    f.panel->refresh();
    EXPECT_FALSE (f.enabled ("btnSave"));
    EXPECT_FALSE (f.enabled ("btnExport"));
    EXPECT_TRUE (f.link.emulator().getCaptureCommands().empty());
}

TEST (IrCaptureDialog, ASweepDrawsItsGraphsAndExportsTheDumpBesideItsSamples)
{
    CapturePanelFixture f;
    ASSERT_TRUE (f.showAndSettle (17));

    // The device's values on the controls: names from the string table, the unit from the label.
    EXPECT_EQ (f.faceText ("GLOBAL_IRCAPTURE_METHOD"), "Mic + Di");
    EXPECT_EQ (f.faceText ("GLOBAL_IRCAPTURE_MODE"), "Maxgrain");
    EXPECT_EQ (f.faceText ("GLOBAL_IRCAPTURE_PROCESS"), "Minimum-Phase");
    EXPECT_FALSE (f.findById (*f.panel, "imageMethod0")->isVisible());
    EXPECT_TRUE (f.findById (*f.panel, "imageMethod1")->isVisible());
    EXPECT_FALSE (f.panel->isLongIr());
    EXPECT_FALSE (f.enabled ("btnExport"));

    ASSERT_TRUE (f.sweep ("  My Capture  "));
    f.panel->refresh();
    EXPECT_TRUE (f.panel->hasCapture());
    EXPECT_TRUE (f.enabled ("btnSave") && f.enabled ("btnExport"));
    const auto sent = f.link.emulator().getIrName();
    EXPECT_EQ (juce::String (reinterpret_cast<const char*> (sent.data()), 10), "My Capture");

    // The picture: the panel over the editor's darkest shade.
    juce::Component backdrop;
    backdrop.setSize (1536, 923);
    backdrop.addAndMakeVisible (*f.panel);
    auto shot = backdrop.createComponentSnapshot (backdrop.getLocalBounds());
    {
        juce::Image framed (juce::Image::RGB, 1536, 923, true);
        juce::Graphics g (framed);
        g.fillAll (juce::Colour (0xFF2B323B));
        g.drawImageAt (shot, 0, 0);
        const auto folder = juce::File (KX_ARTIFACTS_DIR);
        folder.createDirectory();
        const auto file = folder.getChildFile ("capture-panel.png");
        file.deleteFile();
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk() && juce::PNGImageFormat().writeImageToStream (framed, out));
    }

    const auto syx = f.exportTo ("cab.1.syx");
    const auto ir = syx.getSiblingFile ("cab.1.ir");
    ASSERT_TRUE (syx.existsAsFile() && ir.existsAsFile());
    EXPECT_EQ (f.prompts.fileRequests.back().title, "Save");
    EXPECT_EQ (f.prompts.fileRequests.back().initial.getFileName(), "My Capture.syx");
    EXPECT_EQ (f.context.settings->MRU_DIR_EXPORT, juce::File::addTrailingSeparator (f.home.path().getFullPathName()));
    juce::MemoryBlock dump;
    syx.loadFileAsData (dump);
    EXPECT_EQ (static_cast<const juce::uint8*> (dump.getData())[5], 0x7A); // the device's own dump, as received
    juce::MemoryBlock image, samples;
    ir.loadFileAsData (image);
    EXPECT_EQ (image.getSize(), irFileSize (8192));
    int count = 0;
    bool minimumPhase = true;
    juce::String name;
    ASSERT_TRUE (readIrFile (image, samples, count, minimumPhase, name));
    EXPECT_EQ (count, 8192);
    EXPECT_FALSE (minimumPhase);
    EXPECT_EQ (name.trimEnd(), "My Capture");

    // Exported under the name of its ".ir" file, the dump keeps that name and the samples go beside it.
    const auto named = f.exportTo ("cab.ir");
    juce::MemoryBlock kept;
    named.loadFileAsData (kept);
    EXPECT_EQ (kept, dump);
    EXPECT_TRUE (readTestIr (named.getSiblingFile ("cab (2).ir")).ok);
    EXPECT_TRUE (f.prompts.alerts.empty());
    EXPECT_TRUE (f.prompts.questions.empty());
    EXPECT_FALSE (f.prompts.fileRequests.back().askBeforeReplacing); // asked below, in one style

    // An unrelated ".ir" already beside the dump is replaced only when the user agrees; a No
    // writes nothing at all. A name without an extension is saved as a dump, ".syx".
    const auto unrelated = f.home.path().getChildFile ("take.ir");
    ASSERT_TRUE (unrelated.replaceWithText ("unrelated"));
    f.prompts.questionAnswers = { 1 };
    f.exportTo ("take");
    ASSERT_EQ (f.prompts.questions.size(), 1u);
    EXPECT_EQ (f.prompts.questions[0].message, "The file take.ir already exists.\nDo you want to replace it?");
    EXPECT_EQ (unrelated.loadFileAsString(), "unrelated");
    EXPECT_FALSE (f.home.path().getChildFile ("take.syx").exists());
    EXPECT_FALSE (f.home.path().getChildFile ("take").exists());
    f.prompts.questionAnswers = { 0 };
    f.exportTo ("take");
    EXPECT_TRUE (readTestIr (unrelated).ok);
    juce::MemoryBlock taken;
    f.home.path().getChildFile ("take.syx").loadFileAsData (taken);
    EXPECT_EQ (taken, dump);

    // Saving into a device slot: the name at the slot's number, then the store command.
    f.panel->saveCabToDevice (3, 4);
    ASSERT_TRUE (f.tickUntil ([&] { return f.link.emulator().getCaptureCommands().back() == 3; }));
}

TEST (IrCaptureDialog, TheLongIrTypeShrinksProcessingSwapsTheTimeGraphAndExportsEverySample)
{
    CapturePanelFixture f (2.0f);
    ASSERT_TRUE (f.showAndSettle (17));
    EXPECT_TRUE (f.panel->isLongIr());
    EXPECT_FALSE (f.findById (*f.panel, "graphTime")->isVisible());
    EXPECT_TRUE (f.findById (*f.panel, "graphTimeWidegrain")->isVisible());
    // "Minimum-Phase" is no longer offered, but a face already showing it keeps it.
    EXPECT_EQ (f.faceText ("GLOBAL_IRCAPTURE_PROCESS"), "Minimum-Phase");
    f.prompts.menuAnswers.push_back (0);
    f.panel->buttonClicked (f.face ("GLOBAL_IRCAPTURE_PROCESS"));
    ASSERT_EQ (f.prompts.lastMenu.size(), 2u);
    EXPECT_EQ (f.prompts.lastMenu[1].text, "Auto-Trim");

    ASSERT_TRUE (f.sweep ("Long"));
    const auto syx = f.exportTo ("cab");
    juce::MemoryBlock image;
    ASSERT_TRUE (syx.getSiblingFile ("cab.ir").loadFileAsData (image));
    EXPECT_EQ (image.getSize(), (size_t) (692 + 4 * 65536));
    EXPECT_EQ (static_cast<const juce::uint8*> (image.getData())[irFileFlagsOffset], 0);
}
// The keyboard focus follows the parameter control the user last worked, so that the keys
// step the value just touched.
TEST (IrCaptureDialog, TheLastUsedParameterControlTakesTheKeyboardFocus)
{
    tolerateXErrors();
    CapturePanelFixture f;
    f.panel->addToDesktop (0);
    ASSERT_TRUE (f.showAndSettle (17));
    auto& name = f.nameField();
    name.grabKeyboardFocus();
    ASSERT_TRUE (pumpUntil ([&] { return name.hasKeyboardFocus (false); }));

    auto* knob = f.findById (*f.panel, "knobDelay");
    ASSERT_NE (knob, nullptr);
    dynamic_cast<BVSEffectParam&> (*knob).postControlEvent (ControlEvent::stepUpCoarse, true, 0);
    EXPECT_EQ (f.panel->getFocusedControl(), knob);
    EXPECT_TRUE (pumpUntil ([&] { return knob->hasKeyboardFocus (false); }));

    // A drop-down reports its use by its click, whose menu may be dismissed.
    auto* face = f.face ("GLOBAL_IRCAPTURE_DECONV");
    f.prompts.menuAnswers.push_back (0);
    f.panel->buttonClicked (face);
    EXPECT_EQ (f.panel->getFocusedControl(), face);
    EXPECT_TRUE (pumpUntil ([&] { return face->hasKeyboardFocus (false); }));
    f.panel->removeFromDesktop();
}
// A device lost while the parameter names are read leaves the read unfinished: the next show
// reads them again instead of leaving the drop-downs without names for good.
TEST (IrCaptureDialog, AStoppedNameReadIsRepeatedAtTheNextShow)
{
    CapturePanelFixture f;
    f.panel->showPanel (zentorVersion (17), {}, nullptr);
    ASSERT_TRUE (f.panel->hasWorker());
    f.panel->stopWorker();
    ASSERT_TRUE (f.tickUntil ([&] { return ! f.panel->hasWorker(); }));
    EXPECT_TRUE (f.faceText ("GLOBAL_IRCAPTURE_MODE").isEmpty());

    f.panel->hidePanel (true);
    ASSERT_TRUE (f.showAndSettle (17));
    EXPECT_EQ (f.faceText ("GLOBAL_IRCAPTURE_MODE"), "Maxgrain");
}

// A capture left running while the panel is hidden still drives the editor's status line: the
// line must not keep the capture's text after it ended. The panel collects it at the next show.
TEST (IrCaptureDialog, TheStatusLineFollowsACaptureThatEndsWhileThePanelIsHidden)
{
    struct StatusLine final : IrCaptureDialog::Listener
    {
        bool captureStatusChanged (const juce::String& text) override
        {
            shown = text;
            everShown = everShown || text.isNotEmpty();
            return text.isNotEmpty();
        }
        juce::String shown;
        bool everShown = false;
    } line;

    CapturePanelFixture f;
    f.panel->addListener (&line);
    ASSERT_TRUE (f.showAndSettle (17));
    f.nameField().setText ("My Capture");
    line.everShown = false; // the name read showed its own text
    f.panel->startSweep (true);
    ASSERT_TRUE (f.tickUntil ([&] { return line.everShown; }));

    f.panel->hidePanel (false);
    EXPECT_TRUE (f.tickUntil ([&] { return line.shown.isEmpty(); }));
    EXPECT_TRUE (f.panel->hasWorker());

    ASSERT_TRUE (f.showAndSettle (17));
    ASSERT_TRUE (f.tickUntil ([&] { return ! f.panel->hasWorker(); }));
    EXPECT_TRUE (f.panel->hasCapture());
    f.panel->removeListener (&line);
}
} // namespace kx::test
