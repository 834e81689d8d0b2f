#pragma once

#include "engine/dsp/BiquadSection.h"

#include <vector>

namespace kx
{
struct IRSlotSettings;

/** The high-pass, low-pass, phase and delay stages that shape one 16384-sample IR (a mix slot
    or the mix itself). Two sections per side carry the first two rows of the slope tables.

    The delay scratch is made by the constructor, so no call allocates. No lock: the owner
    serialises all calls. */
class SlotFilters
{
public:
    static constexpr int irLength = 16384;
    static constexpr int samplesPerMs = 48;
    static constexpr int voxsetExtraDelay = 12;

    SlotFilters();

    /** Corner at or below 20 Hz leaves the IR as it is; otherwise runs the two sections of
        the slope row (0..5) at that corner. */
    void applyHighPass (double* ir, double frequency, int slope);

    /** Corner at or above 20000 Hz leaves the IR as it is; otherwise as the high-pass. */
    void applyLowPass (double* ir, double frequency, int slope);

    /** Moves the IR later by delayShift (delayMs, extraSamples) samples, or earlier when that
        is negative; samples moved past either end are dropped and the gap is silent. A shift
        of the whole block or more leaves the IR silent. */
    void applyDelay (double* ir, double delayMs, int extraSamples);

    /** The signed shift in samples: round (delayMs x 48) + extra. The extra samples always
        move the IR later, whichever way the delay points. */
    static int delayShift (double delayMs, int extraSamples);

    /** 12 samples for a Voxset slot (not a file slot) with smoothing, else 0: the Voxset
        smoothing path puts the onset that much earlier than the file path does. */
    static int extraDelay (const IRSlotSettings& settings);

    static void invertPhase (double* ir);

    const BiquadSection& highPassSection (int index) const { return highPass[index & 1]; }
    const BiquadSection& lowPassSection (int index) const { return lowPass[index & 1]; }

private:
    using SlopeLookup = void (*) (int, double&, int&, double&, int&);
    static void runSide (BiquadSection (&sections)[2], double* ir, bool bypassed, double frequency,
                         int slope, SlopeLookup lookup);

    BiquadSection highPass[2], lowPass[2];
    std::vector<double> delayScratch;
};
} // namespace kx
