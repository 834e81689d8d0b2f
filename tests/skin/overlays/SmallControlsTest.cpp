/*
 * Tests several small skin controls: the progress bar, the level slider with its look-and-feel,
 * the window splitter, the flat overlay and the meter. Most tests set public fields directly,
 * paint into an image with paintToImage, and check chosen pixels or maxAlpha over regions.
 * SplitterFixture places a splitter inside a parent with a fixed travel range. MeterFixture
 * switches MillisecondClock to manual time and hands the meter a scripted level source that the
 * meter owns. Each of its ticks advances the clock and then runs one timer callback.
 */
#include "engine/MillisecondClock.h"
#include "skin/overlays/BVSOverlay.h"
#include "skin/overlays/BVSProgressBar.h"
#include "skin/overlays/BVSWindowSplitter.h"
#include "skin/values/LevelSlider.h"
#include "skin/values/ZentorMeter.h"
#include "tests/skin/support/ControlTestSupport.h"
#include "tests/skin/support/SkinTestSupport.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

namespace kx::test
{
TEST (ProgressBar, OwnsItsValueAndShowsTheStatusTextInsteadOfThePercentage)
{
    BVSProgressBar bar;
    // The progress value starts at 0 and is set directly; an empty status text leaves the bar
    // drawn with no text at all.
    EXPECT_EQ (bar.progress, 0.0);
    bar.progress = 0.25;
    bar.setBounds (0, 0, 200, 20);
    bar.setStatusText ("Converting");
    EXPECT_EQ (bar.getStatusText(), "Converting");
    bar.setStatusText ({});
    EXPECT_TRUE (bar.getStatusText().isEmpty());
    paintToImage (bar); // draws with no text at all

    // Scaling keeps the unscaled bounds and installs a non-identity transform.
    bar.setScale (2.0, true);
    EXPECT_EQ (bar.getUnscaledBounds(), juce::Rectangle<int> (0, 0, 200, 20));
    EXPECT_FALSE (bar.getTransform().isIdentity());
}

TEST (LevelSlider, BarLiesBetweenTheTwoProportionsOfTheTrack)
{
    LevelSlider slider;
    auto& lnf = slider.getLevelLookAndFeel();
    lnf.trackRect = { 10, 20, 8, 100 };

    struct Case
    {
        float from, to;
        juce::Rectangle<float> bar;
    };
    // Proportions are measured up from the bottom of the 100-high track at y 20, so 0.5 is y 70
    // and 0.8 is y 40: 0.5 to 0.8 gives y 40 and height 30, reversed ends give the same span, and
    // equal ends give height 0 at y 70.
    const Case cases[] = { { 0.5f, 0.8f, { 10, 40, 8, 30 } }, { 0.5f, 0.2f, { 10, 70, 8, 30 } }, { 0.5f, 0.5f, { 10, 70, 8, 0 } } };
    for (const auto& c : cases)
    {
        lnf.barFrom = c.from;
        lnf.barTo = c.to;
        const auto bar = lnf.getBarRectangle();
        EXPECT_NEAR (bar.getY(), c.bar.getY(), 1.0e-4f) << c.to;
        EXPECT_NEAR (bar.getHeight(), c.bar.getHeight(), 1.0e-4f) << c.to;
        EXPECT_EQ (bar.getX(), c.bar.getX());
        EXPECT_EQ (bar.getWidth(), c.bar.getWidth());
    }

    // Drawn opaque even from a translucent colour, only inside the bar.
    lnf.barFrom = 0.5f;
    lnf.barTo = 0.8f;
    // A colour with alpha 0x40 is still expected to paint as fully opaque red.
    lnf.barColour = juce::Colour (0x40FF0000);
    lnf.barCornerSize = 0.0f;
    slider.setSliderStyle (juce::Slider::LinearVertical);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider.setBounds (0, 0, 30, 130);
    slider.setValue (0.8 * slider.getMaximum()); // painting takes the bar's end from the value
    const auto image = paintToImage (slider);
    // (14, 55) is inside the bar from y 40 to 70; everything above y 39 and from y 71 down stays
    // fully transparent.
    EXPECT_EQ (image.getPixelAt (14, 55).getARGB(), 0xFFFF0000u);
    EXPECT_EQ (maxAlpha (image, { 0, 0, 30, 39 }), 0);
    EXPECT_EQ (maxAlpha (image, { 0, 71, 30, 59 }), 0);

    // The layout uses the look-and-feel's track rectangle as the slider bounds and leaves no text
    // box area.
    juce::Slider::SliderLayout layout = lnf.getSliderLayout (slider);
    EXPECT_EQ (layout.sliderBounds, juce::Rectangle<int> (10, 20, 8, 100));
    EXPECT_TRUE (layout.textBoxBounds.isEmpty());
}

TEST (LevelSlider, NormalisedValueDividesByTheLargerEndOfTheRange)
{
    LevelSlider slider;
    // The value is divided by the range's larger end: for -10..0 that end is 0 and the result is
    // 0; for 0..12, 6 gives 0.5.
    slider.setRange (-10.0, 0.0);
    slider.setValue (-5.0);
    EXPECT_EQ (slider.getNormalisedValue(), 0.0f);
    slider.setRange (0.0, 12.0);
    slider.setValue (6.0);
    EXPECT_FLOAT_EQ (slider.getNormalisedValue(), 0.5f);
}

TEST (LevelSlider, PressesCountOnlyInsideTheBackgroundAndDisablingDims)
{
    LevelSlider slider;
    slider.setSliderStyle (juce::Slider::LinearVertical);
    slider.setBounds (0, 0, 40, 120);
    slider.getLevelLookAndFeel().trackRect = { 0, 0, 20, 100 };
    int presses = 0;
    slider.onDragStart = [&] { ++presses; };

    // With no background rectangle set, a press anywhere starts a drag.
    slider.mouseDown (mouseEventAt (slider, { 30, 110 })); // no background: every press is taken
    EXPECT_EQ (presses, 1);
    slider.mouseUp (mouseEventAt (slider, { 30, 110 }));

    slider.backgroundRect = { 0, 0, 20, 100 };
    // Only presses inside backgroundRect count, with its right and bottom edges excluded: x 20 and
    // y 100 miss, while 19,99 and the corner 0,0 hit.
    for (auto [x, y, taken] : { std::tuple { 20.0f, 50.0f, false }, { 19.0f, 99.0f, true }, { 5.0f, 100.0f, false }, { 0.0f, 0.0f, true } })
    {
        const auto before = presses;
        slider.mouseDown (mouseEventAt (slider, { x, y }));
        slider.mouseUp (mouseEventAt (slider, { x, y }));
        EXPECT_EQ (presses - before, taken ? 1 : 0) << x << "," << y;
    }

    juce::Component parent;
    parent.addAndMakeVisible (slider);
    // Disabling the parent dims the slider to alpha 0.6, and enabling it restores 1.
    parent.setEnabled (false);
    EXPECT_FLOAT_EQ (slider.getAlpha(), 0.6f);
    parent.setEnabled (true);
    EXPECT_FLOAT_EQ (slider.getAlpha(), 1.0f);
    // Detached because parent, declared later, is destroyed before the slider.
    parent.removeChildComponent (&slider);
}

namespace
{
struct SplitterFixture
{
    SplitterFixture()
    {
        parent.setBounds (0, 0, 400, 300);
        splitter.setBounds (50, 10, 10, 200);
        // A 10-wide bar that travels across x 40 to 306 (start 40, length 266), with 0.25 as its
        // default proportion.
        splitter.rangeStart = { 40, 10 };
        splitter.rangeLength = { 266, 200 };
        splitter.defaultProportion = 0.25;
        parent.addAndMakeVisible (splitter);
    }

    juce::Component parent;
    // Built with true, it moves along x; the splitter built with false below moves along y.
    BVSWindowSplitter splitter { true };
};
} // namespace

TEST (WindowSplitter, ProportionsPlaceTheBarInsideItsRange)
{
    SplitterFixture f;
    auto& s = f.splitter;
    struct Case
    {
        double p;
        int x;
    };
    // Travel is 266 - 10 = 256 px from x 40; 0.5 px and 1.5 px round to even.
    const Case cases[] = { { 0.0, 40 }, { 1.0, 296 }, { 0.5, 168 }, { 1.5, 104 }, { -0.1, 104 },
                           { 1.0 / 512.0, 40 }, { 3.0 / 512.0, 42 } };
    // Proportions outside 0 to 1 (1.5 and -0.1) fall back to the default 0.25, 40 + 64 = 104;
    // every placement records the move reason placed.
    for (const auto& c : cases)
    {
        s.setSplitProportion (c.p);
        EXPECT_EQ (s.getX(), c.x) << c.p;
        EXPECT_EQ (s.getY(), 10);
        EXPECT_EQ (s.getMoveReason(), BVSWindowSplitter::placed);
    }

    BVSWindowSplitter vertical (false);
    vertical.setBounds (0, 0, 300, 8);
    vertical.rangeStart = { 0, 100 };
    vertical.rangeLength = { 300, 108 };
    // Moving along y, proportion 1 puts the top at 100 + 108 - 8 = 200, so the bottom is 208.
    vertical.setSplitProportion (1.0);
    EXPECT_EQ (vertical.getBottom(), 208);
}

TEST (WindowSplitter, DragsStopAtTheRangeAndReportEachStep)
{
    SplitterFixture f;
    auto& s = f.splitter;
    ChangeCounter changes (s);

    s.mouseDown (mouseEventAt (s, { 5, 5 }));
    EXPECT_TRUE (s.isBeingDragged());
    // The bar follows the mouse's offset from the press: dragging from x 5 to 35 moves it by 30,
    // from 50 to 80, and y stays at 10.
    s.mouseDrag (mouseEventAt (s, { 35, 50 }, { 5, 5 }));
    EXPECT_EQ (s.getPosition(), juce::Point<int> (80, 10));
    EXPECT_EQ (s.getMoveReason(), BVSWindowSplitter::dragged);

    // Extreme drags clamp to the range: left edge 40, right edge 40 + 266 = 306.
    s.mouseDrag (mouseEventAt (s, { -500, 5 }, { 5, 5 }));
    EXPECT_EQ (s.getX(), 40);
    s.mouseDrag (mouseEventAt (s, { 900, 5 }, { 5, 5 }));
    EXPECT_EQ (s.getRight(), 306);
    EXPECT_EQ (s.getMoveReason(), BVSWindowSplitter::dragged);

    // Releasing ends the drag, and the move reason goes back to placed; the changes made during
    // the drag are broadcast afterwards.
    s.mouseUp (mouseEventAt (s, { 900, 5 }, { 5, 5 }));
    EXPECT_FALSE (s.isBeingDragged());
    EXPECT_EQ (s.getMoveReason(), BVSWindowSplitter::placed);
    pumpUntil ([&] { return changes.count > 0; });
    EXPECT_EQ (changes.count, 1); // asynchronous messages coalesce

    // This press, given the count 2, puts the bar back at the default 0.25 (x 104) and starts no
    // drag.
    s.mouseDown (mouseEventAt (s, { 5, 5 }, 2));
    EXPECT_EQ (s.getX(), 104);
    EXPECT_FALSE (s.isBeingDragged());

    // A disabled splitter ignores presses.
    s.setEnabled (false);
    s.mouseDown (mouseEventAt (s, { 5, 5 }));
    EXPECT_FALSE (s.isBeingDragged());
}

TEST (WindowSplitter, ALineAsWideAsTheBarLeavesOnlyTheGrip)
{
    BVSWindowSplitter s (true);
    s.setBounds (0, 0, 10, 40);
    s.lineColour = 0xFFFF0000;
    s.gripColour = 0xFF0000FF;
    s.gripWidth = 6;
    s.gripHeight = 6;
    s.lineThickness = 2.0f;
    // The 2 px red line shows at the top, and the 6 x 6 blue grip at mid-height (5, 20).
    auto image = paintToImage (s);
    EXPECT_EQ (image.getPixelAt (5, 2).getARGB(), 0xFFFF0000u);
    EXPECT_EQ (image.getPixelAt (5, 20).getBlue(), 255);

    // At thickness 10, as wide as the bar, the line is not drawn at all, so (5, 2) is transparent
    // while the grip stays blue.
    s.lineThickness = 10.0f;
    image = paintToImage (s);
    EXPECT_EQ (image.getPixelAt (5, 2).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (5, 20).getBlue(), 255);
}

TEST (Overlay, ImageWithTextOrAFlatColour)
{
    BVSOverlay overlay;
    overlay.setBounds (0, 0, 20, 10);
    overlay.fillColour = 0xFF00FF00;
    // With no image, the whole bounds are filled with fillColour.
    EXPECT_EQ (paintToImage (overlay).getPixelAt (19, 9).getARGB(), 0xFF00FF00u);

    overlay.image = juce::Image (juce::Image::ARGB, 10, 10, true);
    overlay.image.clear (overlay.image.getBounds(), juce::Colours::red);
    // Once an image is set, it is drawn at its own 10 x 10 size from the corner and the fill is no
    // longer painted, so x 15 is transparent.
    const auto image = paintToImage (overlay);
    EXPECT_EQ (image.getPixelAt (5, 5).getARGB(), 0xFFFF0000u);
    EXPECT_EQ (image.getPixelAt (15, 5).getAlpha(), 0); // drawn unscaled, no fill
}

namespace
{
struct ScriptedLevel : MeterLevelSource
{
    // Returns next on each read, so a test sets the level the meter sees at its next tick.
    double getLevel() override { return next; }
    double next = 0.0;
};

struct MeterFixture
{
    MeterFixture()
    {
        // Manual time is switched on before the meter exists and switched off only after it is
        // destroyed, so the meter's whole life runs on the manual clock.
        MillisecondClock::useManual (5000);
        meter = std::make_unique<ZentorMeter>();
        auto owned = std::make_unique<ScriptedLevel>();
        // The raw pointer is taken before ownership moves into the meter; it stays valid while the
        // meter lives.
        source = owned.get();
        meter->setSource (std::move (owned));
    }
    ~MeterFixture()
    {
        meter.reset();
        MillisecondClock::useSystem();
    }

    // By default each call advances by one tick period; a larger ms stands for a late tick.
    double tick (juce::uint32 ms = ZentorMeter::tickMs)
    {
        MillisecondClock::advanceManual (ms);
        meter->timerCallback();
        return meter->getDisplayed();
    }

    std::unique_ptr<ZentorMeter> meter;
    ScriptedLevel* source = nullptr;
};
} // namespace

TEST (ZentorMeter, LevelRisesAtOnceAndFallsByTheDecayPerTick)
{
    MeterFixture f;
    f.meter->decay = 0.5;
    f.source->next = 1.0;
    // A higher reading shows at once.
    EXPECT_EQ (f.tick(), 1.0);
    f.source->next = 0.0;
    std::vector<double> shown;
    for (int i = 0; i < 11; ++i)
        shown.push_back (f.tick());
    // With decay 0.5 the level halves every tick, so tick n after the peak shows 0.5^(n+1):
    // shown[8] is 1/512.
    EXPECT_EQ (shown[0], 0.5);
    EXPECT_EQ (shown[1], 0.25);
    EXPECT_EQ (shown[8], 1.0 / 512.0);
    EXPECT_EQ (shown[9], 1.0 / 1024.0);
    EXPECT_EQ (shown[10], 0.0); // 1/1024 is at or below the floor

    f.source->next = 0.3;
    EXPECT_EQ (f.tick(), 0.3);
    EXPECT_TRUE (f.meter->isTimerRunning());

    // A late tick catches up with the clock: 300 ms fall three steps.
    f.source->next = 0.0;
    // 0.3 × 0.5³ = 0.0375.
    EXPECT_DOUBLE_EQ (f.tick (300), 0.3 / 8.0);

    f.meter->decay = 0.0;
    f.source->next = 0.1;
    EXPECT_DOUBLE_EQ (f.tick(), 0.1); // without decay the meter follows the reading
    f.meter->stopped = true;
    f.meter->stopTimer();
    // A tick while stopped does not start the timer again.
    f.tick();
    EXPECT_FALSE (f.meter->isTimerRunning());
}

TEST (ZentorMeter, ScaledLevelIsLimitedToTheFullImage)
{
    MeterFixture f;
    f.meter->scale = 2;
    // setLevel returns the level it was given, while the shown value is level × scale capped at 1:
    // 0.7 × 2 = 1.4 shows as 1.
    EXPECT_EQ (f.meter->setLevel (0.7), 0.7);
    EXPECT_EQ (f.meter->getDisplayed(), 1.0);

    f.meter->setBounds (0, 0, 40, 10);
    f.meter->meterImage = juce::Image (juce::Image::ARGB, 40, 10, true);
    f.meter->meterImage.clear ({ 0, 0, 40, 10 }, juce::Colours::red);
    f.meter->meterWidth = 40;
    f.meter->meterHeight = 10;
    // A full level draws the whole 40-wide image, so the last column (39) is red.
    EXPECT_EQ (paintToImage (*f.meter).getPixelAt (39, 5).getARGB(), 0xFFFF0000u);

    f.meter->scale = 1;
    f.meter->decay = 0.0;
    f.meter->setLevel (0.25);
    const auto image = paintToImage (*f.meter);
    // At scale 1, a level of 0.25 draws 0.25 × 40 = 10 columns: x 9 is red and x 10 is clear.
    EXPECT_EQ (image.getPixelAt (9, 5).getARGB(), 0xFFFF0000u);
    EXPECT_EQ (image.getPixelAt (10, 5).getAlpha(), 0);
}
} // namespace kx::test
