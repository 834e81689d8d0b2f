#include "skin/graphs/Z3GraphCtrl.h"

namespace kx
{
Z3GraphCtrl::Z3GraphCtrl()
{
    setWantsKeyboardFocus (false);
}

Z3GraphCtrl::~Z3GraphCtrl()
{
    // Labels are detached from the child list before their owning pointers release them, and the
    // display is freed last.
    for (auto& label : labels)
        removeChildComponent (label.get());
    labels.clear();
    display.reset();
}

BVSLabelComponent* Z3GraphCtrl::getLabel (int index) const noexcept
{
    return juce::isPositiveAndBelow (index, (int) labels.size()) ? labels[(size_t) index].get() : nullptr;
}

void Z3GraphCtrl::createGraphDisplay (const GraphProperties& record)
{
    properties = record;

    // A second call discards the old display with all its traces, so line data must be set again
    // afterwards.
    if (display != nullptr)
    {
        removeChildComponent (display.get());
        display.reset();
    }

    display = std::make_unique<BVSGraphDisplay>();
    display->setBounds (record.graphBounds);
    display->bipolar = record.graphCenterYZero;
    display->markerColour = record.graphLfoColor;
    display->markerFilled = record.graphLfoFill;
    display->clampToArea = record.graphSnapToRegion;
    display->concatenate = record.graphConcatenate;
    // Bar spacing is copied only in bar mode; otherwise the display keeps its own default of 1.
    if (record.graphBar)
    {
        display->barMode = true;
        display->barSpace = record.barGraphSpace;
    }
    display->cursorShow = record.cursorShow;
    display->cursorLow = record.cursorLimitLow;
    display->cursorHigh = record.cursorLimitHigh;
    display->cursorUnits = record.cursorStrUnits;
    display->cursorFont = record.cursorFont;
    display->cursorColour = record.cursorColor;
    display->labelX = 0;
    display->labelY = 0;
    addAndMakeVisible (*display);
    repaint();
}

void Z3GraphCtrl::addLabel (const LabelProperties& label)
{
    labels.push_back (createLabelComponent (label));
    addAndMakeVisible (*labels.back());
}

void Z3GraphCtrl::setLineColour (int index, juce::uint32 colour)
{
    // Indices outside 0 to maxLines-1 are ignored, and an unchanged value skips the display call.
    if (! juce::isPositiveAndBelow (index, GraphProperties::maxLines) || properties.lineColours[(size_t) index] == colour)
        return;

    properties.lineColours[(size_t) index] = colour;
    if (display != nullptr)
        display->setTraceColour (index, colour);
}

void Z3GraphCtrl::setLineThickness (int index, float thickness)
{
    if (! juce::isPositiveAndBelow (index, GraphProperties::maxLines)
        || properties.lineThicknesses[(size_t) index] == thickness)
        return;

    properties.lineThicknesses[(size_t) index] = thickness;
    if (display != nullptr)
        display->setTraceThickness (index, thickness);
}

void Z3GraphCtrl::setLineData (int index, const float* values, int count)
{
    if (index < 0 || display == nullptr)
        return;

    // Indices at or above maxLines still get a trace, drawn opaque black at 1 px; the drawCount of
    // -1 draws all values in line mode.
    const bool isLine = index < GraphProperties::maxLines;
    display->setTraceData (index, values, count, isLine ? properties.lineColours[(size_t) index] : 0xFF000000,
                           isLine ? properties.lineThicknesses[(size_t) index] : 1.0f, -1);
}

void Z3GraphCtrl::paint (juce::Graphics& g)
{
    const auto& p = properties;
    // A colour of 0 turns off the fill, the outline or the dividers.
    if (p.bgFillColor != 0)
    {
        g.setColour (juce::Colour (p.bgFillColor));
        g.fillRoundedRectangle (p.bgBounds, p.bgRadius);
    }

    if (p.bgStrokeColor != 0)
    {
        g.setColour (juce::Colour (p.bgStrokeColor));
        g.drawRoundedRectangle (p.bgBounds, p.bgRadius, p.bgStroke);
    }

    if (p.bgDividerColor == 0)
        return;

    const auto b = p.bgBounds;
    g.setColour (juce::Colour (p.bgDividerColor));
    // n dividers split the area into n+1 equal bands: with 3 horizontal dividers and a height of
    // 90, lines sit 22.5, 45 and 67.5 below the top.
    for (int k = 1; k <= p.bgDividerHorz; ++k)
    {
        const auto y = b.getY() + (float) k * b.getHeight() / (float) (p.bgDividerHorz + 1);
        g.drawLine (b.getX(), y, b.getRight(), y, p.bgDividerStroke);
    }
    for (int k = 1; k <= p.bgDividerVert; ++k)
    {
        const auto x = b.getX() + (float) k * b.getWidth() / (float) (p.bgDividerVert + 1);
        g.drawLine (x, b.getY(), x, b.getBottom(), p.bgDividerStroke);
    }
}

std::unique_ptr<Z3GraphCtrl> buildGraphCtrl (const GraphProperties& properties)
{
    auto control = std::make_unique<Z3GraphCtrl>();
    control->setBounds (properties.bounds);
    // The display is added before the labels, so the labels are stacked in front of it.
    control->createGraphDisplay (properties);
    for (const auto& label : properties.labels)
        if (label.valid)
            control->addLabel (label);
    return control;
}
} // namespace kx
