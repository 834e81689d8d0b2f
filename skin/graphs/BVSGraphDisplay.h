#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace kx
{
/** One series of values of a graph display, with its look and an optional marker. */
struct GraphTrace
{
    std::vector<float> samples;
    int count = 0;
    int drawCount = 0;                 // values drawn in line mode; below 0 means all
    juce::uint32 colour = 0xFFF5F5F5;
    float thickness = 1.0f;
    bool visible = true;
    bool markerShown = false;
    int markerIndex = -1;
    float markerX = 0.0f, markerY = 0.0f; // where the marker was drawn last
    juce::Path outline;                   // the stroked line, ready to fill; rebuilt with values, size or thickness
};

/** Draws float traces (values scaled to the height: -1..1 when bipolar, else 0..1) as lines,
    bars or one concatenated line, and an optional vertical cursor that reads its position on
    a logarithmic scale, e.g. "632 Hz". */
class BVSGraphDisplay : public juce::Component
{
public:
    BVSGraphDisplay();
    ~BVSGraphDisplay() override;

    /** Copies count values (non-finite ones become 0) into trace index, creating the traces up
        to it; no values or a count of 0 empties the trace. */
    void setTraceData (int index, const float* values, int count, juce::uint32 colour, float thickness,
                       int drawCount);
    void setTraceColour (int index, juce::uint32 colour);
    void setTraceThickness (int index, float thickness);
    void ensureTrace (int index);
    void clearTraces();

    int getNumTraces() const noexcept { return (int) traces.size(); }
    GraphTrace* getTrace (int index) const noexcept;

    /** The y of a value: 1 at the top; 0 in the middle when bipolar, else at the bottom. */
    float valueToY (float value) const noexcept;

    /** The x of point i of n points spread over the full width. */
    float pointX (int index, int count) const noexcept;

    /** The cursor's value text, or empty when the cursor has no valid logarithmic range. */
    juce::String getCursorText() const;

    void mouseMove (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    juce::uint32 markerColour = 0;
    bool markerFilled = false;
    bool bipolar = false;
    bool barMode = false;
    int barSpace = 1;
    bool clampToArea = true;
    bool concatenate = false;
    bool cursorShow = false;
    float cursorLow = 0.0f, cursorHigh = 0.0f;
    juce::String cursorUnits;
    int cursorX = -1;
    juce::Font cursorFont;
    juce::uint32 cursorColour = 0xFFD3D3D3;
    int labelX = 0, labelY = 0;

private:
    /** What the outlines depend on besides the trace's own values and thickness. */
    struct OutlineLayout
    {
        int width = -1, height = -1;
        bool bipolar = false, clampToArea = false, concatenate = false, barMode = false;
        bool operator== (const OutlineLayout&) const = default;
    };

    OutlineLayout currentLayout() const noexcept;
    /** Rebuilds the outline of one trace, or of every trace when they join into one line. */
    void traceChanged (GraphTrace& trace);
    void rebuildOutlines();
    void buildLineOutline (GraphTrace& trace);
    void buildConcatenatedOutlines();

    void drawLineTrace (juce::Graphics& g, GraphTrace& trace);
    void drawBarTrace (juce::Graphics& g, GraphTrace& trace);
    void drawConcatenatedTraces (juce::Graphics& g);
    void drawMarker (juce::Graphics& g, float x, float y) const;
    void drawCursor (juce::Graphics& g);

    std::vector<std::unique_ptr<GraphTrace>> traces;
    OutlineLayout outlineLayout;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BVSGraphDisplay)
};
} // namespace kx
