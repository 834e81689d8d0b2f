#include "shell/KXCommandTarget.h"

#include "engine/PromptService.h"
#include "engine/context/AppContext.h"

namespace kx
{
KXCommandTarget::KXCommandTarget() = default;
KXCommandTarget::KXCommandTarget (AppContext* context) : appContext (context) {}
KXCommandTarget::~KXCommandTarget() = default;

juce::ApplicationCommandTarget* KXCommandTarget::getNextCommandTarget()
{
    return nullptr;
}

void KXCommandTarget::getAllCommands (juce::Array<juce::CommandID>&) {}

void KXCommandTarget::getCommandInfo (juce::CommandID, juce::ApplicationCommandInfo&) {}

bool KXCommandTarget::perform (const InvocationInfo&)
{
    return false;
}

void KXCommandTarget::showHelp (int helpId)
{
    PromptService::get().showAlert (PromptService::Icon::info, "Kestrix 4", getHelpText (helpId));
}

void KXCommandTarget::getKeyPressText (int commandId, juce::String& out) const
{
    out.clear();
    if (appContext == nullptr)
        return;

    juce::String text;
    if (auto* mappings = appContext->commandManager.getKeyMappings())
        for (const auto& key : mappings->getKeyPressesAssignedToCommand (commandId))
            text << "[" << key.getTextDescription() << "]";
    out = text.trim();
}

juce::String KXCommandTarget::getHelpText (int helpId)
{
    switch (helpId)
    {
        case 0:
            return "SAVING SESSIONS\n\n"
                   "To save a Session file, enter a Session Name and optional Notes and then choose 'Session > Save' "
                   "or 'Session > Save As' from the Kestrix main menu.\n\n"
                   "A Session file is like a preset for Kestrix. "
                   "It stores all of the current IR selections and settings, plus any mixer and export settings, so "
                   "you can continue working where you left off even after quitting Kestrix. "
                   "Session files can also be shared, but the recipient will need to have the same IRs as you in "
                   "their library. Kestrix will notify you if a required IR cannot be found. ";
        case 1:
            return "SAVE AND EXPORT\n\n"
                   "This section allows you to save your mix to a connected Brelvin Audio device or computer."
                   " When saving to a computer, both Brelvin Audio.syx and full resolution.IR files are generated.\n\n"
                   "Before saving you must enter a NAME for the mix.\n\n"
                   "You must also select a processing mode. \"Maxgrain\" applies proprietary processing to improve "
                   "low end resolution."
                   " \"Min Phase\" ensures that your IR will align with other Min Phase IRs(recommended)."
                   " \"Auto Trim\" removes leading silence / delay. \"No Trim\" preserves leading silence / delay.";
        case 2:
            return "FAVORITES\n\n"
                   "A \"Favorite\" is a single - click shortcut to a complete Voxset channel setting. "
                   "It includes the voxset, speaker and mic selections, mic position/distance, and any EQ settings. "
                   "You can add, remove, and rename favorites in the favorites menu.";
        case 3:
            return "LEVEL CONTROLS\n\n"
                   "It is crucial to understand how Kestrix Level controls work. Unlike direct volume controls, they "
                   "make relative adjustments when multiple IRs are loaded."
                   " The resulting mix is then normalized to optimal level.\n\n"
                   "- With ONE IR loaded, Level has no impact.\n\n"
                   "- With TWO or more IRs loaded, lower those that you want quieter. You will hear the tonal blend "
                   "change, but the overall volume will stay consistent.";
        case 4:
            return "ALIGNMENT\n\n"
                   "Utilize the ALIGN tools to adjust IR time/distance for the sound you want to achieve.\n\n"
                   "For optimal phase between IRs, visually overlap their first prominent peaks. To simulate the "
                   "interplay of mics at different distances, set the desired distance in mm or delay time in ms.\n\n"
                   "In either case, be aware of the characteristics of the IRs you're blending: they may be "
                   "pre-aligned in various ways, or may contain inherent time delays.\n\n"
                   "Note: Increasing the Mic Distance of a FluxaCab does NOT also introduce a corresponding time "
                   "delay; IRs remain phase aligned unless you adjust them otherwise.";
        case 5:
            return "todo: HelpID_Freq_Mix";
        default:
            return "Unknown help id.";
    }
}
} // namespace kx
