/*
 * Turns command tables into the menu bar's popup menus. A table is walked row by row until its end
 * marker: submenu markers open nested menus on a stack, end-submenu markers close them, and
 * separators and command rows go into the innermost open menu. The model maps a bar index to one
 * of five menus, shifted by one in the plug-in build, which has no Connect menu. It picks that
 * menu's table, rebuilds the popup each time the bar asks for it, and keeps the last one built per
 * menu.
 */
#include "shell/KXMenuBarModel.h"

#include "engine/context/AppContext.h"

#include <vector>

namespace kx
{
void buildPopupMenuFromTable (juce::PopupMenu* menu, const CommandTableEntry* table,
                              juce::ApplicationCommandManager* commandManager)
{
    if (menu == nullptr || table == nullptr)
        return;

    struct OpenSubmenu
    {
        juce::PopupMenu menu;
        juce::String title;
    };
    std::vector<OpenSubmenu> open; // the given menu stays at the bottom, outside this stack

    // Rows go into the innermost open submenu, or into the given menu when none is open.
    auto current = [&]() -> juce::PopupMenu& { return open.empty() ? *menu : open.back().menu; };

    // Pops the innermost submenu and adds it, under its title, to whichever menu is innermost
    // after the pop. E.g. the rows submenu A, item 5, end-submenu, item 6, end give A▸(5) followed
    // by 6.
    auto closeInnermost = [&]
    {
        auto done = std::move (open.back());
        open.pop_back();
        current().addSubMenu (done.title, done.menu, true);
    };

    // The only bound is the end row, so every table must finish with an end marker.
    for (auto* row = table;; ++row)
    {
        switch (row->commandId)
        {
            case CommandMarker::submenu:
                open.push_back ({ {}, juce::String::fromUTF8 (row->name) });
                break;

            case CommandMarker::endSubmenu:
                // A stray end-submenu with nothing open is ignored, so it can never close the
                // given menu itself.
                if (! open.empty())
                    closeInnermost();
                break;

            case CommandMarker::endTable:
                // A table that leaves a submenu open still ends here, with nothing lost.
                while (! open.empty())
                    closeInnermost();
                return;

            case CommandMarker::separator:
                current().addSeparator();
                break;

            default:
            {
                const auto text = juce::String::fromUTF8 (row->name);
                if (commandManager != nullptr) // the manager skips ids it does not know
                    current().addCommandItem (commandManager, row->commandId, text);
                else
                    current().addItem (row->commandId, text, row->enabled != 0, row->ticked != 0);
                break;
            }
        }
    }
}

KXMenuBarModel::KXMenuBarModel (AppContext* context) : appContext (context) {}

KXMenuBarModel::~KXMenuBarModel() = default;

bool KXMenuBarModel::isStandalone() const
{
    // The context's own flag decides when there is a context; without one the framework is asked.
    return appContext != nullptr ? appContext->isStandalone : juce::JUCEApplicationBase::isStandaloneApp();
}

juce::StringArray KXMenuBarModel::getMenuBarNames()
{
    juce::StringArray names;
    // Names are read up to the row whose index is -1.
    for (auto* row = isStandalone() ? CommandTables::menuBarNamesStandalone : CommandTables::menuBarNamesPlugin;
         row->index != -1; ++row)
        names.add (row->name);
    return names;
}

int KXMenuBarModel::menuForIndex (int topLevelMenuIndex) const
{
    // The plug-ins have no Connect menu, so their indices start at Session.
    const int menu = isStandalone() ? topLevelMenuIndex : topLevelMenuIndex + 1;
    // E.g. plug-in index 0 gives Session (1), while plug-in index 4 gives 5, which equals numMenus
    // and so yields -1, as does any negative index.
    return (topLevelMenuIndex >= 0 && menu < numMenus) ? menu : -1;
}

const CommandTableEntry* KXMenuBarModel::tableFor (int menu) const
{
    const bool standalone = isStandalone();
    switch (menu)
    {
        case connect:  return CommandTables::connectMenuTable;
        case session:  return CommandTables::sessionMenuTable;
        case tools:    return standalone ? CommandTables::toolsMenuTableStandalone : CommandTables::toolsMenuTablePlugin;
        case settings: return standalone ? CommandTables::settingsMenuTableStandalone : CommandTables::settingsMenuTablePlugin;
        case help:     return CommandTables::helpMenuTable;
        default:       return nullptr;
    }
}

void KXMenuBarModel::buildMenu (int topLevelMenuIndex)
{
    const int menu = menuForIndex (topLevelMenuIndex);
    if (menu < 0)
        return;

    auto fresh = std::make_unique<juce::PopupMenu>();
    buildPopupMenuFromTable (fresh.get(), tableFor (menu),
                             appContext != nullptr ? &appContext->commandManager : nullptr);
    // Replaces the previous popup of that menu, so menus holds only the latest build.
    menus[(size_t) menu] = std::move (fresh);
}

juce::PopupMenu KXMenuBarModel::getMenuForIndex (int topLevelMenuIndex, const juce::String& menuName)
{
    // A bar entry without a name gets an empty menu and nothing is built.
    if (menuName.isEmpty())
        return emptyMenu;

    buildMenu (topLevelMenuIndex);
    const int menu = menuForIndex (topLevelMenuIndex);
    if (menu < 0 || menus[(size_t) menu] == nullptr)
        return emptyMenu;
    // The caller receives a copy; the built menu stays in menus.
    return *menus[(size_t) menu];
}

void KXMenuBarModel::menuItemSelected (int, int) {}
} // namespace kx
