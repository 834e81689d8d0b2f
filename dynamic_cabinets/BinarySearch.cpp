#include "dynamic_cabinets/BinarySearch.h"

#include <cmath>

namespace FluxaCapture
{
int BinarySearch::findNearest (const juce::Array<double>& list, double x)
{
    int lo = 0, hi = list.size() - 1;
    while (lo <= hi)
    {
        const int mid = (lo + hi) / 2;
        if (mid == lo)
            return list[hi] - x >= x - list[lo] ? lo : hi;

        if (std::abs (list[mid] - x) <= matchTolerance)
            return mid;

        // Anything not above x (NaN included) moves the lower end, so the range always shrinks.
        if (list[mid] > x)
            hi = mid;
        else
            lo = mid;
    }
    return -1;
}
} // namespace FluxaCapture
