#pragma once

#include "engine/dsp/IRInverseFilter.h"
#include "engine/dsp/IRProcessor.h"
#include "engine/dsp/MaxgrainEncoder.h"
#include "engine/mix/MixTraces.h"
#include "engine/mix/SlotFilters.h"
#include "engine/mix/SlotMixer.h"
#include "engine/session/SessionRecords.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <vector>

namespace kx
{
class SessionModel;

/** Whether the user auditions the mix and whether the cabinet is bypassed. The editor also
    keeps it as one 16-bit word: live mode in the low byte, bypass in the high byte. */
struct AuditionState
{
    bool auditionOn = false;
    bool cabinetBypass = false;

    uint16_t toWord() const { return (uint16_t) ((auditionOn ? 1 : 0) | (cabinetBypass ? 0x100 : 0)); }
    static AuditionState fromWord (uint16_t word) { return { (word & 0xff) != 0, (word & 0xff00) != 0 }; }
    bool operator== (const AuditionState&) const = default;
};

/** The background worker that turns the session into sound and pictures. Every 100 ms it
    reprocesses the mix slots whose settings or samples changed (reference compensation,
    processing mode, phase, high-pass and low-pass, delay), mixes the four mix slots into one
    IR (weighted sum or serial convolution), applies the global EQ, builds the 480-point time
    and frequency traces, and while the user auditions publishes the mix for the audio
    processor. It never calls the user interface or the processor: the editor's timer polls it.

    Locks, taken only in this order: the mix lock, then inside it the session's own lock, the
    processor, filter or trace lock; the output lock before the mix lock. The state and
    generation locks are leaves. The message thread only tries the mix and output locks, and
    holds the others just for copies.

    A remix that yields a sample that is not finite is dropped: the last good mix stays, and
    nothing is published. */
class IRMixThread : public juce::Thread
{
public:
    static constexpr int irLength = 16384;
    static constexpr int mixSlots = 4;
    static constexpr int referenceSlot = 4;
    static constexpr int passIntervalMs = 100;

    /** The session is not owned and must outlive the thread. */
    explicit IRMixThread (SessionModel& session);

    /** The owner stops the thread first (stopThread with 5000 ms). */
    ~IRMixThread() override;

    void run() override;

    /** One pass of the loop without its wait: the flags, the changed slots, and when anything
        changed the remix, traces and publication. True when it remixed. */
    bool runPass();

    // Editor side ------------------------------------------------------------------------
    void setAuditionState (AuditionState state);
    AuditionState getAuditionState() const;

    /** Whether a mix exists; false with busy set while the mix lock is held. */
    bool isMixValid (bool& busy) const;

    /** When a new output is ready and the output lock is free: copies it (16384 doubles) into
        block, clears the new-output flag and returns true. */
    bool takeOutputIR (juce::MemoryBlock& block);

    int getGeneration() const;

    /** The lock held while the mix is computed (like SessionModel::getLock). */
    const juce::CriticalSection& getMixLock() const noexcept { return mixLock; }

    /** The mix trace and then the traces of slots 0 to 3 (five blocks of 480 floats). */
    void getTimeTraces (float* mix, float* slot0, float* slot1, float* slot2, float* slot3) const;
    void getFreqTraces (float* mix, float* slot0, float* slot1, float* slot2, float* slot3) const;

    /** The mix (16384 doubles) into mixOut, and a device record of it into recordOut:
        samplesOut holds the mix cut to 8192 samples with the fade (and for maxgrain rewritten
        by the encoder), written as float samples (type 128) or enciphered Maxgrain samples
        (type 160). Waits for a remix in progress; false when the record cannot be built. */
    bool exportMix (bool maxgrain, const juce::String& name, juce::MemoryBlock& mixOut,
                    juce::MemoryBlock& samplesOut, juce::MemoryBlock& recordOut);

    // Steps of the loop --------------------------------------------------------------------
    /** Takes slot 4's settings; when it was dirty, loads a changed reference into the inverse
        filter and returns true (every mix slot is then reprocessed). */
    bool updateReferenceFilter();

    /** Reprocesses a mix slot (0..3) when it is dirty or force is set; true when it did. */
    bool processSlot (int slot, bool force);

    /** Mixes the slots, applies the global EQ and, when the result is finite, makes it the mix
        and marks that a mix exists. False when the result was dropped. */
    bool remix();

    void updateTimeTraces();
    void publishTraces();
    void bumpGeneration();

    /** When publish is set, copies the mix into the output and raises the new-output flag. */
    void publishOutput (bool publish);

    // Shaping stages, each under its own lock -----------------------------------------------
    void applyProcessingMode (double* ir, int mode, double dephase);
    void applyHighPass (double* ir, double frequency, int slope);
    void applyLowPass (double* ir, double frequency, int slope);
    /** The two above in one sweep over the IR. */
    void applyHighAndLowPass (double* ir, double lowCut, int lowSlope, double highCut, int highSlope);
    void applyDelay (double* ir, double delayMs, int extraSamples);
    static void invertPhase (double* ir) { SlotFilters::invertPhase (ir); }

private:
    struct SlotIR
    {
        std::vector<double> samples;  // processed IR, empty while the slot has no samples
        int sampleCount = 0;          // the source's length as it was when the samples were taken
        double min = 0.0, max = 0.0;  // range of the processed IR for its time trace
        bool freqTraceStale = true;   // reprocessed since its frequency trace was made
    };

    /** Copies a slot's samples into sampleCopy, padded to 16384 doubles, and reads its source
        length; false when the slot holds none. */
    bool fetchSamples (int slot, int& sampleCount);

    /** Copies the taking-part slots into the mixer: loaded, unmuted, soloed when any slot is,
        with a gain, and with a processed IR. */
    void collectMixSlots();
    bool mixIsFinite() const;

    SessionModel& session;

    // Loop memory, mix thread only.
    AuditionState previousAudition;
    bool previousSerial = false, previousZoom = false;
    IRInverseFilter referenceFilter;
    std::array<SlotIR, mixSlots> slotIR;
    SpectrumTracer tracer;
    std::array<Trace, mixSlots + 1> stagedTime {}, stagedFreq {};  // built here, published under traceLock
    juce::MemoryBlock sampleCopy;

    // State lock: the audition pair.
    juce::CriticalSection stateLock;
    AuditionState audition;

    // Filter lock.
    juce::CriticalSection filterLock;
    SlotFilters filters;

    // Processor lock.
    juce::CriticalSection processorLock;
    IRProcessor processor;
    MaxgrainEncoder encoder;

    // Mix lock: processSlot, mixing and the global EQ.
    juce::CriticalSection mixLock;
    bool mixValid = false;
    SlotMixer mixer;
    std::vector<double> candidate;  // the remix before it is checked
    std::vector<double> mix;        // the last good mix, after the global EQ

    // Output lock.
    juce::CriticalSection outputLock;
    std::vector<double> outputIR;
    bool outputReady = false;

    // Trace lock: the published traces, index 0 the mix, 1..4 the slots.
    juce::CriticalSection traceLock;
    std::array<Trace, mixSlots + 1> timeTraces {}, freqTraces {};

    // Generation lock.
    juce::CriticalSection generationLock;
    int generation = 0;

    JUCE_DECLARE_NON_COPYABLE (IRMixThread)
};
} // namespace kx
