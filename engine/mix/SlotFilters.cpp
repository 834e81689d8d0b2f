/*
 * Shapes a 16384-sample IR in place. Each filter side designs its sections into member arrays and
 * gathers pointers to the ones that really filter into one chain, which a single runBiquadChain
 * call runs over the IR. The delay stage copies the IR into a scratch buffer made once, then
 * writes it back shifted.
 */
#include "engine/mix/SlotFilters.h"

#include "engine/session/SessionRecords.h"

#include <algorithm>
#include <cmath>

namespace kx
{
SlotFilters::SlotFilters()
    : delayScratch (irLength, 0.0)
{
}

void SlotFilters::designSide (Side& sections, bool bypassed, double frequency, int slope,
                              const int (&types)[numSlopes][sectionsPerSlope], BiquadSection** chain, int& length)
{
    // Every section is reset first, so a bypassed side leaves no stale coefficients for
    // highPassSection or lowPassSection to report.
    sections.fill (BiquadSection {});
    if (bypassed)
        return;

    for (int i = 0; i < sectionsPerSlope; ++i)
    {
        auto& section = sections[(size_t) i];
        getSlopeSection (types, slope, i, section.Q, section.type);
        section.frequency = frequency;
        designBiquad (section);
        // Pass-through sections are still designed but stay out of the chain, so they cost no
        // sweep.
        if (section.type != BiquadSection::passThrough)
            chain[length++] = &section;
    }
}

void SlotFilters::designHighPass (double frequency, int slope, BiquadSection** chain, int& length)
{
    // The negated comparison makes a NaN corner bypass the side as well.
    designSide (highPass, ! (frequency > 20.0), frequency, slope, highPassSlopeTypes, chain, length);
}

void SlotFilters::designLowPass (double frequency, int slope, BiquadSection** chain, int& length)
{
    designSide (lowPass, ! (frequency < 20000.0), frequency, slope, lowPassSlopeTypes, chain, length);
}

void SlotFilters::applyHighPass (double* ir, double frequency, int slope)
{
    BiquadSection* chain[sectionsPerSlope];
    int length = 0;
    designHighPass (frequency, slope, chain, length);
    runBiquadChain (chain, length, ir);
}

void SlotFilters::applyLowPass (double* ir, double frequency, int slope)
{
    BiquadSection* chain[sectionsPerSlope];
    int length = 0;
    designLowPass (frequency, slope, chain, length);
    runBiquadChain (chain, length, ir);
}

void SlotFilters::applyHighAndLowPass (double* ir, double lowCut, int lowSlope, double highCut, int highSlope)
{
    // Room for both sides; the low-pass appends continue from the length the high-pass left.
    BiquadSection* chain[2 * sectionsPerSlope];
    int length = 0;
    designHighPass (lowCut, lowSlope, chain, length);
    designLowPass (highCut, highSlope, chain, length);
    runBiquadChain (chain, length, ir);
}

int SlotFilters::delayShift (double delayMs, int extraSamples)
{
    // Anything beyond two blocks empties the IR either way; the clamp keeps the rounding defined.
    const double limit = 2.0 * irLength;
    // Example: 1.5 ms gives 72 samples; a non-finite delay counts as no delay.
    const double samples = std::isfinite (delayMs) ? std::clamp (delayMs * samplesPerMs, -limit, limit) : 0.0;
    // The extra is added after rounding: -1 ms with 12 extra gives -48 + 12 = -36.
    return (int) std::lround (samples) + extraSamples;
}

int SlotFilters::extraDelay (const IRSlotSettings& settings)
{
    return settings.dephase != 0.0 && ! settings.isLegacy ? voxsetExtraDelay : 0;
}

void SlotFilters::applyDelay (double* ir, double delayMs, int extraSamples)
{
    const int shift = delayShift (delayMs, extraSamples);
    if (ir == nullptr || shift == 0)
        return;

    // Source and destination overlap, so the IR is read from the copy while it is rewritten.
    std::copy (ir, ir + irLength, delayScratch.begin());
    std::fill (ir, ir + irLength, 0.0);
    // Example: a shift of 100 moves scratch[0..16283] to ir[100..16383]; -100 moves
    // scratch[100..16383] to ir[0..16283].
    const int count = irLength - std::abs (shift);
    if (count <= 0)
        return;
    if (shift > 0)
        std::copy (delayScratch.begin(), delayScratch.begin() + count, ir + shift);
    else
        std::copy (delayScratch.begin() - shift, delayScratch.end(), ir);
}

void SlotFilters::invertPhase (double* ir)
{
    if (ir != nullptr)
        for (int n = 0; n < irLength; ++n)
            ir[n] = -ir[n];
}
} // namespace kx
