#pragma once

#include <juce_graphics/juce_graphics.h>

namespace FluxaCapture
{
/** The maths of the microphone-position panel, free of components.

    A microphone point is normalised to the speaker's capture circle: (0.5, 0.5) is the centre,
    0 and 1 its edges, y grows downwards. Angles are whole degrees counted counter-clockwise
    from the right (90 is up); radial distances are millimetres from the centre. */
namespace MicPositionGeometry
{
/** The session's capture circle in millimetres. */
struct CaptureCircle
{
    float diameter = 0.0f, radius = 0.0f;

    /** From the session's position range: diameter |lower| + |upper|, radius half of it. */
    static CaptureCircle fromRange (double lower, double upper);
};

struct Polar
{
    int angle = 0;
    double radialDistance = 0.0;
};

/** The point at angle (clamped to 0..359) and radial distance (limited to the radius); the
    centre for a negative distance or a circle of radius 0. */
juce::Point<double> polarToPanel (const CaptureCircle& circle, int angle, double radialDistance);

/** Angle and radial distance of a point; at the centre the angle stays currentAngle. The
    angle lies in 0..360: a point just below the horizontal on the right gives 360. */
Polar panelToPolar (const CaptureCircle& circle, double x, double y, int currentAngle);

/** The display units of the UNITS setting (0 mm, 1 cm, 2 in); any other value shows
    millimetres without a suffix, and no settings at all millimetres with "mm". */
enum class Units { millimetres, centimetres, inches, unnamedMillimetres };
Units unitsFromSetting (bool haveSettings, int unitsSetting);
const char* unitSuffix (Units units);

/** Millimetres to the display unit (inches rounded to hundredths), and a typed length back to
    millimetres. */
double toDisplayUnit (double millimetres, Units units);
double toMillimetres (double typed, Units units);

/** The distance's millimetres for a normalised distance over the session's range. */
double distanceMillimetres (double distance, double distanceMin, double distanceMax);

/** The speaker circle on screen, in the pixels of the speaker picture's label. */
struct ScreenCircle
{
    juce::Point<float> centre;
    float radius = 0.0f, diameter = 0.0f;
};

/** The angle of the mouse around the centre, 0..359. */
int mouseAngle (juce::Point<float> mouse, juce::Point<float> centre);

/** The angle snapped to the nearest multiple of step (0 for step 0), kept in 0..359. */
int snapAngle (int angle, int step);

/** The normalised point of a drag with the angle snapped: the mouse's distance from the
    centre (at most the radius) at the snapped angle. */
juce::Point<double> snappedDragPoint (const ScreenCircle& circle, juce::Point<float> mouse, int snappedAngle);

/** The normalised point of a free drag: the mouse itself inside the circle, else the circle's
    edge in the mouse's direction. */
juce::Point<double> freeDragPoint (const ScreenCircle& circle, juce::Point<float> mouse);
} // namespace MicPositionGeometry
} // namespace FluxaCapture
