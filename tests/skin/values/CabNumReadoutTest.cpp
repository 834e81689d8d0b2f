/*
 * Checks the cab number readout, built from a Widget element with label and readout children. It
 * displays cab numbers counting from 1 while its 16-bit value counts from 0, and it turns keys,
 * the wheel, right clicks and its text editor into change messages carrying event codes.
 * CabFixture owns the skin, the properties, the control and a ControlEventLog that listens for the
 * fixture's whole life. eventOf returns the last code sent while an action runs, pumping messages
 * through lastEventOf so asynchronous change messages arrive.
 */
#include "skin/shapes/BVSLabelComponent.h"
#include "skin/values/CabNumReadout.h"
#include "skin/values/ZentorReadout.h"
#include "tests/skin/support/ControlTestSupport.h"
#include "tests/skin/support/SkinTestSupport.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

namespace kx::test
{
namespace
{
// log is declared after control, so it is destroyed first; the destructor body therefore detaches
// it while both still exist.
struct CabFixture
{
    CabFixture()
    {
        const auto widget = juce::parseXML (
            "<Widget name=\"cabNumber\" bounds=\"5,6,120,24\">"
            "<Widget name=\"label\" bounds=\"0,0,60,24\" text=\"Cab\" fontSize=\"12\" fontColor=\"FFFFFFFF\"/>"
            "<Widget name=\"readout\" bounds=\"60,0,60,24\" fontSize=\"12\" fontColor=\"FFFFFFFF\"/>"
            "<Widget name=\"other\" bounds=\"1,1,1,1\"/></Widget>");
        readCabNumReadoutProperties (&skin, widget.get(), properties);
        control = buildCabNumReadout (properties);
        control->addChangeListener (&log);
    }
    ~CabFixture() { control->removeChangeListener (&log); }

    template <typename Action>
    int eventOf (Action&& action)
    {
        // lastEventOf attaches a second, temporary log, so the fixture's own log also records
        // every code sent here.
        return lastEventOf (*control, action);
    }

    SkinManager skin;
    CabNumReadoutProperties properties;
    std::unique_ptr<CabNumReadout> control;
    ControlEventLog log;
};
} // namespace

TEST (CabNumReadout, ShowsFromOneAndReportsFromZero)
{
    CabFixture f;
    EXPECT_EQ (f.control->getBounds(), juce::Rectangle<int> (5, 6, 120, 24));
    EXPECT_EQ (f.control->getLabel()->getText(), "Cab");
    EXPECT_EQ (f.control->getReadout()->getBounds(), juce::Rectangle<int> (60, 0, 60, 24));

    // The value is the displayed number minus one, so "1" gives 0 and "128" gives 127, while empty
    // text reads as 65535.
    for (const auto& [shown, value] : { std::pair ("1", 0), std::pair ("", 65535), std::pair ("128", 127) })
    {
        f.control->setValueText (shown);
        EXPECT_EQ (f.control->getValue16(), value) << shown;
    }
    // The float value follows the last text set, 127.
    EXPECT_FLOAT_EQ (f.control->getFloatValue(), 127.0f);

    CabNumReadoutProperties empty;
    // A bare Widget element gives empty bounds placed at the origin.
    readCabNumReadoutProperties (&f.skin, juce::parseXML ("<Widget/>").get(), empty);
    EXPECT_TRUE (empty.bounds.isEmpty());
    EXPECT_EQ (empty.bounds.getPosition(), juce::Point<int>());
}

TEST (CabNumReadout, KeysWheelAndRightClicksPostSteps)
{
    CabFixture f;
    auto& c = *f.control;
    const auto ctrl = juce::ModifierKeys (juce::ModifierKeys::ctrlModifier);
    struct Case
    {
        juce::KeyPress key;
        bool handled;
        int event;
    };
    // Plain up and right both post 5, Ctrl+Up posts 6, left posts 7 and Ctrl+Down posts 8; the 'x'
    // key is not handled and posts nothing.
    const Case cases[] = {
        { juce::KeyPress (juce::KeyPress::upKey), true, 5 },          { juce::KeyPress (juce::KeyPress::rightKey), true, 5 },
        { juce::KeyPress (juce::KeyPress::upKey, ctrl, 0), true, 6 }, { juce::KeyPress (juce::KeyPress::leftKey), true, 7 },
        { juce::KeyPress (juce::KeyPress::downKey, ctrl, 0), true, 8 }, { juce::KeyPress ('x'), false, -1 },
    };
    for (const auto& k : cases)
        EXPECT_EQ (f.eventOf ([&] { EXPECT_EQ (c.keyPressed (k.key), k.handled); }), k.event) << k.key.getTextDescription();

    // A downward wheel step (deltaY -1) posts the same code as the left key.
    EXPECT_EQ (f.eventOf ([&] { c.mouseWheelMove (mouseAt (c, 1, 1), wheelDelta (0, -1)); }), 7);

    auto* label = c.getLabel();
    const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
    // The right click arises in the label but is delivered to the control, and it posts
    // contextClick.
    EXPECT_EQ (f.eventOf ([&] { c.mouseDown (mouseAt (*label, 1, 1, right, 1, label)); }), ControlEvent::contextClick);
    c.setModifier (true, false);
    // Once the modifier is enabled, a right click on the control itself toggles it, while a plain
    // left click posts nothing.
    EXPECT_EQ (f.eventOf ([&] { c.mouseDown (mouseAt (c, 1, 1, right)); }), ControlEvent::toggleModifier);
    EXPECT_EQ (f.eventOf ([&] { c.mouseDown (mouseAt (c, 1, 1)); }), -1);

    // Return opens the editor and lets the key through.
    EXPECT_FALSE (c.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_TRUE (c.isBeingEdited());
    c.getReadout()->hideEditor();
}

TEST (CabNumReadout, TheEditorTakesFourDigitsAndCommitsThrough)
{
    CabFixture f;
    auto* readout = f.control->getReadout();
    readout->showEditor();
    auto* editor = readout->getEditorLabel().getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    // The letter is dropped and input stops at four digits, so "12a345" becomes "1234".
    editor->insertTextAtCaret ("12a345");
    EXPECT_EQ (editor->getText(), "1234");

    f.log.codes.clear();
    editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    // Waits for the first code, then pumps more so that back() is the final code sent by the
    // commit.
    pumpUntil ([&] { return ! f.log.codes.empty(); });
    pumpMessages (20);
    EXPECT_EQ (f.log.codes.back(), ControlEvent::valueTyped);
    // The typed cab number 1234 is stored one lower, as 1233.
    EXPECT_EQ (f.control->getValue16(), 1233);

    // An Escape in the readout is not passed on.
    readout->showEditor();
    f.log.codes.clear();
    // Escape closes the editor without any change message reaching the log.
    readout->getEditorLabel().getCurrentTextEditor()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    pumpUntil ([&] { return ! readout->isEditorOpen(); });
    pumpMessages (30);
    EXPECT_TRUE (f.log.codes.empty());
}
} // namespace kx::test
