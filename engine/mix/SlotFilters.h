#pragma once

#include "engine/dsp/BiquadSection.h"

#include <array>
#include <cstddef>
#include <vector>

namespace kx
{
struct IRSlotSettings;

/** The high-pass, low-pass, phase and delay stages that shape one 16384-sample IR (a mix slot
    or the mix itself). Each side runs the sections of its slope row: two for the rows the
    editor offers (up to 24 dB per octave), three for the steeper rows 4 and 5, which are only
    whole Butterworth filters with their third section.

    The delay scratch is made by the constructor, so no call allocates. No lock: the owner
    serialises all calls. */
class SlotFilters
{
public:
    static constexpr int irLength = 16384;
    static constexpr int samplesPerMs = 48;
    static constexpr int voxsetExtraDelay = 12;

    SlotFilters();

    /** Corner at or below 20 Hz leaves the IR as it is; otherwise runs the sections of the
        slope row (0..5; an index beyond either end reads as that end) at that corner. */
    void applyHighPass (double* ir, double frequency, int slope);

    /** Corner at or above 20000 Hz leaves the IR as it is; otherwise as the high-pass. */
    void applyLowPass (double* ir, double frequency, int slope);

    /** applyHighPass and then applyLowPass, in one sweep over the IR. */
    void applyHighAndLowPass (double* ir, double lowCut, int lowSlope, double highCut, int highSlope);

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

    /** Section 0, 1 or 2 of a side as the last call left it. */
    const BiquadSection& highPassSection (int index) const { return highPass[(std::size_t) index]; }
    const BiquadSection& lowPassSection (int index) const { return lowPass[(std::size_t) index]; }

private:
    using Side = std::array<BiquadSection, sectionsPerSlope>;

    /** Resets the side, and unless it is bypassed designs the sections of its slope row and
        appends those that filter to chain, counting them in length. */
    static void designSide (Side& sections, bool bypassed, double frequency, int slope,
                            const int (&types)[numSlopes][sectionsPerSlope], BiquadSection** chain, int& length);
    void designHighPass (double frequency, int slope, BiquadSection** chain, int& length);
    void designLowPass (double frequency, int slope, BiquadSection** chain, int& length);

    Side highPass, lowPass;
    std::vector<double> delayScratch;
};
} // namespace kx
