#pragma once

#include <juce_core/juce_core.h>

#include <array>

namespace FluxaCapture
{
/** The arithmetic of blending a microphone position from the captured grid: where the point
    lies on each of the three axes (angle rows, position cells, distance groups), the eight
    surrounding captures with their trilinear weights, and the weighted sum with its fade. */
namespace PositionInterpolation
{
    /** Two steps below 1.0, so that an input of 1 still lands inside the last interval. */
    constexpr double unitMax = 0.9999999999999998;
    constexpr int outputLength = 16384;
    constexpr int blendLength = 2040;      // the blend fills this many samples, then zeros
    constexpr int fadeLength = 64;
    constexpr int fadeStart = blendLength - fadeLength;

    /** Clamps to [0, unitMax]; anything not finite becomes 0. */
    double clampUnit (double value);

    /** A point on one axis: it lies fraction of the way from index to next. */
    struct Axis
    {
        int index = 0, next = 0;
        double fraction = 0;
    };

    /** angleCount rows evenly round the circle; the last row blends with the first. */
    Axis angleAxis (int angleDegrees, int angleCount);

    /** Cells from the centre (0) outwards along a row. */
    Axis positionAxis (double position, int positionsPerRow);

    /** Distance groups: evenly through zMin..zMax to the nearest captured distances, or, for
        progressively growing steps, along a curve that gives the near steps more travel. */
    Axis distanceAxis (double distance, const juce::Array<double>& distances, double zMin, double zMax,
                       bool progressiveSteps);

    /** One of the eight captures around the point: grid indices and weight. */
    struct Corner
    {
        int group, row, cell;
        double weight;
    };

    /** The corners, numbered 1 to 8 as element 0 to 7: near distance first, then far; within
        each, the angle row then the next row; within each, the cell then the next cell. */
    std::array<Corner, 8> corners (const Axis& angle, const Axis& position, const Axis& distance);

    /** The samples of a corner's capture; count 0 for a missing or silent capture. */
    struct CornerSamples
    {
        const double* samples = nullptr;
        int count = 0;
        double weight = 0;
    };

    /** Writes outputLength samples: the weighted sum of the corners over the first n samples
        (n at most blendLength counts; the rest is zero anyway), faded out over the last
        fadeLength samples of the blend, zero after it. Not normalised. */
    void blend (const std::array<CornerSamples, 8>& corners, int n, const double* fadeTable, double* output);
} // namespace PositionInterpolation
} // namespace FluxaCapture
