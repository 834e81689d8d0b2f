#pragma once

#include "dynamic_cabinets/MicSession.h"
#include "dynamic_cabinets/VoxsetTree.h"

#include <atomic>
#include <set>

namespace FluxaCapture
{
/** The store and worker of the dynamic cabinets: the tree Voxset > speaker > microphone, one
    session per captured microphone, and a thread that runs one job per start:

    1 scan: walk the root folder for ".voxset" packs and rebuild the tree and the sessions;
    2 load sessions: unpack the requested sessions' packs and load those sessions;
    3 interpolate: blend the IR of one slot's microphone position and hold it for that slot.

    Starting calls made while a job runs are refused. Listeners hear of job starts and ends on
    the worker thread. The message thread never waits for the session lock: its accessors try
    it and answer "not available" when the worker holds it. The root folder (the settings'
    FLUXACAPTURE_ROOT) is handed over by the caller each time a scan starts. */
class Manager : public juce::Thread
{
public:
    enum Job
    {
        noJob = 0,
        scanJob = 1,
        loadJob = 2,
        positionJob = 3
    };
    static constexpr int slotCount = 4;
    static constexpr const char* noName = "<No name>";

    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** Called on the worker with started true at the start of a job and false at its end
            (the end is not reported when the thread was asked to exit). */
        virtual void managerJobChanged (const int& job, bool started) = 0;
    };

    Manager();
    ~Manager() override;

    void run() override;
    /** A new, empty session; the directory reader makes one per microphone. */
    virtual MicSession* createMicSession();
    /** Job 1. */
    virtual void scanVoxsets();

    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    void startScan (const juce::String& rootFolder);
    bool loadMicSessions (const juce::Array<int>& sessionIndices);
    bool requestPosition (const PositionRequest& request);
    bool takePositionResult (int slot, PositionResult& result);
    juce::String getStatusText() const;
    /** The job running now (see Job), noJob when idle; read without a lock, so it may lag
        the worker by a moment. */
    int getCurrentJob() const noexcept { return job.load(); }

    int findMicSession (const MicKey& key) const;
    /** As findMicSession, but tells a busy session lock (false, index untouched) apart from
        a key no session has (true, index -1). */
    bool tryFindMicSession (const MicKey& key, int& index) const;
    void getVoxsetNames (juce::StringArray& names) const;
    void getSpeakers (int voxset, juce::StringArray& names) const;
    void getMicrophones (int voxset, int speaker, juce::StringArray& names, juce::Array<MicKey>& keys) const;
    bool getSessionPreset (int session, int& preset) const;
    bool getSessionInfo (int session, MicSessionInfo& info) const;
    bool getSessionImages (int session, const juce::String& baseName, juce::Image& image) const;

    int getVoxsetCount() const;
    bool getSessionDirectory (int session, juce::String& directory) const;
    bool getSessionDistances (int session, juce::Array<double>& distances) const;
    /** The session's position axis in mm: minus to plus its capture radius for the presets
        16 to 19, 0 to 0 otherwise. */
    bool getSessionPositionRange (int session, double& lower, double& upper) const;
    bool getSessionVoxsetMessage (int session, juce::String& message) const;

private:
    void notifyListeners (int job, bool started);
    void setStatusText (const juce::String& text);
    void loadRequestedSessions();
    void blendRequestedPosition();

    void clearVoxsets();
    void clearMicSessions();
    void walkFolder (const juce::File& folder, std::set<std::string>& visitedFolders);
    void openVoxsetFile (const juce::File& file);
    void parseVoxsetDirectory (VoxsetPackFile& pack, const juce::String& text);
    VoxsetEntry* registerMic (const juce::File& file, const Uuid16& voxsetId, const MicSession& session);
    static juce::String makeUniqueMicName (const SpeakerEntry& speaker, const juce::String& base);
    bool unpackVoxset (VoxsetPackFile& pack);

    /** Runs f on the session at index under a tried session lock; false when the lock is held
        or the index is outside the array. */
    template <typename Function>
    bool withSession (int index, Function&& f) const;

    juce::CriticalSection listenerLock;
    juce::Array<Listener*> listeners;

    std::atomic<int> job { noJob };
    juce::Array<int> requestedSessions;

    mutable juce::CriticalSection statusLock;
    juce::String statusText;

    mutable juce::CriticalSection sessionLock;
    juce::OwnedArray<MicSession> sessions;
    juce::OwnedArray<VoxsetPackFile> packs;      // with the sessions: what they unpack

    juce::String rootFolder;
    juce::OwnedArray<VoxsetEntry> voxsets;       // natural order of name
    mutable juce::CriticalSection voxsetLock;

    PositionRequest positionRequests[slotCount];
    PositionResult positionResults[slotCount];
    int currentSlot = 0;
    juce::CriticalSection slotLock;

    JUCE_DECLARE_NON_COPYABLE (Manager)
};
} // namespace FluxaCapture
