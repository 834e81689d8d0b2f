/*
 * Static tables that describe every menu: rows of command id, texts, category and flags, the
 * default key bindings, and the top-level menu names for the standalone and plug-in variants. Each
 * table ends with a sentinel row: endTable, a zero command id, or index -1. findRow scans one
 * command table up to its endTable row. The same id can appear in several tables with different
 * texts, so the caller has to choose the table before looking up a row.
 */
#include "shell/CommandTables.h"

namespace kx::CommandTables
{
// Separator and end rows are disabled; command and submenu rows enabled; nothing is ticked.
const CommandTableEntry sessionMenuTable[] = {
    { 1, "New", "", "Session", 1, 0 },
    { 2, "Open...", "", "Session", 1, 0 },
    { CommandMarker::separator, "", "", "", 0, 0 },
    { 4, "Save", "", "Session", 1, 0 },
    { 5, "Save As...", "", "Session", 1, 0 },
    { CommandMarker::separator, "", "", "", 0, 0 },
    { 3, "Close", "", "Session", 1, 0 },
    { CommandMarker::endTable, "", "", "", 0, 0 },
};

// Menus show rows in table order, not id order, so id 10 sits above id 9 and id 11 comes after its
// own separator.
const CommandTableEntry connectMenuTable[] = {
    { 6, "Zentor III", "", "Connect", 1, 0 },
    { 7, "Trel3", "", "Connect", 1, 0 },
    { 8, "Trel9", "", "Connect", 1, 0 },
    { CommandMarker::separator, "", "", "", 0, 0 },
    { 10, "Ostra4", "", "Connect", 1, 0 },
    { 9, "Pell4", "", "Connect", 1, 0 },
    { CommandMarker::separator, "", "", "", 0, 0 },
    { 11, "Disconnect", "", "Connect", 1, 0 },
    { CommandMarker::endTable, "", "", "", 0, 0 },
};

const CommandTableEntry toolsMenuTableStandalone[] = {
    { 30, "IR Capture...", "", "Tools", 1, 0 },
    { CommandMarker::separator, "", "", "", 0, 0 },
    { CommandMarker::submenu, "Conversion Utilities", "", "File", 1, 0 },
    { 22, "Wav Conversion...", "", "Tools", 1, 0 },
    { 23, "IR2Syx...", "", "Tools", 1, 0 },
    { 24, "IR Phase Invert...", "", "Tools", 1, 0 },
    { 27, "Ref IR Batch...", "", "Tools", 1, 0 },
    { CommandMarker::separator, "", "", "", 0, 0 },
    { 28, "Rename IR...", "", "Tools", 1, 0 },
    { 29, "Copy Filename to IR Name...", "", "Tools", 1, 0 },
    { CommandMarker::endSubmenu, "", "", "", 0, 0 },
    { CommandMarker::endTable, "", "", "", 0, 0 },
};

const CommandTableEntry toolsMenuTablePlugin[] = {
    { 31, "Where are the tools?", "", "Tools", 1, 0 },
    { CommandMarker::endTable, "", "", "", 0, 0 },
};

// Submenu rows nest everything up to the matching endSubmenu: View holds 14 and 15, Skin holds 16
// to 19. Only this variant lists 13 and 14.
const CommandTableEntry settingsMenuTableStandalone[] = {
    { 12, "Preferences...", "", "Settings", 1, 0 },
    { 13, "Audio/MIDI Settings...", "", "Settings", 1, 0 },
    { CommandMarker::separator, "", "", "", 0, 0 },
    { CommandMarker::submenu, "View", "", "Settings", 1, 0 },
    { 14, "Full Screen", "", "Settings", 1, 0 },
    { 15, "Normal Size", "", "Settings", 1, 0 },
    { CommandMarker::endSubmenu, "", "", "", 0, 0 },
    { CommandMarker::submenu, "Skin", "", "Settings", 1, 0 },
    { 16, "Lighter", "", "Settings", 1, 0 },
    { 17, "Medium", "", "Settings", 1, 0 },
    { 18, "Medium Cool", "", "Settings", 1, 0 },
    { 19, "Darker", "", "Settings", 1, 0 },
    { CommandMarker::endSubmenu, "", "", "", 0, 0 },
    { CommandMarker::endTable, "", "", "", 0, 0 },
};

// The View rows run 100%, 75%, 50%, so ids 15, 21 and 20 appear out of numeric order.
const CommandTableEntry settingsMenuTablePlugin[] = {
    { 12, "Preferences...", "", "Settings", 1, 0 },
    { CommandMarker::separator, "", "", "", 0, 0 },
    { CommandMarker::submenu, "View", "", "Settings", 1, 0 },
    { 15, "100% Size", "", "Settings", 1, 0 },
    { 21, "75% Size", "", "Settings", 1, 0 },
    { 20, "50% Size", "", "Settings", 1, 0 },
    { CommandMarker::endSubmenu, "", "", "", 0, 0 },
    { CommandMarker::submenu, "Skin", "", "Settings", 1, 0 },
    { 16, "Lighter", "", "Settings", 1, 0 },
    { 17, "Medium", "", "Settings", 1, 0 },
    { 18, "Medium Cool", "", "Settings", 1, 0 },
    { 19, "Darker", "", "Settings", 1, 0 },
    { CommandMarker::endSubmenu, "", "", "", 0, 0 },
    { CommandMarker::endTable, "", "", "", 0, 0 },
};

const CommandTableEntry helpMenuTable[] = {
    { 34, "Check for updates...", "", "Help", 1, 0 },
    { 35, "View Release Notes...", "", "Help", 1, 0 },
    { 36, "Get Started...", "", "Help", 1, 0 },
    { CommandMarker::separator, "", "", "", 0, 0 },
    { 37, "About...", "About", "Help", 1, 0 },
    { CommandMarker::endTable, "", "", "", 0, 0 },
};

// Modifier 3 combines flags 1 and 2. So Save As (5) is S with both flags, Save (4) is S with flag
// 2, and Preferences (12) is a bare P. Ids 43, 45 and 44 take keys 1, 2 and 3 though no menu row
// lists them.
const DefaultKeyEntry defaultKeyTable[] = {
    { 1, 'N', 2 },  { 2, 'O', 2 },  { 12, 'P', 0 }, { 4, 'S', 2 },  { 5, 'S', 3 },
    { 3, 'W', 2 },  { 43, '1', 2 }, { 45, '2', 2 }, { 44, '3', 2 }, { 15, '-', 2 },
    { 0, 0, 0 },
};

// Indices give the left-to-right order. The plug-in list has no Connect menu, so each shared
// menu's index there is one lower.
const MenuBarNameEntry menuBarNamesStandalone[] = {
    { 0, "Connect" }, { 1, "Session" }, { 2, "Tools" }, { 3, "Settings" }, { 4, "Help" }, { -1, nullptr },
};

const MenuBarNameEntry menuBarNamesPlugin[] = {
    { 0, "Session" }, { 1, "Tools" }, { 2, "Settings" }, { 3, "Help" }, { -1, nullptr },
};

const CommandTableEntry* findRow (const CommandTableEntry* table, std::int32_t commandId) noexcept
{
    // A null table yields null. Every row is compared, markers included, so asking for the
    // separator id returns the first separator row; endTable itself can never be returned.
    for (; table != nullptr && table->commandId != CommandMarker::endTable; ++table)
        if (table->commandId == commandId)
            return table;
    return nullptr;
}
} // namespace kx::CommandTables
