/*
 * Exercises BVSPaintedDropDown: item lists and their uniqueness rules, how the confirmed entry is
 * shown, and how keys, pop-up menus and mouse presses post control events. A user choice only sets
 * a pending index or value and posts an event; the shown entry changes only when the client
 * confirms with setSelectedId or setSelectedIndex. The fixture records each posted event code, and
 * ScriptedPrompts answers pop-up menus so the menu paths run without a user.
 */
#include "skin/lists/BVSPaintedDropDown.h"
#include "tests/skin/support/ControlTestSupport.h"
#include "tests/skin/support/SkinTestSupport.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ScriptedPrompts.h"

#include <gtest/gtest.h>

namespace kx::test
{
namespace
{
/** A drop-down with three entries (ids 10, 20, 30), its value and caption labels, posting
    synchronously, and a log of the control events it posts. */
struct DropDownFixture : juce::ChangeListener
{
    DropDownFixture()
    {
        // Events are posted synchronously, so each action's code is already logged when the call
        // returns.
        dropDown.synchronousEvents = true;
        dropDown.setBounds (0, 0, 120, 40);
        LabelProperties caption;
        caption.valid = true;
        caption.width = 120;
        caption.height = 15;
        dropDown.createCaptionLabel (caption);
        LabelProperties value = caption;
        value.y = 20;
        dropDown.createValueLabel (value);
        EXPECT_TRUE (dropDown.setItems ({ "A", "B", "C" }, { "Greenback", "Vintage", "Alnico" }, { 10, 20, 30 }));
        dropDown.addChangeListener (this);
    }
    ~DropDownFixture() override { dropDown.removeChangeListener (this); }

    // Each broadcast logs the code of the event just posted.
    void changeListenerCallback (juce::ChangeBroadcaster*) override { codes.push_back (dropDown.getLastEventCode()); }

    // Returns the codes logged so far and clears the log, so each check sees only the events since
    // the last call.
    std::vector<int> take()
    {
        auto result = codes;
        codes.clear();
        return result;
    }

    bool press (int key, int modifiers = 0)
    {
        return dropDown.keyPressed (juce::KeyPress (key, juce::ModifierKeys (modifiers), 0));
    }

    juce::String shown() const { return dropDown.getValueLabel()->getText(); }

    BVSPaintedDropDown dropDown;
    std::vector<int> codes;
};
} // namespace

TEST (DropDown, EntriesRefuseDuplicatesAndMismatchedLists)
{
    BVSPaintedDropDown d;
    // An entry is refused when its id, its text or a non-empty short text already exists.
    EXPECT_TRUE (d.addItem ("1", "Greenback", 1));
    EXPECT_FALSE (d.addItem ("2", "Vintage", 1));   // id taken
    EXPECT_FALSE (d.addItem ("2", "Greenback", 2)); // text taken
    EXPECT_FALSE (d.addItem ("1", "Vintage", 2));   // short text taken
    EXPECT_TRUE (d.addItem ({}, "Vintage", 2));
    EXPECT_TRUE (d.addItem ({}, "Alnico", 3));      // empty short texts do not clash
    EXPECT_EQ (d.getNumItems(), 3);
    EXPECT_EQ (d.getSelectedIndex(), -1);          // adding does not select

    // Three texts with two ids do not match, so setItems fails and leaves the list empty.
    EXPECT_FALSE (d.setItems ({}, { "a", "b", "c" }, { 1, 2 }));
    EXPECT_EQ (d.getNumItems(), 0);

    juce::StringArray names;
    for (int i = 0; i < 12; ++i)
        names.add ("Slope " + juce::String (i));
    // Numbered items get ids from 0 and the first one is selected; the short text is the 1-based
    // number padded to two digits plus two spaces, so item 0 shows "01  ".
    d.setNumberedItems (names);
    ASSERT_EQ (d.getNumItems(), 12);
    EXPECT_EQ (d.getItem (0)->shortText, "01  ");
    EXPECT_EQ (d.getItem (11)->id, 11);
    EXPECT_EQ (d.getSelectedIndex(), 0);
}

TEST (DropDown, ShowsTheConfirmedEntryInItsStyle)
{
    DropDownFixture f;
    auto& d = f.dropDown;
    EXPECT_EQ (f.shown(), "Greenback");
    EXPECT_TRUE (d.setSelectedId (30));
    EXPECT_EQ (f.shown(), "Alnico");
    juce::String text;
    d.getItemText (text);
    EXPECT_EQ (text, "Alnico");
    EXPECT_EQ (d.getSelectedItemId(), 30);

    // prefixShortText shows the short text, a colon and then the text.
    d.prefixShortText = true;
    d.setSelectedId (20);
    EXPECT_EQ (f.shown(), "B: Vintage");
    d.prefixShortText = false;
    // shortTextWithTooltip shows only the short text and moves the full text to the tooltip.
    d.shortTextWithTooltip = true;
    d.setSelectedId (10);
    EXPECT_EQ (f.shown(), "A");
    EXPECT_EQ (d.getTooltip(), "Greenback");

    // An unknown id clears the selection and the shown text, and the selected id reads 0.
    EXPECT_FALSE (d.setSelectedId (99));
    EXPECT_EQ (f.shown(), "");
    EXPECT_EQ (d.getSelectedIndex(), -1);
    EXPECT_EQ (d.getSelectedItemId(), 0);
    EXPECT_TRUE (f.take().empty()); // confirming posts nothing
}

TEST (DropDown, ArrowKeysAskForTheNeighbourWithoutSelectingIt)
{
    struct Case
    {
        int selected, key, pending;
    };
    // Arrow keys wrap around: up from the first entry asks for the last, down from the last asks
    // for the first, and with nothing selected down asks for index 0.
    const Case cases[] = {
        { 0, juce::KeyPress::upKey, 2 },   // the first entry asks for the last
        { 2, juce::KeyPress::downKey, 0 }, // the last asks for the first
        { -1, juce::KeyPress::downKey, 0 },
        { 1, juce::KeyPress::upKey, 0 },
        { 1, juce::KeyPress::downKey, 2 },
    };
    for (const auto& c : cases)
    {
        DropDownFixture f;
        f.dropDown.setSelectedIndex (c.selected);
        EXPECT_TRUE (f.press (c.key));
        EXPECT_EQ (f.dropDown.getPendingIndex(), c.pending) << c.selected << " " << c.key;
        EXPECT_EQ (f.dropDown.getSelectedIndex(), c.selected);
        EXPECT_EQ (f.take(), std::vector<int> { 4 });
        // The pending value is the id of the entry asked for; ids here are (index + 1) * 10, so
        // index 2 gives 30.
        EXPECT_EQ (f.dropDown.getValue16(), (juce::uint16) ((c.pending + 1) * 10));
        EXPECT_EQ (f.dropDown.getPendingValue(), (float) ((c.pending + 1) * 10));
    }
}

TEST (DropDown, NumericModeStepsAndTakesTypedNumbers)
{
    DropDownFixture f;
    auto& d = f.dropDown;
    d.numericMode = true;
    // In numeric mode the arrows step a value instead of asking for a neighbour; they post 5 and
    // 7, or 6 and 8 with Ctrl held, and set no pending index.
    EXPECT_TRUE (f.press (juce::KeyPress::upKey));
    EXPECT_TRUE (f.press (juce::KeyPress::downKey));
    {
        HeldKeys fine (juce::ModifierKeys::ctrlModifier);
        EXPECT_TRUE (f.press (juce::KeyPress::upKey, juce::ModifierKeys::ctrlModifier));
        EXPECT_TRUE (f.press (juce::KeyPress::downKey, juce::ModifierKeys::ctrlModifier));
    }
    EXPECT_EQ (f.take(), (std::vector<int> { 5, 7, 6, 8 }));
    EXPECT_EQ (d.getPendingIndex(), -1);

    // Typed text is parsed up to its leading digits, 12 from "12abc", and the typed text is kept;
    // it posts 4, as the arrows do.
    d.getValueLabel()->setText ("12abc", juce::sendNotificationSync);
    EXPECT_EQ (d.getNumericValue(), 12);
    EXPECT_EQ (d.getNumericText(), "12abc");
    EXPECT_EQ (d.getPendingValue(), 12.0f);
    EXPECT_EQ (f.take(), std::vector<int> { 4 });

    // In numeric mode any id is accepted and shown as its number, even with no entry behind it.
    EXPECT_TRUE (d.setSelectedId (-3));
    EXPECT_EQ (f.shown(), "-3");
    EXPECT_EQ (d.getNumericValue(), -3);
}

TEST (DropDown, PopupAsksForTheChosenEntryAndReturnOpensItUnhandled)
{
    ScriptedPrompts prompts;
    DropDownFixture f;
    auto& d = f.dropDown;
    d.setSelectedIndex (1);

    // Menu answer 2 picks index 1, since menu item numbers are index + 1; Return opens the menu
    // but reports the key as unhandled.
    prompts.menuAnswers = { 2 }; // the ticked entry again still asks
    EXPECT_FALSE (f.press (juce::KeyPress::returnKey));
    EXPECT_EQ (prompts.menusShown, 1);
    EXPECT_EQ (d.getPendingIndex(), 1);
    EXPECT_EQ (f.take(), std::vector<int> { 4 });

    // No answers are left, so the menu is dismissed and nothing is posted.
    d.openPopup(); // dismissed: nothing
    EXPECT_EQ (prompts.menusShown, 2);
    EXPECT_TRUE (f.take().empty());

    // A drop-down that is not editable, or not enabled, shows no menu, so the count stays at 2.
    d.setEditable (false);
    d.openPopup();
    d.setEditable (true);
    d.setEnabled (false);
    d.openPopup();
    EXPECT_EQ (prompts.menusShown, 2);
    d.setEnabled (true);

    // A press on the value label opens the pop-up once the press is over.
    prompts.menuAnswers = { 3 };
    // A press does not show the menu at once; pumpUntil runs the message loop until it appears.
    d.mouseDown (mouseEventAt (*d.getValueLabel(), { 2, 2 }));
    EXPECT_EQ (prompts.menusShown, 2);
    EXPECT_TRUE (pumpUntil ([&] { return prompts.menusShown == 3; }));
    EXPECT_EQ (d.getPendingIndex(), 2);
}

TEST (DropDown, PressesOnTheLabelsAndTheRightButton)
{
    DropDownFixture f;
    auto& d = f.dropDown;
    auto* caption = d.getCaptionLabel();

    d.mouseDown (mouseEventAt (*caption, { 2, 2 }));
    d.mouseDown (mouseEventAt (*caption, { 2, 2 }, 2));
    d.mouseDown (mouseEventAt (d, { 2, 35 }));       // the field outside both labels
    d.mouseDown (mouseEventAt (d, { 2, 35 }, 1, juce::ModifierKeys::rightButtonModifier));
    d.setModifier (true, false);
    d.mouseDown (mouseEventAt (d, { 2, 35 }, 1, juce::ModifierKeys::rightButtonModifier));
    EXPECT_TRUE (f.press ('m'));
    EXPECT_FALSE (f.press ('m', juce::ModifierKeys::ctrlModifier));
    // Seven inputs post five codes, and the 'm' key is handled while Ctrl+m is not.
    EXPECT_EQ (f.take(), (std::vector<int> { 1, 9, 13, 3, 3 }));

    // While disabled, presses post nothing and the arrow key is reported unhandled.
    d.setEnabled (false);
    d.mouseDown (mouseEventAt (*caption, { 2, 2 }));
    EXPECT_FALSE (f.press (juce::KeyPress::upKey));
    EXPECT_TRUE (f.take().empty());
}

TEST (DropDown, EnablingAgainShowsTheConfirmedEntryNotThePendingOne)
{
    DropDownFixture f;
    auto& d = f.dropDown;
    d.setDisabledText ("Off");
    d.setSelectedId (20);
    // Down from Vintage asks for Alnico, but the shown entry stays Vintage because nothing
    // confirms it.
    f.press (juce::KeyPress::downKey); // asks for Alnico; the client has not confirmed it
    EXPECT_EQ (d.getPendingIndex(), 2);

    d.setEnabled (false);
    EXPECT_EQ (f.shown(), "Off");
    // Enabling again shows the confirmed entry, not the pending one.
    d.setEnabled (true);
    EXPECT_EQ (f.shown(), "Vintage");
    EXPECT_EQ (d.getSelectedIndex(), 1);
}

TEST (DropDown, DisabledWithoutADisabledShapePaintsTheNormalField)
{
    BVSPaintedDropDown d;
    d.setBounds (0, 0, 40, 20);
    ShapeProperties field;
    field.bounds = { 0, 0, 40, 20 };
    field.fillColor = 0xFFFF0000;
    // The flag true sets the normal field shape and false the disabled one; until a disabled shape
    // is set, the disabled control paints the normal one.
    d.setFieldShape (field, true);
    d.setEnabled (false);
    EXPECT_EQ (paintToImage (d).getPixelAt (20, 10).getARGB(), 0xFFFF0000u);

    ShapeProperties disabled = field;
    disabled.fillColor = 0xFF0000FF;
    d.setFieldShape (disabled, false);
    EXPECT_EQ (paintToImage (d).getPixelAt (20, 10).getARGB(), 0xFF0000FFu);
}
} // namespace kx::test
