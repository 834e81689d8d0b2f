/*
 * Tests how painted buttons are read from widget XML and then drawn: which frame and fill colour
 * each state uses, round and thick frames, gradients, toggle value handling and key and
 * right-click events. readButton turns attribute text into PaintedButtonProperties, and makeButton
 * feeds a fixed 40 × 20 layout through buildPaintedButton. Painted output is sampled at (1, 1),
 * inside the 4 px frame, and at (20, 10), in the fill. Events are checked with lastEventOf, where
 * -1 means no event was sent.
 */
#include "skin/buttons/BVSPaintedButton.h"
#include "skin/properties/PaintedButtonProperties.h"
#include "tests/skin/support/ControlTestSupport.h"
#include "tests/skin/support/SkinTestSupport.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

namespace kx::test
{
namespace
{
// Every state has its own border colour and fill colour, so a single pixel tells which state was
// painted.
constexpr juce::uint32 borderN = 0xFF101010, borderO = 0xFF202020, borderD = 0xFF303030;
constexpr juce::uint32 fillN = 0xFF0000A0, fillO = 0xFF00A000, fillD = 0xFFA00000;

PaintedButtonProperties readButton (const juce::String& attributes)
{
    // A fresh, empty SkinManager is enough because these attributes name no archive entries.
    SkinManager skin;
    const auto widget = juce::parseXML ("<Widget name=\"btnSave\" " + attributes + "/>");
    PaintedButtonProperties p;
    readPaintedButtonProperties (&skin, widget.get(), p);
    return p;
}

/** A 40 x 20 button with a 4 px frame and distinct colours per state. */
std::unique_ptr<BVSPaintedButton> makeButton (const juce::String& extra = {})
{
    // radius="0" keeps the corners square so that pixel (1, 1) lies on the frame. An empty
    // labelText keeps any caption from covering the sampled fill.
    return buildPaintedButton (readButton (
        "bounds=\"0,0,40,20\" radius=\"0\" borderThickness=\"4\" borderNormalColor=\"FF101010\" "
        "borderOverColor=\"FF202020\" borderDownColor=\"FF303030\" fillNormalColor1=\"FF0000A0\" "
        "fillOverColor1=\"FF00A000\" fillDownColor1=\"FFA00000\" labelText=\"\" " + extra));
}
} // namespace

TEST (PaintedButton, ReaderSpreadsNormalColoursAndDefaults)
{
    const auto p = readButton ("positionX=\"3\" positionY=\"4\" width=\"50\" height=\"22\" borderNormalColor=\"FF111111\" "
                               "borderDownColor=\"FF333333\" fillNormalGradient=\"1\" fillDownGradient=\"0\" "
                               "buttonCornerSize=\"-1\" labelJustify=\"centredLeft\"");
    EXPECT_TRUE (p.loaded);
    EXPECT_EQ (p.bounds, juce::Rectangle<int> (3, 4, 50, 22));
    // An over colour that is missing is copied from the normal colour, while an explicit down
    // colour is kept.
    EXPECT_EQ (p.borderOverColour, 0xFF111111u);
    EXPECT_EQ (p.borderDownColour, 0xFF333333u);
    // hasOverColours is set only by an explicit over attribute, such as labelOverColor below.
    EXPECT_FALSE (p.hasOverColours);
    // The normal gradient flag spreads to over, but an explicit fillDownGradient of 0 wins for
    // down.
    EXPECT_TRUE (p.fillOverGradient);
    EXPECT_FALSE (p.fillDownGradient);
    EXPECT_EQ (p.cornerSize, -1.0f);
    // The value 33 is JUCE's centredLeft: left (1) plus verticallyCentred (32).
    EXPECT_EQ (p.labelJustify, 33);
    EXPECT_EQ (p.opacityOver, 1.0f);
    EXPECT_EQ (p.alphaEnabled, 0.0f);
    EXPECT_TRUE (readButton ("labelOverColor=\"FF00FF00\"").hasOverColours);

    PaintedButtonProperties unread;
    // With no skin and no widget, loaded stays false and the struct keeps its own member defaults.
    // Those differ from what the reader sets: opacityOver is 0 here, but 1 after a read.
    readPaintedButtonProperties (nullptr, nullptr, unread);
    EXPECT_FALSE (unread.loaded);
    EXPECT_EQ (unread.opacityNormal, 1.0f);
    EXPECT_EQ (unread.opacityOver, 0.0f);
    // Properties that were never loaded build no button.
    EXPECT_FALSE (buildPaintedButton (unread));
}

TEST (PaintedButton, EachStatePaintsItsFrameAndFill)
{
    struct Case
    {
        const char* extra;
        bool toggle, on, highlighted, down;
        juce::uint32 border, fill;
    };
    // Each case lists the extra attributes, the toggle, highlighted and pressed states, and the
    // frame and fill colours expected. A toggle that is on paints the down look, and hovering over
    // it shows the over look. mouseOverChangesLabelOnly keeps the frame and fill unchanged on
    // hover. In opacity mode, an over opacity of 0 leaves a hovered toggle that is off in its
    // normal colours.
    const Case cases[] = {
        { "", false, false, false, false, borderN, fillN },
        { "", false, false, true, false, borderO, fillO },
        { "", false, false, true, true, borderD, fillD },
        { "", true, true, false, false, borderD, fillD },
        { "", true, true, true, false, borderO, fillO },
        { "mouseOverChangesLabelOnly=\"1\"", true, true, true, false, borderD, fillD },
        { "mouseOverChangesLabelOnly=\"1\"", false, false, true, false, borderN, fillN },
        { "useOpacity=\"1\" opacityNormal=\"1\" opacityDown=\"1\" opacityOver=\"0\"", true, false, true, false, borderN, fillN },
    };
    for (const auto& c : cases)
    {
        auto button = makeButton (c.extra);
        button->setToggleable (c.toggle);
        button->setToggleState (c.on, juce::dontSendNotification);
        const auto image = paintState (*button, c.highlighted, c.down);
        EXPECT_EQ (image.getPixelAt (1, 1).getARGB(), c.border) << c.extra << c.on << c.highlighted << c.down;
        EXPECT_EQ (image.getPixelAt (20, 10).getARGB(), c.fill) << c.extra << c.on << c.highlighted << c.down;
    }

    // A push button in opacity mode fades its fill only.
    auto faded = makeButton ("useOpacity=\"1\" opacityOver=\"0\"");
    // A push button hovered in opacity mode with opacityOver 0 draws its fill fully transparent.
    const auto image = paintState (*faded, true, false);
    EXPECT_EQ (image.getPixelAt (1, 1).getARGB(), borderN);
    EXPECT_EQ (image.getPixelAt (20, 10).getARGB(), borderN); // the frame colour shows through
}

TEST (PaintedButton, RoundAndAllFrameShapes)
{
    // A corner size of -1 rounds the ends fully, so the corner pixel stays transparent while the
    // centre gets the normal fill.
    auto round = makeButton ("buttonCornerSize=\"-1\"");
    round->setCornerSize (-1.0f);
    auto image = paintState (*round, false, false);
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (20, 10).getARGB(), fillN);

    auto thick = makeButton();
    // A 10 px frame on a 20 px high button reaches in from both the top and the bottom to row 10,
    // so the sampled centre shows the border colour.
    thick->setBorderThickness (10.0f);
    image = paintState (*thick, false, false);
    EXPECT_EQ (image.getPixelAt (20, 10).getARGB(), borderN);

    // A gradient state draws its gradient though the others are flat.
    auto graded = makeButton();
    // The down gradient runs from red at the top to blue at the bottom, so row 5 is redder than
    // row 14. Other states keep their flat fill.
    graded->setDownGradient (0xFFFF0000, 0xFF0000FF);
    image = paintState (*graded, true, true);
    EXPECT_GT (image.getPixelAt (20, 5).getRed(), image.getPixelAt (20, 14).getRed());
    EXPECT_EQ (paintState (*graded, false, false).getPixelAt (20, 5).getARGB(), fillN);
}

TEST (PaintedButton, ToggleClicksAskAndTheOwnerDecides)
{
    auto button = makeButton ("toggleMode=\"1\" toolTip=\"Mute\" accessibilityLabel=\"Mute\"");
    // The accessible title is the accessibility label followed by ": Off" or ": On", according to
    // the toggle state.
    EXPECT_EQ (button->getTitle(), "Mute: Off");

    // In toggle mode a click only requests a change: it sends buttonPressed and sets the value to
    // 1 but leaves the toggle state alone, so the owner decides.
    EXPECT_EQ (lastEventOf (*button, [&] { button->triggerClick(); }), ControlEvent::buttonPressed);
    EXPECT_EQ (button->getValue16(), 1);
    EXPECT_FALSE (button->getToggleState());

    // A device value sets the toggle state and the title and sends no event.
    EXPECT_EQ (lastEventOf (*button, [&] { button->setValueFromDevice (1, 0, {}); }), -1);
    EXPECT_TRUE (button->getToggleState());
    EXPECT_EQ (button->getTitle(), "Mute: On");

    // Clicking again while on requests off, so both the 16-bit value and the float value become 0.
    EXPECT_EQ (lastEventOf (*button, [&] { button->triggerClick(); }), ControlEvent::buttonPressed);
    EXPECT_EQ (button->getValue16(), 0);
    EXPECT_FLOAT_EQ (button->getFloatValue(), 0.0f);
}

TEST (PaintedButton, KeysAndRightClicks)
{
    auto button = makeButton();
    const auto ctrl = juce::ModifierKeys (juce::ModifierKeys::ctrlModifier);
    const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);

    // Before setModifier, the 'm' key is not handled and a right press sends contextClick.
    EXPECT_EQ (lastEventOf (*button, [&] { EXPECT_FALSE (button->keyPressed (juce::KeyPress ('m'))); }), -1);
    EXPECT_EQ (lastEventOf (*button, [&] { button->mouseDown (mouseAt (*button, 5, 5, right)); }), ControlEvent::contextClick);
    button->setModifier (true, false);
    // After setModifier, an unmodified 'M' or a right press sends toggleModifier. With Ctrl held
    // the key is ignored, and Return still presses the button.
    EXPECT_EQ (lastEventOf (*button, [&] { EXPECT_TRUE (button->keyPressed (juce::KeyPress ('M'))); }), ControlEvent::toggleModifier);
    EXPECT_EQ (lastEventOf (*button, [&] { EXPECT_FALSE (button->keyPressed (juce::KeyPress ('m', ctrl, 0))); }), -1);
    EXPECT_EQ (lastEventOf (*button, [&] { button->mouseDown (mouseAt (*button, 5, 5, right)); }), ControlEvent::toggleModifier);
    EXPECT_EQ (lastEventOf (*button, [&] { EXPECT_TRUE (button->keyPressed (juce::KeyPress (juce::KeyPress::returnKey))); }),
               ControlEvent::buttonPressed);
    button->setEnabled (false);
    // A disabled button consumes no keys and sends no events.
    EXPECT_EQ (lastEventOf (*button, [&] { EXPECT_FALSE (button->keyPressed (juce::KeyPress ('M'))); }), -1);
}
} // namespace kx::test
