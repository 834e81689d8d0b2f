#pragma once

#include <juce_core/juce_core.h>

namespace FluxaCapture
{
/** Nearest-value search over an ascending list of doubles. */
class BinarySearch
{
public:
    static constexpr double matchTolerance = 0.01;

    virtual ~BinarySearch() = default;

    /** The index of the value nearest to x (a tie goes to the lower index); -1 only for an
        empty list. Ends for any x, NaN included: every step narrows the range. */
    static int findNearest (const juce::Array<double>& list, double x);
};
} // namespace FluxaCapture
