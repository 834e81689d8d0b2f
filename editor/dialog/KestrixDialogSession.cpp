// The Session menu: new, open, save and the unsaved-changes question, the window title, and
// bringing the slots' Voxset microphone sessions back after a session or a scan changed.
#include "editor/dialog/KestrixDialog.h"

#include "editor/controls/TextEditorEx.h"
#include "editor/panels/PanelFreqGraph.h"
#include "editor/slots/IRSlotComponent.h"
#include "engine/PromptService.h"
#include "engine/context/AppContext.h"
#include "engine/session/SessionModel.h"
#include "engine/settings/GlobalSettings.h"

#include <algorithm>
#include <utility>

namespace kx
{
namespace
{
    constexpr const char* sessionWildcard = "*.kxs";
    constexpr const char* sessionExtension = ".kxs";

    /** A path that names a folder or nothing at all cannot be a session file. */
    bool countsAsDirectory (const juce::String& path)
    {
        if (! juce::File::isAbsolutePath (path))
            return true;
        const juce::File file (path);
        return file.isDirectory() || ! file.exists();
    }

    /** The file a chosen session name is written to: ".kxs" is added unless the name already
        ends in it (in any case), so that Open, which lists only that extension, finds it again.
        Other dots are part of the name: "cab.v2" is saved as "cab.v2.kxs". */
    juce::File withSessionExtension (const juce::File& chosen)
    {
        if (chosen.getFileName().endsWithIgnoreCase (sessionExtension))
            return chosen;
        return juce::File (chosen.getFullPathName() + sessionExtension);
    }

    juce::File chooseSessionFile (PromptService::FileRequest::Kind kind, const juce::String& title, const juce::File& initial)
    {
        PromptService::FileRequest request;
        request.kind = kind;
        request.title = title;
        request.initial = initial;
        request.filters = sessionWildcard;
        const auto chosen = PromptService::get().chooseFiles (request);
        return chosen.isEmpty() ? juce::File() : chosen.getFirst();
    }
} // namespace

void KestrixDialog::resetSession()
{
    if (appContext->sessionModel == nullptr)
        return;
    resetSessionState();
    showReplacedSession();
}

bool KestrixDialog::confirmDiscardChanges()
{
    auto* session = appContext->sessionModel.get();
    if (session == nullptr)
        return false;
    if (! session->isModified())
        return true;

    const int answer = PromptService::get().askQuestion (PromptService::Icon::question, "Kestrix 4",
                                                         "The current session has unsaved changes.\nWould you like to save the session?",
                                                         { "Yes", "No", "Cancel" });
    if (answer == 0)
        return writeSession (false);
    return answer == 1;
}

void KestrixDialog::chooseAndOpenSession()
{
    if (! confirmDiscardChanges())
        return;

    auto* settings = appContext->settings.get();
    const juce::File start = settings != nullptr ? juce::File (settings->MRU_SESSION) : juce::File();
    const auto file = chooseSessionFile (PromptService::FileRequest::Kind::openFile, "Open", start);
    if (file == juce::File())
        return;

    if (settings != nullptr)
        settings->MRU_SESSION = file.getParentDirectory().getFullPathName();
    openSession (file.getFullPathName());
}

bool KestrixDialog::openSession (const juce::String& path)
{
    if (path.isEmpty() || countsAsDirectory (path))
        return false;

    auto* session = appContext->sessionModel.get();
    if (session == nullptr)
    {
        resetSession();
        sessionFile = path;
        resolveSlotPacks();
        return true;
    }

    // Whatever names the file (a chooser, the file manager, a command line, a second start) it
    // comes from outside: the session model's reader refuses what the XML parser cannot take
    // safely, such as nesting deep enough to overflow the stack. It replaces the session only
    // with a document it accepts: a refused one leaves the window, its file and its unsaved
    // changes as they were, and the next Save cannot overwrite the file that failed to open.
    if (! session->loadFromFile (path))
    {
        PromptService::get().showAlert (PromptService::Icon::info, "Kestrix 4", "The selected file is not a valid Session.");
        return false;
    }

    // The model now holds the opened session; the dialog's view of the old one goes.
    sessionFile = path;
    --lastMixGeneration;
    showReplacedSession();
    resolveSlotPacks();
    return true;
}

bool KestrixDialog::writeSession (bool saveAs)
{
    auto* session = appContext->sessionModel.get();
    if (session == nullptr)
        return false;

    auto target = juce::File::isAbsolutePath (sessionFile) ? juce::File (sessionFile) : juce::File();
    if (saveAs || sessionFile.isEmpty() || countsAsDirectory (sessionFile))
    {
        auto* settings = appContext->settings.get();
        const juce::File folder = settings != nullptr ? juce::File (settings->MRU_SESSION) : juce::File();
        const auto name = session->getName().trim();
        const auto initial = name.isNotEmpty() && folder != juce::File()
                                 ? folder.getChildFile (juce::File::createLegalFileName (name))
                                 : folder;
        const auto chosen = chooseSessionFile (PromptService::FileRequest::Kind::saveFile, saveAs ? "Save As" : "Save", initial);
        if (chosen == juce::File())
            return false;
        // The chooser asked about the name as typed, not about the one with the extension added.
        target = withSessionExtension (chosen);
        if (target != chosen && ! PromptService::confirmReplacing ({ target }))
            return false;
    }

    // A failed write changes nothing: the window keeps its title, the session its file and
    // its unsaved-changes mark, so quitting still asks.
    if (! session->saveToFile (target.getFullPathName()))
    {
        PromptService::get().showAlert (PromptService::Icon::warning, "Kestrix 4",
                                        "Unable to save the session to:\n" + target.getFullPathName());
        return false;
    }
    sessionFile = target.getFullPathName();
    if (auto* settings = appContext->settings.get())
        settings->MRU_SESSION = target.getParentDirectory().getFullPathName();
    session->setModified (false);
    return true;
}

bool KestrixDialog::getSessionTitle (juce::String& title) const
{
    auto* session = appContext->sessionModel.get();
    if (session == nullptr)
        return false;

    if (sessionFile.isEmpty() || countsAsDirectory (sessionFile))
    {
        title = "Untitled";
    }
    else
    {
        const auto name = sessionFile.fromLastOccurrenceOf (juce::File::getSeparatorString(), false, false);
        const int dot = name.lastIndexOfChar ('.');
        title = dot > 0 ? name.substring (0, dot) : name;
    }
    return session->isModified();
}

void KestrixDialog::showReplacedSession()
{
    refreshSlotsAfterPackRead();
    refreshProcessingLabels();

    // Even an editor being typed in shows the new session's text: its next keystroke would
    // otherwise write the old session's text into the new one.
    auto* session = appContext->sessionModel.get();
    if (session == nullptr)
        return;
    const std::pair<TextEditorEx*, juce::String> texts[] = { { editIRName.get(), session->getIRName() },
                                                             { editSessionName.get(), session->getName() },
                                                             { editSessionNotes.get(), session->getDescription() } };
    for (const auto& [editor, text] : texts)
        if (editor != nullptr)
            editor->setText (text, false);
}

void KestrixDialog::sessionStateRestored()
{
    sessionRestorePending = true;
    triggerAsyncUpdate();
}

void KestrixDialog::refreshSlotsAfterPackRead()
{
    for (auto& strip : slots)
    {
        if (strip == nullptr)
            continue;
        strip->rebuildPackMenus();
        strip->restoreFromSession();
    }
    if (freqGraphPanel != nullptr)
        freqGraphPanel->refreshSelection();

    --lastMixGeneration;
    tickState.forceEqRefresh = true;
}

void KestrixDialog::resolveSlotPacks()
{
    tickState.slotPacksPending = false;
    auto* session = appContext->sessionModel.get();
    auto* manager = appContext->fluxaManager.get();
    if (session == nullptr || manager == nullptr)
        return;

    juce::Array<int> sessions;
    for (int slot = 0; slot < numSlotStrips; ++slot)
    {
        uint8_t ids[32] {};
        session->getSlotVoxsetIds (slot, ids);
        if (std::all_of (ids + 16, ids + 32, [] (uint8_t b) { return b == 0; }))
            continue;
        FluxaCapture::MicKey key;
        std::copy (ids, ids + 16, key.voxsetId.begin());
        std::copy (ids + 16, ids + 32, key.micId.begin());
        sessions.add (manager->findMicSession (key));
    }

    // The manager refuses a load while a job runs; the tick asks again once it is idle.
    if (! sessions.isEmpty() && ! manager->loadMicSessions (sessions))
        tickState.slotPacksPending = true;
}

void KestrixDialog::restartFluxaScan()
{
    auto* manager = appContext->fluxaManager.get();
    if (manager == nullptr || appContext->settings == nullptr || manager->isThreadRunning())
        return;
    manager->startScan (appContext->settings->FLUXACAPTURE_ROOT);
}
} // namespace kx
