// The Voxset side of the slot strip: the pack, speaker and microphone menus, what each choice
// writes into the slot, and finding a stored microphone again after a session was opened.

#include "editor/slots/IRSlotComponent.h"

#include "dynamic_cabinets/FluxaCaptureCtrl.h"
#include "engine/PromptService.h"
#include "engine/context/AppContext.h"
#include "engine/session/SessionModel.h"
#include "skin/buttons/RectTextButton.h"

#include <algorithm>

namespace kx
{
namespace
{
// True when every byte of the id is zero; restoreFromSession applies it to the stored microphone
// id to decide whether a Voxset microphone was saved for the slot.
bool isZero (const FluxaCapture::Uuid16& id)
{
    return std::all_of (id.begin(), id.end(), [] (juce::uint8 b) { return b == 0; });
}

// Splits the session's 32 stored bytes into a key: bytes 0..15 become the Voxset id and bytes
// 16..31 the microphone id, the same layout selectMic packs before calling setSlotVoxsetSource.
FluxaCapture::MicKey keyOfIds (const uint8_t ids[32])
{
    FluxaCapture::MicKey key;
    std::copy (ids, ids + 16, key.voxsetId.begin());
    std::copy (ids + 16, ids + 32, key.micId.begin());
    return key;
}

/** A menu of names with ids 1..N, the selected one ticked; the chosen index or -1. */
int showNameMenu (const juce::StringArray& names, int selected, juce::Component* target)
{
    juce::PopupMenu menu;
    for (int i = 0; i < names.size(); ++i)
        menu.addItem (i + 1, names[i], true, i == selected);
    // Items are numbered from 1, so subtracting one maps item i+1 back to index i and a dismissed
    // menu (result 0) to -1, which both callers ignore.
    return PromptService::get().showMenu (menu, juce::PopupMenu::Options().withTargetComponent (target)) - 1;
}
} // namespace

// Packs take ids 1..N and the two source choices use their own ids; selectPack tests for those two
// first. The source entries are ticked only while no pack is selected.
void IRSlotComponent::showPackMenu()
{
    const auto& s = selection;
    const auto value = getSourceChoice();
    juce::PopupMenu menu;
    for (int i = 0; i < s.packNames.size(); ++i)
        menu.addItem (i + 1, s.packNames[i], true, i == s.packIndex);
    if (! s.packNames.isEmpty())
        menu.addSeparator();
    menu.addItem (sourceSingleIr, "Single IR Mode", true, s.packIndex == -1 && value == sourceSingleIr);
    menu.addItem (sourceNone, "None", true, s.packIndex == -1 && value == sourceNone);

    const int result = PromptService::get().showMenu (
        menu, juce::PopupMenu::Options().withTargetComponent (controls.ddVoxset.get()));
    // Zero or negative results are a dismissed menu and change nothing.
    if (result > 0)
        selectPack (result);
}

void IRSlotComponent::showSpeakerMenu()
{
    // Empty until a pack has been chosen and the manager returned speakers for it.
    if (selection.speakerNames.isEmpty())
        return;
    const int index = showNameMenu (selection.speakerNames, selection.speakerIndex, controls.ddSpeaker.get());
    if (index >= 0)
        selectSpeaker (index);
}

void IRSlotComponent::showMicMenu()
{
    if (selection.micNames.isEmpty())
        return;
    const int index = showNameMenu (selection.micNames, selection.micIndex, controls.ddMicrophone.get());
    if (index >= 0)
        selectMic (index);
}

//==============================================================================
void IRSlotComponent::selectPack (int id)
{
    auto& s = selection;
    // A source choice only acts when it differs from the stored one: the slot is reset, the whole
    // pack selection is discarded by rebuildPackMenus and the labels switch out of pack mode.
    if (id == sourceNone || id == sourceSingleIr)
    {
        if (id != getSourceChoice())
        {
            setSourceChoice ((juce::uint16) id);
            resetSlotAndMarkModified();
            rebuildPackMenus();
            updateModeLabels (false);
        }
        return;
    }
    // Choosing the pack that is already selected keeps the current speaker and microphone.
    if (id == s.packIndex + 1)
        return;

    setCaption (controls.ddVoxset.get(), s.packNames[id - 1]);
    // A pack-driven slot stores source choice 0, as restoreVoxset also does.
    setSourceChoice (0);
    s.packIndex = id - 1;

    // Everything from the previous pack is cleared before the manager refills the speakers, so
    // stale microphone keys or indexes cannot reach selectMic.
    s.selectedKey = {};
    s.sessionIndex = -1;
    s.speakerNames.clear();
    s.micNames.clear();
    s.micKeys.clear();
    s.speakerIndex = -1;
    s.micIndex = -1;
    if (auto* manager = getManager())
        manager->getSpeakers (s.packIndex, s.speakerNames);

    setCaption (controls.ddSpeaker.get(), "<Select a Speaker>");
    setCaption (controls.ddMicrophone.get(), {});
    if (auto* panel = controls.fluxaMicCtrl.get())
    {
        // Guides and snap start off for a freshly chosen pack; only restoreFromSession turns them
        // on, for restricted presets.
        panel->setShowAngleGuides (false);
        panel->setAngleSnap (false);
    }
    resetSlotAndMarkModified();

    // Picking the first speaker in turn picks its first microphone, so choosing a pack with
    // speakers and mics ends with microphone 0 of speaker 0 written to the session and loaded.
    if (! s.speakerNames.isEmpty())
        selectSpeaker (0);
    updateModeLabels (true);
}

void IRSlotComponent::selectSpeaker (int index)
{
    auto& s = selection;
    // Rejects -1 and any index past the list, so a stale menu result cannot select anything.
    if (! juce::isPositiveAndBelow (index, s.speakerNames.size()))
        return;

    setCaption (controls.ddSpeaker.get(), s.speakerNames[index]);
    s.speakerIndex = index;
    s.micNames.clear();
    s.micKeys.clear();
    s.micIndex = -1;
    if (auto* manager = getManager())
        manager->getMicrophones (s.packIndex, s.speakerIndex, s.micNames, s.micKeys);

    setCaption (controls.ddMicrophone.get(), "<Select a Mic>");
    resetSlotAndMarkModified();

    // As in selectPack, the first microphone is chosen at once when the speaker has any.
    if (! s.micNames.isEmpty())
        selectMic (0);
}

void IRSlotComponent::selectMic (int index)
{
    auto& s = selection;
    if (! juce::isPositiveAndBelow (index, s.micNames.size()))
        return;

    setCaption (controls.ddMicrophone.get(), s.micNames[index]);
    // micKeys can be shorter than micNames; an index with no key gets a default key.
    s.selectedKey = index < s.micKeys.size() ? s.micKeys[index] : FluxaCapture::MicKey();
    s.micIndex = index;
    // Reset first so the slot never keeps the session index of an earlier microphone when there is
    // no manager.
    s.sessionIndex = -1;

    auto* manager = getManager();
    if (manager != nullptr)
        s.sessionIndex = manager->findMicSession (s.selectedKey);

    if (auto* session = getSession())
    {
        // Voxset id then microphone id, the order keyOfIds reads back; the shown source name joins
        // pack, speaker and microphone names with slashes.
        uint8_t ids[32];
        std::copy (s.selectedKey.voxsetId.begin(), s.selectedKey.voxsetId.end(), ids);
        std::copy (s.selectedKey.micId.begin(), s.selectedKey.micId.end(), ids + 16);
        session->setSlotVoxsetSource (slot, ids,
                                      s.packNames[s.packIndex] + "/" + s.speakerNames[s.speakerIndex] + "/"
                                          + s.micNames[index]);
    }
    // The old pictures go now; the load below leads to them being filled again.
    clearPictures();

    // The end of this load makes the editor restore every strip, which fills in the pictures
    // and asks the position panel for the slot's IR. A busy manager refuses; the next load
    // picks the microphone up.
    if (manager != nullptr)
        manager->loadMicSessions ({ s.sessionIndex });
}

//==============================================================================
void IRSlotComponent::clearPictures()
{
    for (auto* picture : { controls.pictureSpeaker.get(), controls.pictureMicrophone.get() })
        if (picture != nullptr)
            picture->setImage ({});
}

void IRSlotComponent::rebuildPackMenus()
{
    // Resets every index to its default and detaches the position panel from any session before
    // the pack names are read again.
    selection = VoxsetSelection();
    if (auto* panel = controls.fluxaMicCtrl.get())
        panel->setSession (-1);
    if (auto* manager = getManager())
        manager->getVoxsetNames (selection.packNames);

    showSourceCaption();
    setCaption (controls.ddSpeaker.get(), {});
    setCaption (controls.ddMicrophone.get(), {});
    clearPictures();
}

// Rebuilds the slot's menus, captions, warnings and position panel from what the session stored,
// without leaving the session marked modified by the restore itself.
void IRSlotComponent::restoreFromSession()
{
    auto* manager = getManager();
    auto* session = getSession();
    auto* panel = controls.fluxaMicCtrl.get();

    FluxaCapture::MicKey key;
    if (session != nullptr)
    {
        uint8_t ids[32] = {};
        session->getSlotVoxsetIds (slot, ids);
        key = keyOfIds (ids);
    }
    // Only a stored microphone id leads to a manager lookup; otherwise the slot is checked for a
    // legacy single IR.
    const bool micStored = ! isZero (key.micId);

    // While the manager's session list is busy (a load or an interpolation runs), a stored
    // microphone is neither found nor missing: change nothing and try again on a later tick.
    int found = -1;
    if (manager != nullptr && session != nullptr && panel != nullptr && micStored
        && ! manager->tryFindMicSession (key, found))
    {
        // restorePending records that this call returned without changing anything.
        restorePending = true;
        return;
    }
    restorePending = false;

    // Starts from None; the branches below overwrite this when a microphone or legacy file is
    // found.
    setCaption (controls.ddVoxset.get(), "None");
    setSourceChoice (sourceNone);

    if (manager != nullptr && session != nullptr && panel != nullptr)
    {
        panel->setSession (-1);
        // Marking the source missing and the other writes below must not count as a user edit, so
        // the flag is saved here and put back after them.
        const bool wasModified = session->isModified();
        bool restricted = false;
        bool sessionFound = false;

        if (micStored)
        {
            // found is -1 when the lookup ran and failed; the panel is then detached and a warning
            // shown instead.
            selection.sessionIndex = found;
            panel->setSession (found);
            if (found >= 0)
            {
                sessionFound = true;
                restoreVoxset (key, restricted);
            }
            else
            {
                // The ids, name and position stay, so a saved session keeps its microphone.
                session->markSlotSourceMissing (slot);
                juce::String sourceName;
                session->getSlotSourceName (slot, sourceName);
                panel->setWarningText ("Unable to locate FluxaCapture" + juce::String::charToString (0x2122)
                                       + " Voxset\n" + sourceName);
            }
        }
        else
        {
            IRSlotSettings settings;
            session->getSlotSettings (slot, false, settings);
            // Single IR Mode is chosen only for a legacy slot with a non-empty path; a file that
            // is not found still keeps that mode and adds a warning.
            if (settings.isLegacy && settings.path.isNotEmpty())
            {
                setSourceChoice (sourceSingleIr);
                setCaption (controls.ddVoxset.get(), "Single IR Mode");
                if (! settings.sourceFound)
                    panel->setWarningText ("Unable to locate Legacy IR file: " + settings.path);
            }
        }

        session->setModified (wasModified);
        updateModeLabels (sessionFound);
        panel->setShowAngleGuides (restricted);
        panel->setAngleSnap (restricted);
    }
    // Set on every path, including the one with no manager, session or panel.
    forceRefresh = true;
}

// Needs a valid manager and a session index found by restoreFromSession; it matches the session
// info's names back to indexes in freshly loaded speaker and microphone lists.
void IRSlotComponent::restoreVoxset (const FluxaCapture::MicKey& key, bool& restricted)
{
    auto& s = selection;
    auto* manager = getManager();
    const int found = s.sessionIndex;
    s.selectedKey = key;

    FluxaCapture::MicSessionInfo info;
    if (manager->getSessionInfo (found, info))
    {
        s.packIndex = s.packNames.indexOf (info.voxsetName);
        manager->getSpeakers (s.packIndex, s.speakerNames);
        s.speakerIndex = s.speakerNames.indexOf (info.speakerName);
        manager->getMicrophones (s.packIndex, s.speakerIndex, s.micNames, s.micKeys);
        s.micIndex = s.micNames.indexOf (info.micName);
        // restricted is true only for presets 18 and 19; a failed preset lookup leaves 17, which
        // is not restricted.
        int preset = 17;
        if (! manager->getSessionPreset (found, preset))
            preset = 17;
        restricted = preset == 18 || preset == 19;
    }

    setCaption (controls.ddVoxset.get(), s.packNames[s.packIndex]);
    setSourceChoice (0);
    setCaption (controls.ddSpeaker.get(), s.speakerNames[s.speakerIndex]);
    setCaption (controls.ddMicrophone.get(), s.micNames[s.micIndex]);

    clearPictures();
    // Each picture is looked up by speaker or microphone name in the found session and stretched
    // to fill its component; a failed lookup leaves it cleared.
    const auto showPicture = [&] (juce::ImageComponent* picture, const juce::String& name)
    {
        juce::Image image;
        if (picture != nullptr && manager->getSessionImages (found, name, image))
            picture->setImage (image, juce::RectanglePlacement::stretchToFit);
    };
    showPicture (controls.pictureSpeaker.get(), s.speakerNames[s.speakerIndex]);
    showPicture (controls.pictureMicrophone.get(), s.micNames[s.micIndex]);

    // These start values remain if the session leaves the position unchanged.
    double x = 0.5, y = 0.5, z = 0.0;
    getSession()->getSlotPosition (slot, x, y, z);
    controls.fluxaMicCtrl->setPosition (x, y, z, true);
}
} // namespace kx
