#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace kx
{
class SkinManager;

struct LineProperties
{
    juce::Rectangle<int> bounds;
    juce::Point<float> start, stop;      // component coordinates
    juce::Array<float> dashLengths;      // alternating dash and gap lengths; empty: solid
    juce::uint32 colour = 0xFF000000;
    float lineThickness = 1.0f;
};

/** Resets out, then reads the widget when both skin and widget are given. A widget without
    "lineThickness" reads thickness 0 and so draws nothing. */
void readLineProperties (const SkinManager* skin, const juce::XmlElement* widget, LineProperties& out);

/** A straight, optionally dashed line: panel dividers and rules. Passive. */
class BVSLine final : public juce::Component
{
public:
    void paint (juce::Graphics& g) override;

private:
    friend void applyLineProperties (BVSLine&, const LineProperties&);
    LineProperties line;
};

void applyLineProperties (BVSLine& line, const LineProperties& properties);
std::unique_ptr<BVSLine> createLine (const LineProperties& properties);
} // namespace kx
