/*
 * Tests the functions that turn a request's angle, position and distance into blend weights.
 * clampUnit and findNearest bound inputs, and angleAxis, positionAxis and distanceAxis each give
 * an index, a next index and a fraction. corners multiplies three axes into eight weighted cells,
 * and blend sums those cells into the output buffer. Non-finite and degenerate inputs are tried
 * for each.
 */
#include "dynamic_cabinets/BinarySearch.h"
#include "dynamic_cabinets/PositionInterpolation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace FluxaCapture;
using namespace FluxaCapture::PositionInterpolation;

namespace
{
const double notANumber = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();
} // namespace

// Results lie in [0, 1): 1.0 becomes the largest double below one, and NaN or either infinity
// becomes 0.
TEST (PositionInterpolation, ClampMapsNonFiniteToZero)
{
    EXPECT_EQ (clampUnit (-0.5), 0.0);
    EXPECT_EQ (clampUnit (0.25), 0.25);
    EXPECT_EQ (clampUnit (1.0), 0.9999999999999998);
    EXPECT_EQ (clampUnit (notANumber), 0.0);
    EXPECT_EQ (clampUnit (inf), 0.0);
    EXPECT_EQ (clampUnit (-inf), 0.0);
}

// findNearest returns the index of the closest value. 5 ties between 0 and 10 and goes to 0, and
// 59 is closer to 40 while 61 is closer to 80. NaN and +inf give the last index, -inf the first,
// and an empty list gives -1.
TEST (PositionInterpolation, FindNearestEndsAndPicksTheNearest)
{
    const juce::Array<double> list { 0, 10, 20, 30, 40, 80, 160 };
    struct Case { double x; int expected; };
    const Case cases[] = { { 7.5, 1 }, { 5, 0 }, { -3, 0 }, { 1000, 6 }, { 20.005, 2 }, { 59, 4 }, { 61, 5 },
                           { notANumber, 6 }, { inf, 6 }, { -inf, 0 } };
    for (const auto& c : cases)
        EXPECT_EQ (BinarySearch::findNearest (list, c.x), c.expected) << c.x;

    EXPECT_EQ (BinarySearch::findNearest ({}, 3.0), -1);
    EXPECT_EQ (BinarySearch::findNearest ({ 4.0 }, notANumber), 0);
}

// Rows are spread evenly around a turn, 90 degrees apart with four, so 315 lies halfway from row 3
// back to row 0. Angles are held within one turn, with -20 acting as 0 and 400 as just under 360.
// With one row, next equals index and the fraction is the angle over 360.
TEST (PositionInterpolation, AngleAxis)
{
    struct Case { int angle, count, index, next; double fraction; };
    const Case cases[] = {
        { 45, 4, 0, 1, 0.5 },       // preset 16: rows 0 and 1 half and half
        { 315, 4, 3, 0, 0.5 },      // the last row blends with the first
        { 90, 8, 2, 3, 0.0 },
        { -20, 4, 0, 1, 0.0 },
        { 400, 4, 3, 0, 1.0 },      // just under a full turn
        { 123, 1, 0, 0, 123 / 360.0 },
    };
    for (const auto& c : cases)
    {
        const auto axis = angleAxis (c.angle, c.count);
        EXPECT_EQ (axis.index, c.index) << c.angle;
        EXPECT_EQ (axis.next, c.next) << c.angle;
        EXPECT_NEAR (axis.fraction, c.fraction, 1e-12) << c.angle;
    }
}

// The position is clamped first, so 1.0 on seven positions becomes just under 6: index 5 with a
// fraction near 1, not index 6. One position, or none with NaN, gives index 0 and fraction 0.
TEST (PositionInterpolation, PositionAxis)
{
    auto axis = positionAxis (1.0, 7);
    EXPECT_EQ (axis.index, 5);
    EXPECT_EQ (axis.next, 6);
    EXPECT_GT (axis.fraction, 0.999999);

    axis = positionAxis (0.75, 1);
    EXPECT_EQ (axis.index, 0);
    EXPECT_EQ (axis.fraction, 0.0);

    axis = positionAxis (notANumber, 0);
    EXPECT_EQ (axis.index, 0);
    EXPECT_EQ (axis.fraction, 0.0);
}

// Even lists place g linearly between first and last: 0.25 on 0..30 is 7.5, three quarters of the
// way from 0 to 10. A g of 1 stays in the last interval with fraction 1, and next is always index
// + 1. Progressive lists map g non-linearly, so 0.5 lands between 3 and 7.
TEST (PositionInterpolation, DistanceAxis)
{
    const juce::Array<double> even { 0, 10, 20, 30 }, progressive { 0, 1, 3, 7, 15 };
    struct Case { const char* what; const juce::Array<double>& list; bool progressive; double g; int near; double fz; };
    const Case cases[] = {
        { "even 0.25", even, false, 0.25, 0, 0.75 },
        { "even 0", even, false, 0.0, 0, 0.0 },
        { "even 1", even, false, 1.0, 2, 1.0 },
        { "progressive 0", progressive, true, 0.0, 0, 0.0 },
        { "progressive 0.5", progressive, true, 0.5, 2, 4 * std::pow (0.5, 5.0 / 9.0) - 2 },
        { "progressive notANumber", progressive, true, notANumber, 0, 0.0 },
    };
    for (const auto& c : cases)
    {
        const auto axis = distanceAxis (c.g, c.list, c.list.getFirst(), c.list.getLast(), c.progressive);
        EXPECT_EQ (axis.index, c.near) << c.what;
        EXPECT_EQ (axis.next, c.near + 1) << c.what;
        EXPECT_NEAR (axis.fraction, c.fz, 1e-9) << c.what;
    }

    // Degenerate distance lists blend the first group alone rather than dividing by zero.
    for (const juce::Array<double>& list : { juce::Array<double>(), juce::Array<double> { 0.0 }, juce::Array<double> { 5.0 } })
    {
        const auto axis = distanceAxis (0.5, list, list.isEmpty() ? 0 : list[0], list.isEmpty() ? 0 : list[0], false);
        EXPECT_EQ (axis.index, 0);
        EXPECT_EQ (axis.fraction, 0.0);
    }
    // The progressive path with a top distance of zero also falls back to group 0.
    const auto zeroTop = distanceAxis (0.5, { 0.0 }, 0, 0, true);
    EXPECT_EQ (zeroTop.index, 0);
    EXPECT_EQ (zeroTop.fraction, 0.0);
}

// corners takes the row, cell and group axes in that order and builds all eight combinations, each
// weighted by the product of the fraction or 1 - fraction of each axis. Corner 0 takes every
// index, 0.75 × 0.5 × 0.875, and corner 7 every next index, 0.25 × 0.5 × 0.125.
TEST (PositionInterpolation, CornerWeightsSumToOne)
{
    const auto set = corners ({ 1, 2, 0.25 }, { 3, 4, 0.5 }, { 5, 6, 0.125 });
    double total = 0;
    for (const auto& corner : set)
        total += corner.weight;
    EXPECT_DOUBLE_EQ (total, 1.0);

    EXPECT_EQ (set[0].group, 5);
    EXPECT_EQ (set[0].row, 1);
    EXPECT_EQ (set[0].cell, 3);
    EXPECT_DOUBLE_EQ (set[0].weight, 0.75 * 0.5 * 0.875);
    EXPECT_EQ (set[7].group, 6);
    EXPECT_EQ (set[7].row, 2);
    EXPECT_EQ (set[7].cell, 4);
    EXPECT_DOUBLE_EQ (set[7].weight, 0.25 * 0.5 * 0.125);
}

// The output is prefilled with 7, so every sample must be written. Up to 1023 both corners add, 1
// × 0.5 + 2 × 0.25 = 1, and from 1024 only the long one adds 0.5. From fadeStart the sum is
// multiplied by the fade table, all 0.5 here, giving 0.25, and from blendLength it is zero.
TEST (PositionInterpolation, BlendSumsFadesAndZeroesTheTail)
{
    std::vector<double> fade (fadeLength, 0.5), longIr (4096, 1.0), shortIr (1024, 2.0);
    std::array<CornerSamples, 8> set {};
    set[0] = { longIr.data(), (int) longIr.size(), 0.5 };
    set[1] = { shortIr.data(), (int) shortIr.size(), 0.25 };

    std::vector<double> out (outputLength, 7.0);
    blend (set, 4096, fade.data(), out.data());
    EXPECT_EQ (out[0], 1.0);
    EXPECT_EQ (out[1023], 1.0);
    EXPECT_EQ (out[1024], 0.5);          // the short corner has run out
    EXPECT_EQ (out[fadeStart - 1], 0.5);
    EXPECT_EQ (out[fadeStart], 0.25);
    EXPECT_EQ (out[blendLength - 1], 0.25);
    EXPECT_EQ (out[blendLength], 0.0);
    EXPECT_EQ (out[outputLength - 1], 0.0);

    // A length of zero takes no corner samples, so the whole output is zero.
    blend (set, 0, fade.data(), out.data());
    EXPECT_EQ (std::count (out.begin(), out.end(), 0.0), outputLength);
}
