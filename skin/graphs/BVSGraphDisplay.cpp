#include "skin/graphs/BVSGraphDisplay.h"

#include <cmath>

namespace kx
{
BVSGraphDisplay::BVSGraphDisplay()
{
    setWantsKeyboardFocus (false);
}

BVSGraphDisplay::~BVSGraphDisplay() = default;

GraphTrace* BVSGraphDisplay::getTrace (int index) const noexcept
{
    return juce::isPositiveAndBelow (index, (int) traces.size()) ? traces[(size_t) index].get() : nullptr;
}

void BVSGraphDisplay::ensureTrace (int index)
{
    while ((int) traces.size() <= index)
        traces.push_back (std::make_unique<GraphTrace>());
}

void BVSGraphDisplay::setTraceData (int index, const float* values, int count, juce::uint32 colour,
                                    float thickness, int drawCount)
{
    if (index < 0)
        return;

    ensureTrace (index);
    auto& trace = *traces[(size_t) index];
    trace.colour = colour;
    trace.drawCount = drawCount;
    trace.thickness = thickness;

    if (values == nullptr || count <= 0)
    {
        trace.samples.clear();
        trace.samples.shrink_to_fit();
        trace.count = 0;
    }
    else
    {
        trace.samples.assign (values, values + count);
        for (auto& v : trace.samples)
            if (! std::isfinite (v))
                v = 0.0f;
        trace.count = count;
    }

    repaint();
}

void BVSGraphDisplay::setTraceColour (int index, juce::uint32 colour)
{
    if (auto* trace = getTrace (index))
    {
        trace->colour = colour;
        repaint();
    }
}

void BVSGraphDisplay::setTraceThickness (int index, float thickness)
{
    if (auto* trace = getTrace (index))
    {
        trace->thickness = thickness;
        repaint();
    }
}

void BVSGraphDisplay::clearTraces()
{
    traces.clear();
    repaint();
}

float BVSGraphDisplay::valueToY (float value) const noexcept
{
    const auto h = (float) getHeight();
    const auto y = bipolar ? h / 2.0f - h / 2.0f * value : h - h * value;
    return clampToArea ? juce::jlimit (0.0f, h, y) : y;
}

float BVSGraphDisplay::pointX (int index, int count) const noexcept
{
    const auto dx = count > 1 ? (float) getWidth() / (float) (count - 1) : 1.0f;
    return (float) index * dx;
}

juce::String BVSGraphDisplay::getCursorText() const
{
    // A logarithmic scale needs two positive limits; without them (the skin default of 0) the
    // value would be NaN or infinite and its conversion to an integer undefined.
    if (cursorLow <= 0.0f || cursorHigh <= 0.0f || getWidth() <= 0)
        return {};

    const auto value = std::round (cursorLow * std::pow (cursorHigh / cursorLow, (float) cursorX / (float) getWidth()));
    if (! std::isfinite (value) || std::abs (value) > (float) std::numeric_limits<int>::max() / 2)
        return {};

    return juce::String ((int) value) + " " + cursorUnits;
}

void BVSGraphDisplay::mouseMove (const juce::MouseEvent& event)
{
    if (event.x != cursorX)
    {
        cursorX = event.x;
        repaint();
    }
}

void BVSGraphDisplay::paint (juce::Graphics& g)
{
    if (barMode)
    {
        for (auto& trace : traces)
            drawBarTrace (g, *trace);
    }
    else if (concatenate)
    {
        drawConcatenatedTraces (g);
    }
    else
    {
        for (auto& trace : traces)
            drawLineTrace (g, *trace);
    }

    if (cursorShow)
        drawCursor (g);
}

void BVSGraphDisplay::drawMarker (juce::Graphics& g, float x, float y) const
{
    g.setColour (juce::Colour (markerColour));
    if (markerFilled)
        g.fillEllipse (x - 5.0f, y - 5.0f, 10.0f, 10.0f);
    else
        g.drawEllipse (x - 3.0f, y - 3.0f, 6.0f, 6.0f, 2.0f);
}

void BVSGraphDisplay::drawLineTrace (juce::Graphics& g, GraphTrace& trace)
{
    if (! trace.visible)
        return;

    // A draw count above the number of values would read past the samples.
    const auto n = trace.count;
    const auto m = trace.drawCount < 0 ? n : juce::jmin (trace.drawCount, n);
    bool markerPlaced = false;

    g.setColour (juce::Colour (trace.colour));
    juce::Point<float> previous;
    for (int i = 0; i < m; ++i)
    {
        const juce::Point<float> point (pointX (i, n), valueToY (trace.samples[(size_t) i]));
        if (i > 0)
            g.drawLine ({ previous, point }, trace.thickness);
        previous = point;

        if (trace.markerShown && i == trace.markerIndex)
        {
            trace.markerX = point.x;
            trace.markerY = point.y;
            markerPlaced = true;
        }
    }

    if (markerPlaced)
        drawMarker (g, trace.markerX, trace.markerY);
}

void BVSGraphDisplay::drawBarTrace (juce::Graphics& g, GraphTrace& trace)
{
    if (! trace.visible || trace.count == 0)
        return;

    const auto n = trace.count;
    const auto w = (float) getWidth();
    const auto gap = barSpace != 0 ? (float) juce::jmax (n - barSpace, 0) : 0.0f;
    const auto barWidth = (w - 2.0f - gap) / (float) n;
    const auto step = (float) barSpace + barWidth;
    const auto baseY = valueToY (0.0f);
    float markerX = 0.0f;

    g.setColour (juce::Colour (trace.colour));
    for (int i = 0; i < n; ++i)
    {
        const auto x = 1.0f + (float) i * step;
        // A bar spans from its base line (the centre when bipolar) to its value, on whichever
        // side of the base the value lies.
        const auto valueY = valueToY (trace.samples[(size_t) i]);
        g.fillRect (juce::Rectangle<float> (x, juce::jmin (baseY, valueY), barWidth, std::abs (baseY - valueY)));

        if (i == trace.markerIndex)
            markerX = x;
    }

    if (trace.markerShown)
    {
        g.setColour (juce::Colour (markerColour));
        g.drawLine (markerX, 0.0f, markerX, (float) getHeight(), 1.0f);
    }
}

void BVSGraphDisplay::drawConcatenatedTraces (juce::Graphics& g)
{
    int total = 0;
    const GraphTrace* last = nullptr;
    for (auto& trace : traces)
        if (trace->visible)
            total += trace->count;

    if (total <= 0 || traces.empty())
        return;

    last = traces.back().get();
    g.setColour (juce::Colour (last->colour));

    int pointIndex = 0;
    juce::Point<float> previous;
    for (size_t t = 0; t < traces.size(); ++t)
    {
        auto& trace = *traces[t];
        if (! trace.visible)
            continue;

        for (int i = 0; i < trace.count; ++i, ++pointIndex)
        {
            const juce::Point<float> point (pointX (pointIndex, total), valueToY (trace.samples[(size_t) i]));
            if (pointIndex > 0)
                g.drawLine ({ previous, point }, trace.thickness);
            previous = point;
        }

        if (trace.markerShown && trace.markerIndex == (int) t && trace.count > 0)
        {
            trace.markerX = previous.x;
            trace.markerY = previous.y;
            drawMarker (g, previous.x, previous.y);
            g.setColour (juce::Colour (last->colour));
        }
    }
}

void BVSGraphDisplay::drawCursor (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    g.setColour (juce::Colour (cursorColour));
    g.drawLine ((float) cursorX, 0.0f, (float) cursorX, (float) getHeight(), 0.75f);

    const auto text = getCursorText();
    if (text.isEmpty())
        return;

    g.setFont (cursorFont);
    g.drawText (text, juce::Rectangle<float> ((float) labelX, (float) labelY, w, std::trunc (cursorFont.getHeight() + 1.0f)),
                juce::Justification::centredLeft, true);
}
} // namespace kx
