/*
 * Checks the pure conversions between control values and their slider, gain and logarithmic forms,
 * each against numbers worked out by hand.
 */
#include "engine/session/SessionConversions.h"

#include <gtest/gtest.h>

namespace kx
{
namespace
{
TEST (SessionConversions, LevelCurveAndItsInverseAgreeOverTheWholeRange)
{
    // The level range runs from -68 dB at the bottom to 12 dB at the top; a normalised value above
    // 1, such as 1.2, is held at 12 dB.
    EXPECT_NEAR (levelDbToNormalised (-68.0), 0.0f, 0.002f);
    EXPECT_DOUBLE_EQ (normalisedToLevelDb (0.0f), -68.0);
    EXPECT_DOUBLE_EQ (normalisedToLevelDb (1.0f), 12.0);
    EXPECT_DOUBLE_EQ (normalisedToLevelDb (1.2f), 12.0);
    EXPECT_GT (levelDbToNormalised (12.0), 1.0f); // the top of the slider lies just past 1

    // In steps of 0.25 dB across the whole range, the round trip must stay within 0.002 dB.
    for (double dB = -68.0; dB <= 12.0; dB += 0.25)
        EXPECT_NEAR (normalisedToLevelDb (levelDbToNormalised (dB)), dB, 2e-3) << dB;

    // This starts below any normalised value, so the first step passes; each whole decibel after
    // it must give a strictly larger slider value.
    float previous = -1.0f;
    for (double dB = -68.0; dB <= 12.0; dB += 1.0)
    {
        const float v = levelDbToNormalised (dB);
        EXPECT_GT (v, previous) << dB;
        previous = v;
    }
}

TEST (SessionConversions, DelayMapsItsRangeOntoZeroToOne)
{
    struct Case
    {
        double value;
        bool mm;
        double normalised;
    };
    // Both scales are linear. ±10 or ±3430 mm map to 0 and 1, so 2.5 gives (2.5 + 10) / 20 = 0.625
    // and 1715 mm gives (1715 + 3430) / 6860 = 0.75.
    const Case cases[] = {
        { -10.0, false, 0.0 }, { 0.0, false, 0.5 },  { 10.0, false, 1.0 }, { 2.5, false, 0.625 },
        { -3430.0, true, 0.0 }, { 0.0, true, 0.5 }, { 3430.0, true, 1.0 }, { 1715.0, true, 0.75 },
    };
    for (const auto& c : cases)
    {
        EXPECT_DOUBLE_EQ (delayToNormalised (c.value, c.mm), c.normalised) << c.value;
        EXPECT_DOUBLE_EQ (normalisedToDelay (c.normalised, c.mm), c.value) << c.value;
    }
}

TEST (SessionConversions, GainsAndLogarithmicScales)
{
    EXPECT_DOUBLE_EQ (dbToGain (0.0), 1.0);
    EXPECT_NEAR (dbToGain (-6.0), 0.501187, 1e-6);
    // 10^(-67.9/20) ≈ 0.000403 is still a gain; from -68 dB down the result is exactly 0.
    EXPECT_NEAR (dbToGain (-67.9), 0.000402717, 1e-8);
    EXPECT_EQ (dbToGain (-68.0), 0.0);
    EXPECT_EQ (dbToGain (-90.0), 0.0);

    EXPECT_DOUBLE_EQ (log10Ratio (1000.0, 10.0), 2.0);
    EXPECT_DOUBLE_EQ (logScaleValue (0.0f, 20.0, 20000.0), 20.0);
    // Halfway on a 20 to 20000 scale is the geometric mean, 20 · 1000^0.5 ≈ 632.456.
    EXPECT_NEAR (logScaleValue (0.5f, 20.0, 20000.0), 632.456, 1e-3);
    EXPECT_NEAR (logScaleValue (1.0f, 20.0, 20000.0), 20000.0, 1e-9);
    // A lower bound of 0 has no logarithm, and the result is then 0.
    EXPECT_EQ (logScaleValue (0.5f, 0.0, 20000.0), 0.0);
}
} // namespace
} // namespace kx
