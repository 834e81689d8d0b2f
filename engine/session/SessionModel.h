#pragma once

#include "engine/dsp/IRProcessor.h"
#include "engine/session/SessionRecords.h"

#include <juce_core/juce_core.h>

namespace kx
{
struct LoadedIR;

/** The editable state of one session: five IR slots (0..3 are mixed, 4 holds the reference
    IR) with their settings and samples, the global EQ, the session's texts and file path and
    two display flags.

    The editor works on it from the message thread while the mix thread copies slots from its
    own; one re-entrant lock guards everything and every operation holds it from start to end.
    Changes are signalled by flags that both sides poll: a slot's `dirty`, the global EQ's
    `changed`, slot 4's `referenceChanged` and the session's `modified`.

    Slot operations given an index outside 0..4 change nothing and return 0, false or an empty
    value unless stated otherwise; setters that mark the session modified still do so. The
    filter operations take any negative index for the global EQ.

    Setters keep what the session file can bring back: numbers within the ranges the reader
    applies (sessionRange; a number that is not finite, or a choice outside its range, becomes
    the reader's fallback) and texts without the characters a session file cannot hold.
*/
class SessionModel
{
public:
    static constexpr int numSlots = 5;
    static constexpr int numMixSlots = 4;
    static constexpr int referenceSlot = 4;

    SessionModel();

    //==============================================================================
    // Samples
    bool isSlotLoaded (int slot) const;
    int getSlotSampleCount (int slot) const;
    void getSlotSamples (int slot, juce::MemoryBlock& out) const;

    /** Replaces the slot's samples by the given doubles (at most 16384 are kept, the rest of the
        block is zero) and sets the sample count to the number kept; an empty block frees them. */
    void setSlotSamples (int slot, const juce::MemoryBlock& samples);

    /** Copies the slot's settings; with clearDirty the slot's `dirty` is cleared after the copy.
        False outside 0..4. */
    bool getSlotSettings (int slot, bool clearDirty, IRSlotSettings& out);

    /** Stores a loaded IR: for one that loaded, its samples (the chosen channel, truncated with
        a fade to at most 8192 samples and normalised to unit energy), path, name and flags;
        for one that did not, only the path and the file name, the old samples kept. */
    void setSlotIR (int slot, const LoadedIR* ir, bool raiseModified);

    void resetSlot (int slot, bool dirtyValue);
    void markSlotSourceMissing (int slot);

    //==============================================================================
    // Voxset source
    void setSlotVoxsetSource (int slot, const uint8_t ids[32], const juce::String& name);
    void getSlotVoxsetIds (int slot, uint8_t ids[32]) const;
    void getSlotSourceName (int slot, juce::String& out) const;
    void getSlotPosition (int slot, double& x, double& y, double& z) const;
    void setSlotPosition (int slot, double x, double y, double z);

    //==============================================================================
    // Slot controls
    double getSlotLevel (int slot) const;
    void setSlotLevel (int slot, double dB);
    double getSlotDelay (int slot) const;
    void setSlotDelay (int slot, double ms);
    double getSlotDephase (int slot) const;
    void setSlotDephase (int slot, double amount);
    bool isSlotMuted (int slot) const;
    void setSlotMuted (int slot, bool);
    bool isSlotSoloed (int slot) const;
    void setSlotSoloed (int slot, bool);
    bool isSlotPhaseInverted (int slot) const;
    void setSlotPhaseInverted (int slot, bool);

    // Filters: index 0..4 a slot, any negative index the global EQ.
    double getLowCut (int index) const;
    void setLowCut (int index, double hz);
    double getHighCut (int index) const;
    void setHighCut (int index, double hz);
    int getLowSlope (int index) const;
    void setLowSlope (int index, int slope);
    int getHighSlope (int index) const;
    void setHighSlope (int index, int slope);

    //==============================================================================
    // Global EQ and reference
    int getGlobalProcessingMode() const;
    void setGlobalProcessingMode (int mode);
    int getOutputFormat() const;
    void setOutputFormat (int format);
    void takeGlobalEQ (GlobalEQ& out);
    bool isGlobalEQChanged() const;
    bool takeReferenceChanged();
    bool isReferenceActive() const;

    //==============================================================================
    // Questions the mix asks
    bool isAnySlotSoloed() const;
    bool isAnyMixSlotLoaded() const;
    int countResolvedMixSlots() const;
    /** The slot's linear mix weight; -1 for a slot outside 0..4, without samples or silent. */
    double getSlotGain (int slot) const;
    bool isSlotMinimumPhaseAligned (int slot) const;
    bool isSingleMinimumPhaseSlot() const;
    bool isSerialMix() const;

    //==============================================================================
    // Session texts and display flags
    juce::String getName() const;
    void setName (const juce::String&);
    juce::String getDescription() const;
    void setDescription (const juce::String&);
    /** The name given to the mixed IR when it is saved; editing it is not an unsaved change
        and it is not part of the session file. */
    juce::String getIRName() const;
    void setIRName (const juce::String&);
    juce::String getFilePath() const;
    void setFilePath (const juce::String&);
    bool isDelayDisplayMM() const;
    void setDelayDisplayMM (bool);
    uint8_t getTimeGraphZoom() const;
    void setTimeGraphZoom (uint8_t);
    bool isModified() const;
    void setModified (bool);

    /** Everything back to its initial values, every slot's `dirty` = dirtyValue. */
    void reset (bool dirtyValue);

    //==============================================================================
    // Session documents (root element "kestrix-session"; version 4 written, 4 and 1 read)

    /** Names the element "kestrix-session" and adds the version-4 document to it. */
    bool writeXml (juce::XmlElement& element) const;

    /** Writes the session file; false for a folder or when the file cannot be written, in
        which case an existing file is left as it was. */
    bool saveToFile (const juce::String& path) const;

    /** Replaces the session by the document and reloads its file-sourced slots; false, with
        the session untouched, for a missing root, another root tag or an unknown version. */
    bool readXml (const juce::XmlElement* root);

    /** Parses the file and reads it with readXml; false for an empty path, a missing file, a
        folder or a file that is not XML. */
    bool loadFromFile (const juce::String& path);

    /** The lock that guards the session, for callers that need several steps in one piece. */
    const juce::CriticalSection& getLock() const { return lock; }

private:
    static bool isSlot (int slot) { return slot >= 0 && slot < numSlots; }

    /** Changes one field of a slot (when the index is valid) and raises its `dirty` and the
        session's `modified`. */
    template <typename T>
    void setSlotField (int slot, T IRSlotSettings::*field, T value);
    template <typename T>
    T getSlotField (int slot, T IRSlotSettings::*field, T whenInvalid) const;

    /** Changes a global EQ field and raises its `changed` and the session's `modified`. */
    template <typename T>
    void setGlobalField (T GlobalEQ::*field, T value);

    /** The same for the filter fields, which also reach the global EQ. */
    template <typename T>
    void setFilterField (int index, T IRSlotSettings::*slotField, T GlobalEQ::*eqField, T value);
    template <typename T>
    T getFilterField (int index, T IRSlotSettings::*slotField, T GlobalEQ::*eqField, T whenInvalid) const;

    /** One field under the lock; writing may mark the session modified. */
    template <typename T>
    T readLocked (const T& field) const;
    template <typename T>
    void writeLocked (T& field, const T& value, bool markModified);

    void resetSlotLocked (int slot, bool dirtyValue);
    void readXmlV4 (const juce::XmlElement& root);
    void readXmlV1 (const juce::XmlElement& root);
    void reloadFileSlots();

    bool modified = false;
    bool serialMix = false;
    IRSlotSettings slots[numSlots];
    IRSlotData slotData[numSlots];
    GlobalEQ globalEQ;
    juce::String name, description, irName, filePath;
    bool bDelayDisplayMM = false;
    uint8_t timeGraphZoom = 0;
    IRProcessor irProcessor;
    juce::CriticalSection lock;

    JUCE_DECLARE_NON_COPYABLE (SessionModel)
};
} // namespace kx
