/*
 * Tests the builders that turn skin XML widget elements into buttons, drop-downs, knobs and level
 * sliders. Each test parses an element with widget(), builds the control against an empty
 * SkinManager or none, and checks the control's bounds and the shapes and colours of each
 * appearance, or paints it to an image and samples pixels. The last test wires a built level
 * slider to a session handler through a slider listener, then types and commits levels in its
 * readout to show how typed text, clamping and the "MUTE" text reach the session and the display.
 */
#include "editor/controls/SlotControlBuilders.h"

#include "editor/controls/SessonControlHandler.h"
#include "engine/context/AppContext.h"
#include "engine/session/SessionModel.h"
#include "skin/buttons/RectTextButton.h"
#include "skin/core/SkinManager.h"
#include "skin/values/LevelSlider.h"
#include "skin/values/SessionControlMappings.h"
#include "skin/values/Z3RotaryKnob.h"
#include "skin/values/ZentorReadout.h"
#include "tests/skin/support/SkinTestSupport.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

namespace kx::test
{
namespace
{
// Gives a null element for text that does not parse. The builders are also exercised with a null
// element below.
std::unique_ptr<juce::XmlElement> widget (const juce::String& text)
{
    return juce::parseXML (text);
}

TEST (SlotControlBuilders, ButtonReachesBeyondItsFaceForTheShadow)
{
    SkinManager skin;
    const auto element = widget ("<Widget name='b' bounds='307,600,60,26' text='Browse' clrBtnFace='ff333333'/>");
    // The skin bounds 307,600,60,26 grow by 3 on every side to 304,597,66,32, which leaves room
    // for the shadow around the face.
    const auto button = createButtonFromSkin (&skin, element.get(), 6.0f, 3.0f, 0.0f);
    EXPECT_EQ (button->getBounds(), juce::Rectangle<int> (304, 597, 66, 32));

    for (auto index : { RectTextButton::normal, RectTextButton::over })
    {
        // In both the normal and over looks there are five shapes. Shape 0 is the full 66 by 32
        // area with radius 6, and shape 1 carries the face colour. Shapes 2 and 3 are 3-pixel
        // strips inset by 3, at the face's top (y 3) and bottom (3 + 26 - 3 = 26). Shape 4 is a
        // line ring with radius 3.
        const auto& shapes = button->getAppearance (index).shapes;
        ASSERT_EQ (shapes.size(), 5) << index;
        EXPECT_EQ (shapes[0].bounds, juce::Rectangle<float> (0, 0, 66, 32));
        EXPECT_EQ (shapes[0].radius, 6.0f);
        EXPECT_EQ (shapes[1].colour, 0xff333333u);
        EXPECT_EQ (shapes[2].bounds, juce::Rectangle<float> (3, 3, 60, 3)); // 26 x 0.11 rounded
        EXPECT_EQ (shapes[3].bounds, juce::Rectangle<float> (3, 26, 60, 3));
        EXPECT_EQ (shapes[4].type, (int) ShapeElement::rectLine);
        EXPECT_EQ (shapes[4].radius, 3.0f);
    }
    // The mouse-over look of an unpressed button draws no shapes and only turns its text white.
    // The pressed look turns the text cyan. Without a toggleType the button is not toggleable.
    EXPECT_TRUE (button->getAppearance (RectTextButton::normalMouseOver).shapes.isEmpty());
    EXPECT_EQ (button->getAppearance (RectTextButton::normalMouseOver).text.colour, 0xffffffffu);
    EXPECT_EQ (button->getAppearance (RectTextButton::down).text.colour, 0xff00ccffu);
    EXPECT_EQ (button->getAppearance (RectTextButton::normal).text.bounds, juce::Rectangle<float> (3, 3, 60, 26));
    EXPECT_FALSE (button->isToggleable());

    // Without a face colour: no face in normal or over, only shadow, highlight, shade and ring.
    const auto bare = createButtonFromSkin (&skin, widget ("<Widget bounds='0,0,26,26'/>").get(), 6, 3, 0);
    for (auto index : { RectTextButton::normal, RectTextButton::over })
        EXPECT_EQ (bare->getAppearance (index).shapes[1].colour, 0u);
    // The alpha near the centre, about 0.37 × 255 ≈ 94, comes from the shadow, since the face
    // draws nothing.
    EXPECT_NEAR (maxAlpha (paintState (*bare), { 13, 12, 4, 4 }), 255 * 0.37, 2.0); // the shadow shows through

    // Nothing to read: an empty, zero-sized button with the default look.
    const auto none = createButtonFromSkin (nullptr, nullptr, 6, 3, 0);
    EXPECT_TRUE (none->getBounds().isEmpty());
    // With no skin and no element the builder still returns a button, using grey default text.
    EXPECT_EQ (none->getAppearance (RectTextButton::normal).text.colour, 0xffbebebeu);
}

// A basic toggle never flips itself; once its owner turns it on it paints its down look.
TEST (SlotControlBuilders, BasicToggleLeavesItsStateToItsOwner)
{
    SkinManager skin;
    const auto element = widget ("<Widget bounds='0,0,26,26' text='M' toggleType='basic'/>");
    auto button = createButtonFromSkin (&skin, element.get(), 6, 3, 0);
    ASSERT_TRUE (button->isToggleable());
    int clicks = 0;
    button->onClick = [&] { ++clicks; };
    // triggerClick delivers the click through the message loop, so messages are pumped before the
    // count is checked.
    button->triggerClick();
    pumpMessages (50);
    EXPECT_EQ (clicks, 1);
    EXPECT_FALSE (button->getToggleState());

    button->setToggleState (true, juce::dontSendNotification);
    const auto image = paintToImage (*button);
    // Pixel (2,16) lies in the left margin, where the down look's ring shows blue-green once the
    // owner sets the state.
    const auto ring = image.getPixelAt (2, 16);
    EXPECT_GT (ring.getBlue(), 200) << ring.toString();
    EXPECT_GT (ring.getGreen(), 150) << ring.toString();
    EXPECT_LT (ring.getRed(), 60) << ring.toString();

    const auto conspicuous = createButtonFromSkin (&skin, widget ("<Widget bounds='0,0,26,26' toggleType='conspicuous'/>").get(), 6, 3, 0);
    EXPECT_TRUE (conspicuous->isToggleable());
    EXPECT_EQ (conspicuous->getAppearance (RectTextButton::downMouseOver).shapes[0].colour, 0xff00ccffu);
}

TEST (SlotControlBuilders, DropDownShowsItsValueInTheCaption)
{
    SkinManager skin;
    const auto element = widget ("<Widget bounds='48,12,240,26' text='&#201;' master_label_bounds='5,3,235,25'/>");
    const auto face = createDropDownFromSkin (&skin, element.get());
    // A drop-down grows by 3 on every side like a button: 48,12,240,26 becomes 45,9,246,32.
    EXPECT_EQ (face->getBounds(), juce::Rectangle<int> (45, 9, 246, 32));
    EXPECT_FALSE (face->isToggleable());
    face->setText ("Single IR Mode");
    EXPECT_EQ (face->getMasterLabel().text, "Single IR Mode");
    EXPECT_EQ (face->getMasterLabel().bounds, juce::Rectangle<float> (5, 3, 235, 25));
    // The face text keeps the single character the XML entity decodes to, 0xC9. The value set
    // through setText goes to the master label instead.
    EXPECT_EQ (face->getAppearance (RectTextButton::normal).text.text, juce::String::charToString (0xC9));
    EXPECT_EQ (face->getAppearance (RectTextButton::over).text.colour, 0xff00ccffu);
    EXPECT_EQ (face->getAppearance (RectTextButton::normal).shapes.size(), 3);
    EXPECT_EQ (face->getAppearance (RectTextButton::over).shapes.getLast().type, (int) ShapeElement::rectLine);
}

TEST (SlotControlBuilders, KnobArcIsAlwaysBlueWithoutTrack)
{
    SkinManager skin;
    const auto element = widget ("<Widget bounds='0,0,80,137' knobCenter='40,60' arcBounds='0,0,62,62' arcWidth='3' "
                                 "arcValueColor='FFFF0000' arcTrackColor='FF2B323B' labelText='Low Cut'/>");
    const auto knob = createKnobFromSkin (&skin, element.get());
    ASSERT_NE (knob, nullptr);
    // The skin's red value colour is ignored in favour of cyan, and the track colour is left
    // transparent. The arc is centred on knobCenter 40,60.
    EXPECT_EQ (knob->getArcValueColour().getARGB(), 0xff00ccffu);
    EXPECT_EQ (knob->getArcTrackColour().getARGB(), 0u);
    EXPECT_EQ (knob->getArcBounds().getCentre(), juce::Point<float> (40, 60));
    EXPECT_EQ (knob->getLabelText(), "Low Cut");
    // A missing element gives no knob, and a missing skin gives no slider.
    EXPECT_EQ (createKnobFromSkin (&skin, nullptr), nullptr);
    EXPECT_EQ (createLevelSliderFromSkin (nullptr, element.get()), nullptr);
}

// A level typed into the fader's readout moves the fader and reaches the session through the
// slider's listener, limited to the fader's range.
TEST (SlotControlBuilders, TypedLevelMovesTheFaderAndIsStored)
{
    TempHome home;
    AppContext context (false);
    SkinManager skin;
    // The track's indicatorCenter, 0.69348, matches levelToPosition(0), so the new slider starts
    // at 0 dB.
    const auto element = widget ("<Widget bounds='14,607,80,228'>"
                                 "<Widget name='track' bounds='36,10,8,170' color='FF00CCFF' indicatorCenter='0.69348'/>"
                                 "<Widget name='label' bounds='0,184,80,16' text='Level'/>"
                                 "<Widget name='readout' bounds='0,204,80,20' fontSize='13'/></Widget>");
    auto slider = createLevelSliderFromSkin (&skin, element.get());
    ASSERT_NE (slider, nullptr);
    EXPECT_EQ (slider->getBounds(), juce::Rectangle<int> (14, 607, 80, 228));
    EXPECT_NEAR (slider->getNormalisedValue(), 0.69348f, 1.0e-5f);
    ASSERT_NE (slider->label, nullptr);
    auto* readout = dynamic_cast<ZentorReadout*> (slider->readout.get());
    ASSERT_NE (readout, nullptr);

    // Routes each slider change to the handler for slot 1, the same path a typed level takes to
    // the session.
    struct Strip : juce::Slider::Listener
    {
        explicit Strip (AppContext* context) : handler (context) {}
        void sliderValueChanged (juce::Slider* s) override { handler.levelSliderChanged (1, dynamic_cast<LevelSlider*> (s)); }
        SessonControlHandler handler;
    } strip (&context);
    slider->addListener (&strip);

    // Enters text into the readout and posts the valueTyped event, which moves the slider and so
    // fires the listener.
    const auto type = [&] (const juce::String& text)
    {
        readout->setEnteredText (text);
        readout->postControlEvent (ControlEvent::valueTyped, true, 0);
    };
    type ("-6");
    EXPECT_NEAR (context.sessionModel->getSlotLevel (1), -6.0, 1.0e-4);
    EXPECT_NEAR (slider->getNormalisedValue(), mapping::levelToPosition (-6.0), 1.0e-6f);
    EXPECT_EQ (readout->getText(), "-6.00 dB");
    // -60 dB is below the mute threshold, so the readout shows "MUTE". 20 dB clamps to 12 dB at
    // position 1.
    type ("-60");
    EXPECT_EQ (readout->getText(), "MUTE");
    type ("20");
    EXPECT_EQ (context.sessionModel->getSlotLevel (1), 12.0);
    EXPECT_EQ (slider->getNormalisedValue(), 1.0f);

    // The head follows the value: a quarter head height below the track's top at the top.
    slider->headDrawable = std::make_unique<juce::DrawableRectangle>();
    slider->headRect = { 0, 0, 30, 40 };
    paintToImage (*slider);
    // With the track's top at y 10 and a 40-pixel head, the centre sits at 10 + 40 / 4 = 20. The x
    // centre is 36 + 8 / 2 = 40.
    EXPECT_EQ (slider->headRect.getCentre().y, 10 + 40 / 4);
    EXPECT_EQ (slider->headRect.getCentreX(), 40);
    EXPECT_EQ (slider->getLevelLookAndFeel().barTo, 1.0f);

    // Typed and committed with Return: a text without a number leaves the level where it was
    // and the readout showing it; a "MUTE" committed unchanged does not turn into 0 dB.
    const auto commit = [&] (const char* text) // null: Return on the text the editor opened with
    {
        readout->showEditor();
        auto* editor = readout->getEditorLabel().getCurrentTextEditor();
        ASSERT_NE (editor, nullptr);
        if (text != nullptr)
            editor->setText (text);
        editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        // Waits on the message loop until the readout closes its editor after Return.
        pumpUntil ([&] { return ! readout->isEditorOpen(); });
    };
    // Each start value, including the -68 dB floor shown as "MUTE", is committed with empty or
    // number-less text, or unchanged. Every such commit must leave both the level and the shown
    // text as they were.
    for (const auto* before : { "-6", "-68" })
        for (const auto* typed : { "", "-", ".", "-.", (const char*) nullptr })
        {
            SCOPED_TRACE (juce::String (before) + " then " + (typed != nullptr ? typed : "unchanged"));
            type (before);
            const auto level = context.sessionModel->getSlotLevel (1);
            const auto shown = readout->getText();
            commit (typed);
            EXPECT_EQ (context.sessionModel->getSlotLevel (1), level);
            EXPECT_EQ (readout->getText(), shown);
        }
    // A text that holds a number does commit, storing -12.5 dB and showing it with two decimals.
    commit ("-12.5");
    EXPECT_NEAR (context.sessionModel->getSlotLevel (1), -12.5, 1.0e-4);
    EXPECT_EQ (readout->getText(), "-12.50 dB");
}
} // namespace
} // namespace kx::test
