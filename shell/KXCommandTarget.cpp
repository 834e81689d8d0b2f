/*
 * Serves the numbered commands. It lists ids from the menu tables plus a fixed set of rowless ids,
 * fills in their texts, default keys and active and ticked state, and dispatches invocations.
 * Texts come from a table chosen by id range, with fixed names for the rowless ids. perform
 * handles two commands itself and passes the rest to the dialog actions only while a dialog is
 * linked, so a missing link turns those commands into no-ops. The target also builds the panels'
 * help texts and forwards status and device queries to the standalone main window.
 */
#include "shell/KXCommandTarget.h"

#include "engine/PromptService.h"
#include "engine/context/AppContext.h"
#include "engine/settings/GlobalSettings.h"
#include "shell/CommandTables.h"
#include "shell/KXDialogActions.h"
#include "shell/Standalone_mainWindow.h"

namespace kx
{
namespace
{
const char* const productName = "Kestrix 4";

bool isKnownCommand (int id) noexcept
{
    // Ids 32 and 33 fall in the gap and count as unknown. Every id from 1 to 31 and 34 to 48 is
    // accepted, even one that no table row or fixed name gives text.
    return (id >= 1 && id <= 31) || (id >= 34 && id <= 48);
}

// The commands that have no menu row, registered after the menus' commands.
constexpr int commandsWithoutMenuRow[] = { 38, 43, 45, 44, 46, 47, 39, 40, 41, 42, 48 };

void appendTableCommands (const CommandTableEntry* table, juce::Array<juce::CommandID>& commands)
{
    // Unlike findRow there is no null check, so table must be non-null. Separator and submenu
    // markers are skipped, leaving only real command ids in table order.
    for (auto* row = table; row->commandId != CommandMarker::endTable; ++row)
        if (! CommandMarker::isMarker (row->commandId))
            commands.add (row->commandId);
}

// The table a command's texts are read from; in both variants the standalone settings table
// names 12 to 19, so a plug-in's command 15 is "Normal Size" though its menu row differs.
const CommandTableEntry* textTableFor (int id) noexcept
{
    using namespace CommandTables;
    if (id >= 1 && id <= 5)   return sessionMenuTable;
    if (id >= 6 && id <= 11)  return connectMenuTable;
    if (id >= 12 && id <= 19) return settingsMenuTableStandalone;
    // Ids 20 and 21 exist only in the plug-in settings table, so they are read from there.
    if (id >= 20 && id <= 21) return settingsMenuTablePlugin;
    if (id >= 22 && id <= 30) return toolsMenuTableStandalone;
    if (id == 31)             return toolsMenuTablePlugin;
    if (id >= 34 && id <= 37) return helpMenuTable;
    // Ids 38 to 48 have no table; their texts come from fixedShortName instead.
    return nullptr;
}

const char* fixedShortName (int id) noexcept
{
    if (id >= 38 && id <= 42) return "Control Settings";
    if (id >= 43 && id <= 45) return "Panel view";
    if (id == 46)             return "Refresh the User Cabs";
    if (id == 47)             return "Refresh the Preset Names";
    if (id == 48)             return "Toggle the Communication Pause Mode";
    return nullptr;
}
} // namespace

KXCommandTarget::KXCommandTarget() = default;
KXCommandTarget::~KXCommandTarget() = default;

bool KXCommandTarget::isStandalone() const
{
    // A linked context's flag decides; without one the running application does. getAllCommands
    // uses this choice to pick the tools and settings tables.
    return appContext != nullptr ? appContext->isStandalone : juce::JUCEApplicationBase::isStandaloneApp();
}

juce::ApplicationCommandTarget* KXCommandTarget::getNextCommandTarget()
{
    // Null ends the chain, so no other target is consulted for any command.
    return nullptr;
}

void KXCommandTarget::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    using namespace CommandTables;
    const bool standalone = isStandalone();
    appendTableCommands (sessionMenuTable, commands);
    appendTableCommands (connectMenuTable, commands);
    appendTableCommands (standalone ? toolsMenuTableStandalone : toolsMenuTablePlugin, commands);
    appendTableCommands (standalone ? settingsMenuTableStandalone : settingsMenuTablePlugin, commands);
    appendTableCommands (helpMenuTable, commands);
    // The rowless ids go last, after every menu id, in the order listed.
    for (int id : commandsWithoutMenuRow)
        commands.add (id);
}

void KXCommandTarget::getCommandTexts (int commandId, juce::ApplicationCommandInfo& result) const
{
    // A null table or a missing row falls through to the fixed names. If neither matches, result
    // keeps its earlier texts, e.g. tools ids 25 and 26 get no name.
    if (auto* row = CommandTables::findRow (textTableFor (commandId), commandId))
    {
        // Flags are 0 here; getCommandInfo sets active and ticked state, and the rows' enabled and
        // ticked bytes are not read.
        result.setInfo (juce::String::fromUTF8 (row->name), juce::String::fromUTF8 (row->description),
                        juce::String::fromUTF8 (row->category), 0);
    }
    else if (auto* name = fixedShortName (commandId))
    {
        result.setInfo (name, {}, {}, 0);
    }
}

void KXCommandTarget::getCommandInfo (juce::CommandID commandId, juce::ApplicationCommandInfo& result)
{
    // The key table is searched for every id before the known-id check, so an unknown id still
    // gets its default key. Only the first matching row is used.
    for (auto* key = CommandTables::defaultKeyTable; key->commandId != 0; ++key)
    {
        if (key->commandId == commandId)
        {
            result.addDefaultKeypress (key->keyCode, juce::ModifierKeys (key->modifiers));
            break;
        }
    }

    if (! isKnownCommand (commandId))
    {
        result.setActive (false);
        return;
    }

    getCommandTexts (commandId, result);

    // connected is false without a dialog. Ids 6 to 10 then stay active and 11 inactive, because
    // 11 needs a connected device and no running device thread.
    const bool connected = dialog != nullptr && dialog->hasConnectedDevice();
    if (commandId >= 6 && commandId <= 10)
        result.setActive (! connected);
    else if (commandId == 11)
        result.setActive (connected && ! dialog->isDeviceThreadRunning());

    if (commandId >= 16 && commandId <= 19)
    {
        // Shade defaults to 1, so without a dialog or settings command 17 shows ticked. With
        // BACKGROUND_INDEX 3, command 19 is ticked (19 - 16 = 3).
        int shade = 1;
        if (dialog != nullptr && appContext != nullptr && appContext->settings != nullptr)
            shade = appContext->settings->BACKGROUND_INDEX;
        result.setTicked (commandId - 16 == shade);
    }
}

bool KXCommandTarget::invokeCommand (int commandId)
{
    InvocationInfo info (commandId);
    info.invocationMethod = InvocationInfo::fromMenu;
    // Calls perform directly rather than going through a command manager; the info only marks the
    // source as a menu.
    return perform (info);
}

bool KXCommandTarget::perform (const InvocationInfo& info)
{
    const int id = info.commandID;

    // Commands 31 and 13 run without a dialog. Every other id needs one and silently does nothing
    // when none is linked.
    if (id == 31)
        showToolsNotice();
    else if (id == 13)
        showAudioSettings();
    else if (dialog != nullptr)
        performDialogCommand (id);

    return true;
}

void KXCommandTarget::performDialogCommand (int id)
{
    auto& d = *dialog;
    switch (id)
    {
        case 1:
        case 3:
            // New and Close both reset the session, and only after the dialog confirms that
            // unsaved changes may be dropped.
            if (d.confirmDiscardChanges())
                d.resetSession();
            break;
        case 2:  d.chooseAndOpenSession(); break;
        case 4:  d.saveSession (false); break;
        case 5:  d.saveSession (true); break;

        case 6:  d.connectToDevice (0x10); break;
        case 7:  d.connectToDevice (0x11); break;
        case 8:  d.connectToDevice (0x12); break;
        case 9:  d.connectToDevice (0x14); break;
        case 10: d.connectToDevice (0x15); break;
        case 11: d.connectToDevice (0xFE); break;

        case 12: d.showPreferences(); break;
        case 14: d.refuseFullScreen(); break;
        case 15: d.setEditorScale (1.0); break;
        case 16: case 17: case 18: case 19:
            // Commands 16 to 19 become shades 0 to 3, the same index getCommandInfo compares with
            // BACKGROUND_INDEX.
            d.setBackgroundShade (id - 16);
            break;
        case 20: d.setEditorScale (0.5); break;
        case 21: d.setEditorScale (0.75); break;

        case 22: case 23: case 24: case 25: case 26: case 27:
            // Ids 22 to 27 become tool indices 0 to 5, e.g. 24 gives 2.
            d.showConversionTool (id - 22);
            break;
        case 28: d.showRenameIrDialog(); break;
        case 29: d.showCopyFileNameDialog(); break;
        case 30: d.requestPanel (4); break;

        case 34: d.showUpdateCheckResult(); break;
        case 35: d.showReleaseNotes(); break;
        case 36: d.requestPanel (3); break;
        case 37: d.showAboutBox(); break;

        case 38: d.restartFluxaScan(); break;
        case 39: d.applyKnobModeSetting(); break;
        case 40: d.applyMouseWheelSetting(); break;
        case 41: d.applyUnitsSetting(); break;
        case 42: d.applyTimeViewSetting(); break;
        // Panel indices follow the key bindings: 43, 45 and 44 (keys 1, 2 and 3) open panels 0, 1
        // and 2.
        case 43: d.requestPanel (0); break;
        case 44: d.requestPanel (2); break;
        case 45: d.requestPanel (1); break;
        case 46: d.refreshUserCabs(); break;
        case 47: d.refreshPresetNames(); break;
        case 48: d.requestPauseToggle(); break;
        // Any other id does nothing here, yet perform still returns true.
        default: break;
    }
}

juce::String KXCommandTarget::getHelpText (int helpId)
{
    // The ids follow the help constants in the header; any id outside 0 to 5 gets a fixed
    // unknown-id text instead of failing.
    switch (helpId)
    {
        case 0:
            return juce::String ("SAVING SESSIONS\n\n")
                   + "To save a Session file, enter a Session Name and optional Notes and then choose 'Session > Save' or 'Session > Save As' from the Kestrix main menu.\n\n"
                   + "A Session file is like a preset for Kestrix. "
                   + "It stores all of the current IR selections and settings, plus any mixer and export settings, so you can continue working where you left off even after quitting Kestrix. "
                   + "Session files can also be shared, but the recipient will need to have the same IRs as you in their library. Kestrix will notify you if a required IR cannot be found. ";
        case 1:
            return juce::String ("SAVE AND EXPORT\n\n")
                   + "This section allows you to save your mix to a connected Brelvin Audio device or computer."
                   + " When saving to a computer, both Brelvin Audio.syx and full resolution.IR files are generated.\n\n"
                   + "Before saving you must enter a NAME for the mix.\n\n"
                   + "You must also select a processing mode. \"Maxgrain\" applies proprietary processing to improve low end resolution."
                   + " \"Min Phase\" ensures that your IR will align with other Min Phase IRs(recommended)."
                   + " \"Auto Trim\" removes leading silence / delay. \"No Trim\" preserves leading silence / delay.";
        case 2:
            return juce::String ("FAVORITES\n\n")
                   + "A \"Favorite\" is a single - click shortcut to a complete Voxset channel setting. "
                   + "It includes the voxset, speaker and mic selections, mic position/distance, and any EQ settings. "
                   + "You can add, remove, and rename favorites in the favorites menu.";
        case 3:
            return juce::String ("LEVEL CONTROLS\n\n")
                   + "It is crucial to understand how Kestrix Level controls work. Unlike direct volume controls, they make relative adjustments when multiple IRs are loaded."
                   + " The resulting mix is then normalized to optimal level.\n\n"
                   + "- With ONE IR loaded, Level has no impact.\n\n"
                   + "- With TWO or more IRs loaded, lower those that you want quieter. You will hear the tonal blend change, but the overall volume will stay consistent.";
        case 4:
            return juce::String ("ALIGNMENT\n\n")
                   + "Utilize the ALIGN tools to adjust IR time/distance for the sound you want to achieve.\n\n"
                   + "For optimal phase between IRs, visually overlap their first prominent peaks. To simulate the interplay of mics at different distances, set the desired distance in mm or delay time in ms.\n\n"
                   + "In either case, be aware of the characteristics of the IRs you're blending: they may be pre-aligned in various ways, or may contain inherent time delays.\n\n"
                   + "Note: Increasing the Mic Distance of a FluxaCab does NOT also introduce a corresponding time delay; IRs remain phase aligned unless you adjust them otherwise.";
        case 5:
            return "todo: HelpID_Freq_Mix";
        default:
            return "Unknown help id.";
    }
}

void KXCommandTarget::showHelp (int helpId)
{
    PromptService::get().showAlert (PromptService::Icon::info, productName, getHelpText (helpId));
}

void KXCommandTarget::showToolsNotice()
{
    PromptService::get().showAlert (PromptService::Icon::info, productName,
                                    juce::String ("Please use the standalone ") + productName
                                        + " application to access the tools.\n\n" + productName
                                        + " contains an array of tools for capturing IR files, converting between file formats, and mananging file names.");
}

void KXCommandTarget::getKeyPressText (int commandId, juce::String& text) const
{
    // Cleared first, so each early return leaves an empty string.
    text.clear();
    if (appContext == nullptr)
        return;
    auto* mappings = appContext->commandManager.getKeyMappings();
    if (mappings == nullptr)
        return;
    for (auto& key : mappings->getKeyPressesAssignedToCommand (commandId))
        text << "[" << key.getTextDescription() << "]";
    text = text.trim();
}

void KXCommandTarget::showAudioSettings()
{
    // Without a main window or its plug-in holder, command 13 does nothing.
    if (mainWindow == nullptr || mainWindow->getPluginHolder() == nullptr)
        return;
    // With no dialog an empty image is passed, so the settings window fills with the look-and-feel
    // colour instead of tiles.
    mainWindow->getPluginHolder()->showAudioSettingsDialog (dialog != nullptr ? dialog->getBackgroundImage()
                                                                              : juce::Image());
}

bool KXCommandTarget::getCurrentAudioInputName (bool input, juce::String& deviceName, juce::String& channelName)
{
    if (mainWindow != nullptr)
        mainWindow->getCurrentAudioInputName (input, deviceName, channelName);
    return false;
}

void KXCommandTarget::setConnectedStatusText (const juce::String& text)
{
    if (mainWindow != nullptr)
        mainWindow->setConnectedStatusText (text);
}
} // namespace kx
