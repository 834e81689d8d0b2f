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

void SlotFilters::runSide (BiquadSection (&sections)[2], double* ir, bool bypassed, double frequency,
                           int slope, SlopeLookup lookup)
{
    sections[0] = sections[1] = BiquadSection {};
    if (ir == nullptr || bypassed)
        return;

    lookup (slope, sections[0].Q, sections[0].type, sections[1].Q, sections[1].type);
    for (auto& section : sections)
    {
        section.frequency = frequency;
        designBiquad (section);
    }
    runBiquad (sections[0], ir);
    if (sections[1].type != BiquadSection::passThrough)
        runBiquad (sections[1], ir);
}

void SlotFilters::applyHighPass (double* ir, double frequency, int slope)
{
    runSide (highPass, ir, ! (frequency > 20.0), frequency, slope, getHighPassSlope);
}

void SlotFilters::applyLowPass (double* ir, double frequency, int slope)
{
    runSide (lowPass, ir, ! (frequency < 20000.0), frequency, slope, getLowPassSlope);
}

int SlotFilters::delayShift (double delayMs, int extraSamples)
{
    // Anything beyond two blocks empties the IR either way; the clamp keeps the rounding defined.
    const double limit = 2.0 * irLength;
    const double samples = std::isfinite (delayMs) ? std::clamp (delayMs * samplesPerMs, -limit, limit) : 0.0;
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

    std::copy (ir, ir + irLength, delayScratch.begin());
    std::fill (ir, ir + irLength, 0.0);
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
