#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace kx
{
/** A filled, gradient-filled and/or outlined rounded rectangle with up to two rounded bars.
    A colour of 0 means "nothing to draw" for its part. */
struct ShapeProperties
{
    float radius = 0.0f;
    juce::uint32 fillColor = 0;
    bool gradientValid = false;
    bool gradientVertical = false;
    juce::uint32 gradientColour1 = 0, gradientColour2 = 0;
    float gradientOffset1 = 0.0f, gradientOffset2 = 0.0f; // component coordinates
    float stroke = 0.0f;
    juce::uint32 strokeColor = 0;
    juce::Rectangle<float> bounds;
    juce::Rectangle<float> boundsDivider1, boundsDivider2;
    juce::uint32 dividerColor = 0;
    float dividerRadius = 0.0f;
};

/** Resets out, then reads the widget when one is given. */
void readShapeProperties (const juce::XmlElement* widget, ShapeProperties& out);

/** Draws fill, gradient, outline and bars, in that order. While dimmed, the plain colours
    take the given alpha instead of their own; the gradient keeps its colours. */
void paintShape (juce::Graphics& g, const ShapeProperties& shape, std::optional<float> dimmedAlpha = {});
} // namespace kx
