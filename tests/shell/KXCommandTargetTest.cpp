/*
 * Tests the command target that turns command IDs into menu information and runs each command
 * through a dialog interface. The fixture builds an application context in standalone or plug-in
 * mode inside a temporary home and attaches a recording dialog. That dialog logs each operation by
 * name and answers the connection and discard questions from its own fields. Alerts are caught by
 * the scripted prompts, which lets the help texts be read back. The tests cover the order of
 * registration, the texts and flags of the commands, key descriptions, what each command calls,
 * and what happens with no dialog attached.
 */
#include "shell/KXCommandTarget.h"

#include "engine/context/AppContext.h"
#include "engine/settings/GlobalSettings.h"
#include "tests/shell/RecordingDialog.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

namespace kx
{
namespace
{
// The temporary home is declared before the context, so it already exists while the context is
// built. The dialog is declared last and is destroyed before the context, which is why the
// destructor detaches it first and leaves the target with no pointer to a destroyed dialog.
struct TargetFixture
{
    explicit TargetFixture (bool standalone) : context (standalone)
    {
        target().setDialog (&dialog);
    }
    ~TargetFixture() { target().setDialog (nullptr); }

    KXCommandTarget& target() { return *context.commandTarget; }

    // Asks the target to fill in the info for one ID; an ID it does not fill stays as the default
    // info for that ID.
    juce::ApplicationCommandInfo info (int id)
    {
        juce::ApplicationCommandInfo result (id);
        target().getCommandInfo (id, result);
        return result;
    }

    // Clearing first makes the result hold only this command's calls; invokeCommand must report
    // true even for IDs that do nothing, such as 999 in the cases below.
    std::vector<std::string> run (int id)
    {
        dialog.calls.clear();
        EXPECT_TRUE (target().invokeCommand (id)) << id;
        return dialog.calls;
    }

    test::TempHome home;
    AppContext context;
    test::RecordingDialog dialog;
};

bool isDisabled (const juce::ApplicationCommandInfo& info)
{
    return (info.flags & juce::ApplicationCommandInfo::isDisabled) != 0;
}

bool isTicked (const juce::ApplicationCommandInfo& info)
{
    return (info.flags & juce::ApplicationCommandInfo::isTicked) != 0;
}

// Both modes register the same leading commands. Standalone then adds 30, 22 to 24, 27 to 29, 13
// and 14. The plug-in adds 31, 21 and 20 instead and has none of the others.
TEST (KXCommandTarget, RegistersTheMenuCommandsThenThoseWithoutAMenuRow)
{
    TargetFixture standalone (true);
    juce::Array<juce::CommandID> ids;
    standalone.target().getAllCommands (ids);
    EXPECT_EQ (ids, juce::Array<juce::CommandID> ({ 1, 2, 4, 5, 3, 6, 7, 8, 10, 9, 11, 30, 22, 23, 24, 27, 28, 29,
                                                    12, 13, 14, 15, 16, 17, 18, 19, 34, 35, 36, 37,
                                                    38, 43, 45, 44, 46, 47, 39, 40, 41, 42, 48 }));

    TargetFixture plugin (false);
    juce::Array<juce::CommandID> pluginIds;
    plugin.target().getAllCommands (pluginIds);
    EXPECT_EQ (pluginIds, juce::Array<juce::CommandID> ({ 1, 2, 4, 5, 3, 6, 7, 8, 10, 9, 11, 31, 12, 15, 21, 20,
                                                          16, 17, 18, 19, 34, 35, 36, 37,
                                                          38, 43, 45, 44, 46, 47, 39, 40, 41, 42, 48 }));
    // The manager knows them all, with the default keys turned into mappings.
    EXPECT_EQ (plugin.context.commandManager.getNumCommands(), 35);
    // The default shortcut for command 5, the one that runs saveSession(true), appears in the key
    // mappings.
    EXPECT_TRUE (plugin.context.commandManager.getKeyMappings()->containsMapping (
        5, juce::KeyPress ('S', juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier, 0)));
}

TEST (KXCommandTarget, CommandTextsComeFromTheTablesOrFixedNames)
{
    TargetFixture plugin (false);
    struct Case { int id; const char* name; const char* description; const char* category; };
    // Each command here is enabled even when its name, description and category are empty, as with
    // 25, or when only the category is empty, as with 41 and 48.
    for (auto c : { Case { 15, "Normal Size", "", "Settings" }, // not the plug-in's "100% Size"
                    Case { 20, "50% Size", "", "Settings" },
                    Case { 29, "Copy Filename to IR Name...", "", "Tools" },
                    Case { 37, "About...", "About", "Help" },
                    Case { 25, "", "", "" },
                    Case { 41, "Control Settings", "", "" },
                    Case { 48, "Toggle the Communication Pause Mode", "", "" } })
    {
        auto info = plugin.info (c.id);
        EXPECT_EQ (info.shortName, c.name) << c.id;
        EXPECT_EQ (info.description, c.description) << c.id;
        EXPECT_EQ (info.categoryName, c.category) << c.id;
        EXPECT_FALSE (isDisabled (info)) << c.id;
    }
    // IDs outside the table come back disabled and without a name; 32 and 33 lie inside the range
    // of numbered commands but are not registered.
    for (int unknown : { 0, 32, 33, 49, -1 })
    {
        auto info = plugin.info (unknown);
        EXPECT_TRUE (isDisabled (info)) << unknown;
        EXPECT_TRUE (info.shortName.isEmpty()) << unknown;
    }
}

TEST (KXCommandTarget, ConnectCommandsFollowTheDeviceAndItsNameThread)
{
    TargetFixture f (true);
    struct Case { bool connected, threadRunning, modelsEnabled, disconnectEnabled; };
    // Commands 6 to 10 are enabled only while disconnected. Command 11 is enabled only while
    // connected with the name thread stopped, so connected with the thread running leaves every
    // one of them disabled.
    for (auto c : { Case { false, false, true, false }, Case { true, true, false, false },
                    Case { true, false, false, true } })
    {
        f.dialog.connected = c.connected;
        f.dialog.threadRunning = c.threadRunning;
        for (int id = 6; id <= 10; ++id)
            EXPECT_EQ (! isDisabled (f.info (id)), c.modelsEnabled) << id;
        EXPECT_EQ (! isDisabled (f.info (11)), c.disconnectEnabled);
    }
}

TEST (KXCommandTarget, TheCurrentShadeIsTicked)
{
    TargetFixture f (true);
    // Shade commands start at 16, so an index of 2 ticks command 18.
    f.context.settings->BACKGROUND_INDEX = 2;
    for (int id = 16; id <= 19; ++id)
        EXPECT_EQ (isTicked (f.info (id)), id == 18) << id;

    // With no dialog attached, command 17 is the one ticked.
    f.target().setDialog (nullptr); // without a dialog the medium shade is assumed
    for (int id = 16; id <= 19; ++id)
        EXPECT_EQ (isTicked (f.info (id)), id == 17) << id;
}

TEST (KXCommandTarget, HelpAndToolsNoticeShowTheirTexts)
{
    TargetFixture f (false);
    test::ScriptedPrompts prompts;
    // Help IDs 0 to 6 and -1 make eight alerts; command 31 makes the ninth, and it is checked
    // last.
    for (int id = 0; id <= 6; ++id)
        f.target().showHelp (id);
    f.target().showHelp (-1);
    f.target().invokeCommand (31);

    ASSERT_EQ (prompts.alerts.size(), 9u);
    EXPECT_TRUE (prompts.alerts[0].message.startsWith ("SAVING SESSIONS\n\nTo save a Session file"));
    EXPECT_TRUE (prompts.alerts[1].message.endsWith ("\"No Trim\" preserves leading silence / delay."));
    EXPECT_TRUE (prompts.alerts[2].message.startsWith ("FAVORITES\n\nA \"Favorite\""));
    EXPECT_TRUE (prompts.alerts[3].message.contains ("optimal level.\n\n- With ONE IR loaded"));
    EXPECT_TRUE (prompts.alerts[4].message.startsWith ("ALIGNMENT\n\n"));
    EXPECT_EQ (prompts.alerts[5].message, "todo: HelpID_Freq_Mix");
    EXPECT_EQ (prompts.alerts[6].message, "Unknown help id.");
    EXPECT_EQ (prompts.alerts[7].message, "Unknown help id.");
    EXPECT_EQ (prompts.alerts[8].message,
               "Please use the standalone Kestrix 4 application to access the tools.\n\nKestrix 4 contains an array "
               "of tools for capturing IR files, converting between file formats, and mananging file names.");
    for (auto& alert : prompts.alerts)
    {
        EXPECT_EQ (alert.title, "Kestrix 4");
        EXPECT_EQ (alert.icon, PromptService::Icon::info);
    }
}

TEST (KXCommandTarget, KeyPressTextBracketsEachMappedKey)
{
    TargetFixture f (true);
    // The starting text is replaced rather than appended to.
    juce::String text = "stale";
    f.target().getKeyPressText (43, text);
    EXPECT_EQ (text, "[" + juce::KeyPress ('1', juce::ModifierKeys::commandModifier, 0).getTextDescription() + "]");

    f.target().getKeyPressText (38, text);
    EXPECT_TRUE (text.isEmpty());

    // An extra key added to command 4 is appended after its existing bracketed key, as its own
    // bracket.
    f.context.commandManager.getKeyMappings()->addKeyPress (4, juce::KeyPress (juce::KeyPress::F2Key));
    f.target().getKeyPressText (4, text);
    EXPECT_TRUE (text.endsWith ("][F2]")) << text;

    // A target built without a context has no key mappings to read, so it gives an empty text.
    KXCommandTarget detached;
    detached.getKeyPressText (43, text);
    EXPECT_TRUE (text.isEmpty());
}

TEST (KXCommandTarget, CommandsRunTheirDialogOperations)
{
    TargetFixture f (true);
    using Calls = std::vector<std::string>;
    struct Case { int id; Calls calls; };
    // Commands 1 and 3 both ask before resetting; 11 passes "fe" to the connection call, and 32
    // and 999 call nothing yet still report success.
    for (const auto& c : { Case { 1, { "confirmDiscardChanges", "resetSession" } },
                           Case { 2, { "chooseAndOpenSession" } },
                           Case { 3, { "confirmDiscardChanges", "resetSession" } },
                           Case { 4, { "saveSession(false)" } },
                           Case { 5, { "saveSession(true)" } },
                           Case { 6, { "connectToDevice(10)" } },
                           Case { 7, { "connectToDevice(11)" } },
                           Case { 8, { "connectToDevice(12)" } },
                           Case { 9, { "connectToDevice(14)" } },
                           Case { 10, { "connectToDevice(15)" } },
                           Case { 11, { "connectToDevice(fe)" } },
                           Case { 12, { "showPreferences" } },
                           Case { 14, { "refuseFullScreen" } },
                           Case { 15, { "setEditorScale(1)" } },
                           Case { 16, { "setBackgroundShade(0)" } },
                           Case { 19, { "setBackgroundShade(3)" } },
                           Case { 20, { "setEditorScale(0.5)" } },
                           Case { 21, { "setEditorScale(0.75)" } },
                           Case { 22, { "showConversionTool(0)" } },
                           Case { 25, { "showConversionTool(3)" } },
                           Case { 26, { "showConversionTool(4)" } },
                           Case { 27, { "showConversionTool(5)" } },
                           Case { 28, { "showRenameIrDialog" } },
                           Case { 29, { "showCopyFileNameDialog" } },
                           Case { 30, { "requestPanel(4)" } },
                           Case { 34, { "showUpdateCheckResult" } },
                           Case { 35, { "showReleaseNotes" } },
                           Case { 36, { "requestPanel(3)" } },
                           Case { 37, { "showAboutBox" } },
                           Case { 38, { "restartFluxaScan" } },
                           Case { 39, { "applyKnobModeSetting" } },
                           Case { 40, { "applyMouseWheelSetting" } },
                           Case { 41, { "applyUnitsSetting" } },
                           Case { 42, { "applyTimeViewSetting" } },
                           Case { 43, { "requestPanel(0)" } },
                           Case { 44, { "requestPanel(2)" } },
                           Case { 45, { "requestPanel(1)" } },
                           Case { 46, { "refreshUserCabs" } },
                           Case { 47, { "refreshPresetNames" } },
                           Case { 48, { "requestPauseToggle" } },
                           Case { 32, {} },
                           Case { 999, {} } })
        EXPECT_EQ (f.run (c.id), c.calls) << c.id;

    // With the discard refused, the sequence stops after the question and the session is left as
    // it is.
    f.dialog.discardAnswer = false; // the user keeps the unsaved changes
    EXPECT_EQ (f.run (1), Calls { "confirmDiscardChanges" });
    EXPECT_EQ (f.run (3), Calls { "confirmDiscardChanges" });
}

TEST (KXCommandTarget, MissingLinksDoNothing)
{
    TargetFixture f (true);
    f.target().setDialog (nullptr);
    test::ScriptedPrompts prompts;
    // Every command still reports success when no dialog is attached.
    for (int id = 1; id <= 48; ++id)
        EXPECT_TRUE (f.target().invokeCommand (id)) << id;
    EXPECT_TRUE (f.dialog.calls.empty());
    EXPECT_EQ (prompts.alerts.size(), 1u); // only the tools notice needs no dialog

    juce::String device = "x", channel = "y";
    // With nothing to query, the call returns false and leaves both strings as they were.
    EXPECT_FALSE (f.target().getCurrentAudioInputName (true, device, channel));
    EXPECT_EQ (device, "x");
    f.target().setConnectedStatusText ("Connected"); // no window: nothing to do
}
} // namespace
} // namespace kx
