/*
 * Checks how graph settings are read from skin XML into GraphProperties, how BVSGraphDisplay maps
 * trace values to pixels and paints lines, bars, cursor and markers, and how the graph control
 * built from those properties passes line settings to the display's traces. readGraph and
 * readGraphProperties exercise the parsing, while DisplayFixture and paintToImage drive the
 * display directly. Results are judged by sampling rendered pixels with a colour tolerance. The
 * last test feeds spectra from SpectrumTracer through the whole control, so it depends on parsing,
 * control and display together.
 */
#include "engine/mix/MixTraces.h"
#include "skin/graphs/Z3GraphCtrl.h"
#include "tests/skin/support/SkinTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kx::test
{
namespace
{
// Wraps the given attributes in a graphproperties child of a Widget with fixed bounds
// 10,20,560,300, so tests can compare p.bounds with that rectangle; extraChildren sit beside the
// graphproperties element, which is where labels are read from.
GraphProperties readGraph (const juce::String& graphAttributes, const juce::String& extraChildren = {})
{
    SkinManager skin;
    auto widget = juce::parseXML ("<Widget name=\"graphFreq\" bounds=\"10,20,560,300\"><graphproperties "
                                  + graphAttributes + "/>" + extraChildren + "</Widget>");
    GraphProperties properties;
    readGraphProperties (&skin, widget.get(), properties);
    return properties;
}

// Matches loosely: alpha above 100 and each channel within 39 of the target, so antialiased
// strokes still count; a red channel of 220 against 255 differs by 35 and matches.
bool isColourAt (const juce::Image& image, int x, int y, juce::Colour colour)
{
    const auto p = image.getPixelAt (x, y);
    return p.getAlpha() > 100 && std::abs (p.getRed() - colour.getRed()) < 40
           && std::abs (p.getGreen() - colour.getGreen()) < 40 && std::abs (p.getBlue() - colour.getBlue()) < 40;
}

/** Opaque pixels of the colour in column x. */
int colourInColumn (const juce::Image& image, int x, juce::Colour colour)
{
    // Counts matching pixels down column x; across a horizontal line this is about the stroke
    // thickness, which is how tests measure it.
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        count += isColourAt (image, x, y, colour) ? 1 : 0;
    return count;
}

// Sets the size and the bipolar flag, the two inputs valueToY depends on.
struct DisplayFixture
{
    DisplayFixture (int width, int height, bool bipolar)
    {
        display.setBounds (0, 0, width, height);
        display.bipolar = bipolar;
    }

    BVSGraphDisplay display;
};
} // namespace

TEST (GraphProperties, ReadsLinesFlagsCursorAndLabels)
{
    auto p = readGraph ("graphLineColor=\"bvsUniversalBlue\" graphLineColor2=\"ffc6c624\" graphLineThickness=\"1\" "
                        "graphLineThickness2=\"3\" graphCenterYZero=\"True\" cursorShow=\"yes\" graphBar=\"true\" "
                        "barGraphSpace=\"2\" cursorLimitLow=\"20\" cursorLimitHigh=\"20000\" cursorStrUnits=\"Hz\" "
                        "cursorFontSize=\"11\" graphBounds=\"5,6,520,200\" bgBounds=\"0.5,1,500,250\"",
                        "<Label name=\"l1\" bounds=\"0,0,30,10\" text=\"20\"/><label name=\"l2\" text=\"200\"/>");
    EXPECT_EQ (p.bounds, juce::Rectangle<int> (10, 20, 560, 300));
    // graphLineColor fills all four slots and graphLineColor2 then replaces only the second.
    EXPECT_EQ (p.lineColours, (std::array<juce::uint32, 4> { 0xFF00CCFF, 0xFFC6C624, 0xFF00CCFF, 0xFF00CCFF }));
    // The shared thickness wins over the numbered ones.
    EXPECT_EQ (p.lineThicknesses, (std::array<float, 4> { 1.0f, 1.0f, 1.0f, 1.0f }));
    EXPECT_FALSE (p.graphCenterYZero);
    EXPECT_TRUE (p.cursorShow);
    EXPECT_TRUE (p.graphBar);
    EXPECT_EQ (p.barGraphSpace, 2);
    EXPECT_FLOAT_EQ (p.cursorFont.getHeight(), 11.0f);
    EXPECT_EQ (p.graphBounds, juce::Rectangle<int> (5, 6, 520, 200));
    EXPECT_EQ (p.bgBounds, juce::Rectangle<float> (0.5f, 1.0f, 500.0f, 250.0f));
    // Colours read even when absent are transparent, the cursor's included.
    EXPECT_EQ (p.cursorColor, 0u);
    EXPECT_EQ (p.bgFillColor, 0u);
    // Both the Label tag and the lower-case label tag are taken as labels, filling slots 0 and 1;
    // slot 2 stays invalid.
    EXPECT_TRUE (p.labels[0].valid);
    EXPECT_TRUE (p.labels[1].valid);
    EXPECT_EQ (p.labels[1].text, "200");
    EXPECT_FALSE (p.labels[2].valid);

    // With only a numbered thickness the other slots stay 0, and with no colour attribute every
    // colour slot stays 0.
    auto numbered = readGraph ("graphLineThickness2=\"3\"");
    EXPECT_EQ (numbered.lineThicknesses, (std::array<float, 4> { 0.0f, 3.0f, 0.0f, 0.0f }));
    EXPECT_EQ (numbered.lineColours, (std::array<juce::uint32, 4> {}));
}

TEST (GraphProperties, MissingPartsLeaveDefaultsAndOnlyTwentyLabelsAreRead)
{
    GraphProperties p;
    p.graphBar = true;
    // With a null skin and widget the call still resets the properties: graphBar set beforehand is
    // cleared and graphCenterYZero returns to true.
    readGraphProperties (nullptr, nullptr, p);
    EXPECT_FALSE (p.graphBar);
    EXPECT_TRUE (p.graphCenterYZero);

    SkinManager skin;
    juce::String labels;
    // 22 labels are written, but only 20 are kept; slot 19 gets the text "19" and the last two are
    // dropped.
    for (int i = 0; i < 22; ++i)
        labels << "<Label name=\"l" << i << "\" text=\"" << i << "\"/>";
    auto widget = juce::parseXML ("<Widget name=\"g\">" + labels + "</Widget>");
    readGraphProperties (&skin, widget.get(), p);
    EXPECT_TRUE (p.graphCenterYZero); // no GraphProperties child: graph defaults
    // Without a graphproperties child the cursor colour takes the graph default instead of the 0
    // seen when the child exists.
    EXPECT_EQ (p.cursorColor, 0xFFD3D3D3u);
    EXPECT_EQ (p.labels[19].text, "19");

    auto control = buildGraphCtrl (p);
    EXPECT_EQ (control->getNumLabels(), 20);
    ASSERT_NE (control->getDisplay(), nullptr);
    // No graphBounds was read, so the display exists with an empty rectangle.
    EXPECT_TRUE (control->getDisplay()->getBounds().isEmpty());
}

TEST (GraphDisplay, BipolarPointsSpreadOverTheWidthAndValuesMapToTheHeight)
{
    DisplayFixture f (520, 200, true);
    // pointX puts the first point at x 0 and the last on the right edge: i * width / (n - 1), e.g.
    // 479 * 520 / 479 = 520.
    for (int i : { 0, 1, 240, 479 })
        EXPECT_FLOAT_EQ (f.display.pointX (i, 480), (float) i * 520.0f / 479.0f) << i;

    // Bipolar maps v to (1 - v) * height / 2: 1 gives 0, 0 gives 100, -1 gives 200; 2 would give
    // -100 and is clamped to 0.
    EXPECT_FLOAT_EQ (f.display.valueToY (1.0f), 0.0f);
    EXPECT_FLOAT_EQ (f.display.valueToY (0.0f), 100.0f);
    EXPECT_FLOAT_EQ (f.display.valueToY (-1.0f), 200.0f);
    EXPECT_FLOAT_EQ (f.display.valueToY (2.0f), 0.0f); // clamped to the area

    // Unipolar maps v to (1 - v) * height, putting 0 on the bottom edge; unclamped, 1.5 gives (1 -
    // 1.5) * 200 = -100.
    f.display.bipolar = false;
    f.display.clampToArea = false;
    EXPECT_FLOAT_EQ (f.display.valueToY (0.0f), 200.0f);
    EXPECT_FLOAT_EQ (f.display.valueToY (1.5f), -100.0f);
}

TEST (GraphDisplay, NonFiniteValuesDrawOnTheCentreLine)
{
    DisplayFixture f (100, 100, true);
    const float values[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(), 0.0f, 1.0f };
    // A draw count of -1 draws every value.
    f.display.setTraceData (0, values, 5, 0xFFFF0000, 2.0f, -1);
    auto* trace = f.display.getTrace (0);
    ASSERT_NE (trace, nullptr);
    // NaN and both infinities are stored as 0; finite values pass through.
    EXPECT_EQ (trace->samples, (std::vector<float> { 0, 0, 0, 0, 1 }));

    // Five points over 100 px land at x 0, 25, 50, 75 and 100; column 30 lies between the zeros at
    // 25 and 50, so the line there sits at the bipolar centre, y 50.
    const auto image = paintToImage (f.display);
    EXPECT_TRUE (isColourAt (image, 30, 50, juce::Colours::red));
    EXPECT_EQ (colourInColumn (image, 30, juce::Colours::red), 2); // a flat 2 px line, nothing else
}

TEST (GraphDisplay, DrawCountBeyondTheValuesDrawsOnlyTheValues)
{
    DisplayFixture f (100, 100, false);
    const float values[] = { 0.5f, 0.5f, 0.5f };
    // A draw count of 1000 exceeds the three values, so only those three are drawn, from x 0 to
    // 100 at y 50 (0.5 unipolar on 100 px).
    f.display.setTraceData (0, values, 3, 0xFF00FF00, 2.0f, 1000);
    const auto image = paintToImage (f.display); // reading past the three values would trip ASan
    EXPECT_TRUE (isColourAt (image, 50, 50, juce::Colours::lime));

    // Draw count 2 draws points 0 and 1 but still spaces them as one of three, at x 0 and 50, so x
    // 25 is lit and x 75 is not.
    f.display.setTraceData (0, values, 3, 0xFF00FF00, 2.0f, 2);
    const auto half = paintToImage (f.display);
    EXPECT_TRUE (isColourAt (half, 25, 50, juce::Colours::lime));
    EXPECT_FALSE (isColourAt (half, 75, 50, juce::Colours::lime));
}

TEST (GraphDisplay, LinesFollowSizeThicknessAndFlagsChangedAfterTheData)
{
    DisplayFixture f (100, 100, true);
    const float values[] = { 0.5f, 0.5f };
    f.display.setTraceData (0, values, 2, 0xFFFF0000, 2.0f, -1);

    // After resizing, the two points land at x 0 and 200 and 0.5 bipolar maps to (1 - 0.5) * 50 =
    // 25, so positions must be computed at paint time, not when the data were set.
    f.display.setBounds (0, 0, 200, 100); // the line stretches to the new width
    auto image = paintToImage (f.display);
    EXPECT_TRUE (isColourAt (image, 190, 25, juce::Colours::red));

    // A thickness changed after the data must still reach the painted line.
    f.display.setTraceThickness (0, 6.0f);
    image = paintToImage (f.display);
    EXPECT_EQ (colourInColumn (image, 150, juce::Colours::red), 6);

    // Unipolar 0.5 maps to (1 - 0.5) * 100 = 50.
    f.display.bipolar = false; // 0.5 moves from a quarter of the height to the middle
    image = paintToImage (f.display);
    EXPECT_TRUE (isColourAt (image, 150, 50, juce::Colours::red));
    EXPECT_FALSE (isColourAt (image, 150, 25, juce::Colours::red));
}

TEST (GraphDisplay, TracesAreCreatedUpToTheIndexAndEmptiedByCountZero)
{
    BVSGraphDisplay display;
    const float values[] = { 0.1f, 0.2f };
    // Index 3 on an empty display creates traces 0 to 3; the three added on the way stay empty.
    display.setTraceData (3, values, 2, 0xFF123456, 1.5f, -1);
    ASSERT_EQ (display.getNumTraces(), 4);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (display.getTrace (i)->count, 0);
    EXPECT_EQ (display.getTrace (3)->count, 2);
    EXPECT_EQ (display.getTrace (3)->colour, 0xFF123456u);

    // Null data empties trace 3 but keeps it, so the count stays 4.
    display.setTraceData (3, nullptr, 2, 0xFF123456, 1.5f, -1);
    EXPECT_EQ (display.getNumTraces(), 4);
    EXPECT_EQ (display.getTrace (3)->count, 0);
    EXPECT_TRUE (display.getTrace (3)->samples.empty());

    // A negative index is ignored.
    display.setTraceData (-1, values, 2, 0, 1.0f, -1);
    EXPECT_EQ (display.getNumTraces(), 4);
    // After clearTraces, getTrace returns null for any index rather than an empty trace.
    display.clearTraces();
    EXPECT_EQ (display.getNumTraces(), 0);
    EXPECT_EQ (display.getTrace (0), nullptr);
}

TEST (GraphDisplay, CursorReadsALogarithmicValueOnlyWithAValidRange)
{
    struct Case
    {
        float low, high;
        int width, x;
        const char* expected;
    };
    // The cursor reads x on a log scale: low * (high / low) ^ (x / width). For x 260 of 520 that
    // is 20 * 1000 ^ 0.5 = 632.46, shown as 632; x 0 and x 520 give the limits. A zero or negative
    // limit, a zero width or a result too large for an integer gives empty text.
    const Case cases[] = {
        { 20.0f, 20000.0f, 520, 260, "632 Hz" },
        { 20.0f, 20000.0f, 520, 0, "20 Hz" },
        { 20.0f, 20000.0f, 520, 520, "20000 Hz" },
        { 0.0f, 20000.0f, 520, 260, "" },     // the skin default low limit
        { 20.0f, 0.0f, 520, 260, "" },
        { -20.0f, -20000.0f, 520, 260, "" },
        { 20.0f, 20000.0f, 0, 0, "" },
        { 1.0f, 1.0e30f, 100, 100, "" },     // beyond any integer
    };
    // A fresh display per case, so no cursor state carries over.
    for (const auto& c : cases)
    {
        BVSGraphDisplay display;
        display.setBounds (0, 0, c.width, 100);
        display.cursorLow = c.low;
        display.cursorHigh = c.high;
        display.cursorUnits = "Hz";
        display.cursorX = c.x;
        EXPECT_EQ (display.getCursorText(), c.expected) << c.low << " " << c.high << " " << c.width;
    }
}

TEST (GraphDisplay, CursorFollowsTheMouseAndPaintsWithoutALowLimit)
{
    DisplayFixture f (200, 100, true);
    f.display.cursorShow = true;
    f.display.cursorColour = 0xFFFFFFFF;
    // cursorX -1 means no cursor.
    EXPECT_EQ (f.display.cursorX, -1);

    // mouseMove sets cursorX from the event's x, 50 here.
    auto event = mouseEventOn (f.display).withNewPosition (juce::Point<float> (50.0f, 10.0f));
    f.display.mouseMove (event);
    EXPECT_EQ (f.display.cursorX, 50);

    const auto image = paintToImage (f.display); // no text: the low limit is 0
    // Only the columns around x 49 and 50 hold paint; everything left and right of the cursor line
    // stays transparent.
    EXPECT_GT (maxAlpha (image, { 49, 0, 2, 100 }), 50);
    EXPECT_EQ (maxAlpha (image, { 0, 0, 48, 100 }), 0);
    EXPECT_EQ (maxAlpha (image, { 52, 0, 148, 100 }), 0);
}

TEST (GraphDisplay, BipolarBarsStayOnTheirSideOfTheCentreLine)
{
    DisplayFixture f (102, 100, true);
    f.display.barMode = true;
    f.display.barSpace = 1;
    // Bipolar bars grow from the centre y 50 toward their value: 0.5 fills 25 to 50, -0.5 fills 50
    // to 75 and 0.25 fills 37.5 to 50, so the checks sit a few pixels inside and outside those
    // edges.
    const float values[] = { 1.0f, -1.0f, 0.5f, -0.5f, 0, 0, 0, 0, 0, 0.25f };
    f.display.setTraceData (0, values, 10, 0xFFFF0000, 1.0f, -1);
    const auto image = paintToImage (f.display);

    // Bars are 9.1 wide at a step of 10.1 from x 1, so bar i covers x 1 + 10.1 i + [0, 9.1).
    auto barColumn = [] (int i) { return (int) (1.0f + 10.1f * (float) i + 4.0f); };
    // barColumn adds 4 to a bar's left edge to sample near the middle of its 9.1 px width.
    auto filled = [&] (int i, int y) { return isColourAt (image, barColumn (i), y, juce::Colours::red); };
    EXPECT_TRUE (filled (0, 2) && filled (0, 48));
    EXPECT_FALSE (filled (0, 52));                 // a positive bar does not cross the centre
    EXPECT_TRUE (filled (1, 52) && filled (1, 98)); // a negative bar shows, below the centre
    EXPECT_FALSE (filled (1, 48));
    EXPECT_TRUE (filled (2, 27) && ! filled (2, 23) && ! filled (2, 52));
    EXPECT_TRUE (filled (3, 73) && ! filled (3, 77) && ! filled (3, 48));
    EXPECT_TRUE (filled (9, 45));
    // Columns 0 and 101 fall in the margins before the first bar and after the last, which ends at
    // 1 + 10.1 * 9 + 9.1 = 101.
    EXPECT_EQ (colourInColumn (image, 0, juce::Colours::red), 0);
    EXPECT_EQ (colourInColumn (image, 101, juce::Colours::red), 0);
}

TEST (GraphDisplay, ConcatenatedTracesShareTheWidthInTheLastColour)
{
    DisplayFixture f (480, 100, true);
    f.display.concatenate = true;
    // With concatenate set, the two 240-point traces are drawn as one 480-point line across the
    // 480 px width.
    std::vector<float> first (240, 0.5f), second (240, -0.5f);
    f.display.setTraceData (0, first.data(), 240, 0xFFFF0000, 2.0f, -1);
    f.display.setTraceData (1, second.data(), 240, 0xFF0000FF, 2.0f, -1);
    // The marker fields are set on the trace directly; painting computes markerX and markerY.
    f.display.getTrace (1)->markerShown = true; // a marker on the second trace's last point
    f.display.getTrace (1)->markerIndex = 1;
    f.display.markerColour = 0xFF00FF00;
    const auto image = paintToImage (f.display);
    // The marker lands on the right edge, x 480, and -0.5 bipolar maps to (1 + 0.5) * 50 = 75; y
    // 72 lies inside the marker drawn around that point.
    EXPECT_FLOAT_EQ (f.display.getTrace (1)->markerX, 480.0f);
    EXPECT_FLOAT_EQ (f.display.getTrace (1)->markerY, 75.0f);
    EXPECT_TRUE (isColourAt (image, 479, 72, juce::Colours::lime));

    // Both halves, 0.5 at y 25 and -0.5 at y 75, are drawn in blue, the last trace's colour, and
    // no red appears anywhere.
    EXPECT_TRUE (isColourAt (image, 5, 25, juce::Colours::blue));
    EXPECT_TRUE (isColourAt (image, 475, 75, juce::Colours::blue));
    int red = 0;
    for (int x = 0; x < 480; ++x)
        red += colourInColumn (image, x, juce::Colours::red);
    EXPECT_EQ (red, 0);
}

TEST (GraphCtrl, LineSettingsReachExistingTracesOnly)
{
    auto p = readGraph ("graphLineColor=\"ffff0000\" graphLineThickness=\"2\" graphBounds=\"0,0,100,100\"");
    auto control = buildGraphCtrl (p);
    auto* display = control->getDisplay();
    const float values[] = { 0.0f, 1.0f };

    // setLineData takes colour and thickness from the control's properties: slot 0 has red and the
    // shared thickness 2, while index 5 has no slot and gets opaque black and 1.0. Index 5 creates
    // traces 0 to 5, six in all, and -1 is ignored.
    control->setLineData (0, values, 2);
    control->setLineData (5, values, 2);
    control->setLineData (-1, values, 2);
    ASSERT_EQ (display->getNumTraces(), 6);
    EXPECT_EQ (display->getTrace (0)->colour, 0xFFFF0000u);
    EXPECT_FLOAT_EQ (display->getTrace (0)->thickness, 2.0f);
    EXPECT_EQ (display->getTrace (5)->colour, 0xFF000000u);
    EXPECT_FLOAT_EQ (display->getTrace (5)->thickness, 1.0f);

    control->setLineColour (0, 0xFF00FF00);
    control->setLineThickness (0, 4.0f);
    control->setLineColour (1, 0xFF0000FF); // trace 1 exists (empty): it takes the colour
    // Index 4 is past the four line slots, so trace 4 keeps the colour it was created with.
    control->setLineColour (4, 0xFF0000FF); // not a line
    EXPECT_EQ (display->getTrace (0)->colour, 0xFF00FF00u);
    EXPECT_FLOAT_EQ (display->getTrace (0)->thickness, 4.0f);
    EXPECT_EQ (display->getTrace (1)->colour, 0xFF0000FFu);
    // setLineColour also writes the control's properties, so a display rebuilt from them gets the
    // colour too.
    EXPECT_EQ (display->getTrace (4)->colour, 0xFFF5F5F5u);
    EXPECT_EQ (control->getProperties().lineColours[1], 0xFF0000FFu);

    // A new display starts without traces.
    control->createGraphDisplay (control->getProperties());
    EXPECT_EQ (control->getDisplay()->getNumTraces(), 0);
}

TEST (GraphCtrl, FrameDrawsBackgroundAndEvenlySpacedDividers)
{
    // Half-pixel offsets put every 1 px divider on a pixel row or column of its own.
    auto p = readGraph ("bgBounds=\"0.5,0.5,100,60\" bgFillColor=\"ff000000\" bgDividerColor=\"ffffffff\" "
                        "bgDividerStroke=\"1\" bgDividerVert=\"3\" bgDividerHorz=\"2\"");
    // Three vertical dividers split the 100 px width into quarters, at x 25.5, 50.5 and 75.5, and
    // two horizontal ones split the 60 px height into thirds, at y 20.5 and 40.5; each 1 px stroke
    // then covers exactly one pixel column or row.
    auto control = buildGraphCtrl (p);
    control->setBounds (0, 0, 101, 61);
    const auto image = paintToImage (*control);

    for (int x : { 25, 50, 75 })
        EXPECT_GT (colourInColumn (image, x, juce::Colours::white), 50) << x;
    // Column 12 crosses no vertical divider, so only the two horizontal rows count.
    EXPECT_EQ (colourInColumn (image, 12, juce::Colours::white), 2); // the two horizontal dividers
    EXPECT_TRUE (isColourAt (image, 10, 10, juce::Colours::black));
}

TEST (GraphCtrl, RendersAFrequencyGraphOfFourMixTraces)
{
    auto p = readGraph ("graphLineColor1=\"ffff0000\" graphLineColor2=\"ff00ff00\" graphLineColor3=\"ff0000ff\" "
                        "graphLineColor4=\"ffffff00\" graphLineThickness=\"2\" graphBounds=\"20,10,520,260\" "
                        "bgBounds=\"20,10,520,260\" bgFillColor=\"ff202020\" bgDividerColor=\"ff404040\" "
                        "bgDividerStroke=\"1\" bgDividerVert=\"9\" bgDividerHorz=\"5\" cursorShow=\"1\" "
                        "cursorLimitLow=\"20\" cursorLimitHigh=\"20000\" cursorStrUnits=\"Hz\" cursorColor=\"ffffffff\"",
                        "<Label name=\"f1\" bounds=\"20,275,40,15\" text=\"20\"/><Label name=\"f2\" bounds=\"500,275,40,15\" text=\"20k\"/>");
    // The widget bounds are replaced so the control spans 560 by 300 from the origin.
    p.bounds = { 0, 0, 560, 300 };
    auto control = buildGraphCtrl (p);

    // Four IRs with different slopes: an impulse and three decaying ones.
    SpectrumTracer tracer;
    // Each impulse response has irLength samples; makeFreqTrace turns it into a trace that
    // setLineData draws with tracePoints values.
    std::vector<double> ir (SpectrumTracer::irLength);
    const double decays[] = { 0.0, 0.3, 0.7, 0.95 };
    for (int line = 0; line < 4; ++line)
    {
        // Decay 0 gives a pure impulse, since pow(0, n) is 0 for n ≥ 1; the others decay
        // geometrically, and every IR is zero from sample 2000.
        for (size_t n = 0; n < ir.size(); ++n)
            ir[n] = n == 0 ? 1.0 : (n < 2000 ? std::pow (decays[line], (double) n) : 0.0);
        Trace trace {};
        tracer.makeFreqTrace (ir.data(), trace.data());
        control->setLineData (line, trace.data(), tracePoints);
    }
    // x 260 on the 520 px display reads 632 Hz, as in the cursor test.
    control->getDisplay()->cursorX = 260;

    const auto image = paintToImage (*control);
    EXPECT_EQ (control->getLabel (1)->getText(), "20k");
    EXPECT_EQ (control->getDisplay()->getCursorText(), "632 Hz");
    // Only the graph area, x 20 to 539, is counted.
    for (auto colour : { juce::Colours::red, juce::Colours::lime, juce::Colours::blue, juce::Colours::yellow })
    {
        int pixels = 0;
        for (int x = 20; x < 540; ++x)
            pixels += colourInColumn (image, x, colour);
        EXPECT_GT (pixels, 100) << colour.toString(); // each line shows where the later ones leave it
    }
}
} // namespace kx::test
