#pragma once

#include "skin/properties/LabelProperties.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace kx
{
class SkinManager;

/** What a skin widget says about a graph: its frame (background, outline, dividers), its axis
    labels, where the trace display sits and how it draws its lines, bars and cursor. */
struct GraphProperties
{
    static constexpr int maxLabels = 20;
    static constexpr int maxLines = 4;

    juce::Rectangle<int> bounds;
    std::array<LabelProperties, maxLabels> labels;
    juce::Rectangle<int> graphBounds;
    std::array<juce::uint32, maxLines> lineColours {};
    std::array<float, maxLines> lineThicknesses {};
    bool graphCenterYZero = true;
    bool graphBar = false;
    juce::uint8 barGraphSpace = 1;
    bool graphSnapToRegion = false;
    bool graphConcatenate = false;
    juce::uint32 graphLfoColor = 0;
    bool graphLfoFill = false;
    bool cursorShow = false;
    float cursorLimitLow = 0.0f;
    float cursorLimitHigh = 0.0f;
    juce::String cursorStrUnits;
    juce::Font cursorFont;
    juce::uint32 cursorColor = 0xFFD3D3D3;
    juce::Rectangle<float> bgBounds;
    float bgRadius = 0.0f;
    juce::uint32 bgFillColor = 0;
    float bgStroke = 0.0f;
    juce::uint32 bgStrokeColor = 0;
    juce::uint32 bgDividerColor = 0;
    float bgDividerStroke = 0.0f;
    int bgDividerVert = 0;
    int bgDividerHorz = 0;
};

/** Resets out, then fills it from the widget: its bounds, its `GraphProperties` child and up to
    twenty `Label` children. Nothing is read without a skin or widget. */
void readGraphProperties (const SkinManager* skin, const juce::XmlElement* widget, GraphProperties& out);
} // namespace kx
