/*
 * Runs the mix worker loop. Each pass reads the session's flags and slot settings and reprocesses
 * changed slots into slotIR under the mix lock. When anything changed, it remixes into candidate,
 * keeps the result only if every sample is finite, and rebuilds the time and frequency traces in
 * staging arrays before copying them out under the trace lock. The editor side only tries the mix
 * and output locks, and holds the state, trace and generation locks just for short copies.
 * exportMix reads the mix under the mix lock and shapes a copy of it.
 */
#include "engine/mix/IRMixThread.h"

#include "engine/irformats/IrRecord.h"
#include "engine/session/SessionModel.h"

#include <algorithm>
#include <cmath>

namespace kx
{
namespace
{
    // 131072 bytes: 16384 doubles of 8 bytes each, the size every sample block here is copied at.
    constexpr size_t irBytes = IRMixThread::irLength * sizeof (double);

    void copyTrace (const Trace& source, float* destination)
    {
        // A null destination is skipped, so a caller may fetch only the traces it draws.
        if (destination != nullptr)
            std::copy (source.begin(), source.end(), destination);
    }
} // namespace

// The three working buffers are sized and zeroed once here, so remix swaps and publishOutput
// copies without allocating.
IRMixThread::IRMixThread (SessionModel& sessionToUse)
    : juce::Thread ("IRMixThread"),
      session (sessionToUse),
      candidate (irLength, 0.0),
      mix (irLength, 0.0),
      outputIR (irLength, 0.0)
{
}

IRMixThread::~IRMixThread()
{
    // Waits up to 5000 ms for run to see threadShouldExit and leave its loop.
    stopThread (5000);
}

void IRMixThread::run()
{
    while (! threadShouldExit())
    {
        runPass();
        wait (passIntervalMs);
    }
}

bool IRMixThread::runPass()
{
    const auto state = getAuditionState();
    const bool serial = session.isSerialMix();

    const bool referenceChanged = updateReferenceFilter();
    bool anyProcessed = false;
    // The call comes before the ||, so every slot is processed even after one returned true; a
    // changed reference forces all four.
    for (int slot = 0; slot < mixSlots; ++slot)
        anyProcessed = processSlot (slot, referenceChanged) || anyProcessed;

    const bool eqChanged = session.isGlobalEQChanged();
    const bool zoom = session.getTimeGraphZoom() != 0;
    // An audition change alone also remixes, so switching audition on publishes the current mix at
    // once.
    const bool remixNeeded = anyProcessed || referenceChanged || eqChanged || serial != previousSerial
                             || ! (state == previousAudition) || zoom != previousZoom;
    if (remixNeeded)
    {
        const bool good = remix();
        updateTimeTraces();
        publishTraces();
        // The generation rises even when remix dropped its result, since the traces were rebuilt
        // from the kept mix anyway.
        bumpGeneration();
        // Output goes out only for a finite new mix while auditioning without cabinet bypass.
        publishOutput (good && state.auditionOn && ! state.cabinetBypass);
    }

    previousAudition = state;
    previousSerial = serial;
    previousZoom = zoom;
    return remixNeeded;
}

void IRMixThread::setAuditionState (AuditionState state)
{
    const juce::ScopedLock hold (stateLock);
    audition = state;
}

AuditionState IRMixThread::getAuditionState() const
{
    const juce::ScopedLock hold (stateLock);
    return audition;
}

bool IRMixThread::isMixValid (bool& busy) const
{
    // Only tried, so the message thread never blocks behind a pass; busy tells it to ask again
    // later.
    const juce::ScopedTryLock hold (mixLock);
    busy = ! hold.isLocked();
    return ! busy && mixValid;
}

bool IRMixThread::takeOutputIR (juce::MemoryBlock& block)
{
    const juce::ScopedTryLock hold (outputLock);
    // Each published mix is taken at most once: the flag is cleared here and raised again only by
    // publishOutput.
    if (! hold.isLocked() || ! outputReady)
        return false;

    block.replaceAll (outputIR.data(), irBytes);
    outputReady = false;
    return true;
}

int IRMixThread::getGeneration() const
{
    const juce::ScopedLock hold (generationLock);
    return generation;
}

void IRMixThread::getTimeTraces (float* mixTrace, float* slot0, float* slot1, float* slot2, float* slot3) const
{
    const juce::ScopedLock hold (traceLock);
    float* destinations[] = { mixTrace, slot0, slot1, slot2, slot3 };
    for (size_t i = 0; i < timeTraces.size(); ++i)
        copyTrace (timeTraces[i], destinations[i]);
}

void IRMixThread::getFreqTraces (float* mixTrace, float* slot0, float* slot1, float* slot2, float* slot3) const
{
    const juce::ScopedLock hold (traceLock);
    float* destinations[] = { mixTrace, slot0, slot1, slot2, slot3 };
    for (size_t i = 0; i < freqTraces.size(); ++i)
        copyTrace (freqTraces[i], destinations[i]);
}

bool IRMixThread::exportMix (bool maxgrain, const juce::String& name, juce::MemoryBlock& mixOut,
                             juce::MemoryBlock& samplesOut, juce::MemoryBlock& recordOut)
{
    {
        // A save during a remix waits for it: trying would silently save nothing.
        const juce::ScopedLock hold (mixLock);
        // Both blocks get the full mix; only samplesOut is then cut and encoded, so mixOut keeps
        // all 16384 samples.
        mixOut.replaceAll (mix.data(), irBytes);
        samplesOut.replaceAll (mix.data(), irBytes);
    }

    // The mix lock is released first, so here the processor lock is never held inside it.
    const juce::ScopedLock hold (processorLock);
    auto* samples = static_cast<double*> (samplesOut.getData());
    processor.truncateWithFade (samples, IRProcessor::maxTruncation);
    if (! maxgrain)
        return buildIrRecord (samplesOut, irTypeFloat, name, irRecordWords, recordOut);

    encoder.encode (samples);
    // With &&, enciphering runs only on a record that was built.
    return buildIrRecord (samplesOut, irTypeMaxgrain, name, irRecordWords, recordOut)
           && encipherIrRecord (recordOut);
}

bool IRMixThread::fetchSamples (int slot, int& sampleCount)
{
    {
        // The count belongs to these samples only when both are read in one piece.
        const juce::ScopedLock hold (session.getLock());
        // The count is written even for an unloaded slot, since it is read before the loaded
        // check.
        sampleCount = session.getSlotSampleCount (slot);
        if (! session.isSlotLoaded (slot))
            return false;
        session.getSlotSamples (slot, sampleCopy);
    }
    if (sampleCopy.isEmpty())
        return false;
    // A longer block is also cut to irLength doubles, so every caller reads exactly that many.
    sampleCopy.setSize (irBytes, true);  // a short block reads as zeros past its end
    return true;
}

bool IRMixThread::updateReferenceFilter()
{
    IRSlotSettings settings;
    if (! session.getSlotSettings (referenceSlot, true, settings) || ! settings.dirty)
        return false;

    int sampleCount = 0;
    // The reference is fetched only when the session reports it changed; a settings-only change
    // still returns true so every mix slot is reprocessed. A failed fetch keeps the filter's
    // earlier reference.
    if (session.takeReferenceChanged() && fetchSamples (referenceSlot, sampleCount))
        referenceFilter.setReference (static_cast<const double*> (sampleCopy.getData()), sampleCount);
    return true;
}

bool IRMixThread::processSlot (int slot, bool force)
{
    if (slot < 0 || slot >= mixSlots)
        return false;

    // Held for the whole step, so remix never mixes a slot halfway through processing.
    const juce::ScopedLock mixHold (mixLock);
    IRSlotSettings settings;
    session.getSlotSettings (slot, true, settings);
    if (! settings.dirty && ! force)
        return false;

    auto& target = slotIR[(size_t) slot];
    // Reset before the fetch, so a slot that lost its samples draws flat traces and still returns
    // true, letting the remix drop it.
    target.min = target.max = 0.0;
    target.freqTraceStale = true;
    if (! fetchSamples (slot, target.sampleCount))
    {
        target.samples.clear();
        return true;
    }
    const auto* source = static_cast<const double*> (sampleCopy.getData());
    // Exactly irLength doubles, since fetchSamples sized the copy to that.
    target.samples.assign (source, source + irLength);
    double* ir = target.samples.data();

    // Stage order: reference compensation with energy normalisation, processing mode, phase,
    // filters, then delay.
    if (session.isReferenceActive())
    {
        referenceFilter.apply (ir);
        const juce::ScopedLock hold (processorLock);
        processor.normaliseEnergy (ir, irLength);
    }
    applyProcessingMode (ir, settings.processingMode, settings.dephase);
    if (settings.phaseInverted)
        invertPhase (ir);
    applyHighAndLowPass (ir, settings.lowCut, settings.lowSlope, settings.highCut, settings.highSlope);
    // The range is taken before the delay moves the IR, so it describes the undelayed first 480
    // samples.
    findMinMax (ir, target.min, target.max);
    applyDelay (ir, settings.delay, SlotFilters::extraDelay (settings));
    return true;
}

void IRMixThread::collectMixSlots()
{
    mixer.clear();
    const bool anySolo = session.isAnySlotSoloed();
    for (int slot = 0; slot < mixSlots; ++slot)
    {
        const auto& processed = slotIR[(size_t) slot];
        // Samples that arrived after this pass processed the slot have no processed IR yet.
        if (processed.samples.empty() || ! session.isSlotLoaded (slot) || session.isSlotMuted (slot)
            || (anySolo && ! session.isSlotSoloed (slot)))
            continue;
        // Zero or negative gain leaves the slot out of the mixer entirely.
        const double gain = session.getSlotGain (slot);
        if (gain > 0.0)
            mixer.add (processed.samples.data(), gain, processed.sampleCount);
    }
}

bool IRMixThread::mixIsFinite() const
{
    return std::all_of (candidate.begin(), candidate.end(), [] (double x) { return std::isfinite (x); });
}

bool IRMixThread::remix()
{
    GlobalEQ eq;
    bool serial = false;
    {
        // Serial flag and EQ are read in one hold so they come from the same state; the session
        // lock is released before the mix lock is taken.
        const juce::ScopedLock hold (session.getLock());
        serial = session.isSerialMix();
        session.takeGlobalEQ (eq);
    }

    const juce::ScopedLock mixHold (mixLock);
    collectMixSlots();
    if (serial)
    {
        const juce::ScopedLock hold (processorLock);
        // Serial mixing runs through the shared processor, so it needs the processor lock.
        mixer.mixSerial (candidate.data(), processor);
    }
    else
    {
        mixer.mixParallel (candidate.data());
    }

    // Only modes 2 and 3 touch the global mix; dephase 0 keeps applyProcessingMode from dephasing
    // it.
    if (eq.processingMode > 1)
        applyProcessingMode (candidate.data(), eq.processingMode, 0.0);
    applyHighAndLowPass (candidate.data(), eq.lowCut, eq.lowSlope, eq.highCut, eq.highSlope);

    if (! mixIsFinite())
        return false;
    // The swap keeps both buffers allocated: the old mix becomes the next candidate. A dropped
    // result leaves mix and mixValid untouched.
    mix.swap (candidate);
    mixValid = true;
    return true;
}

void IRMixThread::updateTimeTraces()
{
    const bool zoom = session.getTimeGraphZoom() != 0;
    // Any loaded slot's range replaces these start values; the mix trace is scaled by the combined
    // range of the loaded slots, not by the mix itself.
    double mixMin = 2147483648.0, mixMax = -2147483648.0;
    for (int slot = 0; slot < mixSlots; ++slot)
        if (session.isSlotLoaded (slot))
        {
            mixMin = std::min (mixMin, slotIR[(size_t) slot].min);
            mixMax = std::max (mixMax, slotIR[(size_t) slot].max);
        }

    // The mix trace keeps one sample per point whatever the zoom.
    makeTimeTrace (false, mix.data(), stagedTime[0].data(), mixMin, mixMax);
    for (int slot = 0; slot < mixSlots; ++slot)
    {
        const auto& processed = slotIR[(size_t) slot];
        makeTimeTrace (zoom, processed.samples.empty() ? nullptr : processed.samples.data(),
                       stagedTime[(size_t) slot + 1].data(), processed.min, processed.max);
    }

    // Traces are built unlocked in the staging arrays, so the lock is held only for the copy the
    // editor also waits on.
    const juce::ScopedLock hold (traceLock);
    timeTraces = stagedTime;
}

void IRMixThread::publishTraces()
{
    // The mix trace is rebuilt on every remix; a slot's staged trace stays as it was at its last
    // reprocessing.
    tracer.makeFreqTrace (mix.data(), stagedFreq[0].data());
    for (int slot = 0; slot < mixSlots; ++slot)
    {
        // A slot's trace changes only when the slot was reprocessed.
        auto& processed = slotIR[(size_t) slot];
        if (processed.freqTraceStale)
            tracer.makeFreqTrace (processed.samples.empty() ? nullptr : processed.samples.data(),
                                  stagedFreq[(size_t) slot + 1].data());
        processed.freqTraceStale = false;
    }

    const juce::ScopedLock hold (traceLock);
    freqTraces = stagedFreq;
}

void IRMixThread::bumpGeneration()
{
    const juce::ScopedLock hold (generationLock);
    // The editor compares this counter between polls to tell new traces from old.
    ++generation;
}

void IRMixThread::publishOutput (bool publish)
{
    if (! publish)
        return;

    // Output lock before mix lock, the order the class keeps.
    const juce::ScopedLock outputHold (outputLock);
    const juce::ScopedLock mixHold (mixLock);
    std::copy (mix.begin(), mix.end(), outputIR.begin());
    outputReady = true;
}

void IRMixThread::applyProcessingMode (double* ir, int mode, double dephase)
{
    const juce::ScopedLock hold (processorLock);
    // Modes 2 and 3 reshape the IR; other modes leave it unshaped here. Mode 3 takes the dephase
    // amount itself, so the separate dephase runs only for other modes.
    if (mode == 2)
        processor.autoTrim (ir);
    else if (mode == 3)
        processor.makeMinimumPhase (ir, dephase);

    if (dephase > 0.0 && mode != 3)
        processor.applyDephase (ir, dephase);
}

void IRMixThread::applyHighPass (double* ir, double frequency, int slope)
{
    // Each filter stage takes the filter lock around the one SlotFilters that slot processing and
    // the global EQ share.
    const juce::ScopedLock hold (filterLock);
    filters.applyHighPass (ir, frequency, slope);
}

void IRMixThread::applyLowPass (double* ir, double frequency, int slope)
{
    const juce::ScopedLock hold (filterLock);
    filters.applyLowPass (ir, frequency, slope);
}

void IRMixThread::applyHighAndLowPass (double* ir, double lowCut, int lowSlope, double highCut, int highSlope)
{
    const juce::ScopedLock hold (filterLock);
    filters.applyHighAndLowPass (ir, lowCut, lowSlope, highCut, highSlope);
}

void IRMixThread::applyDelay (double* ir, double delayMs, int extraSamples)
{
    const juce::ScopedLock hold (filterLock);
    filters.applyDelay (ir, delayMs, extraSamples);
}
} // namespace kx
