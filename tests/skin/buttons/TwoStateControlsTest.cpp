/*
 * Tests for the skin's two-state controls: the check box, the LED and the toggle button. Check
 * boxes are built from attribute text that readCheckBox turns into a CheckBoxProperties, which
 * buildCheckBox or the BVSCheckBox constructor then uses. Layout is checked through
 * layoutBoxAndText, and colour and fading are checked by painting into an image. The LED is built
 * by createLedFromSkin, before and after its image is loaded into the skin. Toggle buttons are
 * driven by calling keyPressed, mouseDown and the device setters directly.
 */
#include "skin/buttons/BVSCheckBox.h"
#include "skin/buttons/BVSLedComponent.h"
#include "skin/buttons/BVSToggleButton.h"
#include "skin/core/SimpleSkinFactories.h"
#include "tests/skin/support/SkinTestSupport.h"

#include <gtest/gtest.h>

namespace kx::test
{
namespace
{
// Splices the attribute text straight into a Widget tag named checkDontShow, so the caller must
// pass well-formed XML attributes. The properties are read against a fresh SkinManager with no
// archive loaded.
CheckBoxProperties readCheckBox (const juce::String& attributes)
{
    SkinManager skin;
    auto widget = juce::parseXML ("<Widget name=\"checkDontShow\" " + attributes + "/>");
    CheckBoxProperties properties;
    readCheckBoxProperties (&skin, widget.get(), properties);
    return properties;
}

// Scans row by row and stops at the first match. A pixel matches if its alpha is above 200 and
// each channel is within 29 of the colour. For red (255,0,0), a pixel (230,20,10) with alpha 255
// matches, since its differences are 25, 20 and 10. An empty image returns false.
bool hasPixelNear (const juce::Image& image, juce::Colour colour)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto p = image.getPixelAt (x, y);
            if (p.getAlpha() > 200 && std::abs (p.getRed() - colour.getRed()) < 30
                && std::abs (p.getGreen() - colour.getGreen()) < 30 && std::abs (p.getBlue() - colour.getBlue()) < 30)
                return true;
        }
    return false;
}
} // namespace

TEST (CheckBox, SquareBoxGeometryAndFittedWidth)
{
    auto properties = readCheckBox ("bounds=\"0,0,0,24\" text=\"Do not show again\" fontSize=\"14\" squareTickBox=\"1\"");
    std::unique_ptr<BVSCheckBox> box (buildCheckBox (properties));
    EXPECT_TRUE (box->getWantsKeyboardFocus());

    juce::Rectangle<float> tickBox;
    juce::Rectangle<int> caption;
    box->layoutBoxAndText (tickBox, caption);
    // A square 14 px box in 24 px high bounds is centred vertically: (24 - 14) / 2 = 5.
    EXPECT_EQ (tickBox, juce::Rectangle<float> (2, 5, 14, 14));
    EXPECT_EQ (caption.getX(), 22);
    // The caption is measured with three trailing spaces, so the gap after the text is part of its
    // fitted width.
    const auto textWidth = (int) std::ceil (juce::Font (14.0f).getStringWidthFloat ("Do not show again   "));
    EXPECT_EQ (caption.getWidth(), textWidth);
    // The bounds give a width of 0, so the box sizes its own width from the box and the measured
    // text.
    EXPECT_EQ (box->getWidth(), 14 + textWidth);

    properties.leftTickBox = false;
    properties.squareTickBox = false;
    properties.bounds = { 0, 0, 100, 20 };
    BVSCheckBox right ("x", properties);
    right.layoutBoxAndText (tickBox, caption);
    EXPECT_EQ (caption.getX(), 0);
    // With the box on the right and not square, in bounds 100 wide and 20 high, the box is
    // expected to be 15.4 wide and to end 2 px short of the right edge: 100 - 15.4 - 2 = 82.6.
    EXPECT_FLOAT_EQ (tickBox.getX(), 100.0f - 15.4f - 2.0f);

    // Without a font size the caption has almost no width.
    const auto tiny = readCheckBox ("bounds=\"0,0,0,24\" text=\"Do not show again\" squareTickBox=\"1\"");
    // With no fontSize attribute the size reads as 0, so the fitted width collapses to 3 px or
    // less.
    EXPECT_EQ (tiny.fontSize, 0);
    EXPECT_LE (BVSCheckBox ("Do not show again", tiny).getWidth(), 3);
}

TEST (CheckBox, TickTakesTheTextColourWhenItHasNoneAndDisabledBoxesFade)
{
    auto properties = readCheckBox ("bounds=\"0,0,60,20\" text=\"A\" fontSize=\"16\" squareTickBox=\"1\" "
                                    "textColor=\"FFFF0000\" buttonColor=\"FFFFFFFF\"");
    // No tickColor is given, so the tick takes the textColor value.
    EXPECT_EQ (properties.tickColor, 0xFFFF0000u);
    EXPECT_EQ (properties.textJustify, 0);

    BVSCheckBox box ("A", properties);
    box.setToggleState (true, juce::dontSendNotification);
    juce::Rectangle<float> tickBox;
    juce::Rectangle<int> caption;
    box.layoutBoxAndText (tickBox, caption);
    // The tick crosses the middle of the box.
    EXPECT_TRUE (hasPixelNear (paintToImage (box).getClippedImage (tickBox.reduced (4).toNearestInt()),
                               juce::Colours::red));

    box.setToggleState (false, juce::dontSendNotification);
    box.setEnabled (false);
    const auto image = paintToImage (box);
    // A disabled, unticked box is expected to paint its centre at alpha 0x99, and its caption no
    // more opaque than 0x80.
    EXPECT_EQ (image.getPixelAt ((int) tickBox.getCentreX(), (int) tickBox.getCentreY()).getAlpha(), 0x99);
    EXPECT_LE (maxAlpha (image, caption), 0x80);
}

// The imageOn entry is not in the skin, so the LED falls back to colour mode. It paints
// fillColorOn while enabled and fillColorOff once disabled.
TEST (LedFactory, UnknownImagesGiveAColourLedThatFollowsEnablement)
{
    SkinManager skin;
    auto widget = juce::parseXML ("<Widget positionX=\"3\" positionY=\"4\" width=\"10\" height=\"10\" imageOn=\"nope.png\" "
                                  "strokeWidth=\"1\" strokeColor=\"FF000000\" fillColorOn=\"FF00FF00\" "
                                  "fillColorOff=\"FFFF0000\" toolTip=\"Link\"/>");
    std::unique_ptr<BVSLedComponent> led (createLedFromSkin (&skin, widget.get(), "led"));
    ASSERT_NE (led, nullptr);
    EXPECT_FALSE (led->isImageMode());
    EXPECT_EQ (led->getBounds(), juce::Rectangle<int> (3, 4, 10, 10));
    EXPECT_EQ (led->getTooltip(), "Link");
    EXPECT_EQ (paintToImage (*led).getPixelAt (5, 5), juce::Colour (0xFF00FF00));
    led->setEnabled (false);
    EXPECT_EQ (paintToImage (*led).getPixelAt (5, 5), juce::Colour (0xFFFF0000));

    // Once an archive holding led-on.png (7 by 5) is loaded, the same widget gives an image-mode
    // LED. Its size comes from the image rather than from the width and height of 10.
    const auto zip = makeArchive ({ { "led-on.png", pngBytes (7, 5, juce::Colours::yellow) } });
    // The stream and the ZipFile are both still alive when loadArchiveEntries reads the archive.
    juce::MemoryInputStream stream (zip, false);
    juce::ZipFile archive (&stream, false);
    skin.loadArchiveEntries (archive);
    widget->setAttribute ("imageOn", "led-on.png");
    led.reset (createLedFromSkin (&skin, widget.get(), "led"));
    EXPECT_TRUE (led->isImageMode());
    EXPECT_EQ (led->getName(), "led");
    EXPECT_EQ (led->getBounds(), juce::Rectangle<int> (3, 4, 7, 5));
}

// With inverted set, an on state reports a value of 0. A device value of 0 turns the button on,
// and a non-zero value such as 5 turns it off.
TEST (ToggleButton, InvertedValueAndDeviceUpdates)
{
    BVSToggleButton toggle;
    toggle.inverted = true;
    toggle.setToggleState (true);
    EXPECT_EQ (toggle.getValue16(), 0);
    EXPECT_FLOAT_EQ (toggle.getFloatValue(), 0.0f);

    toggle.setToggleState (false);
    toggle.setValueFromDevice (0, 0, {});
    EXPECT_TRUE (toggle.getToggleState());
    toggle.setValueFromDevice (5, 0, {});
    EXPECT_FALSE (toggle.getToggleState());
}

// With arrowKeys set, Space is not handled. Up turns the button on with event code 2, and a second
// Up returns false because the state does not change. The 'm' key is handled only after
// setModifier(true, false), with code 3. Once active is false, Down is ignored and the state stays
// on.
TEST (ToggleButton, KeysActOnlyWhenEnabledForThem)
{
    BVSToggleButton toggle;
    toggle.arrowKeys = true;

    EXPECT_FALSE (toggle.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    EXPECT_TRUE (toggle.keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
    EXPECT_TRUE (toggle.getToggleState());
    EXPECT_EQ (toggle.getLastEventCode(), 2);
    EXPECT_FALSE (toggle.keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
    EXPECT_TRUE (toggle.getToggleState());

    EXPECT_FALSE (toggle.keyPressed (juce::KeyPress ('m')));
    toggle.setModifier (true, false);
    EXPECT_TRUE (toggle.keyPressed (juce::KeyPress ('m')));
    EXPECT_EQ (toggle.getLastEventCode(), 3);

    toggle.active = false;
    EXPECT_FALSE (toggle.keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
    EXPECT_TRUE (toggle.getToggleState());
}

// The component is 40 px wide but only its left 20 px is the button area. A left click at x 30 is
// ignored, and one at x 5 flips the state. A right click does not flip it, nor does any click
// after setEditable(false).
TEST (ToggleButton, ClicksFlipOnlyInsideTheButtonArea)
{
    BVSToggleButton toggle;
    toggle.setBounds (0, 0, 40, 20);
    toggle.buttonBounds = { 0, 0, 20, 20 };

    // Builds a mouse event at (x, 5) with a click count of 1 and zero pressure, orientation,
    // rotation and tilt, using the same time for the event and the mouse-down.
    const auto click = [&toggle] (float x, juce::ModifierKeys mods) {
        const auto now = juce::Time::getCurrentTime();
        toggle.mouseDown ({ juce::Desktop::getInstance().getMainMouseSource(), { x, 5.0f }, mods, 0.0f, 0.0f, 0.0f,
                            0.0f, 0.0f, &toggle, &toggle, now, { x, 5.0f }, now, 1, false });
    };
    click (30.0f, juce::ModifierKeys::leftButtonModifier);
    EXPECT_FALSE (toggle.getToggleState());
    click (5.0f, juce::ModifierKeys::leftButtonModifier);
    EXPECT_TRUE (toggle.getToggleState());
    click (5.0f, juce::ModifierKeys::rightButtonModifier);
    EXPECT_TRUE (toggle.getToggleState());

    toggle.setEditable (false);
    click (5.0f, juce::ModifierKeys::leftButtonModifier);
    EXPECT_TRUE (toggle.getToggleState());
}
} // namespace kx::test
