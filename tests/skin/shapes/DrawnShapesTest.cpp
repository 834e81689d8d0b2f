/*
 * Checks the drawn skin shapes (lines, circles, control fields and plain shape fills) by reading a
 * Widget element into a properties struct, turning it into a component or painting it, and
 * sampling the resulting pixels. The read functions fill the struct, and the create and apply
 * functions build or update a component from it. Most checks paint with paintToImage onto a
 * transparent image, so any pixel left untouched has alpha 0.
 */
#include "skin/shapes/BVSCircle.h"
#include "skin/shapes/BVSControlField.h"
#include "skin/shapes/BVSLabelComponent.h"
#include "skin/shapes/BVSLine.h"
#include "tests/skin/support/SkinTestSupport.h"

#include <gtest/gtest.h>

namespace kx::test
{
namespace
{
// juce::parseXML returns null for malformed text, so every literal here must be well formed before
// .get() is handed to a reader.
std::unique_ptr<juce::XmlElement> widget (const juce::String& xml)
{
    return juce::parseXML (xml);
}
} // namespace

TEST (BVSLine, DrawsWithTheSkinThicknessAndNothingWithoutOne)
{
    SkinManager skin;
    // Left unterminated so each case can append its own lineThickness attribute, or none, before
    // the closing "/>".
    const juce::String base = "<Widget name=\"lineStatusTop\" bounds=\"0,0,40,10\" ptStartX=\"0\" ptStartY=\"5\" "
                              "ptStopX=\"40\" ptStopY=\"5\" color=\"FFFF0000\" ";

    LineProperties properties;
    readLineProperties (&skin, widget (base + "lineThickness=\"2\"/>").get(), properties);
    auto line = createLine (properties);
    EXPECT_EQ (line->getBounds(), juce::Rectangle<int> (0, 0, 40, 10));
    // Pixel (20, 5) lies on the horizontal stroke from (0, 5) to (40, 5), so a 2-pixel line covers
    // it in fully opaque red.
    EXPECT_EQ (paintToImage (*line).getPixelAt (20, 5).getARGB(), 0xFFFF0000u);

    // The same properties object is reused, and the second read without lineThickness must reset
    // the earlier 2 to 0 rather than keep it.
    readLineProperties (&skin, widget (base + "/>").get(), properties);
    EXPECT_EQ (properties.lineThickness, 0.0f);
    // Applied to the existing line instead of building a new one; with thickness 0 every pixel
    // stays transparent.
    applyLineProperties (*line, properties);
    EXPECT_EQ (maxAlpha (paintToImage (*line)), 0);
}

TEST (BVSLine, DashLengthsEndATokenAtEverySeparator)
{
    SkinManager skin;
    LineProperties properties;
    // Per the expected array, ';', space and ',' each end a token, and an empty token reads as 0:
    // "4", "", "2", "", "1".
    readLineProperties (&skin, widget ("<Widget dashLengths=\"4; 2,,1\"/>").get(), properties);
    EXPECT_EQ (properties.dashLengths, juce::Array<float> ({ 4.0f, 0.0f, 2.0f, 0.0f, 1.0f }));

    // A pattern without length would never advance: the line is drawn solid instead.
    readLineProperties (&skin, widget ("<Widget bounds=\"0,0,20,4\" ptStopX=\"20\" ptStartY=\"2\" ptStopY=\"2\" "
                                       "lineThickness=\"2\" color=\"white\" dashLengths=\"0,0\"/>").get(), properties);
    auto line = createLine (properties);
    // Mid-line pixel (10, 2) is fully opaque even though both dash lengths are 0.
    EXPECT_EQ (paintToImage (*line).getPixelAt (10, 2).getAlpha(), 255);
}

TEST (BVSCircle, SnapsItsEdgesHalfToEvenAndDrawsAtItsOrigin)
{
    CircleProperties properties;
    // Half-to-even snapping: 10.5 goes to 10 and 3.5 goes to 4, while the size stays 20 x 20.
    readCircleProperties (widget ("<Widget bounds=\"10.5,3.5,20,20\" color=\"FF00FF00\"/>").get(), properties);
    BVSCircle circle;
    applyCircleProperties (circle, properties);
    EXPECT_EQ (circle.getBounds(), juce::Rectangle<int> (10, 4, 20, 20));
    const auto image = paintToImage (circle);
    // The circle paints in its own coordinates: (10, 10) is its centre and is green, while the
    // corner (0, 0) lies outside the circle and stays empty.
    EXPECT_EQ (image.getPixelAt (10, 10).getARGB(), 0xFF00FF00u);
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
}

TEST (BVSControlField, AShapeWithoutSizeCoversTheFieldAndDimsWhileDisabled)
{
    SkinManager skin;
    FieldProperties properties;
    readFieldProperties (&skin, widget ("<Widget name=\"fieldList\" bounds=\"5,5,306,345\" useAlpha=\"1\" alphaDisabled=\"0.7\">"
                                        "<Widget name=\"field_control\" bounds=\"0,0,0,0\" fillColor=\"FF000000\"/>"
                                        "<Widget name=\"label\" text=\"Cabinets\" fontSize=\"12\" fontColor=\"white\"/>"
                                        "</Widget>").get(), properties);
    // The XML has one label child, so only the first label is marked valid.
    EXPECT_TRUE (properties.label.valid);
    EXPECT_FALSE (properties.label2.valid);

    auto field = createControlField (properties);
    ASSERT_NE (field->getLabel(), nullptr);
    // A second label component still exists even though label2 is invalid, which gives exactly two
    // children.
    ASSERT_NE (field->getLabel2(), nullptr);
    EXPECT_EQ (field->getLabel()->getText(), "Cabinets");
    EXPECT_EQ (field->getNumChildComponents(), 2);

    FieldProperties stored;
    getFieldProperties (*field, stored);
    // The field_control shape has a size of 0 x 0, so it takes the field's full 306 x 345.
    EXPECT_EQ (stored.shape.bounds, juce::Rectangle<float> (0, 0, 306, 345));

    EXPECT_EQ (paintToImage (*field).getPixelAt (300, 340).getARGB(), 0xFF000000u);
    field->setEnabled (false);
    // With alphaDisabled 0.7, the black fill drops to 0.7 * 255 = 178.5, which shows as 0xB2
    // (178).
    EXPECT_EQ (paintToImage (*field).getPixelAt (300, 340).getAlpha(), 0xB2);

    setAlphaMode (*field, false, 0.7f);
    // The field is still disabled, but with alpha mode off it no longer dims.
    EXPECT_EQ (paintToImage (*field).getPixelAt (300, 340).getAlpha(), 0xFF);

    // Applying again replaces the labels rather than adding more.
    applyFieldProperties (*field, properties);
    EXPECT_EQ (field->getNumChildComponents(), 2);
}

TEST (BVSControlField, AGradientIsTheOnlyFillWhenTheFillColourIsZero)
{
    ShapeProperties shape;
    // The fill colour is 0 and the gradient runs from red at x = 0 to blue at x = 100.
    readShapeProperties (widget ("<Widget bounds=\"0,0,100,10\" fillColor=\"0\" gradient_valid=\"1\" "
                                 "gradient_clr1=\"FFFF0000\" gradient_clr2=\"FF0000FF\" gradient_offset1=\"0\" "
                                 "gradient_offset2=\"100\"/>").get(), shape);
    juce::Image image (juce::Image::ARGB, 100, 10, true);
    {
        juce::Graphics g (image);
        paintShape (g, shape);
    }
    // Red near the left and blue near the right show the gradient is painted and not covered by
    // the zero fill colour.
    EXPECT_GT (image.getPixelAt (2, 5).getRed(), 240);
    EXPECT_GT (image.getPixelAt (97, 5).getBlue(), 240);
}
} // namespace kx::test
