/*
 * Locates a requested microphone position on the grid's angle, position and distance axes, then
 * blends the captures around it. Each axis function turns a control value into an Axis. corners
 * combines three of these into eight grid addresses with trilinear weights, which a caller
 * resolves into CornerSamples for blend. Nothing is kept between calls.
 */
#include "dynamic_cabinets/PositionInterpolation.h"
#include "dynamic_cabinets/BinarySearch.h"

#include <cmath>

namespace FluxaCapture::PositionInterpolation
{
// Negatives, NaN and infinities all map to 0. The upper bound keeps value times a count below that
// count: 1.0 with count 4 gives 3.9999999999999991, whose floor is 3, not 4.
double clampUnit (double value)
{
    if (! std::isfinite (value) || value < 0.0)
        return 0.0;
    return value > unitMax ? unitMax : value;
}

namespace
{
    /** Splits a non-negative coordinate into its whole and fractional parts. */
    Axis split (double coordinate, int count)
    {
        Axis axis;
        axis.index = (int) std::floor (coordinate);
        axis.fraction = std::fmod (coordinate, 1.0);
        // Wraps to 0 past the last index, which joins the last angle row to the first. With 4
        // rows, 300 degrees gives 3.333: index 3, next 0, fraction 0.333.
        axis.next = axis.index + 1 < count ? axis.index + 1 : 0;
        return axis;
    }
} // namespace

Axis angleAxis (int angleDegrees, int angleCount)
{
    return split (clampUnit (angleDegrees / 360.0) * juce::jmax (0, angleCount), angleCount);
}

Axis positionAxis (double position, int positionsPerRow)
{
    // Cells span positionsPerRow - 1 intervals, so with 5 cells a position of 0.5 gives 2.0: index
    // 2, fraction 0.
    auto axis = split (clampUnit (position) * juce::jmax (0, positionsPerRow - 1), positionsPerRow);
    axis.next = axis.index + 1; // a missing outer cell is silent; positions never wrap
    return axis;
}

Axis distanceAxis (double distance, const juce::Array<double>& distances, double zMin, double zMax,
                   bool progressiveSteps)
{
    const double g = clampUnit (distance);
    const int n = distances.size();
    Axis axis;

    if (progressiveSteps)
    {
        // Maps g to an absolute distance, scales it by zMax and raises it to a power below 1. With
        // 5 distances, r of 0.25 gives d of about 1.85: index 1, fraction 0.85. A zero zMax gives
        // a non-finite ratio, which clampUnit turns into 0.
        const double r = clampUnit (((zMax - zMin) * g + zMin) / zMax);
        const double d = std::pow (r, 0.5555555555555556) * juce::jmax (0, n - 1);
        axis.index = (int) d;
        axis.fraction = d - axis.index;
    }
    else
    {
        const double z = (zMax - zMin) * g + zMin;
        const int k = BinarySearch::findNearest (distances, z);
        if (k < 0)
            return { 0, 1, 0.0 }; // no distance list: the first group alone
        // Steps back when the nearest distance lies above z. Distances 100, 200, 400 and z of 250
        // give k 1, index 1, span 200 and fraction 0.25.
        axis.index = distances[k] <= z ? k : k - 1;
        // distances[] reads 0 outside the list; a zero span (one distance) gives fraction 0.
        const double span = distances[axis.index + 1] - distances[axis.index];
        axis.fraction = span != 0.0 ? (z - distances[axis.index]) / span : 0.0;
        if (! std::isfinite (axis.fraction))
            axis.fraction = 0.0;
    }
    axis.next = axis.index + 1;
    return axis;
}

std::array<Corner, 8> corners (const Axis& angle, const Axis& position, const Axis& distance)
{
    const double fa = angle.fraction, fp = position.fraction, fz = distance.fraction;
    // For fractions in [0, 1] the weights sum to 1. With angle 0.5, position 0.25 and distance 0,
    // corners 1 to 4 weigh 0.375, 0.125, 0.375 and 0.125, and the far four weigh 0.
    return { {
        { distance.index, angle.index, position.index, (1 - fa) * (1 - fp) * (1 - fz) },
        { distance.index, angle.index, position.next, (1 - fa) * fp * (1 - fz) },
        { distance.index, angle.next, position.index, fa * (1 - fp) * (1 - fz) },
        { distance.index, angle.next, position.next, fa * fp * (1 - fz) },
        { distance.next, angle.index, position.index, (1 - fa) * (1 - fp) * fz },
        { distance.next, angle.index, position.next, (1 - fa) * fp * fz },
        { distance.next, angle.next, position.index, fa * (1 - fp) * fz },
        { distance.next, angle.next, position.next, fa * fp * fz },
    } };
}

void blend (const std::array<CornerSamples, 8>& corners, int n, const double* fadeTable, double* output)
{
    // output must hold outputLength doubles; zeroing it first leaves everything past n, and past
    // each corner's own count, at zero.
    std::fill (output, output + outputLength, 0.0);
    n = juce::jlimit (0, blendLength, n);

    // Sums in the order corner 2, 1, 3 ... 8, one corner at a time.
    for (int c : { 1, 0, 2, 3, 4, 5, 6, 7 })
    {
        const auto& corner = corners[(size_t) c];
        const int count = juce::jmin (n, corner.count);
        for (int i = 0; i < count; ++i)
            output[i] += corner.weight * corner.samples[i];
    }

    // Scales samples 1976 to 2039 by fadeTable, which must hold fadeLength values.
    for (int k = 0; k < fadeLength; ++k)
        output[fadeStart + k] *= fadeTable[k];
}
} // namespace FluxaCapture::PositionInterpolation
