/*
 * Builds six gain tables once, then turns a clamped 0..1 level into a gain by a truncated table
 * lookup in the selected curve, stored atomically for the audio thread's whole-channel applyGain.
 * The curve index is read only inside setLevel, so selectDefaultCurve takes effect at the next
 * setLevel.
 */
#include "engine/processor/LevelTaper.h"

#include <cmath>

namespace kx
{

namespace
{
    struct CurveShape
    {
        double exponentScale;
        double multiplier;
    };

    // Curves 1..5: (10^(c x a) - 1) x m, each running from 0 at a = 0 to about 1 at a = 1.
    constexpr CurveShape exponentialShapes[] = {
        { 0.75, 0.2163 }, { 1.205, 0.0665 }, { 1.5, 0.0327 }, { 1.9, 0.0127 }, { 2.55, 0.0028 }
    };
} // namespace

LevelTaper::LevelTaper()
{
    buildCurves();
    active = true;
    level = 1.0f;
    targetGain = 1.0f;
}

void LevelTaper::buildCurves()
{
    if (tablesReady)
        return;

    for (int i = 0; i < curveLength; ++i)
    {
        // Entry 255 is position 1.0 and entries 256..259 run slightly past it; curve 3 at 1.0
        // gives (10^1.5 - 1) x 0.0327 ≈ 1.001.
        const double position = i / 255.0;
        curves[0][(size_t) i] = (float) position;

        for (size_t k = 0; k < std::size (exponentialShapes); ++k)
        {
            const auto& shape = exponentialShapes[k];
            curves[k + 1][(size_t) i] = (float) ((std::pow (10.0, shape.exponentScale * position) - 1.0) * shape.multiplier);
        }
    }
    tablesReady = true;
}

void LevelTaper::setLevel (float newLevel)
{
    // A non-finite level (a broken automation value) counts as silence rather than indexing outside.
    const float clamped = std::isfinite (newLevel) ? juce::jlimit (0.0f, 1.0f, newLevel) : 0.0f;
    level = clamped;
    // Truncation, not rounding: a level of 0.5 gives index 127.
    targetGain = curveValue (taperIndex, (int) (clamped * 255.0f));
}

void LevelTaper::selectDefaultCurve()
{
    taperIndex = 1;
}

void LevelTaper::process (juce::AudioBuffer<float>& buffer, int channel) const
{
    if (active)
        buffer.applyGain (channel, 0, buffer.getNumSamples(), targetGain.load());
}

float LevelTaper::curveValue (int curve, int index) const
{
    // Both indices are clamped, so curve 9 reads curve 5 and index -3 reads entry 0.
    return curves[(size_t) juce::jlimit (0, numCurves - 1, curve)][(size_t) juce::jlimit (0, 255, index)];
}

} // namespace kx
