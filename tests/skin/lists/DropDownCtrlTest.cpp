/*
 * Checks reading a drop-down widget's skin XML into DropDownProperties and building the control
 * from it: sub-widget shapes and labels, per-item pictures looked up in the skin, and the modifier
 * glyph. PictureSkin registers three SVG pictures and reads a widget around the given children.
 * buildDropDown then turns the properties into the control whose picture label, caption and glyph
 * the tests inspect.
 */
#include "skin/lists/DropDownCtrl.h"
#include "tests/skin/support/SkinTestSupport.h"

#include <gtest/gtest.h>

namespace kx::test
{
namespace
{
/** A skin with three item pictures of different colours and sizes. */
struct PictureSkin
{
    // The widths 10, 12 and 14 differ, so placement checks can tell which picture was chosen.
    PictureSkin()
    {
        add ("slope/6.svg", svgBytes (10, 8, "#ff0000"));
        add ("slope/12.svg", svgBytes (12, 6, "#00ff00"));
        add ("slope/24.svg", svgBytes (14, 4, "#0000ff"));
    }

    void add (const juce::String& name, const juce::MemoryBlock& bytes)
    {
        juce::MemoryInputStream stream (bytes, false);
        skin.addDrawable (name, &stream);
    }

    DropDownProperties read (const juce::String& children) const
    {
        auto widget = juce::parseXML ("<Widget name=\"ddSlope\" bounds=\"10,20,100,40\" accessibilityLabel=\"Slope\">"
                                      + children + "</Widget>");
        DropDownProperties properties;
        readDropDownProperties (&skin, widget.get(), properties);
        return properties;
    }

    SkinManager skin;
};

// The second LabelImage names a picture the skin lacks, giving a null entry that keeps the third
// picture at index 2.
const juce::String slopeChildren =
    "<Widget name=\"label\" bounds=\"0,0,100,15\" text=\"Slope\"/>"
    "<Widget name=\"labelValue\" bounds=\"0,20,80,20\"/>"
    "<Widget name=\"labelImage\" bounds=\"82,20,0,6\"/>"
    "<Widget name=\"field\" bounds=\"0,18,100,22\" fillColor=\"ff202020\"/>"
    "<Widget name=\"modifier\" bounds=\"0,0,6,6\" onColor=\"ff00ccff\" onFill=\"1\" offColor=\"ff00ccff\"/>"
    "<Widget name=\"unknown\" bounds=\"1,1,1,1\"/>"
    "<LabelImage image=\"slope/6.svg\"/><labelimage image=\"missing.svg\"/><LabelImage image=\"slope/24.svg\"/>";
} // namespace

TEST (DropDownCtrl, ReadsItsWidgetAndPlacesTheGlyphOnTheFieldsBottomEdge)
{
    PictureSkin skin;
    const auto p = skin.read (slopeChildren);
    EXPECT_EQ (p.bounds, juce::Rectangle<int> (10, 20, 100, 40));
    EXPECT_EQ (p.accessibilityLabel, "Slope");
    EXPECT_TRUE (p.label.valid && p.labelValue.valid && p.labelImage.valid);
    EXPECT_EQ (p.field.bounds, juce::Rectangle<float> (0, 18, 100, 22));
    EXPECT_TRUE (p.fieldDisabled.bounds.isEmpty());
    ASSERT_EQ (p.labelImages.size(), 3u);
    EXPECT_NE (p.labelImages[0], nullptr);
    EXPECT_EQ (p.labelImages[1], nullptr);
    EXPECT_NE (p.labelImages[2], nullptr);

    auto d = buildDropDown (p);
    EXPECT_EQ (d->getBounds(), p.bounds);
    // With no place of its own, the glyph is centred on the field's bottom edge: the field
    // 0,18,100,22 ends at y 40 and centres at x 50, so a 6 px glyph starts at 50 - 3 = 47 and 40 -
    // 3 = 37.
    EXPECT_EQ (d->getModifierGlyph().bounds, juce::Rectangle<float> (47, 37, 6, 6));
    EXPECT_EQ (d->getCaptionLabel()->getText(), "Slope");
    EXPECT_EQ (d->getTooltipText(), "Slope");

    // A glyph with a place of its own keeps it.
    auto placed = p.modifier;
    placed.bounds = { 90, 2, 6, 6 };
    d->setModifierGlyph (placed);
    EXPECT_EQ (d->getModifierGlyph().bounds, placed.bounds);
}

TEST (DropDownCtrl, ShowsThePictureOfTheSelectedIdOnly)
{
    PictureSkin skin;
    auto d = buildDropDown (skin.read (slopeChildren));
    d->setItems ({}, { "6 dB", "12 dB", "24 dB", "48 dB" }, { 0, 1, 2, 5 });
    auto* picture = d->getImageLabel();

    // Id 0 is selected by setItems: its picture at its own width and the label's height.
    EXPECT_TRUE (picture->hasBackground());
    // Picture 0 is 10 wide and the label image bounds give a height of 6, so the background covers
    // 10 by 6.
    EXPECT_EQ (picture->getBackgroundPlacement(), juce::Rectangle<int> (0, 0, 10, 6));

    // Index 1 holds the null entry for the missing picture.
    d->setSelectedId (1); // the skin names no picture for id 1
    EXPECT_FALSE (picture->hasBackground());
    d->setSelectedId (2);
    EXPECT_EQ (picture->getBackgroundPlacement(), juce::Rectangle<int> (0, 0, 14, 6));
    // Only three picture entries exist, so id 5 leaves the background as id 2 set it.
    d->setSelectedId (5); // beyond the pictures: unchanged
    EXPECT_TRUE (picture->hasBackground());
    EXPECT_EQ (picture->getBackgroundPlacement(), juce::Rectangle<int> (0, 0, 14, 6));
}

TEST (DropDownCtrl, DrawsTheModifierGlyphInItsState)
{
    PictureSkin skin;
    auto d = buildDropDown (skin.read (slopeChildren));
    // y 38 lies in the glyph's span of 37 to 43 and still inside the 40 px tall control.
    const juce::Point<int> centre (50, 38); // inside the glyph, above the control's bottom edge
    auto glyphPixel = [&] { return paintToImage (*d).getPixelAt (centre.x, centre.y); };

    const auto without = glyphPixel();
    d->setModifier (true, true); // filled on
    const auto on = glyphPixel();
    EXPECT_GT (on.getBlue(), 200);
    // An outlined glyph with no thickness draws nothing inside, so the pixel must equal the one
    // painted without a modifier.
    d->setModifier (true, false); // outlined off with no thickness: nothing in the middle
    EXPECT_EQ (glyphPixel().getARGB(), without.getARGB());
}
} // namespace kx::test
