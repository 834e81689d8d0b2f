#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kx
{
struct CircleProperties
{
    juce::uint32 colour = 0;
    juce::Rectangle<float> bounds;
};

/** Reads "bounds" and "color"; a null widget reads nothing. */
void readCircleProperties (const juce::XmlElement* widget, CircleProperties& out);

/** Fills the ellipse of the record in its colour. */
void drawCircle (juce::Graphics& g, const CircleProperties& properties);

/** A filled circle or ellipse. Passive. */
class BVSCircle final : public juce::Component
{
public:
    void paint (juce::Graphics& g) override;

private:
    friend void applyCircleProperties (BVSCircle&, const CircleProperties&);
    CircleProperties circle; // the ellipse in component coordinates
};

/** Places the component on the ellipse (edges rounded half to even) and draws the ellipse
    at its origin. */
void applyCircleProperties (BVSCircle& circle, const CircleProperties& properties);
} // namespace kx
