#pragma once

#include "shell/CommandTables.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace kx
{
class AppContext;

/** Fills `menu` from a command table. With a command manager the items are its commands
    (enabled state, tick and key text come from the manager; unknown ids are skipped), shown
    with the table's own text; without one they are plain items with the row's flags. The end
    row always ends the walk: a submenu still open there is closed into its parent first. */
void buildPopupMenuFromTable (juce::PopupMenu* menu, const CommandTableEntry* table,
                              juce::ApplicationCommandManager* commandManager);

/** The editor's menu bar: Connect (standalone only), Session, Tools, Settings and Help, each
    menu built afresh from its command table whenever the bar opens it, so enabled and ticked
    states are those of that moment. */
class KXMenuBarModel : public juce::MenuBarModel
{
public:
    explicit KXMenuBarModel (AppContext* context);
    ~KXMenuBarModel() override;

    juce::StringArray getMenuBarNames() override;
    juce::PopupMenu getMenuForIndex (int topLevelMenuIndex, const juce::String& menuName) override;
    void menuItemSelected (int menuItemID, int topLevelMenuIndex) override;

    /** Rebuilds the menu of a top-level index; an index without a table builds nothing. */
    void buildMenu (int topLevelMenuIndex);

private:
    enum Menu { connect, session, tools, settings, help, numMenus };

    bool isStandalone() const;
    int menuForIndex (int topLevelMenuIndex) const;
    const CommandTableEntry* tableFor (int menu) const;

    AppContext* appContext;
    std::array<std::unique_ptr<juce::PopupMenu>, numMenus> menus;
    juce::PopupMenu emptyMenu;

    JUCE_DECLARE_NON_COPYABLE (KXMenuBarModel)
};
} // namespace kx
