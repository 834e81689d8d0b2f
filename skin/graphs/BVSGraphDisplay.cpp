/*
 * Plots numbered traces of float samples in one of three ways: as stroked lines, as one series
 * joined across traces, or as bars. Traces can carry markers, and a cursor follows the mouse and
 * reads out a logarithmic value. Line outlines are built ahead of painting and cached on each
 * trace. outlineLayout records the size and flags they were built for, and both traceChanged and
 * paint rebuild them all when that snapshot no longer matches. Bars are drawn straight from the
 * samples with no outline.
 */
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
    // Null for any index outside the current list, so the setters other than setTraceData ignore
    // traces that were never created.
    return juce::isPositiveAndBelow (index, (int) traces.size()) ? traces[(size_t) index].get() : nullptr;
}

void BVSGraphDisplay::ensureTrace (int index)
{
    // Grows the list with default traces up to index, so setting trace 3 first also creates traces
    // 0 to 2.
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
        // Non-finite samples become 0, so outlines and bars never get NaN or infinite coordinates.
        for (auto& v : trace.samples)
            if (! std::isfinite (v))
                v = 0.0f;
        trace.count = count;
    }

    traceChanged (trace);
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
        traceChanged (*trace);
        repaint();
    }
}

void BVSGraphDisplay::clearTraces()
{
    traces.clear();
    repaint();
}

// Unipolar maps 0..1 from bottom to top; bipolar maps -1..1 around the centre. At height 100,
// unipolar 0.25 gives 75 and bipolar 0.5 gives 25. clampToArea keeps out-of-range values on the
// edges.
float BVSGraphDisplay::valueToY (float value) const noexcept
{
    const auto h = (float) getHeight();
    const auto y = bipolar ? h / 2.0f - h / 2.0f * value : h - h * value;
    return clampToArea ? juce::jlimit (0.0f, h, y) : y;
}

float BVSGraphDisplay::pointX (int index, int count) const noexcept
{
    // Spreads count points edge to edge: width 200 and count 5 give dx 50, so point 4 sits at 200;
    // a single point sits at 0.
    const auto dx = count > 1 ? (float) getWidth() / (float) (count - 1) : 1.0f;
    return (float) index * dx;
}

juce::String BVSGraphDisplay::getCursorText() const
{
    // A logarithmic scale needs two positive limits; without them (the skin default of 0) the
    // value would be NaN or infinite and its conversion to an integer undefined.
    if (cursorLow <= 0.0f || cursorHigh <= 0.0f || getWidth() <= 0)
        return {};

    // Maps the cursor across the width logarithmically from cursorLow to cursorHigh. With 20 to
    // 20000 and the cursor halfway, this gives 20 * 1000^0.5, rounded to 632.
    const auto value = std::round (cursorLow * std::pow (cursorHigh / cursorLow, (float) cursorX / (float) getWidth()));
    // The half-range limit keeps the cast to int well defined.
    if (! std::isfinite (value) || std::abs (value) > (float) std::numeric_limits<int>::max() / 2)
        return {};

    return juce::String ((int) value) + " " + cursorUnits;
}

void BVSGraphDisplay::mouseMove (const juce::MouseEvent& event)
{
    // Repaints only when the column changes, since only the cursor depends on it.
    if (event.x != cursorX)
    {
        cursorX = event.x;
        repaint();
    }
}

void BVSGraphDisplay::resized()
{
    // Point positions depend on the size, so every cached outline is stale after a resize.
    rebuildOutlines();
}

BVSGraphDisplay::OutlineLayout BVSGraphDisplay::currentLayout() const noexcept
{
    return { getWidth(), getHeight(), bipolar, clampToArea, concatenate, barMode };
}

void BVSGraphDisplay::traceChanged (GraphTrace& trace)
{
    // In concatenated mode every x position depends on all visible counts, and bars use no
    // outline. So only plain line mode with unchanged geometry can rebuild just this trace.
    if (concatenate || barMode || outlineLayout != currentLayout())
        rebuildOutlines();
    else
        buildLineOutline (trace);
}

void BVSGraphDisplay::rebuildOutlines()
{
    outlineLayout = currentLayout();
    if (barMode)
    {
        // Bars paint straight from the samples, so no outline is kept for them.
        for (auto& trace : traces)
            trace->outline.clear();
    }
    else if (concatenate)
    {
        buildConcatenatedOutlines();
    }
    else
    {
        for (auto& trace : traces)
            buildLineOutline (*trace);
    }
}

namespace
{
/** The outline of a line through the points, joined and ended as separate straight segments
    would be. */
void strokeGraphLine (const juce::Path& line, float thickness, juce::Path& outline)
{
    outline.clear();
    // Zero or negative thickness leaves an empty outline, so the trace draws no line.
    if (thickness > 0.0f)
        juce::PathStrokeType (thickness, juce::PathStrokeType::beveled, juce::PathStrokeType::butt)
            .createStrokedPath (outline, line);
}
} // namespace

void BVSGraphDisplay::buildLineOutline (GraphTrace& trace)
{
    // A draw count above the number of values would read past the samples.
    const auto n = trace.count;
    // A negative drawCount draws all values. Spacing still uses the full count n, so a shorter
    // draw leaves the right part of the width empty.
    const auto m = trace.drawCount < 0 ? n : juce::jmin (trace.drawCount, n);

    juce::Path line;
    line.preallocateSpace (3 * juce::jmax (0, m));
    for (int i = 0; i < m; ++i)
    {
        const juce::Point<float> point (pointX (i, n), valueToY (trace.samples[(size_t) i]));
        if (i == 0)
            line.startNewSubPath (point);
        else
            line.lineTo (point);
    }
    strokeGraphLine (line, trace.thickness, trace.outline);
}

void BVSGraphDisplay::buildConcatenatedOutlines()
{
    int total = 0;
    for (auto& trace : traces)
    {
        trace->outline.clear();
        // Hidden traces take no x positions, so the visible ones spread over the whole width.
        if (trace->visible)
            total += trace->count;
    }

    // One series of points across the visible traces; the segment into a trace's first point
    // belongs to that trace, so it takes that trace's thickness.
    int pointIndex = 0;
    juce::Point<float> previous;
    for (auto& trace : traces)
    {
        if (! trace->visible || trace->count == 0)
            continue;

        juce::Path line;
        line.preallocateSpace (3 * (trace->count + 1));
        // Starting at the previous trace's last point joins this trace to it.
        if (pointIndex > 0)
            line.startNewSubPath (previous);
        for (int i = 0; i < trace->count; ++i, ++pointIndex)
        {
            previous = { pointX (pointIndex, total), valueToY (trace->samples[(size_t) i]) };
            if (pointIndex == 0)
                line.startNewSubPath (previous);
            else
                line.lineTo (previous);
        }
        strokeGraphLine (line, trace->thickness, trace->outline);
    }
}

void BVSGraphDisplay::paint (juce::Graphics& g)
{
    // Flags set directly after the traces were built change where the points lie.
    if (outlineLayout != currentLayout())
        rebuildOutlines();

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
    // Filled markers are 10 pixels across; hollow ones are 6 pixels with a 2-pixel ring. Both are
    // centred on the point.
    if (markerFilled)
        g.fillEllipse (x - 5.0f, y - 5.0f, 10.0f, 10.0f);
    else
        g.drawEllipse (x - 3.0f, y - 3.0f, 6.0f, 6.0f, 2.0f);
}

void BVSGraphDisplay::drawLineTrace (juce::Graphics& g, GraphTrace& trace)
{
    if (! trace.visible)
        return;

    g.setColour (juce::Colour (trace.colour));
    g.fillPath (trace.outline);

    const auto n = trace.count;
    const auto m = trace.drawCount < 0 ? n : juce::jmin (trace.drawCount, n);
    // The marker must lie on a drawn point, within the first m; its position is stored back on the
    // trace.
    if (trace.markerShown && juce::isPositiveAndBelow (trace.markerIndex, m))
    {
        trace.markerX = pointX (trace.markerIndex, n);
        trace.markerY = valueToY (trace.samples[(size_t) trace.markerIndex]);
        drawMarker (g, trace.markerX, trace.markerY);
    }
}

void BVSGraphDisplay::drawBarTrace (juce::Graphics& g, GraphTrace& trace)
{
    if (! trace.visible || trace.count == 0)
        return;

    const auto n = trace.count;
    const auto w = (float) getWidth();
    // With barSpace 0 the bars fill the width less a pixel on each side: width 102 and 10 values
    // give bars 10 wide, starting at x 1, 11 and so on up to 91.
    const auto gap = barSpace != 0 ? (float) juce::jmax (n - barSpace, 0) : 0.0f;
    const auto barWidth = (w - 2.0f - gap) / (float) n;
    const auto step = (float) barSpace + barWidth;
    const auto baseY = valueToY (0.0f);
    // Stays 0 when markerIndex names no bar, so the marker line then sits at the left edge.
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
    for (auto& trace : traces)
        if (trace->visible)
            total += trace->count;

    if (total <= 0 || traces.empty())
        return;

    // All visible traces fill in the colour of the last trace in the list, whether or not that
    // trace is visible.
    const auto colour = juce::Colour (traces.back()->colour);
    int pointIndex = 0;
    for (size_t t = 0; t < traces.size(); ++t)
    {
        auto& trace = *traces[t];
        if (! trace.visible)
            continue;

        g.setColour (colour);
        g.fillPath (trace.outline);
        pointIndex += trace.count;

        // The marker sits on the trace's last point, drawn before the later traces.
        if (trace.markerShown && trace.markerIndex == (int) t && trace.count > 0)
        {
            trace.markerX = pointX (pointIndex - 1, total);
            trace.markerY = valueToY (trace.samples[(size_t) trace.count - 1]);
            drawMarker (g, trace.markerX, trace.markerY);
        }
    }
}

void BVSGraphDisplay::drawCursor (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    g.setColour (juce::Colour (cursorColour));
    // The cursor line is drawn even when no label can be computed.
    g.drawLine ((float) cursorX, 0.0f, (float) cursorX, (float) getHeight(), 0.75f);

    const auto text = getCursorText();
    if (text.isEmpty())
        return;

    g.setFont (cursorFont);
    // The label box spans the width from labelX and is one pixel taller than the font, truncated
    // to whole pixels.
    g.drawText (text, juce::Rectangle<float> ((float) labelX, (float) labelY, w, std::trunc (cursorFont.getHeight() + 1.0f)),
                juce::Justification::centredLeft, true);
}
} // namespace kx
