#pragma once

#include <juce_core/juce_core.h>

#include <cmath>

namespace kx::mapping
{
/** How the session's slot quantities map onto the positions of their controls (0 .. 1) and
    back, so that a quantity looks and behaves the same on every panel that shows it. */

constexpr double levelTopDb = 12.0;
constexpr double levelBottomDb = -68.0;

/** The fader position of a level in dB: a curve that gives the upper half of the travel to
    the last 20 dB or so. 0 dB sits at 0.69348; +12 dB lies just above 1. */
inline float levelToPosition (double dB)
{
    const double gain = std::pow (10.0, (dB - levelTopDb) / 20.0);
    return (float) (std::log10 ((gain + 0.0127) / 0.0127) / 1.9);
}

/** The level of a fader position: +12 dB at or above the top, -68 dB (silent) at the bottom. */
inline double positionToLevel (double position)
{
    if (position >= 1.0)
        return levelTopDb;
    const double gain = juce::jmax (0.0001, 0.0127 * (std::pow (10.0, 1.9 * position) - 1.0));
    return 20.0 * std::log10 (gain) + levelTopDb;
}

/** What a level readout shows: "MUTE" for the bottom 1 % of the travel, else "-3.50 dB". */
inline juce::String levelText (double dB)
{
    if (levelToPosition (dB) <= 0.01f)
        return "MUTE";
    return juce::String::formatted ("%.2f dB", dB);
}

/** One knob quantity: how a knob position becomes a value, its two step sizes, its reset
    value, its range and its text. */
struct KnobQuantity
{
    double (*valueOf) (double position);
    double (*positionOf) (double value);
    double coarseStep, fineStep; // the step of event codes 5/7 and 6/8
    double resetValue;
    double minimum, maximum;
    const char* format;

    juce::String text (double value) const { return juce::String::formatted (format, value); }
    double clamp (double value) const { return juce::jlimit (minimum, maximum, value); }
};

/** Smoothing amount 0 .. 10. */
inline const KnobQuantity dephase { [] (double q) { return 10.0 * q; }, [] (double v) { return v / 10.0; },
                                    1.0, 0.1, 0.0, 0.0, 10.0, "%.2f" };

/** Delay in milliseconds, -10 .. +10. */
inline const KnobQuantity delayMs { [] (double q) { return 20.0 * q - 10.0; }, [] (double v) { return (v + 10.0) / 20.0; },
                                    0.01, 0.1, 0.0, -10.0, 10.0, "%.2f ms" };

/** The same delay as the distance sound travels in it: 1 ms is 343 mm. */
inline const KnobQuantity delayMm { [] (double q) { return 6860.0 * q - 3430.0; },
                                    [] (double v) { return (v + 3430.0) / 6860.0; },
                                    1.0, 1.0, 0.0, -3430.0, 3430.0, "%.2f mm" };

/** High-pass corner, 20 .. 200 Hz on a log scale. */
inline const KnobQuantity lowCut { [] (double q) { return 20.0 * std::pow (10.0, q); },
                                   [] (double v) { return std::log10 (v / 20.0); },
                                   1.0, 10.0, 20.0, 20.0, 200.0, "%.0f" };

/** Low-pass corner, 2000 .. 20000 Hz on a log scale. */
inline const KnobQuantity highCut { [] (double q) { return 2000.0 * std::pow (10.0, q); },
                                    [] (double v) { return std::log10 (v / 2000.0); },
                                    100.0, 10.0, 20000.0, 2000.0, 20000.0, "%.0f" };

/** The session always stores the delay in ms, taken from the knob position. */
inline double delayOfPosition (float position)
{
    return 20.0 * (double) position - 10.0;
}
} // namespace kx::mapping
