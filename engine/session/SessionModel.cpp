/*
 * Keeps a session's slot settings, slot samples, global EQ and texts behind one re-entrant lock,
 * so helpers that take it can call each other. Member-pointer templates give every slot, global-EQ
 * and filter field one locked path that also raises the change flags. Setters pass numbers through
 * the sessionRange limits and texts through textXmlCanHold before storing. The mix consumes
 * changes with getSlotSettings (clearDirty), takeGlobalEQ and takeReferenceChanged, each reading
 * and clearing in one locked step.
 */
#include "engine/session/SessionModel.h"

#include "engine/ParseXmlSafely.h"
#include "engine/loader/IrPathNames.h"
#include "engine/loader/LoadedIR.h"
#include "engine/session/SessionConversions.h"

#include <cstring>

namespace kx
{
namespace
{
// The source IR fills at most this many of a slot's samples.
constexpr int maxSourceSamples = 8192;

// Gives every slot block the same size: resized to blockBytes, zeroed, then filled with at most
// blockBytes of the source, so a short source leaves a zero tail and a long one is cut. Zeroing
// after setSize also clears bytes left over from an earlier IR.
void copyIntoSlotBlock (juce::MemoryBlock& block, const juce::MemoryBlock& source)
{
    block.setSize (IRSlotData::blockBytes, true);
    block.fillWith (0);
    block.copyFrom (source.getData(), 0, juce::jmin (source.getSize(), IRSlotData::blockBytes));
}
} // namespace

SessionModel::SessionModel() = default;

//==============================================================================
template <typename T>
void SessionModel::setSlotField (int slot, T IRSlotSettings::*field, T value)
{
    // The index check sits inside the lock and modified is raised outside it, so an invalid slot
    // still marks the session modified.
    const juce::ScopedLock sl (lock);
    if (isSlot (slot))
    {
        slots[slot].*field = value;
        slots[slot].dirty = true;
    }
    modified = true;
}

template <typename T>
T SessionModel::getSlotField (int slot, T IRSlotSettings::*field, T whenInvalid) const
{
    const juce::ScopedLock sl (lock);
    return isSlot (slot) ? slots[slot].*field : whenInvalid;
}

template <typename T>
void SessionModel::setGlobalField (T GlobalEQ::*field, T value)
{
    const juce::ScopedLock sl (lock);
    // This is the flag the mix polls through isGlobalEQChanged and clears in takeGlobalEQ.
    globalEQ.*field = value;
    globalEQ.changed = true;
    modified = true;
}

template <typename T>
void SessionModel::setFilterField (int index, T IRSlotSettings::*slotField, T GlobalEQ::*eqField, T value)
{
    // Every negative index, not only -1, selects the global EQ; 0..4 select a slot and anything
    // larger is ignored by setSlotField.
    if (index < 0)
        setGlobalField (eqField, value);
    else
        setSlotField (index, slotField, value);
}

template <typename T>
T SessionModel::readLocked (const T& field) const
{
    // Returns a copy made while locked, so the field is not read while a locked writer is changing
    // it.
    const juce::ScopedLock sl (lock);
    return field;
}

template <typename T>
void SessionModel::writeLocked (T& field, const T& value, bool markModified)
{
    const juce::ScopedLock sl (lock);
    field = value;
    if (markModified)
        modified = true;
}

template <typename T>
T SessionModel::getFilterField (int index, T IRSlotSettings::*slotField, T GlobalEQ::*eqField,
                                T whenInvalid) const
{
    const juce::ScopedLock sl (lock);
    // getSlotField takes the lock again while it is held here; the re-entrant CriticalSection
    // allows that.
    return index < 0 ? globalEQ.*eqField : getSlotField (index, slotField, whenInvalid);
}

//==============================================================================
bool SessionModel::isSlotLoaded (int slot) const
{
    const juce::ScopedLock sl (lock);
    // A slot counts as loaded by its sample data's byte size, not by its path or sourceFound.
    return isSlot (slot) && slotData[slot].byteSize() != 0;
}

int SessionModel::getSlotSampleCount (int slot) const
{
    const juce::ScopedLock sl (lock);
    return isSlot (slot) ? slotData[slot].sampleCount : 0;
}

void SessionModel::getSlotSamples (int slot, juce::MemoryBlock& out) const
{
    const juce::ScopedLock sl (lock);
    // An invalid slot leaves out as it was.
    if (! isSlot (slot))
        return;
    // Assigning an empty block hands memcpy a null pointer inside JUCE: clear instead.
    if (slotData[slot].samples.isEmpty())
        out.reset();
    else
        out = slotData[slot].samples;
}

void SessionModel::setSlotSamples (int slot, const juce::MemoryBlock& samples)
{
    const juce::ScopedLock sl (lock);
    if (! isSlot (slot))
        return;

    auto& data = slotData[slot];
    // An empty block frees the samples and zeroes the count instead of storing a zero-filled
    // block.
    if (samples.isEmpty())
    {
        data.samples.reset();
        data.sampleCount = 0;
    }
    else
    {
        copyIntoSlotBlock (data.samples, samples);
        // The mix cuts a slot at its count, so the count must always belong to these samples.
        data.sampleCount = (int) (juce::jmin (samples.getSize(), IRSlotData::blockBytes) / sizeof (double));
    }
    // The slot's dirty is raised for the mix, but the session is not marked modified.
    slots[slot].dirty = true;
}

bool SessionModel::getSlotSettings (int slot, bool clearDirty, IRSlotSettings& out)
{
    const juce::ScopedLock sl (lock);
    if (! isSlot (slot))
        return false;
    out = slots[slot];
    // The copy is taken before dirty is cleared, so the returned settings still show dirty when
    // they were dirty.
    if (clearDirty)
        slots[slot].dirty = false;
    return true;
}

void SessionModel::setSlotIR (int slot, const LoadedIR* ir, bool raiseModified)
{
    // Both checks run before the lock is taken, as they read no shared state.
    if (! isSlot (slot) || ir == nullptr)
        return;

    const juce::ScopedLock sl (lock);
    auto& settings = slots[slot];
    settings.path = ir->path;

    // In either branch the path has already been replaced; only a loaded IR replaces name,
    // channel, flags and samples.
    if (ir->loaded)
    {
        settings.isLegacy = true;
        settings.sourceFound = true;
        // The stored channel is limited to 1..2, falling back to 1.
        settings.typeStereoWavImport = sessionRange::stereoChannel.limit (ir->channel);
        settings.displayName = ir->name;
        // Only a stereo source gets the (L) or (R) suffix on its display name.
        if (ir->stereo && ir->channel == LoadedIR::channelFirst)
            settings.displayName << " (L)";
        else if (ir->stereo && ir->channel == LoadedIR::channelSecond)
            settings.displayName << " (R)";
        settings.dirty = true;

        auto& data = slotData[slot];
        data.minimumPhase = ir->minimumPhase;
        data.sampleCount = ir->sampleCount;
        data.samples.reset();
        // Each of the three branches leaves the slot block blockBytes long, either a copy of the
        // chosen channel or all zeros.
        if (ir->channel == LoadedIR::channelFirst)
            copyIntoSlotBlock (data.samples, ir->samples);
        else if (ir->channel == LoadedIR::channelSecond)
            copyIntoSlotBlock (data.samples, ir->samples2);
        else
            data.samples.setSize (IRSlotData::blockBytes, true); // no channel chosen: silence

        // The block holds doubles; the fade and the normalisation run in place over its first kept
        // samples.
        auto* samples = static_cast<double*> (data.samples.getData());
        // A count of 20000 keeps 8192 samples and a negative count keeps 0.
        const int kept = juce::jlimit (0, maxSourceSamples, ir->sampleCount);
        irProcessor.truncateWithFade (samples, kept);
        irProcessor.normaliseEnergy (samples, kept);

        // A new IR in the reference slot raises referenceChanged, which takeReferenceChanged hands
        // to the mix once.
        if (slot == referenceSlot)
            settings.referenceChanged = true;
    }
    else
    {
        // A file that did not load keeps the slot's earlier samples and other settings, marks the
        // source missing and shows the file name taken from the path, without raising dirty.
        settings.sourceFound = false;
        settings.displayName = fileNameOfPath (ir->path);
    }

    // modified is raised only on request, in both branches.
    if (raiseModified)
        modified = true;
}

void SessionModel::resetSlotLocked (int slot, bool dirtyValue)
{
    // The caller holds the lock; settings and samples both return to their defaults.
    slots[slot] = IRSlotSettings();
    slots[slot].dirty = dirtyValue;
    slotData[slot] = IRSlotData();
    // referenceChanged is raised after the fresh settings are assigned, so the mix learns that the
    // reference slot was reset.
    if (slot == referenceSlot)
        slots[slot].referenceChanged = true;
}

void SessionModel::resetSlot (int slot, bool dirtyValue)
{
    const juce::ScopedLock sl (lock);
    if (isSlot (slot))
        resetSlotLocked (slot, dirtyValue);
}

void SessionModel::markSlotSourceMissing (int slot)
{
    // Raises dirty so the mix rereads the slot, but does not mark the session modified.
    const juce::ScopedLock sl (lock);
    if (isSlot (slot))
    {
        slots[slot].sourceFound = false;
        slots[slot].dirty = true;
    }
}

//==============================================================================
void SessionModel::setSlotVoxsetSource (int slot, const uint8_t ids[32], const juce::String& sourceName)
{
    const juce::ScopedLock sl (lock);
    if (isSlot (slot) && ids != nullptr)
    {
        auto& settings = slots[slot];
        // The slot becomes a non-legacy source: the first 16 bytes of ids are the voxset id, the
        // next 16 the mic session id.
        settings.isLegacy = false;
        settings.sourceName = textXmlCanHold (sourceName);
        settings.idVoxset = juce::Uuid (ids);
        settings.idMicSession = juce::Uuid (ids + 16);
    }
    // As in setSlotField, modified is raised even when the slot or the ids are invalid.
    modified = true;
}

void SessionModel::getSlotVoxsetIds (int slot, uint8_t ids[32]) const
{
    const juce::ScopedLock sl (lock);
    if (ids == nullptr)
        return;
    // The const reference extends the temporary's life, so an invalid slot yields the ids of
    // default settings.
    const auto& settings = isSlot (slot) ? slots[slot] : IRSlotSettings();
    std::memcpy (ids, settings.idVoxset.getRawData(), 16);
    std::memcpy (ids + 16, settings.idMicSession.getRawData(), 16);
}

void SessionModel::getSlotSourceName (int slot, juce::String& out) const
{
    // An invalid slot gives an empty name.
    out = getSlotField (slot, &IRSlotSettings::sourceName, juce::String());
}

void SessionModel::getSlotPosition (int slot, double& x, double& y, double& z) const
{
    const juce::ScopedLock sl (lock);
    // Zeroed first, so an invalid slot reads as the origin.
    x = y = z = 0.0;
    if (isSlot (slot))
    {
        x = slots[slot].x_normalized;
        y = slots[slot].y_normalized;
        z = slots[slot].z_normalized;
    }
}

void SessionModel::setSlotPosition (int slot, double x, double y, double z)
{
    const juce::ScopedLock sl (lock);
    if (! isSlot (slot))
        return;

    bool changed = false;
    // Each coordinate is limited to 0..1 (NaN becomes 0) before the comparison; modified is raised
    // only when a stored value actually changes, and dirty is not raised here.
    for (auto [field, value] : { std::pair { &IRSlotSettings::x_normalized, sessionRange::position.limit (x) },
                                 std::pair { &IRSlotSettings::y_normalized, sessionRange::position.limit (y) },
                                 std::pair { &IRSlotSettings::z_normalized, sessionRange::position.limit (z) } })
    {
        if (slots[slot].*field != value)
        {
            slots[slot].*field = value;
            changed = true;
        }
    }
    if (changed)
        modified = true;
}

//==============================================================================
double SessionModel::getSlotLevel (int slot) const { return getSlotField (slot, &IRSlotSettings::level, 0.0); }
// setSlotLevel (20) stores 12, a NaN level stores 0, and infinities become -68 or 12.
void SessionModel::setSlotLevel (int slot, double dB) { setSlotField (slot, &IRSlotSettings::level, sessionRange::level.limit (dB)); }
double SessionModel::getSlotDelay (int slot) const { return getSlotField (slot, &IRSlotSettings::delay, 0.0); }
void SessionModel::setSlotDelay (int slot, double ms) { setSlotField (slot, &IRSlotSettings::delay, sessionRange::delay.limit (ms)); }
double SessionModel::getSlotDephase (int slot) const { return getSlotField (slot, &IRSlotSettings::dephase, 0.0); }
void SessionModel::setSlotDephase (int slot, double amount) { setSlotField (slot, &IRSlotSettings::dephase, sessionRange::dephase.limit (amount)); }
bool SessionModel::isSlotMuted (int slot) const { return getSlotField (slot, &IRSlotSettings::muted, false); }
void SessionModel::setSlotMuted (int slot, bool on) { setSlotField (slot, &IRSlotSettings::muted, on); }
bool SessionModel::isSlotSoloed (int slot) const { return getSlotField (slot, &IRSlotSettings::soloed, false); }
void SessionModel::setSlotSoloed (int slot, bool on) { setSlotField (slot, &IRSlotSettings::soloed, on); }
bool SessionModel::isSlotPhaseInverted (int slot) const { return getSlotField (slot, &IRSlotSettings::phaseInverted, false); }
void SessionModel::setSlotPhaseInverted (int slot, bool on) { setSlotField (slot, &IRSlotSettings::phaseInverted, on); }

double SessionModel::getLowCut (int index) const
{
    // The invalid-slot defaults match the reader's fallbacks: 20 Hz low cut, 20000 Hz high cut,
    // slope 0.
    return getFilterField (index, &IRSlotSettings::lowCut, &GlobalEQ::lowCut, 20.0);
}
void SessionModel::setLowCut (int index, double hz)
{
    setFilterField (index, &IRSlotSettings::lowCut, &GlobalEQ::lowCut, sessionRange::lowCut.limit (hz));
}
double SessionModel::getHighCut (int index) const
{
    return getFilterField (index, &IRSlotSettings::highCut, &GlobalEQ::highCut, 20000.0);
}
void SessionModel::setHighCut (int index, double hz)
{
    setFilterField (index, &IRSlotSettings::highCut, &GlobalEQ::highCut, sessionRange::highCut.limit (hz));
}
int SessionModel::getLowSlope (int index) const
{
    return getFilterField (index, &IRSlotSettings::lowSlope, &GlobalEQ::lowSlope, 0);
}
void SessionModel::setLowSlope (int index, int slope)
{
    setFilterField (index, &IRSlotSettings::lowSlope, &GlobalEQ::lowSlope, sessionRange::slope.limit (slope));
}
int SessionModel::getHighSlope (int index) const
{
    return getFilterField (index, &IRSlotSettings::highSlope, &GlobalEQ::highSlope, 0);
}
void SessionModel::setHighSlope (int index, int slope)
{
    setFilterField (index, &IRSlotSettings::highSlope, &GlobalEQ::highSlope, sessionRange::slope.limit (slope));
}

//==============================================================================
int SessionModel::getGlobalProcessingMode() const { return readLocked (globalEQ.processingMode); }
// Modes and formats outside 1..3 are stored as 1.
void SessionModel::setGlobalProcessingMode (int mode) { setGlobalField (&GlobalEQ::processingMode, sessionRange::processingMode.limit (mode)); }
int SessionModel::getOutputFormat() const { return readLocked (globalEQ.outputFormat); }
void SessionModel::setOutputFormat (int format) { setGlobalField (&GlobalEQ::outputFormat, sessionRange::outputFormat.limit (format)); }

void SessionModel::takeGlobalEQ (GlobalEQ& out)
{
    const juce::ScopedLock sl (lock);
    // Copy and clear happen under one lock, so no change can land between them and be lost.
    out = globalEQ;
    globalEQ.changed = false;
}

bool SessionModel::isGlobalEQChanged() const { return readLocked (globalEQ.changed); }

bool SessionModel::takeReferenceChanged()
{
    const juce::ScopedLock sl (lock);
    // Returns the flag and clears it in one step, so each raise is reported once.
    return std::exchange (slots[referenceSlot].referenceChanged, false);
}

bool SessionModel::isReferenceActive() const
{
    const juce::ScopedLock sl (lock);
    // Active means the reference slot has a path and is not muted; its samples are not checked.
    return slots[referenceSlot].path.isNotEmpty() && ! slots[referenceSlot].muted;
}

//==============================================================================
bool SessionModel::isAnySlotSoloed() const
{
    const juce::ScopedLock sl (lock);
    // Covers all five slots, the reference slot included.
    return std::any_of (std::begin (slots), std::end (slots), [] (const auto& s) { return s.soloed; });
}

bool SessionModel::isAnyMixSlotLoaded() const
{
    const juce::ScopedLock sl (lock);
    // Only mix slots 0..3 count; the reference slot is ignored.
    for (int i = 0; i < numMixSlots; ++i)
        if (slotData[i].byteSize() != 0)
            return true;
    return false;
}

int SessionModel::countResolvedMixSlots() const
{
    const juce::ScopedLock sl (lock);
    int count = 0;
    for (int i = 0; i < numMixSlots; ++i)
        if (! slots[i].isLegacy || slots[i].sourceFound)
            ++count;
    return count;
}

double SessionModel::getSlotGain (int slot) const
{
    const juce::ScopedLock sl (lock);
    // -1 marks a slot the mix skips. A level of 0 dB gives 1.0, -6 dB about 0.501, and -68 dB
    // gives 0, reported as -1.
    if (! isSlot (slot) || slotData[slot].byteSize() == 0)
        return -1.0;
    const double gain = dbToGain (slots[slot].level); // the setters keep the level in its range
    return gain == 0.0 ? -1.0 : gain;
}

bool SessionModel::isSlotMinimumPhaseAligned (int slot) const
{
    const juce::ScopedLock sl (lock);
    // Only mix slots qualify; alignment needs zero delay and either minimum-phase samples or
    // processing mode 3.
    if (slot < 0 || slot >= numMixSlots)
        return false;
    return slots[slot].delay == 0.0 && (slotData[slot].minimumPhase || slots[slot].processingMode == 3);
}

bool SessionModel::isSingleMinimumPhaseSlot() const
{
    const juce::ScopedLock sl (lock);
    // A mix slot is active when soloed or unmuted and resolved; the loop returns false at the
    // second one, so unmuted slots 0 and 2 give false before any phase check.
    int active = -1;
    for (int i = 0; i < numMixSlots; ++i)
    {
        const auto& s = slots[i];
        if ((s.soloed || ! s.muted) && (! s.isLegacy || s.sourceFound))
        {
            if (active >= 0)
                return false;
            active = i;
        }
    }
    return active >= 0 && isSlotMinimumPhaseAligned (active);
}

bool SessionModel::isSerialMix() const { return readLocked (serialMix); }

//==============================================================================
juce::String SessionModel::getName() const { return readLocked (name); }
// Name and description are filtered for XML and mark the session modified; the IR name and the
// file path are stored as given without marking it.
void SessionModel::setName (const juce::String& text) { writeLocked (name, textXmlCanHold (text), true); }
juce::String SessionModel::getDescription() const { return readLocked (description); }
void SessionModel::setDescription (const juce::String& text) { writeLocked (description, textXmlCanHold (text), true); }
juce::String SessionModel::getIRName() const { return readLocked (irName); }
void SessionModel::setIRName (const juce::String& text) { writeLocked (irName, text, false); }
juce::String SessionModel::getFilePath() const { return readLocked (filePath); }
void SessionModel::setFilePath (const juce::String& path) { writeLocked (filePath, path, false); }
bool SessionModel::isDelayDisplayMM() const { return readLocked (bDelayDisplayMM); }
// The delay unit marks the session modified; the zoom does not.
void SessionModel::setDelayDisplayMM (bool inMillimetres) { writeLocked (bDelayDisplayMM, inMillimetres, true); }
uint8_t SessionModel::getTimeGraphZoom() const { return readLocked (timeGraphZoom); }
void SessionModel::setTimeGraphZoom (uint8_t zoom) { writeLocked (timeGraphZoom, zoom, false); }
bool SessionModel::isModified() const { return readLocked (modified); }
void SessionModel::setModified (bool value) { writeLocked (modified, value, false); }

void SessionModel::reset (bool dirtyValue)
{
    // The lock is held over the whole reset, so no reader sees a half-reset session, and
    // resetSlotLocked relies on it for each slot.
    const juce::ScopedLock sl (lock);
    modified = false;
    serialMix = false;
    filePath.clear();
    name.clear();
    description.clear();
    irName.clear();
    for (int i = 0; i < numSlots; ++i)
        resetSlotLocked (i, dirtyValue);
    globalEQ = GlobalEQ();
}
} // namespace kx
