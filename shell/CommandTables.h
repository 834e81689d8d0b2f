#pragma once

#include <cstdint>

namespace kx
{
/** One row of a static command table: the menu text, description and category of a command,
    or one of the markers below. The menus and the command target both read these rows. */
struct CommandTableEntry
{
    std::int32_t commandId;
    char name[64];
    char description[256];
    char category[64];
    std::uint8_t enabled;
    std::uint8_t ticked;
};

namespace CommandMarker
{
    constexpr std::int32_t submenu = 0x7FFFFFFD;    // opens a submenu titled by the row's name
    constexpr std::int32_t endSubmenu = 0x7FFFFFFC; // closes the innermost open submenu
    constexpr std::int32_t endTable = 0x7FFFFFFE;
    constexpr std::int32_t separator = 0x7FFFFFFF;

    constexpr bool isMarker (std::int32_t id) noexcept { return id >= endSubmenu; }
} // namespace CommandMarker

namespace CommandTables
{
    extern const CommandTableEntry sessionMenuTable[];
    extern const CommandTableEntry connectMenuTable[];
    extern const CommandTableEntry toolsMenuTableStandalone[];
    extern const CommandTableEntry toolsMenuTablePlugin[];
    extern const CommandTableEntry settingsMenuTableStandalone[];
    extern const CommandTableEntry settingsMenuTablePlugin[];
    extern const CommandTableEntry helpMenuTable[];

    /** A default key binding; the table ends with a row whose command id is 0. Modifier flags
        are the framework's (1 shift, 2 control/command). */
    struct DefaultKeyEntry
    {
        std::int32_t commandId;
        std::int32_t keyCode;
        std::int32_t modifiers;
    };
    extern const DefaultKeyEntry defaultKeyTable[];

    /** A top-level menu name; the table ends with a row whose index is -1. */
    struct MenuBarNameEntry
    {
        std::int32_t index;
        const char* name;
    };
    extern const MenuBarNameEntry menuBarNamesStandalone[];
    extern const MenuBarNameEntry menuBarNamesPlugin[];

    /** The row of `table` for `commandId`, or null; stops at the table's end row. */
    const CommandTableEntry* findRow (const CommandTableEntry* table, std::int32_t commandId) noexcept;
} // namespace CommandTables
} // namespace kx
