#pragma once

#include <juce_core/juce_core.h>

namespace kx
{
/** The progress of a batch tool's worker. The worker publishes it and the dialog's timer copies
    it, both whole and under the worker's lock. */
struct BatchProgress
{
    /** The bar never shows exactly full: a run's last file publishes this. */
    static constexpr double maxFraction = 0.9999;

    double fraction = 0.0;  // 0 to maxFraction
    juce::String text;
    int done = 0;           // files converted (or renamed)
    int total = 0;          // files found
    int failed = 0;         // files with a line in the error log

    /** (index + 1) / total for the file at index, held below 1. */
    static double fractionAfter (int index, int total) noexcept
    {
        const double f = total > 0 ? (double) (index + 1) / (double) total : 0.0;
        return f >= 1.0 ? maxFraction : f;
    }
};
} // namespace kx
