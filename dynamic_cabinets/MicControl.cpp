/*
 * Draws the microphone marker: a black-bordered dot with two rings, all centred in the component,
 * whose ring diameters follow the distance given to setDistance.
 */
#include "dynamic_cabinets/MicControl.h"

namespace kx
{
MicControl::MicControl()
{
    setSize (size, size);
    // distance starts at -1, so this call never returns early and sets both rings to their
    // diameters at distance 0 (12 and 16 pixels).
    setDistance (0.0);
}

void MicControl::setDistance (double d)
{
    d = juce::jlimit (0.0, 1.0, d);
    if (d == distance)
        return;

    distance = d;
    innerRingDiameter = innerRing.diameterAt (d);
    outerRingDiameter = outerRing.diameterAt (d);
    repaint();
}

void MicControl::paint (juce::Graphics& g)
{
    const auto centre = juce::Point<float> ((float) (getWidth() / 2), (float) (getHeight() / 2));
    const auto circle = [centre] (float diameter)
    {
        return juce::Rectangle<float> (diameter, diameter).withCentre (centre);
    };

    g.setColour (borderColour);
    g.fillEllipse (circle (borderDiameter));
    g.setColour (dotColour);
    g.fillEllipse (circle (dotDiameter));

    g.setColour (innerRing.colour);
    g.drawEllipse (circle (innerRingDiameter), innerRing.thickness);
    g.setColour (outerRing.colour);
    g.drawEllipse (circle (outerRingDiameter), outerRing.thickness);
}
} // namespace kx
