/*
 * Runs one background job at a time on its own thread: scanning a folder tree for .voxset packs,
 * loading requested microphone sessions, or blending a slot's impulse response. A job is chosen by
 * setting job and starting the thread, and each starter declines while the thread runs. A scan
 * builds the flat sessions list that callers index, plus a name-sorted voxset, speaker and mic
 * tree for lists. Listeners hear each job start and end, and blended results wait per slot until
 * taken.
 */
#include "dynamic_cabinets/Manager.h"
#include "dynamic_cabinets/NaturalOrder.h"
#include "dynamic_cabinets/VoxsetContent.h"

#include <filesystem>

namespace FluxaCapture
{
namespace
{
    // Whitespace-only names become noName, so empty names still group together.
    juce::String trimmedOrNoName (const juce::String& name)
    {
        const auto trimmed = name.trim();
        return trimmed.isEmpty() ? juce::String (Manager::noName) : trimmed;
    }

    // Returns the first exact, case-sensitive name match, or null.
    template <typename Item>
    Item* findByName (const juce::OwnedArray<Item>& list, const juce::String& name)
    {
        for (auto* item : list)
            if (item->name == name)
                return item;
        return nullptr;
    }
} // namespace

Manager::Manager() : juce::Thread ("FluxaCapture::Manager") {}

Manager::~Manager()
{
    // Waits up to 5000 ms for the worker before the lists it uses are cleared.
    stopThread (5000);
    clearVoxsets();
    clearMicSessions();
}

//==============================================================================
void Manager::run()
{
    // The job is read once, so a change during the run does not switch work. The end notice is
    // skipped when the thread is asked to exit, and job returns to noJob either way.
    const int current = job.load();
    notifyListeners (current, true);

    switch (current)
    {
        case scanJob: scanVoxsets(); break;
        case loadJob: loadRequestedSessions(); break;
        case positionJob: blendRequestedPosition(); break;
        default: break;
    }

    if (! threadShouldExit())
        notifyListeners (current, false);
    job = noJob;
}

void Manager::notifyListeners (int current, bool started)
{
    // Listeners are called on the worker thread while listenerLock is held.
    const juce::ScopedLock sl (listenerLock);
    for (auto* listener : listeners)
        listener->managerJobChanged (current, started);
}

void Manager::addListener (Listener* listener)
{
    const juce::ScopedLock sl (listenerLock);
    listeners.addIfNotAlreadyThere (listener);
}

void Manager::removeListener (Listener* listener)
{
    const juce::ScopedLock sl (listenerLock);
    listeners.removeAllInstancesOf (listener);
}

void Manager::setStatusText (const juce::String& text)
{
    const juce::ScopedLock sl (statusLock);
    statusText = text;
}

juce::String Manager::getStatusText() const
{
    // Status text is empty whenever no job is running, so text from a finished job is not shown.
    if (! isThreadRunning())
        return {};
    const juce::ScopedLock sl (statusLock);
    return statusText;
}

//==============================================================================
void Manager::startScan (const juce::String& folder)
{
    // The folder is stored under voxsetLock because scanVoxsets reads it on the worker.
    if (isThreadRunning())
        return;
    {
        const juce::ScopedLock sl (voxsetLock);
        rootFolder = folder;
    }
    job = scanJob;
    startThread();
}

bool Manager::loadMicSessions (const juce::Array<int>& sessionIndices)
{
    if (isThreadRunning())
        return false;
    // Written only while no job runs, which is when the worker cannot be reading it.
    requestedSessions = sessionIndices;
    job = loadJob;
    startThread();
    return true;
}

bool Manager::requestPosition (const PositionRequest& request)
{
    if (isThreadRunning())
        return false;
    {
        const juce::ScopedLock sl (slotLock);
        // Each run blends only the slot named by currentSlot, so a later request for another slot
        // waits until this one finishes.
        if (! juce::isPositiveAndBelow (request.slot, slotCount))
            return false;
        positionRequests[request.slot] = request;
        currentSlot = request.slot;
    }
    job = positionJob;
    startThread();
    return true;
}

bool Manager::takePositionResult (int slot, PositionResult& result)
{
    const juce::ScopedLock sl (slotLock);
    if (! juce::isPositiveAndBelow (slot, slotCount) || ! positionResults[slot].ready)
        return false;
    // The result is copied out and its ready flag cleared, so each blend is taken once; a second
    // call returns false.
    result = positionResults[slot];
    positionResults[slot].ready = false;
    return true;
}

//==============================================================================
MicSession* Manager::createMicSession()
{
    return new MicSession();
}

void Manager::clearVoxsets()
{
    const juce::ScopedLock sl (voxsetLock);
    voxsets.clear();
}

void Manager::clearMicSessions()
{
    const juce::ScopedLock sl (sessionLock);
    sessions.clear();
    packs.clear();
}

void Manager::scanVoxsets()
{
    // sessionLock is held for the whole scan, so the try-lock getters return false rather than
    // blocking.
    const juce::ScopedLock sl (sessionLock);
    juce::String folder;
    {
        const juce::ScopedLock vl (voxsetLock);
        folder = rootFolder;
    }
    setStatusText ("Please wait while scanning Voxsets...");
    clearVoxsets();
    clearMicSessions();

    // Holds canonical paths, so two routes to the same folder count once.
    std::set<std::string> visitedFolders;
    if (folder.isNotEmpty())
        walkFolder (juce::File::createFileWithoutCheckingPath (folder), visitedFolders);
}

void Manager::walkFolder (const juce::File& folder, std::set<std::string>& visitedFolders)
{
    // Each real folder is walked once, so links that lead back up the tree end the descent.
    std::error_code error;
    // A folder whose real path cannot be resolved is skipped.
    const auto real = std::filesystem::canonical (folder.getFullPathName().toStdString(), error);
    if (error || ! visitedFolders.insert (real.string()).second)
        return;

    // The iterator is not recursive; descent happens through walkFolder. Exit is checked before
    // every entry, and ".voxset" matches in any letter case.
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
    {
        if (threadShouldExit())
            return;
        const auto file = entry.getFile();
        if (entry.isDirectory())
            walkFolder (file, visitedFolders);
        else if (file.getFileExtension().equalsIgnoreCase (".voxset"))
            openVoxsetFile (file);
    }
}

void Manager::openVoxsetFile (const juce::File& file)
{
    juce::FileInputStream in (file);
    if (! in.openedOk())
        return;

    VoxsetPackData data;
    // The abort callback lets a long read stop as soon as the thread is asked to exit.
    if (! readVoxsetPack (in, data, false, [this] { return threadShouldExit(); }) || threadShouldExit())
        return;

    // The pack is kept even when it carries a message, but its sessions come only from a complete
    // directory.
    auto* pack = packs.add (new VoxsetPackFile { file, {}, data.message });
    if (data.directoryComplete)
        parseVoxsetDirectory (*pack, data.directoryText);

    const juce::ScopedLock sl (voxsetLock);
    // Voxset entries already made from this file take the pack's latest message.
    for (auto* voxset : voxsets)
        if (voxset->file.getFullPathName() == file.getFullPathName())
            voxset->message = data.message;
}

void Manager::parseVoxsetDirectory (VoxsetPackFile& pack, const juce::String& text)
{
    const juce::ScopedLock sl (sessionLock);
    VoxsetDirectory directory;
    if (! readVoxsetDirectory (text, directory))
        return;

    for (const auto& speaker : directory.speakers)
    {
        if (threadShouldExit())
            return;
        setStatusText ("Scanning Voxsets: " + directory.name);

        for (const auto& mic : speaker.microphones)
        {
            if (threadShouldExit())
                return;
            // Each microphone of each speaker becomes one session. Its pack pointer refers into
            // packs, which live until clearMicSessions.
            auto* session = createMicSession();
            session->info = { mic.id, directory.name, speaker.name, mic.name };
            session->key = { directory.id, mic.id };
            session->sourceFile = pack.file;
            session->directory = mic.directory;
            session->pack = &pack;
            session->voxset = registerMic (pack.file, directory.id, *session);
            sessions.add (session);
        }
    }
}

VoxsetEntry* Manager::registerMic (const juce::File& file, const Uuid16& voxsetId, const MicSession& session)
{
    const juce::ScopedLock sl (voxsetLock);

    // Voxsets are grouped by trimmed name, not by file, so the entry keeps the file of its first
    // session.
    const auto voxsetName = trimmedOrNoName (session.info.voxsetName);
    auto* voxset = findByName (voxsets, voxsetName);
    if (voxset == nullptr)
    {
        voxset = new VoxsetEntry { voxsetName, file, {}, {} };
        insertSorted (voxsets, voxset);
    }

    const auto speakerName = trimmedOrNoName (session.info.speakerName);
    auto* speaker = findByName (voxset->speakers, speakerName);
    if (speaker == nullptr)
    {
        speaker = new SpeakerEntry { speakerName, {} };
        insertSorted (voxset->speakers, speaker);
    }

    // A repeated mic name under one speaker gets a counter, so two "A" mics appear as "A" and "A
    // (1)".
    const auto micName = makeUniqueMicName (*speaker, trimmedOrNoName (session.info.micName));
    insertSorted (speaker->mics, new MicEntry { micName, voxsetId, session.info.micId });
    return voxset;
}

juce::String Manager::makeUniqueMicName (const SpeakerEntry& speaker, const juce::String& base)
{
    auto name = base;
    // If "A" and "A (1)" already exist, the counter reaches 2 and returns "A (2)".
    for (int counter = 1; findByName (speaker.mics, name) != nullptr; ++counter)
        name = base + juce::String::formatted (" (%d)", counter);
    return name;
}

//==============================================================================
void Manager::loadRequestedSessions()
{
    const juce::ScopedLock sl (sessionLock);
    for (int index : requestedSessions)
    {
        if (threadShouldExit())
            return;
        // An out-of-range index yields null from the owned array and is skipped, as is a session
        // without a pack.
        auto* session = sessions[index];
        if (session == nullptr || session->pack == nullptr)
            continue;

        const auto& voxsetName = session->voxset->name;
        // Only packs without a message are unpacked, and IRs are loaded only after load()
        // succeeds.
        if (session->pack->message.isEmpty())
        {
            setStatusText ("Unpacking: " + voxsetName);
            unpackVoxset (*session->pack);
        }

        if (session->load())
        {
            auto text = "Loading: " + voxsetName;
            if (session->info.speakerName.isNotEmpty())
                text << "/" << session->info.speakerName;
            if (session->info.micName.isNotEmpty())
                text << "/" << session->info.micName;
            setStatusText (text);
            session->loadIrs();
        }
    }
}

bool Manager::unpackVoxset (VoxsetPackFile& pack)
{
    // Content already present counts as success without reading the file again.
    if (! pack.content.isEmpty())
        return true;

    juce::FileInputStream in (pack.file);
    VoxsetPackData data;
    // Fails when the file cannot be opened or read, or when the pack reports a message.
    if (! in.openedOk() || ! readVoxsetPack (in, data, true) || data.message.isNotEmpty())
        return false;
    return VoxsetContent::unpack (data, pack.content);
}

void Manager::blendRequestedPosition()
{
    const juce::ScopedLock sl (sessionLock);
    PositionRequest request;
    int slot = 0;
    {
        const juce::ScopedLock rl (slotLock);
        slot = currentSlot;
        // The slot and its request are copied together under slotLock, so a new request stored
        // meanwhile does not mix with this one.
        request = positionRequests[slot];
    }

    auto* session = sessions[request.sessionIndex];
    if (session == nullptr)
        return;

    // Blend outside the slot lock, so that a slot taking its last result never waits for it.
    juce::MemoryBlock ir;
    session->interpolate (request, ir);

    const juce::ScopedLock rl (slotLock);
    auto& result = positionResults[slot];
    // Swapping hands over the blended buffer without copying it.
    result.ir.swapWith (ir);
    result.request = request;
    result.ready = true;
}

//==============================================================================
template <typename Function>
bool Manager::withSession (int index, Function&& f) const
{
    // Callers get false instead of waiting while a job holds sessionLock. They also get false for
    // a missing session or when f returns false.
    const juce::ScopedTryLock sl (sessionLock);
    if (! sl.isLocked())
        return false;
    auto* session = sessions[index];
    return session != nullptr && f (*session);
}

int Manager::findMicSession (const MicKey& key) const
{
    int index = -1;
    // Returns -1 both when the key is absent and when the lock is busy; tryFindMicSession tells
    // these apart.
    tryFindMicSession (key, index);
    return index;
}

bool Manager::tryFindMicSession (const MicKey& key, int& index) const
{
    const juce::ScopedTryLock sl (sessionLock);
    if (! sl.isLocked())
        return false;
    index = -1;
    // The first session with the key wins.
    for (int i = 0; i < sessions.size() && index < 0; ++i)
        if (sessions.getUnchecked (i)->key == key)
            index = i;
    return true;
}

void Manager::getVoxsetNames (juce::StringArray& names) const
{
    const juce::ScopedLock sl (voxsetLock);
    names.clear();
    for (auto* voxset : voxsets)
        names.add (voxset->name);
}

void Manager::getSpeakers (int voxset, juce::StringArray& names) const
{
    const juce::ScopedLock sl (voxsetLock);
    names.clear();
    // An out-of-range voxset index gives null, so names stays empty.
    if (auto* entry = voxsets[voxset])
        for (auto* speaker : entry->speakers)
            names.add (speaker->name);
}

void Manager::getMicrophones (int voxset, int speaker, juce::StringArray& names, juce::Array<MicKey>& keys) const
{
    const juce::ScopedLock sl (voxsetLock);
    // Only names is cleared; keys is appended to, so callers pass an empty keys array to keep the
    // two aligned.
    names.clear();
    auto* entry = voxsets[voxset];
    if (auto* speakerEntry = entry != nullptr ? entry->speakers[speaker] : nullptr)
    {
        for (auto* mic : speakerEntry->mics)
        {
            names.add (mic->name);
            keys.add (mic->key());
        }
    }
}

int Manager::getVoxsetCount() const
{
    const juce::ScopedLock sl (voxsetLock);
    return voxsets.size();
}

bool Manager::getSessionPreset (int session, int& preset) const
{
    return withSession (session, [&] (const MicSession& s)
    {
        // A preset is only reported for a loaded session.
        if (! s.isLoaded())
            return false;
        preset = s.getConfig().micbot.preset;
        return true;
    });
}

bool Manager::getSessionInfo (int session, MicSessionInfo& info) const
{
    return withSession (session, [&] (const MicSession& s) { info = s.info; return true; });
}

bool Manager::getSessionImages (int session, const juce::String& baseName, juce::Image& image) const
{
    return withSession (session, [&] (const MicSession& s) { return s.loadImages (baseName, image); });
}

bool Manager::getSessionDirectory (int session, juce::String& directory) const
{
    return withSession (session, [&] (const MicSession& s) { directory = s.directory; return true; });
}

bool Manager::getSessionDistances (int session, juce::Array<double>& distances) const
{
    return withSession (session, [&] (const MicSession& s) { distances = s.getLayout().distances; return true; });
}

bool Manager::getSessionVoxsetMessage (int session, juce::String& message) const
{
    return withSession (session, [&] (const MicSession& s)
    {
        message = s.pack != nullptr ? s.pack->message : juce::String();
        // Succeeds only when the session's pack has a message.
        return message.isNotEmpty();
    });
}
} // namespace FluxaCapture
