/*
 * Tests RectTextButton: building it from a skin widget and its child shape, label, master_label
 * and image elements, then painting shapes, per-state fallback and text. fromSkin parses a named
 * widget with fractional bounds and hands it to createRectTextButtonFromSkin with an empty
 * SkinManager. Other tests build buttons by hand with addStateShape and setStateText, where state
 * 0 is normal, 1 is over and 2 is down, and check pixels from paintState.
 */
#include "skin/buttons/RectTextButton.h"
#include "tests/skin/support/SkinTestSupport.h"

#include <gtest/gtest.h>

namespace kx::test
{
namespace
{
std::unique_ptr<RectTextButton> fromSkin (const juce::String& children, const juce::String& attributes = {})
{
    SkinManager skin;
    // The fractional bounds test rounding: 10.4 and 20.6 become 10 and 21.
    const auto widget = juce::parseXML ("<Widget name=\"btnViewMain\" bounds=\"10.4,20.6,40,20\" " + attributes + ">"
                                        + children + "</Widget>");
    return createRectTextButtonFromSkin (&skin, widget.get());
}

/** The leftmost column with any ink, or -1. */
int leftmostInk (const juce::Image& image)
{
    // Columns are scanned left to right, and each column spans the image's full height.
    for (int x = 0; x < image.getWidth(); ++x)
        if (maxAlpha (image, { x, 0, 1, image.getHeight() }) > 0)
            return x;
    return -1;
}
} // namespace

TEST (RectTextButton, BuildsFromTheSkin)
{
    const auto button = fromSkin ("<shape type=\"rect_line\" color=\"FFFF0000\" btnState=\"buttonOver\"/>"
                                  "<SHAPE type=\"nonsense\" color=\"FF00FF00\"/>"
                                  "<label text=\"Main\" btnState=\"buttonDown\" mouseOver=\"1\"/>"
                                  "<master_label text=\"First\"/><master_label text=\"Second\"/>"
                                  "<image image=\"missing.svg\"/>",
                                  "isToggle=\"1\" toolTip=\"Main view\"");
    ASSERT_NE (button, nullptr);
    EXPECT_EQ (button->getName(), "btnViewMain");
    EXPECT_EQ (button->getBounds(), juce::Rectangle<int> (10, 21, 40, 20));
    EXPECT_TRUE (button->isToggleable());
    EXPECT_EQ (button->getTooltip(), "Main view");
    EXPECT_EQ (button->getDescription(), "Main view");

    // The rect_line shape goes to the over state, while the shape with an unknown type, written in
    // an upper-case tag and with no btnState, lands in normal as a rectFill.
    EXPECT_EQ (button->getAppearance (RectTextButton::over).shapes.size(), 2);
    EXPECT_EQ (button->getAppearance (RectTextButton::over).shapes[0].type, ShapeElement::rectLine);
    EXPECT_EQ (button->getAppearance (RectTextButton::normal).shapes.size(), 1);
    EXPECT_EQ (button->getAppearance (RectTextButton::normal).shapes[0].type, ShapeElement::rectFill);
    // A label with btnState buttonDown and mouseOver="1" fills the downMouseOver slot, leaving the
    // plain down text empty.
    EXPECT_EQ (button->getAppearance (RectTextButton::downMouseOver).text.text, "Main");
    EXPECT_EQ (button->getAppearance (RectTextButton::down).text.text, "");
    // Only the first master_label is kept, and with no bounds it spans the whole 40 × 20 button.
    EXPECT_EQ (button->getMasterLabel().text, "First");
    EXPECT_EQ (button->getMasterLabel().bounds, juce::Rectangle<float> (0, 0, 40, 20));
    // An image that cannot be found adds nothing.
    EXPECT_TRUE (button->getAppearance (RectTextButton::normal).images.empty());

    // With no skin and no widget the factory returns null.
    EXPECT_FALSE (createRectTextButtonFromSkin (nullptr, nullptr));
}

TEST (RectTextButton, ShapesPaintTheirOutlines)
{
    RectTextButton button ("b");
    button.setBounds (0, 0, 10, 6);
    ShapeElement arrow;
    arrow.type = ShapeElement::downArrow;
    arrow.bounds = { 0, 0, 10, 6 };
    arrow.colour = 0xFFFFFFFF;
    button.addStateShape (0, arrow);

    ShapeElement invisible;
    invisible.colour = 0;
    invisible.useGradient = true;
    invisible.gradientColour1 = invisible.gradientColour2 = 0xFFFF0000;
    invisible.bounds = { 0, 0, 10, 6 };
    button.addStateShape (0, invisible);

    const auto image = paintState (button);
    // The down arrow's triangle covers (4, 1) near its top edge and leaves the bottom corners (0,
    // 5) and (9, 5) empty.
    EXPECT_EQ (image.getPixelAt (4, 1).getARGB(), 0xFFFFFFFFu); // inside the triangle
    EXPECT_EQ (image.getPixelAt (0, 5).getAlpha(), 0);           // below its left edge
    EXPECT_EQ (image.getPixelAt (9, 5).getAlpha(), 0);
    // A shape whose colour is 0 draws nothing, even with a gradient set, so the pixel stays white.
    EXPECT_EQ (image.getPixelAt (4, 1).getRed(), 255);          // no red gradient on top
    EXPECT_EQ (image.getPixelAt (4, 1).getGreen(), 255);
}

TEST (RectTextButton, HoveredTogglesFallBackPartByPart)
{
    const auto shape = [] (juce::uint32 colour)
    {
        ShapeElement s;
        s.bounds = { 0, 0, 20, 10 };
        s.colour = colour;
        return s;
    };
    struct Case
    {
        bool withMouseOver, withOver;
        juce::uint32 shown;
    };
    // A hovered toggle that is off first uses a mouseOver shape of the normal state (blue), then
    // the over state (green), then the plain normal look (red).
    const Case cases[] = { { true, true, 0xFF0000FF }, { false, true, 0xFF00FF00 }, { false, false, 0xFFFF0000 } };
    for (const auto& c : cases)
    {
        RectTextButton button ("b");
        button.setBounds (0, 0, 20, 10);
        button.setToggleable (true);
        button.addStateShape (0, shape (0xFFFF0000));
        auto mouseOver = shape (0xFF0000FF);
        mouseOver.mouseOver = true;
        if (c.withMouseOver)
            button.addStateShape (0, mouseOver);
        if (c.withOver)
            button.addStateShape (1, shape (0xFF00FF00));
        button.setStateText (0, "Normal", false);

        EXPECT_EQ (paintState (button, true).getPixelAt (5, 5).getARGB(), c.shown) << c.withMouseOver << c.withOver;
        EXPECT_EQ (button.getName(), "Normal"); // the text falls back to the normal one on its own
        // When not hovered, the plain normal shape is used in every case.
        EXPECT_EQ (paintState (button, false).getPixelAt (5, 5).getARGB(), 0xFFFF0000u);
    }

    // A push button shows the over look while hovered and the down look while pressed.
    RectTextButton push ("p");
    push.setBounds (0, 0, 20, 10);
    push.addStateShape (0, shape (0xFFFF0000));
    push.addStateShape (1, shape (0xFF00FF00));
    push.addStateShape (2, shape (0xFF0000FF));
    EXPECT_EQ (paintState (push, true).getPixelAt (5, 5).getARGB(), 0xFF00FF00u);
    EXPECT_EQ (paintState (push, true, true).getPixelAt (5, 5).getARGB(), 0xFF0000FFu);
}

TEST (RectTextButton, TextsAreInsetDimmedAndNamed)
{
    auto button = fromSkin ("<label text=\"I\" color=\"FFFFFFFF\" fontSize=\"14\" textJustify=\"left\"/>");
    auto image = paintState (*button);
    // Left-justified text is drawn inset, so its first ink falls between columns 5 and 7.
    EXPECT_GE (leftmostInk (image), 5);
    EXPECT_LE (leftmostInk (image), 7);
    EXPECT_EQ (button->getName(), "I");
    const auto enabledAlpha = maxAlpha (image);
    EXPECT_GT (enabledAlpha, 200);

    button->setEnabled (false);
    // Disabling roughly halves the painted ink's alpha and also sets the component's alpha to 0.6.
    EXPECT_NEAR (maxAlpha (paintState (*button)), enabledAlpha / 2, 3);
    EXPECT_NEAR (button->getAlpha(), 0.6f, 0.01f);
    button->setEnabled (true);

    // setText overrides the label text and renames the button once it is painted; an empty text
    // restores the skin's label.
    button->setText ("Master");
    paintState (*button);
    EXPECT_EQ (button->getName(), "Master");
    button->setText ({});
    paintState (*button);
    EXPECT_EQ (button->getName(), "I");
}

TEST (RectTextButton, DropShadowNeedsARadius)
{
    const auto label = [] (const char* radius)
    {
        return "<label text=\"I\" color=\"FFFFFFFF\" fontSize=\"14\" useDropshadow=\"1\" dropshadowColor=\"FF000000\" "
               "dropshadowOffset=\"3,0,0,0\" " + juce::String (radius) + "/>";
    };
    auto plain = fromSkin ("<label text=\"I\" color=\"FFFFFFFF\" fontSize=\"14\"/>");
    auto noRadius = fromSkin (label (""));
    auto shadowed = fromSkin (label ("dropshadowRadius=\"2\""));

    const auto plainImage = paintState (*plain);
    const auto noRadiusImage = paintState (*noRadius);
    // Without a radius, the shadow attributes leave every pixel identical to a plain label.
    for (int y = 0; y < plainImage.getHeight(); ++y)
        for (int x = 0; x < plainImage.getWidth(); ++x)
            ASSERT_EQ (plainImage.getPixelAt (x, y).getARGB(), noRadiusImage.getPixelAt (x, y).getARGB()) << x << "," << y;

    // The shadow lies beside the text, which stays where it was.
    const auto shadowImage = paintState (*shadowed);
    const auto inkRight = [] (const juce::Image& image)
    {
        for (int x = image.getWidth() - 1; x >= 0; --x)
            if (maxAlpha (image, { x, 0, 1, image.getHeight() }) > 0)
                return x;
        return -1;
    };
    // With radius 2 and an x offset of 3, the shadow extends the ink further right, while the
    // text's left edge moves by no more than 2 px.
    EXPECT_GT (inkRight (shadowImage), inkRight (plainImage));
    EXPECT_NEAR (leftmostInk (shadowImage), leftmostInk (plainImage), 2);
}
} // namespace kx::test
