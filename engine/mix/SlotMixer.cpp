/*
 * Keeps up to four slot IR copies in blocks made by the constructor, filled by add in slot order,
 * and combines them on demand. mixParallel weights them by normalised gain. mixSerial trims short
 * sources, chains them through the convolver and normalises the energy with the given processor.
 */
#include "engine/mix/SlotMixer.h"

#include "engine/dsp/IRProcessor.h"

#include <algorithm>

namespace kx
{
SlotMixer::SlotMixer()
{
    for (auto& block : work)
        block.assign (irLength, 0.0);
}

bool SlotMixer::add (const double* ir, double slotGain, int slotSampleCount)
{
    if (ir == nullptr || count >= maxSlots)
        return false;

    std::copy (ir, ir + irLength, work[(size_t) count].begin());
    gain[(size_t) count] = slotGain;
    sampleCount[(size_t) count] = slotSampleCount;
    ++count;
    return true;
}

void SlotMixer::mixParallel (double* mix) const
{
    if (mix == nullptr)
        return;

    std::fill (mix, mix + irLength, 0.0);
    double sum = 0.0;
    for (int s = 0; s < count; ++s)
        sum += gain[(size_t) s];
    // The negated test also gives silence for a NaN sum; gains 1 and 3 weigh the slots 0.25 and
    // 0.75.
    if (! (sum > 0.0))
        return;

    const double scale = 1.0 / sum;
    for (int s = 0; s < count; ++s)
    {
        const double weight = gain[(size_t) s] * scale;
        const auto& block = work[(size_t) s];
        for (int n = 0; n < irLength; ++n)
            mix[n] += weight * block[(size_t) n];
    }
}

void SlotMixer::mixSerial (double* mix, const IRProcessor& processor)
{
    if (mix == nullptr)
        return;

    std::fill (mix, mix + irLength, 0.0);
    if (count == 0)
        return;

    // The trim rewrites the stored copies in place.
    for (int s = 0; s < count; ++s)
        if (sampleCount[(size_t) s] > 0 && sampleCount[(size_t) s] < IRProcessor::maxTruncation)
            processor.truncateWithFade (work[(size_t) s].data(), sampleCount[(size_t) s]);

    // Slot 0 seeds the accumulator; each later slot is convolved into it in slot order.
    std::copy (work[0].begin(), work[0].end(), mix);
    for (int s = 1; s < count; ++s)
        convolver.convolve (mix, work[(size_t) s].data());
    processor.normaliseEnergy (mix, irLength);
}
} // namespace kx
