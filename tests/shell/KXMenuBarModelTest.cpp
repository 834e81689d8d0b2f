/*
 * Checks the menus KXMenuBarModel builds for the standalone and plugin variants. Each
 * juce::PopupMenu is flattened into text lines and compared with the expected rows. MenuFixture
 * attaches a RecordingDialog to the context's command target, so item states are steered through
 * its flags and the context settings. Further tests walk the built-in command tables to check that
 * their submenu markers balance, and feed buildPopupMenuFromTable a table that ends with submenus
 * still open.
 */
#include "shell/KXMenuBarModel.h"

#include "engine/context/AppContext.h"
#include "engine/settings/GlobalSettings.h"
#include "shell/KXCommandTarget.h"
#include "tests/shell/RecordingDialog.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

namespace kx
{
namespace
{
// One line per item: nesting by two spaces, "-" for a separator, then "[x]" for a ticked and
// "(off)" for a disabled item.
void describe (const juce::PopupMenu& menu, juce::StringArray& lines, const juce::String& indent = {})
{
    // Recurses into each submenu with two more spaces of indent, so a nested item comes out as "
    // Wav Conversion..." under "Conversion Utilities".
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        auto& item = it.getItem();
        if (item.isSeparator)
        {
            lines.add (indent + "-");
            continue;
        }
        lines.add (indent + item.text + (item.isTicked ? " [x]" : "") + (item.isEnabled ? "" : " (off)"));
        if (item.subMenu != nullptr)
            describe (*item.subMenu, lines, indent + "  ");
    }
}

juce::StringArray describe (const juce::PopupMenu& menu)
{
    juce::StringArray lines;
    describe (menu, lines);
    return lines;
}

struct MenuFixture
{
    // Members are built in declaration order, so home exists before context and model. The dialog
    // is attached in the body, once every member is built.
    explicit MenuFixture (bool standalone) : context (standalone), model (&context)
    {
        context.commandTarget->setDialog (&dialog);
    }
    // Detaches the dialog first. Members are destroyed in reverse order, so dialog goes before
    // context, and the command target would otherwise keep a pointer to a destroyed object.
    ~MenuFixture() { context.commandTarget->setDialog (nullptr); }

    juce::StringArray menu (int index)
    {
        // juce::StringArray's operator[] yields an empty string for an index out of range. So menu
        // (5) on the five standalone names asks for a menu with an empty name.
        return describe (model.getMenuForIndex (index, model.getMenuBarNames()[index]));
    }

    test::TempHome home;
    AppContext context;
    test::RecordingDialog dialog;
    KXMenuBarModel model;
};

TEST (KXMenuBarModel, NamesFollowTheVariant)
{
    MenuFixture standalone (true), plugin (false);
    EXPECT_EQ (standalone.model.getMenuBarNames(), juce::StringArray ("Connect", "Session", "Tools", "Settings", "Help"));
    EXPECT_EQ (plugin.model.getMenuBarNames(), juce::StringArray ("Session", "Tools", "Settings", "Help"));
}

TEST (KXMenuBarModel, StandaloneMenusShowTheCommandStates)
{
    MenuFixture f (true);
    f.dialog.connected = true;
    // Index 0 comes out as the ticked skin, Lighter. The plugin test sets 3 and gets Darker
    // ticked.
    f.context.settings->BACKGROUND_INDEX = 0;

    EXPECT_EQ (f.menu (0), juce::StringArray ({ "Zentor III (off)", "Trel3 (off)", "Trel9 (off)", "-", "Ostra4 (off)",
                                                "Pell4 (off)", "-", "Disconnect" }));
    EXPECT_EQ (f.menu (1), juce::StringArray ({ "New", "Open...", "-", "Save", "Save As...", "-", "Close" }));
    EXPECT_EQ (f.menu (2), juce::StringArray ({ "IR Capture...", "-", "Conversion Utilities", "  Wav Conversion...",
                                                "  IR2Syx...", "  IR Phase Invert...", "  Ref IR Batch...", "  -",
                                                "  Rename IR...", "  Copy Filename to IR Name..." }));
    EXPECT_EQ (f.menu (3), juce::StringArray ({ "Preferences...", "Audio/MIDI Settings...", "-", "View",
                                                "  Full Screen", "  Normal Size", "Skin", "  Lighter [x]",
                                                "  Medium", "  Medium Cool", "  Darker" }));
    EXPECT_EQ (f.menu (4), juce::StringArray ({ "Check for updates...", "View Release Notes...", "Get Started...",
                                                "-", "About..." }));
    EXPECT_TRUE (f.menu (5).isEmpty());

    // A menu item runs its command through the manager.
    const auto session = f.model.getMenuForIndex (1, "Session");
    juce::PopupMenu::MenuItemIterator it (session);
    ASSERT_TRUE (it.next());
    // The item carries the context's command manager and the command's ID, so choosing it runs
    // command 1 through that manager.
    EXPECT_EQ (it.getItem().commandManager, &f.context.commandManager);
    EXPECT_EQ (it.getItem().itemID, 1);
}

TEST (KXMenuBarModel, PluginMenusUseTheirOwnRows)
{
    MenuFixture f (false);
    f.context.settings->BACKGROUND_INDEX = 3;
    EXPECT_EQ (f.menu (1), juce::StringArray ({ "Where are the tools?" }));
    EXPECT_EQ (f.menu (2), juce::StringArray ({ "Preferences...", "-", "View", "  100% Size", "  75% Size",
                                                "  50% Size", "Skin", "  Lighter", "  Medium", "  Medium Cool",
                                                "  Darker [x]" }));
    // The plugin has four menus, so index 4 is out of range and gives an empty name, hence no
    // rows.
    EXPECT_TRUE (f.menu (4).isEmpty());
}

TEST (KXMenuBarModel, AnEmptyNameGivesAnEmptyMenu)
{
    MenuFixture f (true);
    EXPECT_TRUE (describe (f.model.getMenuForIndex (1, {})).isEmpty());
    EXPECT_TRUE (describe (f.model.getMenuForIndex (-1, "Session")).isEmpty());
}

TEST (KXMenuBarModel, EveryBuiltInTableClosesItsSubmenusBeforeItsEnd)
{
    using namespace CommandTables;
    for (auto* table : { sessionMenuTable, connectMenuTable, toolsMenuTableStandalone, toolsMenuTablePlugin,
                         settingsMenuTableStandalone, settingsMenuTablePlugin, helpMenuTable })
    {
        int depth = 0;
        for (auto* row = table; row->commandId != CommandMarker::endTable; ++row)
        {
            // submenu opens a level and endSubmenu closes one. Going below zero means a close with
            // nothing open, and a nonzero depth at endTable means a submenu left unclosed.
            depth += row->commandId == CommandMarker::submenu ? 1 : row->commandId == CommandMarker::endSubmenu ? -1 : 0;
            EXPECT_GE (depth, 0) << row->name;
        }
        EXPECT_EQ (depth, 0) << table[0].name;
    }
}

TEST (KXMenuBarModel, TheEndRowEndsAnUnbalancedTable)
{
    // The end row comes while "Open" is still open; the rows after it must never be read.
    const CommandTableEntry unbalanced[] = {
        { 1, "First", "", "", 1, 0 },
        { CommandMarker::submenu, "Open", "", "", 1, 0 },
        { 2, "Inner", "", "", 0, 1 },
        { CommandMarker::submenu, "Deeper", "", "", 1, 0 },
        { 3, "Deepest", "", "", 1, 0 },
        { CommandMarker::endTable, "", "", "", 0, 0 },
        { 4, "Past the end", "", "", 1, 0 },
        { CommandMarker::endTable, "", "", "", 0, 0 },
    };
    juce::PopupMenu menu;
    buildPopupMenuFromTable (&menu, unbalanced, nullptr);
    // Deeper nests inside Open, and Deepest inside Deeper. The builder stops at the first endTable
    // with two submenus still open, so "Past the end" never appears.
    EXPECT_EQ (describe (menu), juce::StringArray ({ "First", "Open", "  Inner [x] (off)", "  Deeper", "    Deepest" }));

    buildPopupMenuFromTable (nullptr, unbalanced, nullptr); // nothing to fill: nothing happens
    juce::PopupMenu untouched;
    // A null table leaves the given menu empty.
    buildPopupMenuFromTable (&untouched, nullptr, nullptr);
    EXPECT_TRUE (describe (untouched).isEmpty());
}
} // namespace
} // namespace kx
