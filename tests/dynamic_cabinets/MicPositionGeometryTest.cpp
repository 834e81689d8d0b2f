/*
 * Tests the geometry helpers of the microphone-position panel. Polar positions are an angle in
 * degrees, counter-clockwise from the right, and a radial distance in the capture circle's units.
 * They are converted to and from panel coordinates in 0..1 with y pointing down. Further tests
 * cover the unit conversions for display and typing, angles from mouse points and their snapping,
 * and drag points held inside a circle on screen.
 */
#include "dynamic_cabinets/MicPositionGeometry.h"

#include <gtest/gtest.h>

using namespace FluxaCapture::MicPositionGeometry;

namespace
{
// A circle from -100 to 100 has radius 100, which maps to half the panel, 0.5.
const auto radius100 = CaptureCircle::fromRange (-100.0, 100.0);

TEST (MicPositionGeometry, PolarToPanel)
{
    struct Case
    {
        CaptureCircle circle;
        int angle;
        double r, x, y;
    };
    // Each panel value is 0.5 plus 0.5 * r / 100 times the cosine for x, or minus the sine for y.
    // So 90 with r 50 gives y 0.5 - 0.25 = 0.25. For 400, clamped to 359: cos is 0.99985, giving x
    // 0.99992, and sin is -0.01745, giving y 0.50873. An r of 150 is held to 100, r 0 or below
    // gives the centre, and a default circle gives the centre too.
    const Case cases[] = {
        { radius100, 90, 50, 0.5, 0.25 },     // 90 is up
        { radius100, 0, 150, 1.0, 0.5 },      // beyond the edge: on it
        { radius100, 180, 100, 0.0, 0.5 },
        { radius100, 270, 25, 0.5, 0.625 },
        { radius100, 400, 100, 0.99992, 0.50873 }, // clamped to 359
        { radius100, 45, 0, 0.5, 0.5 },       // r 0: the centre
        { radius100, 45, -3, 0.5, 0.5 },
        { CaptureCircle {}, 45, 50, 0.5, 0.5 }, // no circle
    };
    for (const auto& c : cases)
    {
        const auto p = polarToPanel (c.circle, c.angle, c.r);
        EXPECT_NEAR (p.x, c.x, 1e-4) << c.angle << " " << c.r;
        EXPECT_NEAR (p.y, c.y, 1e-4) << c.angle << " " << c.r;
    }
    // The axes land exactly on the centre lines.
    EXPECT_EQ (polarToPanel (radius100, 90, 50).x, 0.5);
    EXPECT_EQ (polarToPanel (radius100, 180, 50).y, 0.5);
}

TEST (MicPositionGeometry, PanelToPolar)
{
    struct Case
    {
        double x, y;
        int angle;
        double r;
    };
    // The centre keeps the fallback angle passed in, 77. (0.75, 0.25) is 0.25 right and 0.25 up,
    // giving 45 degrees at 0.3536 / 0.5 * 100 = 70.71. The last case lies just below the
    // horizontal, which rounds to 360 rather than wrapping to 0, at 0.4 / 0.5 * 100 = 80.
    const Case cases[] = {
        { 0.5, 0.5, 77, 0 },                  // the centre keeps the current angle
        { 1.0, 0.5, 0, 100 },
        { 0.5, 0.0, 90, 100 },
        { 0.0, 0.5, 180, 100 },
        { 0.5, 0.75, 270, 50 },
        { 0.75, 0.25, 45, 70.7107 },
        { 0.25, 0.25, 135, 70.7107 },
        { 0.25, 0.75, 225, 70.7107 },
        { 0.75, 0.75, 315, 70.7107 },
        { 0.9, 0.5001, 360, 80 },             // just below the horizontal on the right
    };
    for (const auto& c : cases)
    {
        const auto polar = panelToPolar (radius100, c.x, c.y, 77);
        EXPECT_EQ (polar.angle, c.angle) << c.x << ", " << c.y;
        EXPECT_NEAR (polar.radialDistance, c.r, 1e-3) << c.x << ", " << c.y;
    }
}

TEST (MicPositionGeometry, DisplayUnits)
{
    struct Case
    {
        bool haveSettings;
        int setting;
        double shown;
        const char* suffix;
        double typedBack;   // millimetres for a typed 12
    };
    // 127 mm is 5 in (127 / 25.4) or 12.7 cm, and a typed 12 in is 304.8 mm. Setting 7 is unknown,
    // so it keeps millimetres with no suffix. Without settings, millimetres are used whatever the
    // setting.
    const Case cases[] = {
        { true, 2, 5.0, "in", 12 * 25.4 },
        { true, 1, 12.7, "cm", 120 },
        { true, 0, 127, "mm", 12 },
        { true, 7, 127, "", 12 },
        { false, 2, 127, "mm", 12 },
    };
    for (const auto& c : cases)
    {
        const auto units = unitsFromSetting (c.haveSettings, c.setting);
        EXPECT_NEAR (toDisplayUnit (127.0, units), c.shown, 1e-9) << c.setting;
        EXPECT_STREQ (unitSuffix (units), c.suffix);
        EXPECT_NEAR (toMillimetres (12.0, units), c.typedBack, 1e-4) << c.setting;
    }
    // 100 / 25.4 = 3.937, shown as 3.94.
    EXPECT_EQ (toDisplayUnit (100.0, Units::inches), 3.94);   // rounded to hundredths
}

TEST (MicPositionGeometry, MouseAnglesAndSnapping)
{
    const juce::Point<float> centre (100, 100);
    // Screen y points down, so a point above the centre is 90 and one a pixel below the right-hand
    // axis is 359.
    EXPECT_EQ (mouseAngle ({ 150, 100 }, centre), 0);
    EXPECT_EQ (mouseAngle ({ 100, 50 }, centre), 90);
    EXPECT_EQ (mouseAngle ({ 50, 150 }, centre), 225);
    EXPECT_EQ (mouseAngle ({ 150, 101 }, centre), 359);

    struct Case
    {
        int angle, step, snapped;
    };
    // Angles snap to the nearest multiple of the step, and 360 wraps to 0. 315 with step 180
    // becomes 0, 200 with step 45 becomes 180 (20 away versus 25), and a step of 0 gives 0.
    const Case cases[] = { { 135, 180, 180 }, { 315, 180, 0 }, { 44, 90, 0 }, { 46, 90, 90 }, { 200, 45, 180 },
                           { 350, 45, 0 }, { 123, 0, 0 } };
    for (const auto& c : cases)
        EXPECT_EQ (snapAngle (c.angle, c.step), c.snapped) << c.angle << " / " << c.step;
}

TEST (MicPositionGeometry, DragPoints)
{
    // Offsets from the centre are divided by 100 = 2 * 50, so the circle's edge lands on 0 or 1.
    // For example, (125, 75) gives (0.75, 0.25). A far point (400, 400) goes to the edge at 45
    // degrees down-right.
    const ScreenCircle circle { { 100, 100 }, 50, 100 };
    // Inside: the mouse itself; outside: the edge in the mouse's direction.
    auto p = freeDragPoint (circle, { 125, 75 });
    EXPECT_NEAR (p.x, 0.75, 1e-6);
    EXPECT_NEAR (p.y, 0.25, 1e-6);
    p = freeDragPoint (circle, { 400, 400 });
    EXPECT_NEAR (p.x, 0.5 + 0.5 * std::sqrt (0.5), 1e-5);
    EXPECT_NEAR (p.y, 0.5 + 0.5 * std::sqrt (0.5), 1e-5);
    p = freeDragPoint (circle, { 100, -900 });
    EXPECT_NEAR (p.x, 0.5, 1e-6);
    EXPECT_NEAR (p.y, 0.0, 1e-6);

    // Snapped: the mouse's distance (at most the radius) at the snapped angle.
    p = snappedDragPoint (circle, { 80, 80 }, 180);
    EXPECT_NEAR (p.x, 0.5 - std::hypot (20.0, 20.0) / 100.0, 1e-5);
    EXPECT_EQ (p.y, 0.5);
    p = snappedDragPoint (circle, { 400, 100 }, 90);
    EXPECT_EQ (p.x, 0.5);
    EXPECT_NEAR (p.y, 0.0, 1e-6);
}
} // namespace
