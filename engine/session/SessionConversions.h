#pragma once

namespace kx
{
/** Value conversions of the session's controls. Levels run from -68 dB (silent) to +12 dB;
    delays from -10 to +10 ms, or -3430 to +3430 mm (the distance sound travels in 10 ms). */

/** The ranges of the numeric slot and EQ controls. */
constexpr double minLevelDb = -68.0, maxLevelDb = 12.0;
constexpr double maxDelayMs = 10.0; // either way
constexpr double maxDephase = 10.0; // from 0
constexpr double minCutHz = 20.0, maxCutHz = 20000.0;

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
