/*
 * Tests two skin-driven controls. MicControl's ring diameters follow a distance held to 0..1, and
 * its painted rings fit the 56-pixel component. FluxaSlider is built from a Widget element: a
 * "track" child sets the track look and an optional "btn" child becomes a thumb. Further tests
 * cover the value bar's width, the proportion/value mapping and the snapping to allowed
 * proportions. paintToImage is used both to check pixels and to lay the thumb out before its
 * bounds are read.
 */
#include "dynamic_cabinets/FluxaSlider.h"
#include "dynamic_cabinets/MicControl.h"

#include "skin/core/SkinManager.h"
#include "tests/skin/support/SkinTestSupport.h"

#include <gtest/gtest.h>

namespace kx::test
{
namespace
{
TEST (MicControl, RingsGrowWithTheDistance)
{
    struct Case
    {
        double distance;
        float inner, outer;
    };
    // At 0.5 the inner ring is 24, halfway from 12 to 36, and the outer ring is 35, from 16 + 0.5
    // * 38 = 35. A distance of 2.0 gives the 1.0 rings and -1.0 gives the 0.0 rings, so
    // out-of-range distances are clamped.
    const Case cases[] = { { 0.0, 12, 16 }, { 0.5, 24, 35 }, { 1.0, 36, 54 }, { 2.0, 36, 54 }, { -1.0, 12, 16 } };
    MicControl mic;
    EXPECT_EQ (mic.getWidth(), 56);
    for (const auto& c : cases)
    {
        mic.setDistance (c.distance);
        EXPECT_EQ (mic.getInnerRingDiameter(), c.inner) << c.distance;
        EXPECT_EQ (mic.getOuterRingDiameter(), c.outer) << c.distance;
    }

    // The outer ring reaches the component's edge at the farthest distance, the dot stays centred.
    mic.setDistance (1.0);
    const auto image = paintToImage (mic);
    // (28, 28) is the centre of the 56-wide component, where the dot is drawn.
    EXPECT_GT (image.getPixelAt (28, 28).getAlpha(), 200);
    // A 54-wide outer ring in a 56-wide component leaves 1 pixel, so pixels at the left edge at
    // mid-height are touched. A circle never reaches the corner, so the 4x4 corner stays
    // transparent.
    EXPECT_GT (maxAlpha (image, { 0, 27, 2, 2 }), 0);
    EXPECT_EQ (maxAlpha (image, { 0, 0, 4, 4 }), 0);
}

std::unique_ptr<FluxaSlider> sliderFrom (const juce::String& children, const juce::String& bounds = "10,20,200,30")
{
    static SkinManager skin;
    const auto element = juce::parseXML ("<Widget name=\"sliderZ\" bounds=\"" + bounds + "\">" + children + "</Widget>");
    return createFluxaSliderFromSkin (&skin, element.get());
}

const juce::String track = "<Widget name=\"track\" bounds=\"0,10,200,10\" radius=\"5\" fillColor=\"FF2B323B\" "
                           "stroke=\"1\" strokeColor=\"FF3A424C\" dividerColor=\"FF00CCFF\" dividerRadius=\"4\"/>";

TEST (FluxaSlider, BuildsFromItsWidget)
{
    // A null skin and a null element give no slider rather than an empty one.
    EXPECT_EQ (createFluxaSliderFromSkin (nullptr, nullptr), nullptr);

    auto slider = sliderFrom (track);
    ASSERT_NE (slider, nullptr);
    EXPECT_EQ (slider->getBounds(), juce::Rectangle<int> (10, 20, 200, 30));
    EXPECT_EQ (slider->getTrackLook().track.bounds, juce::Rectangle<float> (0, 10, 200, 10));
    EXPECT_EQ (slider->getThumb(), nullptr);

    // The handle lets clicks through to the slider and sits on the value, inside the track.
    auto withThumb = sliderFrom (track + "<Widget name=\"btn\" bounds=\"0,0,30,30\"/>");
    ASSERT_NE (withThumb->getThumb(), nullptr);
    bool clicks = true, childClicks = true;
    // Both flags come back false, so presses on the thumb pass through and drag the slider itself.
    withThumb->getThumb()->getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks);
    EXPECT_FALSE (childClicks);
    // The 30-pixel thumb's centre runs from 8 to 191 and stays inside the 200-wide track. Its y of
    // 15 is the track's middle: 10 + 10 / 2.
    for (const auto& [proportion, centreX] : { std::pair { 0.0, 8 }, std::pair { 1.0, 191 } })
    {
        withThumb->setProportion (proportion);
        // Painting is what lays the thumb out, so its bounds are read only afterwards.
        paintToImage (*withThumb);
        EXPECT_EQ (withThumb->getThumb()->getBounds().getCentre(), juce::Point<int> (centreX, 15)) << proportion;
    }

    // Without a thumb it still paints: the value bar fills the track up to the value.
    slider->setSliderStyle (juce::Slider::LinearHorizontal);
    slider->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    slider->setProportion (0.5);
    const auto image = paintToImage (*slider);
    // At 0.5 the fill reaches about x = 100, so x = 40 is inside the bar and x = 160 is not.
    EXPECT_EQ (image.getPixelAt (40, 15), juce::Colour (0xFF00CCFF));
    EXPECT_NE (image.getPixelAt (160, 15), juce::Colour (0xFF00CCFF));
}

TEST (FluxaSlider, ValueBarAndProportions)
{
    FluxaSlider slider;
    auto& look = slider.getTrackLook();
    look.track.bounds = { 10, 0, 102, 10 };
    look.track.stroke = 1;
    // The 1-pixel stroke makes the inside run from x = 11 to x = 111, 100 wide. Position 61
    // therefore fills 61 - 11 = 50, 500 is clamped to the full 100, and -5 to 0.
    EXPECT_EQ (look.getValueBar (11 + 50).getWidth(), 50.0f);
    EXPECT_EQ (look.getValueBar (500).getWidth(), 100.0f);
    EXPECT_EQ (look.getValueBar (-5).getWidth(), 0.0f);
    look.track.bounds = { 10, 0, 2, 10 };   // no room inside the outline
    EXPECT_EQ (look.getValueBar (11).getWidth(), 0.0f);

    slider.setRange (0.0, 10.0);
    slider.setProportion (0.25);
    // A proportion of 0.25 on the range 0..10 is the value 2.5, and reading the proportion back
    // gives 0.25 again.
    EXPECT_EQ (slider.getValue(), 2.5);
    EXPECT_EQ (slider.getProportion(), 0.25);

    struct Case
    {
        juce::Array<double> allowed;
        double attempted, snapped;
    };
    // On the range 0..10, the proportions 0 and 0.5 are the values 0 and 5. An empty list leaves a
    // value unsnapped. 2.4 is nearer 0. 9.0 lies beyond both and goes to the nearest, 5.
    const Case cases[] = {
        { {}, 3.3, 3.3 },
        { { 0.0, 0.5 }, 2.5, 5.0 },     // equally near: the later one
        { { 0.0, 0.5 }, 2.4, 0.0 },
        { { 0.0, 0.5 }, 9.0, 5.0 },
    };
    for (const auto& c : cases)
    {
        slider.setAllowedProportions (c.allowed);
        EXPECT_EQ (slider.snapValue (c.attempted, juce::Slider::absoluteDrag), c.snapped) << c.attempted;
    }
}
} // namespace
} // namespace kx::test
