// The "Global Preferences" content over the real settings, Voxset manager and command target,
// with a recording stand-in for the editor behind the commands.
#include "editor/windows/PreferencesContent.h"
#include "engine/settings/GlobalSettings.h"
#include "shell/KXCommandTarget.h"
#include "skin/buttons/RectTextButton.h"
#include "skin/shapes/BVSLabelComponent.h"
#include "tests/editor/PanelTestSupport.h"
#include "tests/shell/RecordingDialog.h"

#include <gtest/gtest.h>

namespace kx::test
{
namespace
{
using Setting = PreferencesContent::Setting;

// Context, prompts, temp folder and voxsets come from StripFixture; this fixture adds the
// recording editor and the content under test.
struct PreferencesFixture : StripFixture
{
    RecordingDialog editor;
    std::unique_ptr<PreferencesContent> content;

    PreferencesFixture()
    {
        // The recorder is attached before the content exists, so every command the content sends
        // is captured; the destructor detaches it before the recorder member is destroyed.
        context.commandTarget->setDialog (&editor);
        content = std::make_unique<PreferencesContent> (context);
        // true is passed here, as when the window is shown.
        content->refreshFromSettings (true);
    }
    ~PreferencesFixture() { context.commandTarget->setDialog (nullptr); }

    // The drop-down's master label shows the text of the current choice.
    juce::String caption (Setting s) const { return content->getDropDown (s)->getMasterLabel().text; }
    juce::String report() const { return content->getScanLabel()->getText(); }
    // Calls buttonClicked directly with the named button, with no mouse events involved.
    void click (const char* widget) { content->buttonClicked (content->getButton (widget)); }
};

TEST (PreferencesContent, ShowsTheCurrentSettings)
{
    PreferencesFixture f;
    auto& s = *f.context.settings;
    s.FLUXACAPTURE_ROOT = "/music/voxsets";
    s.KNOB_TRACKING = 2;
    s.MOUSE_SCROLLING = 3;
    s.UNITS = 2;
    s.TIME_VIEW = 2;
    // The settings are written straight into the settings object, so they appear only after this
    // refresh.
    f.content->refreshFromSettings (true);

    EXPECT_EQ (f.content->getFolderEditor()->getText(), "/music/voxsets");
    EXPECT_TRUE (f.content->getFolderEditor()->isReadOnly());
    EXPECT_EQ (f.caption (PreferencesContent::knobMode), "Circular Knob Mode");
    EXPECT_EQ (f.caption (PreferencesContent::mouseWheel), "Disable mouse wheel/scroll action");
    EXPECT_EQ (f.caption (PreferencesContent::units), "Inches");
    EXPECT_EQ (f.caption (PreferencesContent::timeView), "Monochrome");
    EXPECT_EQ (f.report(), "No Voxsets installed.");
}

TEST (PreferencesContent, EveryChoiceIsStoredAndAppliedOnceEvenTheCurrentOne)
{
    const std::pair<Setting, const char*> commands[] = {
        { PreferencesContent::knobMode, "applyKnobModeSetting" },
        { PreferencesContent::mouseWheel, "applyMouseWheelSetting" },
        { PreferencesContent::units, "applyUnitsSetting" },
        { PreferencesContent::timeView, "applyTimeViewSetting" },
    };
    PreferencesFixture f;
    auto& s = *f.context.settings;
    // Indexed by the Setting value, so this relies on the four settings numbering 0 to 3 in the
    // same order as commands.
    int* values[] = { &s.KNOB_TRACKING, &s.MOUSE_SCROLLING, &s.UNITS, &s.TIME_VIEW };

    for (const auto& [setting, command] : commands)
    {
        const auto choices = PreferencesContent::getChoices (setting);
        ASSERT_EQ (choices.size(), 2u);
        // The current value first, so it is chosen again.
        for (const auto& choice : { choices[0], choices[0], choices[1] })
        {
            f.editor.calls.clear();
            f.prompts.menuAnswers = { choice.value };
            // Clicking the drop-down opens its menu, which the queued answer picks.
            f.content->buttonClicked (f.content->getDropDown (setting));
            EXPECT_EQ (*values[setting], choice.value);
            EXPECT_EQ (f.caption (setting), choice.text);
            // Exactly one apply command per pick, including the repeated first choice whose value
            // does not change.
            EXPECT_EQ (f.editor.calls, std::vector<std::string> { command });
            EXPECT_EQ (f.prompts.lastMenuTarget, f.content->getDropDown (setting));
        }

        // Dismissed: nothing.
        f.editor.calls.clear();
        f.content->chooseSetting (setting);
        // With no queued answer the menu is dismissed; the value stays at choices[1] from the last
        // pick.
        EXPECT_EQ (*values[setting], choices[1].value);
        EXPECT_TRUE (f.editor.calls.empty());
    }

    // The wheel offers only on and off.
    f.content->chooseSetting (PreferencesContent::mouseWheel);
    ASSERT_EQ (f.prompts.lastMenu.size(), 2u);
    EXPECT_EQ (f.prompts.lastMenu[0].id, 1);
    EXPECT_EQ (f.prompts.lastMenu[0].text, "Enabled mouse wheel/scroll action ");
    EXPECT_EQ (f.prompts.lastMenu[1].id, 3);
    // The ticked entry is the stored value, 3, left over from the loop's last pick.
    EXPECT_TRUE (f.prompts.lastMenu[1].ticked);
}

TEST (PreferencesContent, BrowsingStoresTheChosenFolderAndScansItAndCancellingChangesNothing)
{
    PreferencesFixture f;
    f.context.settings->FLUXACAPTURE_ROOT = "/old";

    // No file answer is queued, so the folder request is cancelled.
    f.click ("btnFluxaCaptureBrowse"); // cancelled
    ASSERT_EQ (f.prompts.fileRequests.size(), 1u);
    EXPECT_EQ (f.prompts.fileRequests[0].kind, PromptService::FileRequest::Kind::chooseFolder);
    EXPECT_EQ (f.prompts.fileRequests[0].title, "Choose FluxaCapture Installation Directory");
    EXPECT_EQ (f.context.settings->FLUXACAPTURE_ROOT, "/old");
    EXPECT_TRUE (f.editor.calls.empty());

    // With a folder answer queued, the path is stored and shown, and one restartFluxaScan command
    // follows.
    f.prompts.fileAnswers.push_back ({ f.voxsets.folder });
    f.click ("btnFluxaCaptureBrowse");
    EXPECT_EQ (f.context.settings->FLUXACAPTURE_ROOT, f.voxsets.path());
    EXPECT_EQ (f.content->getFolderEditor()->getText(), f.voxsets.path());
    EXPECT_EQ (f.editor.calls, std::vector<std::string> { "restartFluxaScan" });
}

TEST (PreferencesContent, ShowFolderOpensOnlyAnExistingFolder)
{
    PreferencesFixture f;
    // Launches are recorded while the opener exists as "program|argument"; a missing folder gives
    // none, and an existing one gives a single xdg-open with its path.
    RecordingOpener opener;
    f.context.settings->FLUXACAPTURE_ROOT = f.temp.path.getChildFile ("missing").getFullPathName();
    f.click ("btnFluxaCaptureShow");
    EXPECT_TRUE (opener.launched.isEmpty());

    f.context.settings->FLUXACAPTURE_ROOT = f.temp.path.getFullPathName();
    f.click ("btnFluxaCaptureShow");
    EXPECT_EQ (opener.launched, juce::StringArray ("xdg-open|" + f.temp.path.getFullPathName()));
}

// The desktop's opener itself, with a stand-in "xdg-open" first on the PATH that writes the
// arguments it got: a folder name full of shell syntax must arrive as one argument, unchanged.
TEST (PreferencesContent, TheFolderReachesTheDesktopOpenerAsOneArgumentNeverThroughAShell)
{
    PreferencesFixture f;
    const auto bin = f.temp.path.getChildFile ("bin");
    const auto received = f.temp.path.getChildFile ("received");
    bin.createDirectory();
    const auto fake = bin.getChildFile ("xdg-open");
    // The script writes each argument followed by a NUL byte, then renames the .part file, so the
    // received file appears only once it is complete.
    fake.replaceWithText ("#!/bin/sh\nprintf '%s\\0' \"$@\" > '" + received.getFullPathName() + ".part'\nmv '"
                          + received.getFullPathName() + ".part' '" + received.getFullPathName() + "'\n",
                          false, false, "\n");
    fake.setExecutePermission (true);

    // The folder name contains a command substitution and quotes; the test checks both the temp
    // folder and this folder for the file it would create.
    const auto folder = f.temp.path.getChildFile ("a $(touch pwned) \"b\"");
    ASSERT_TRUE (folder.createDirectory());
    f.context.settings->FLUXACAPTURE_ROOT = folder.getFullPathName();

    const juce::String oldPath (std::getenv ("PATH"));
    const auto oldDirectory = juce::File::getCurrentWorkingDirectory();
    ::setenv ("PATH", (bin.getFullPathName() + ":" + oldPath).toRawUTF8(), 1);
    f.temp.path.setAsCurrentWorkingDirectory();
    f.click ("btnFluxaCaptureShow");
    const auto deadline = juce::Time::getMillisecondCounter() + 10000;
    // The opener runs as a separate process, so the file is polled for up to 10 seconds.
    while (! received.existsAsFile() && juce::Time::getMillisecondCounter() < deadline)
        juce::Thread::sleep (5);
    ::setenv ("PATH", oldPath.toRawUTF8(), 1);
    oldDirectory.setAsCurrentWorkingDirectory();

    juce::MemoryBlock bytes;
    ASSERT_TRUE (received.loadFileAsData (bytes));
    // Exactly one argument, the full folder path, followed by its NUL.
    EXPECT_EQ (bytes.toString(), folder.getFullPathName() + juce::String::charToString (0));
    EXPECT_FALSE (f.temp.path.getChildFile ("pwned").exists());
    EXPECT_FALSE (folder.getChildFile ("pwned").exists());
}

/** A manager whose scan waits until the test lets it go on. */
class GatedManager final : public FluxaCapture::Manager
{
public:
    ~GatedManager() override
    {
        // The gate is signalled before stopThread, so a scan still blocked in wait can finish and
        // the thread can stop within 5 seconds.
        gate.signal();
        stopThread (5000);
    }
    void scanVoxsets() override
    {
        // The scan holds for up to 10 seconds, until the test signals, before running the real
        // scan; meanwhile the report shows the scan in progress with 0 found.
        gate.wait (10000);
        Manager::scanVoxsets();
    }
    juce::WaitableEvent gate;
};

TEST (PreferencesScanThreads, TheReportFollowsTheScanAndForgetsItsEndWhenTheWindowIsShownAgain)
{
    PreferencesFixture f;
    auto* manager = new GatedManager();
    // The context takes ownership; the raw pointer is kept only to reach the gate and to start the
    // scan.
    f.context.fluxaManager.reset (manager);
    for (const auto& name : { "One", "Two" })
        f.voxsets.write (juce::String (name) + ".voxset", FluxaCapture::test::gridPack (name, { "M" }));

    f.click ("btnFluxaCaptureRescan");
    EXPECT_EQ (f.editor.calls, std::vector<std::string> { "restartFluxaScan" });
    // The recording editor only records the command, so the test starts the scan itself.
    manager->startScan (f.voxsets.path()); // what the editor does for the command

    f.content->showScanReport();
    EXPECT_EQ (f.report(), "Scanning Voxsets...\nVoxsets Found: 0");

    manager->gate.signal();
    // The report is read only after the manager is idle, so the completed state is shown.
    ASSERT_TRUE (FluxaCapture::test::waitUntilIdle (*manager));
    f.content->showScanReport();
    EXPECT_EQ (f.report(), "SCAN COMPLETE\nVoxsets Found: 2");

    f.content->refreshFromSettings (true); // the window is shown again
    f.content->showScanReport();
    // After the window is shown again the "SCAN COMPLETE" line is gone while the count remains.
    EXPECT_EQ (f.report(), "Voxsets Found: 2");
}
} // namespace
} // namespace kx::test
