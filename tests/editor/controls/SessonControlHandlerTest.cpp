/*
 * Tests the handler that turns knob, button and menu events into session writes and session values
 * back into control faces, plus the level curve and the command target's help texts. Each handler
 * test builds a fresh fixture: a temporary home, a context built with false, its session and a
 * handler bound to that context. The usual order is a refresh call that shows the stored value on
 * the control, then an event posted to the control, then the matching edit, toggle or choose call,
 * which reads the control and writes the session. Menus and alerts go through ScriptedPrompts,
 * which records what was shown and answers with scripted row numbers.
 */
#include "editor/controls/SessonControlHandler.h"

#include "engine/context/AppContext.h"
#include "engine/session/SessionModel.h"
#include "shell/KXCommandTarget.h"
#include "skin/buttons/RectTextButton.h"
#include "skin/values/SessionControlMappings.h"
#include "skin/values/Z3RotaryKnob.h"
#include "skin/values/ZentorReadout.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

namespace kx::test
{
namespace
{
// Worked ends of the curve: 0 dB sits at position 0.69348 and 12 dB lies above position 1. Any
// position of 1 or more reads back as 12 dB, and 0 reads as -68 dB. A round trip through -6 dB
// holds to 1e-4. On the text side, -53 dB shows "MUTE" while -52.9 dB still shows a number with
// two decimals.
TEST (SessionControlMappings, LevelCurveEndsAndTexts)
{
    EXPECT_NEAR (mapping::levelToPosition (0.0), 0.69348f, 1.0e-5f);
    EXPECT_GT (mapping::levelToPosition (12.0), 1.0f);
    EXPECT_EQ (mapping::positionToLevel (1.0), 12.0);
    EXPECT_EQ (mapping::positionToLevel (1.3), 12.0);
    EXPECT_NEAR (mapping::positionToLevel (0.0), -68.0, 1.0e-9);
    EXPECT_NEAR (mapping::positionToLevel ((double) mapping::levelToPosition (-6.0)), -6.0, 1.0e-4);
    EXPECT_EQ (mapping::levelText (-53.0), "MUTE");
    EXPECT_EQ (mapping::levelText (-52.9), "-52.90 dB");
    EXPECT_EQ (mapping::levelText (0.0), "0.00 dB");
}

/** A knob with a value field, as the panels build them. */
std::unique_ptr<Z3RotaryKnob> makeKnob()
{
    // The 80 by 100 knob keeps its value field at y 80 inside its own bounds. That field is where
    // postEvent types and where the tests read the shown text back.
    auto knob = std::make_unique<Z3RotaryKnob>();
    knob->setBounds (0, 0, 80, 100);
    KnobPartProperties field;
    field.bounds = { 10, 80, 60, 18 };
    knob->createValueReadout (field);
    return knob;
}

// Text is entered only when some is given, so step and reset events leave the readout as the last
// refresh drew it.
void postEvent (BVSRotaryKnob& knob, int code, const juce::String& typed = {})
{
    if (typed.isNotEmpty())
        knob.getValueReadout()->setEnteredText (typed);
    knob.postControlEvent (code, true, 0);
}

// Members are built in declaration order, so the home exists before the context. The session
// reference and the handler both need the context built first.
struct Fixture
{
    TempHome home;
    AppContext context { false };
    SessionModel& session = *context.sessionModel;
    SessonControlHandler handler { &context };
    std::unique_ptr<Z3RotaryKnob> knob = makeKnob();
};

// Each quantity, from a stored start value, answers events 4 to 10 with its own steps and
// reset, clamps to its range and writes nothing for any other event.
TEST (SessonControlHandler, KnobEventsEditEachQuantity)
{
    enum Quantity { dephase, delayMs, lowCut, highCut };
    struct Case
    {
        Quantity quantity;
        double start;
        int code;
        const char* typed;
        double stored;
        const char* text;
    };
    // Each row is quantity, stored start, event code, typed text, expected stored value, expected
    // readout text. Worked steps for dephase from 5: code 5 gives 6, code 6 gives 5.1, code 7
    // gives 4, code 8 gives 4.9, code 9 resets to 0, code 4 stores 5 unchanged, and a typed 12
    // clamps to 10. From 9.5, +1 also stops at 10. Low cut resets to 20 and clamps a typed 500 to
    // 200. High cut steps by 100 and 10 and resets to 20000.
    const Case cases[] = {
        { dephase, 5.0, 4, "", 5.0, "5.00" },        { dephase, 5.0, 5, "", 6.0, "6.00" },
        { dephase, 5.0, 6, "", 5.1, "5.10" },        { dephase, 5.0, 7, "", 4.0, "4.00" },
        { dephase, 5.0, 8, "", 4.9, "4.90" },        { dephase, 5.0, 9, "", 0.0, "0.00" },
        { dephase, 5.0, 10, "12", 10.0, "10.00" },   { dephase, 9.5, 5, "", 10.0, "10.00" },
        { delayMs, 0.0, 5, "", 0.01, "0.01 ms" },    { delayMs, 0.0, 6, "", 0.1, "0.10 ms" },
        { delayMs, 0.0, 7, "", -0.01, "-0.01 ms" },  { delayMs, 0.0, 8, "", -0.1, "-0.10 ms" },
        { delayMs, 3.0, 9, "", 0.0, "0.00 ms" },     { delayMs, 0.0, 10, "-4.5", -4.5, "-4.50 ms" },
        { lowCut, 100.0, 5, "", 101.0, "101" },      { lowCut, 100.0, 6, "", 110.0, "110" },
        { lowCut, 100.0, 9, "", 20.0, "20" },        { lowCut, 100.0, 10, "500", 200.0, "200" },
        { lowCut, 25.0, 8, "", 20.0, "20" },         { highCut, 5000.0, 5, "", 5100.0, "5100" },
        { highCut, 5000.0, 8, "", 4990.0, "4990" },  { highCut, 5000.0, 9, "", 20000.0, "20000" },
        { highCut, 5000.0, 4, "", 5000.0, "5000" },  { highCut, 5000.0, 10, "100", 2000.0, "2000" },
    };

    for (const auto& c : cases)
    {
        // A fresh fixture for each case keeps one case's write out of the next.
        Fixture f;
        const int slot = 2;
        // The knob is refreshed from the stored start before the event, so the edit call works
        // from a knob that shows that start value.
        switch (c.quantity)
        {
            case dephase: f.session.setSlotDephase (slot, c.start); f.handler.refreshDephase (slot, f.knob.get()); break;
            case delayMs: f.session.setSlotDelay (slot, c.start); f.handler.refreshDelay (slot, f.knob.get(), false); break;
            case lowCut: f.session.setLowCut (slot, c.start); f.handler.refreshLowCut (slot, f.knob.get()); break;
            case highCut: f.session.setHighCut (slot, c.start); f.handler.refreshHighCut (slot, f.knob.get()); break;
        }
        postEvent (*f.knob, c.code, c.typed);
        double stored = 0.0;
        switch (c.quantity)
        {
            case dephase: f.handler.editDephase (slot, f.knob.get()); stored = f.session.getSlotDephase (slot); break;
            case delayMs: f.handler.editDelay (slot, f.knob.get(), false); stored = f.session.getSlotDelay (slot); break;
            case lowCut: f.handler.editLowCut (slot, f.knob.get()); stored = f.session.getLowCut (slot); break;
            case highCut: f.handler.editHighCut (slot, f.knob.get()); stored = f.session.getHighCut (slot); break;
        }
        // The tolerance is relative with a floor of 1e-5, so 20000 Hz allows 0.2 while 0.01 ms
        // allows 1e-5.
        const auto tolerance = juce::jmax (1.0e-5, std::abs (c.stored) * 1.0e-5);
        EXPECT_NEAR (stored, c.stored, tolerance) << c.quantity << " code " << c.code;
        // Both sides are compared without surrounding whitespace.
        EXPECT_EQ (f.knob->getValueReadout()->getText().trim(), c.text) << c.quantity << " code " << c.code;
    }

    // Event 3 (and any other) changes nothing: no write, no modified flag.
    Fixture f;
    f.session.setLowCut (1, 80.0);
    // The modified flag is cleared first, so any write by event 3 would show up in it.
    f.session.setModified (false);
    postEvent (*f.knob, 3);
    f.handler.editLowCut (1, f.knob.get());
    EXPECT_EQ (f.session.getLowCut (1), 80.0);
    EXPECT_FALSE (f.session.isModified());
}

// Millimetres and milliseconds are one quantity: the session always keeps milliseconds.
TEST (SessonControlHandler, DelayInMillimetres)
{
    Fixture f;
    // Passing true shows the delay in millimetres. Zero delay reads "0.00 mm" and sits at the
    // knob's centre, 0.5.
    f.handler.refreshDelay (0, f.knob.get(), true);
    EXPECT_EQ (f.knob->getValueReadout()->getText().trim(), "0.00 mm");
    EXPECT_FLOAT_EQ (f.knob->getNormalisedValue(), 0.5f);

    // Five +1 steps give 5 mm. The session stores that as 5 / 343 ms, about 0.01458.
    for (int i = 0; i < 5; ++i)
    {
        postEvent (*f.knob, 5);
        f.handler.editDelay (0, f.knob.get(), true);
    }
    EXPECT_EQ (f.knob->getValueReadout()->getText().trim(), "5.00 mm");
    EXPECT_NEAR (f.session.getSlotDelay (0), 5.0 / 343.0, 2.0e-5);

    // A typed 4000 mm would be about 11.66 ms. It clamps to the 10 ms limit, which reads back as
    // 10 × 343 = 3430 mm.
    postEvent (*f.knob, 10, "4000");
    f.handler.editDelay (0, f.knob.get(), true);
    EXPECT_NEAR (f.session.getSlotDelay (0), 10.0, 1.0e-9);
    EXPECT_EQ (f.knob->getValueReadout()->getText().trim(), "3430.00 mm");
}

// The global EQ edits raise its changed flag and no slot's dirty flag.
TEST (SessonControlHandler, GlobalEqEditsTouchNoSlot)
{
    Fixture f;
    IRSlotSettings settings;
    // Each slot's settings are read once with true before the edit. The later reads pass false and
    // expect no dirty flag.
    for (int slot = 0; slot < SessionModel::numSlots; ++slot)
        f.session.getSlotSettings (slot, true, settings);
    ASSERT_FALSE (f.session.isGlobalEQChanged());

    // Slot -1 addresses the global EQ. Its low cut starts at 20 Hz here, since one +1 step gives
    // 21.
    f.handler.refreshLowCut (-1, f.knob.get());
    postEvent (*f.knob, 5);
    f.handler.editLowCut (-1, f.knob.get());
    EXPECT_EQ (f.session.getLowCut (-1), 21.0);
    EXPECT_TRUE (f.session.isGlobalEQChanged());
    for (int slot = 0; slot < SessionModel::numSlots; ++slot)
    {
        f.session.getSlotSettings (slot, false, settings);
        EXPECT_FALSE (settings.dirty) << slot;
    }
}

// The menu lists the four slopes with the stored one ticked; a dismissed menu still writes,
// so a stored 5 (no row, empty face) becomes 24 dB.
TEST (SessonControlHandler, SlopeMenuWritesEvenWhenDismissed)
{
    // Slope index 2 shows "18 dB" and index 1 shows "12 dB". A scripted answer of 2 stores index
    // 1, so answers are 1-based menu rows.
    Fixture f;
    ScriptedPrompts prompts;
    RectTextButton face ("slope");

    f.session.setLowSlope (0, 2);
    f.session.setModified (false);
    f.handler.refreshLowSlope (0, &face);
    EXPECT_EQ (face.getMasterLabel().text, "18 dB");

    // No answer is scripted, so the menu is dismissed. The stored index 2 stays, and the session
    // is still marked modified.
    f.handler.chooseLowSlope (0, &face);
    ASSERT_EQ (prompts.lastMenu.size(), 4u);
    for (size_t i = 0; i < prompts.lastMenu.size(); ++i)
        EXPECT_EQ (prompts.lastMenu[i].ticked, i == 2) << prompts.lastMenu[i].text;
    EXPECT_EQ (prompts.lastMenuTarget, &face);
    EXPECT_EQ (f.session.getLowSlope (0), 2);
    EXPECT_TRUE (f.session.isModified());

    prompts.menuAnswers = { 2 };
    f.handler.chooseHighSlope (0, &face);
    EXPECT_EQ (prompts.lastMenu[0].text, "6 dB");
    EXPECT_TRUE (prompts.lastMenu[0].ticked);
    EXPECT_EQ (f.session.getHighSlope (0), 1);
    EXPECT_EQ (face.getMasterLabel().text, "12 dB");

    // A handler with a null context shows no menu, so the count stays at the two menus already
    // shown.
    SessonControlHandler detached (nullptr);
    detached.chooseLowSlope (0, &face);
    EXPECT_EQ (prompts.menusShown, 2);
}

TEST (SessonControlHandler, ButtonsStoreTheOppositeOfWhatTheyShow)
{
    Fixture f;
    juce::ToggleButton mute, solo, phase;
    // The toggles read the button's unticked state and store the opposite, true. The button itself
    // changes only when a refresh draws it.
    f.handler.toggleMute (1, &mute);
    f.handler.toggleSolo (1, &solo);
    EXPECT_TRUE (f.session.isSlotMuted (1));
    EXPECT_TRUE (f.session.isSlotSoloed (1));
    EXPECT_FALSE (mute.getToggleState()); // the refresh shows it, not the click

    f.handler.refreshMuteButton (1, &mute);
    f.handler.refreshPhaseButton (1, &phase);
    EXPECT_TRUE (mute.getToggleState());
    EXPECT_FALSE (phase.getToggleState());
    f.handler.toggleMute (1, &mute);
    EXPECT_FALSE (f.session.isSlotMuted (1));

    // With no button given, the stored solo still flips, from true to false.
    f.handler.toggleSolo (1, nullptr);
    EXPECT_FALSE (f.session.isSlotSoloed (1));
}

TEST (SessonControlHandler, TooltipGetsTheCommandsKeys)
{
    Fixture f;
    auto& manager = f.context.commandManager;
    // Ids the built-in command table leaves free, so the keys are this test's own.
    juce::ApplicationCommandInfo one (901), two (902), none (903);
    one.setInfo ("Panel view", {}, {}, 0);
    one.addDefaultKeypress ('1', juce::ModifierKeys::commandModifier);
    two.setInfo ("Panel view", {}, {}, 0);
    two.addDefaultKeypress ('3', juce::ModifierKeys::commandModifier);
    two.addDefaultKeypress ('T', juce::ModifierKeys::shiftModifier);
    none.setInfo ("Control Settings", {}, {}, 0);
    for (auto* info : { &one, &two, &none })
        manager.registerCommand (*info);

    // The expected key text is built with JUCE's own key description, in brackets.
    const auto describe = [] (int key, juce::ModifierKeys mods)
    { return "[" + juce::KeyPress (key, mods, 0).getTextDescription() + "]"; };

    juce::TextButton button;
    button.setTooltip ("Time view");
    // One key is appended after a space. Two keys follow each other with no space between
    // brackets. A command with no keys, or a null button, leaves the tooltip as it was.
    f.handler.appendShortcutToTooltip (&button, 901);
    EXPECT_EQ (button.getTooltip(), "Time view " + describe ('1', juce::ModifierKeys::commandModifier));

    button.setTooltip ("Both");
    f.handler.appendShortcutToTooltip (&button, 902);
    EXPECT_EQ (button.getTooltip(), "Both " + describe ('3', juce::ModifierKeys::commandModifier)
                                        + describe ('T', juce::ModifierKeys::shiftModifier));

    button.setTooltip ("Plain");
    f.handler.appendShortcutToTooltip (&button, 903);
    f.handler.appendShortcutToTooltip (nullptr, 901);
    EXPECT_EQ (button.getTooltip(), "Plain");
}

TEST (SessonControlHandler, KnobAndWheelModesReachTheCollectedKnobs)
{
    // The null entry added next to the knob checks that the apply methods pass over empty entries.
    struct Panel : SessonControlHandler
    {
        using SessonControlHandler::SessonControlHandler;
        void collectControls (juce::Array<BVSRotaryKnob*>& controls) override { controls.add (&knob, nullptr); }
        Z3RotaryKnob knob;
    } panel (nullptr);

    // Knob mode 2 sets drag mode 1, and mode 1 sets drag mode 0.
    panel.applyKnobMode (2);
    EXPECT_EQ (panel.knob.getDragMode(), 1);
    panel.applyKnobMode (1);
    EXPECT_EQ (panel.knob.getDragMode(), 0);

    panel.knob.setWheelReversed (true);
    // Wheel mode 3 disables the wheel but keeps the reversed setting it found. Mode 1 enables the
    // wheel and clears reversal.
    panel.applyMouseWheelMode (3);
    EXPECT_FALSE (panel.knob.isWheelEnabled());
    EXPECT_TRUE (panel.knob.isWheelReversed());
    panel.applyMouseWheelMode (1);
    EXPECT_TRUE (panel.knob.isWheelEnabled());
    EXPECT_FALSE (panel.knob.isWheelReversed());
}

TEST (KXCommandTarget, HelpTextsByIdAndUnknownIds)
{
    TempHome home;
    ScriptedPrompts prompts;
    AppContext context (false);
    // Help id 3 raises one info alert titled "Kestrix 4". getHelpText is static, and it answers id
    // 6 and -1 with the same unknown-id text.
    context.commandTarget->showHelp (3);
    ASSERT_EQ (prompts.alerts.size(), 1u);
    EXPECT_EQ (prompts.alerts[0].title, "Kestrix 4");
    EXPECT_EQ (prompts.alerts[0].icon, PromptService::Icon::info);
    EXPECT_TRUE (prompts.alerts[0].message.startsWith ("LEVEL CONTROLS\n\nIt is crucial"));
    EXPECT_EQ (KXCommandTarget::getHelpText (5), "todo: HelpID_Freq_Mix");
    EXPECT_EQ (KXCommandTarget::getHelpText (6), "Unknown help id.");
    EXPECT_EQ (KXCommandTarget::getHelpText (-1), "Unknown help id.");
}
} // namespace
} // namespace kx::test
