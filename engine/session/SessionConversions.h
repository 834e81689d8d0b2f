#pragma once

#include <algorithm>
#include <cmath>

namespace kx
{
/** Value conversions of the session's controls. Levels run from -68 dB (silent) to +12 dB;
    delays from -10 to +10 ms, or -3430 to +3430 mm (the distance sound travels in 10 ms). */

/** The range of a numeric session value, and what stands in for a value that is no number.
    Infinities are ends of the range: a level of minus infinity is silence, not the default.
    The session's setters and its file reader both go through these, so a session holds after
    saving and opening exactly what it held before. */
struct DecimalRange
{
    double low, high, fallback;

    double limit (double value) const
    {
        if (std::isnan (value))
            return fallback;
        return std::clamp (value, low, high);
    }
};

/** A choice among the whole numbers low..high; any other number is taken as the fallback. */
struct ChoiceRange
{
    int low, high, fallback;
    int limit (int value) const { return value >= low && value <= high ? value : fallback; }
};

namespace sessionRange
{
constexpr DecimalRange level { -68.0, 12.0, 0.0 };
constexpr DecimalRange delay { -10.0, 10.0, 0.0 };        // milliseconds
constexpr DecimalRange dephase { 0.0, 10.0, 0.0 };
constexpr DecimalRange lowCut { 20.0, 20000.0, 20.0 };    // Hz
constexpr DecimalRange highCut { 20.0, 20000.0, 20000.0 };
constexpr DecimalRange position { 0.0, 1.0, 0.0 };        // microphone coordinates
constexpr ChoiceRange slope { 0, 3, 0 };                  // rows of the slope tables
constexpr ChoiceRange processingMode { 1, 3, 1 };         // of the global EQ
constexpr ChoiceRange outputFormat { 1, 3, 1 };
constexpr ChoiceRange stereoChannel { 1, 2, 1 };          // channel of a stereo file
} // namespace sessionRange

/** 10^(dB/20) above -68 dB, else 0. */
double dbToGain (double dB);

double delayToNormalised (double value, bool inMillimetres);
double normalisedToDelay (double normalised, bool inMillimetres);

/** log10 (a / b). */
double log10Ratio (double a, double b);

/** low x (high / low)^t, 0 when low is 0: t from 0 to 1 sweeps low..high logarithmically. */
double logScaleValue (float t, double low, double high);

/** The level slider's curve and its inverse: -68 dB is 0, +12 dB is about 1. */
float levelDbToNormalised (double dB);
double normalisedToLevelDb (float normalised);
} // namespace kx
