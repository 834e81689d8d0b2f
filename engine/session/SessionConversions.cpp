/*
 * Free conversions between session values and their slider or display forms: a gain cutoff at -68
 * dB, a delay mapping that is linear and symmetric about zero, a logarithmic sweep, and the level
 * slider's offset-log curve with its inverse.
 */
#include "engine/session/SessionConversions.h"

#include <algorithm>
#include <cmath>

namespace kx
{
namespace
{
constexpr double levelMuteDb = -68.0; // a slot level at or below this is silence
constexpr double delayRangeMs = 10.0;
constexpr double delayRangeMm = 3430.0;
// The level curve: a gain offset that keeps the bottom of the slider finite, spread over 1.9 decades.
constexpr double levelOffset = 0.0127;
constexpr double levelDecades = 1.9;
constexpr double levelTopDb = 12.0;
constexpr double minimumGain = 0.0001;
} // namespace

double dbToGain (double dB)
{
    return dB > levelMuteDb ? std::pow (10.0, dB / 20.0) : 0.0;
}

double delayToNormalised (double value, bool inMillimetres)
{
    const double range = inMillimetres ? delayRangeMm : delayRangeMs;
    // A delay of 0 maps to 0.5, -range to 0 and +range to 1; normalisedToDelay undoes it.
    return (value + range) / (2.0 * range);
}

double normalisedToDelay (double normalised, bool inMillimetres)
{
    const double range = inMillimetres ? delayRangeMm : delayRangeMs;
    return normalised * 2.0 * range - range;
}

double log10Ratio (double a, double b)
{
    return std::log10 (a / b);
}

double logScaleValue (float t, double low, double high)
{
    return low == 0.0 ? 0.0 : low * std::pow (high / low, (double) t);
}

float levelDbToNormalised (double dB)
{
    const double gain = std::pow (10.0, (dB - levelTopDb) / 20.0);
    // +12 dB gives gain 1 and log10 (79.7) / 1.9 ≈ 1.0009; -68 dB gives about 0.0018.
    return (float) (std::log10 ((gain + levelOffset) / levelOffset) / levelDecades);
}

double normalisedToLevelDb (float normalised)
{
    if (normalised >= 1.0f)
        return levelTopDb;
    const double gain = (std::pow (10.0, levelDecades * normalised) - 1.0) * levelOffset;
    // At 0 the gain is 0, held at 0.0001 so the log stays finite: -80 + 12 = -68 dB.
    return 20.0 * std::log10 (std::max (minimumGain, gain)) + levelTopDb;
}
} // namespace kx
