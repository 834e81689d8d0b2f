/*
 * Converts between the microphone-position panel's normalised points, polar angles and radial
 * distances, mouse positions and display units. polarToPanel and panelToPolar map between the
 * capture circle in millimetres and the unit square. The drag functions map a mouse inside the
 * on-screen circle to the same unit square, with mouseAngle and snapAngle supplying the angle that
 * snappedDragPoint uses. The unit functions convert millimetres to and from the unit that
 * unitsFromSetting picks.
 */
#include "dynamic_cabinets/MicPositionGeometry.h"

#include <cmath>

namespace FluxaCapture::MicPositionGeometry
{
namespace
{
constexpr double degreesPerRadian = 180.0 / juce::MathConstants<double>::pi;

/** Cosine and sine of whole degrees, exact at the four axes so that points on them land on
    exactly 0.5. */
std::pair<float, float> cosSin (int degrees)
{
    switch (degrees)
    {
        case 0: return { 1.0f, 0.0f };
        case 90: return { 0.0f, 1.0f };
        case 180: return { -1.0f, 0.0f };
        case 270: return { 0.0f, -1.0f };
        default: break;
    }
    // Other angles use float cos and sin, so their points may carry rounding error.
    const auto radians = (float) degrees / (float) degreesPerRadian;
    return { std::cos (radians), std::sin (radians) };
}
} // namespace

CaptureCircle CaptureCircle::fromRange (double lower, double upper)
{
    CaptureCircle circle;
    // E.g. a range of -50 to 50 mm gives diameter 100 and radius 50.
    circle.diameter = std::abs ((float) lower) + std::abs ((float) upper);
    circle.radius = circle.diameter / 2.0f;
    return circle;
}

juce::Point<double> polarToPanel (const CaptureCircle& circle, int angle, double radialDistance)
{
    angle = juce::jlimit (0, 359, angle);
    // A distance beyond the radius is capped, so 80 mm on a radius-50 circle lands on the edge.
    const auto c = juce::jmin ((float) radialDistance, circle.radius);
    if (radialDistance < 0.0 || c == 0.0f || circle.diameter <= 0.0f)
        return { 0.5, 0.5 };

    // y subtracts the sine because panel y grows downwards: angle 90 at 50 mm on a 100 mm circle
    // gives (0.5, 0.0), the top edge.
    const auto [cosA, sinA] = cosSin (angle);
    return { (double) ((circle.radius + c * cosA) / circle.diameter),
             (double) ((circle.radius - c * sinA) / circle.diameter) };
}

Polar panelToPolar (const CaptureCircle& circle, double x, double y, int currentAngle)
{
    // h and v are millimetres from the centre, with v positive downwards.
    const double h = circle.diameter * x - circle.radius;
    const double v = circle.diameter * y - circle.radius;

    Polar polar;
    polar.radialDistance = std::sqrt (h * h + v * v);
    if (h == 0.0 && v == 0.0)
        polar.angle = currentAngle;
    else if (v == 0.0)
        polar.angle = h > 0.0 ? 0 : 180;
    else if (h == 0.0)
        polar.angle = v < 0.0 ? 90 : 270;
    else
    {
        // t is the angle to the horizontal, 0..90, and the quadrant places it: h 10, v 10 (below
        // right) gives t 45 and angle 360 - 45 = 315.
        const int t = juce::roundToInt (std::atan (std::abs (v) / std::abs (h)) * degreesPerRadian);
        if (h > 0.0)
            polar.angle = v < 0.0 ? t : 360 - t;
        else
            polar.angle = v < 0.0 ? 180 - t : 180 + t;
    }
    return polar;
}

Units unitsFromSetting (bool haveSettings, int unitsSetting)
{
    if (! haveSettings)
        return Units::millimetres;
    switch (unitsSetting)
    {
        case 0: return Units::millimetres;
        case 1: return Units::centimetres;
        case 2: return Units::inches;
        default: return Units::unnamedMillimetres;
    }
}

const char* unitSuffix (Units units)
{
    switch (units)
    {
        case Units::millimetres: return "mm";
        case Units::centimetres: return "cm";
        case Units::inches: return "in";
        case Units::unnamedMillimetres: break;
    }
    return "";
}

double toDisplayUnit (double millimetres, Units units)
{
    if (millimetres == 0.0)
        return 0.0;
    if (units == Units::centimetres)
        return millimetres / 10.0;
    if (units == Units::inches)
        return std::round (millimetres / (double) 25.4f * 100.0) / 100.0;
    return millimetres;
}

double toMillimetres (double typed, Units units)
{
    if (units == Units::centimetres)
        return typed * 10.0;
    if (units == Units::inches)
        return typed * (double) 25.4f;
    return typed;
}

double distanceMillimetres (double distance, double distanceMin, double distanceMax)
{
    // The sum is computed in float, then widened: distance 0.5 over 10..50 mm gives 30.
    return (double) ((float) (distanceMax - distanceMin) * (float) distance + (float) distanceMin);
}

int mouseAngle (juce::Point<float> mouse, juce::Point<float> centre)
{
    // phi is measured clockwise from straight up; 450 degrees minus it counts counter-clockwise
    // from the right. A mouse straight above gives 450, folded to 90; one to the right gives 360,
    // folded to 0. The double modulo keeps the result non-negative.
    const auto phi = std::atan2 ((double) (mouse.x - centre.x), (double) (centre.y - mouse.y));
    const auto degrees = juce::roundToInt ((2.5 * juce::MathConstants<double>::pi - phi) * degreesPerRadian);
    return ((degrees % 360) + 360) % 360;
}

int snapAngle (int angle, int step)
{
    // Otherwise the angle is rounded by adding half a step and truncating: 100 with step 45 gives
    // 2.72, so 90; 350 gives 8.28, so 360, kept as 0.
    if (step <= 0)
        return 0;
    // 360 is the same capture as 0; keeping it in range spares the readouts a "360".
    return (step * (int) ((double) angle / step + 0.5)) % 360;
}

juce::Point<double> snappedDragPoint (const ScreenCircle& circle, juce::Point<float> mouse, int snappedAngle)
{
    if (circle.diameter <= 0.0f)
        return { 0.5, 0.5 };
    // The mouse's distance from the centre is capped at the radius, so a drag past the edge stays
    // on it.
    const auto r = juce::jmin (circle.radius, circle.centre.getDistanceFrom (mouse));
    const auto [cosS, sinS] = cosSin (juce::jlimit (0, 359, snappedAngle));
    return { (double) ((r * cosS + circle.radius) / circle.diameter),
             (double) ((circle.radius - r * sinS) / circle.diameter) };
}

juce::Point<double> freeDragPoint (const ScreenCircle& circle, juce::Point<float> mouse)
{
    if (circle.diameter <= 0.0f)
        return { 0.5, 0.5 };

    auto point = mouse;
    // Points beyond the edge (with a 0.01 pixel margin) are pulled back onto it along the mouse's
    // direction from the centre.
    if (circle.centre.getDistanceFrom (mouse) >= circle.radius + 0.01f)
    {
        const auto phi = std::atan2 (mouse.x - circle.centre.x, circle.centre.y - mouse.y);
        point = { circle.centre.x + circle.radius * std::sin (phi), circle.centre.y - circle.radius * std::cos (phi) };
    }
    // Unlike polarToPanel, y adds the offset directly because screen y already grows downwards
    // like the panel.
    return { (double) ((circle.radius + point.x - circle.centre.x) / circle.diameter),
             (double) ((circle.radius + point.y - circle.centre.y) / circle.diameter) };
}
} // namespace FluxaCapture::MicPositionGeometry
