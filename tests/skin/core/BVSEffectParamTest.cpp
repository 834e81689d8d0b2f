/*
 * Tests the shared parameter-control behaviour through TestControl, a component that counts how
 * often each change hook runs. It covers event posting and coalescing, the step event codes for
 * each step mode and modifier combination, modifier-mask matching, the accessible title and the
 * units table. A final test checks HoldTimer against a manual MillisecondClock.
 */
#include "engine/MillisecondClock.h"
#include "skin/core/BVSEffectParam.h"
#include "skin/core/HoldTimer.h"
#include "tests/skin/support/ControlTestSupport.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

namespace kx::test
{
namespace
{
// Counts every call to the three change hooks, so the tests can check that setting an unchanged
// value does not call its hook.
struct TestControl final : public juce::Component, public BVSEffectParam_Impl
{
    int labelChanges = 0, unitChanges = 0, editableChanges = 0;
    void labelTextChanged() override { ++labelChanges; }
    void unitsChanged() override { ++unitChanges; }
    void editableChanged() override { ++editableChanges; }

    // Sets hasModifier and modifierOn directly. The title only changes after a later
    // updateAccessibilityTitle call.
    void showModifier (bool on)
    {
        hasModifier = true;
        modifierOn = on;
    }
};
} // namespace

TEST (BVSEffectParam, AsynchronousEventsCoalesceIntoTheLastCode)
{
    TestControl control;
    ControlEventLog log;
    control.addChangeListener (&log);

    // Both posts are made before the message loop runs, so the log stays empty until pumping.
    control.postControlEvent (ControlEvent::selected, false, 0);
    control.postControlEvent (ControlEvent::valueChanged, false, 42);
    EXPECT_TRUE (log.codes.empty());

    pumpUntil ([&] { return ! log.codes.empty(); });
    // Pumping further after the first delivery confirms that no second event arrives: the two
    // posts collapse into the last code, valueChanged, with its value 42.
    pumpMessages (20);
    EXPECT_EQ (log.codes, std::vector<int> ({ ControlEvent::valueChanged }));
    EXPECT_EQ (control.getLastEventValue(), 42);

    // With the second argument true the event arrives before the call returns, since the log is
    // read without pumping.
    control.postControlEvent (ControlEvent::resetToDefault, true, 0);
    EXPECT_EQ (log.codes.back(), ControlEvent::resetToDefault);
    control.removeChangeListener (&log);
}

TEST (BVSEffectParam, StepCodesFollowStepModeAndExactlyTheFineKeys)
{
    struct Case
    {
        int stepMode;
        int keys;
        bool up;
        int code;
    };
    const auto ctrl = juce::ModifierKeys::ctrlModifier, shift = juce::ModifierKeys::shiftModifier;
    // Mode 1 with no keys gives 5 up, and Ctrl gives 6 up. Mode 2 swaps these: Ctrl gives 5 and no
    // keys gives 6. Ctrl+Shift is not the exact fine mask, so it gives 5. Down steps give 7 and 8.
    const Case cases[] = {
        { 1, 0, true, 5 },   { 1, ctrl, true, 6 },          { 2, ctrl, true, 5 },  { 2, 0, true, 6 },
        { 1, ctrl | shift, true, 5 },                       { 1, 0, false, 7 },    { 1, ctrl, false, 8 },
        { 3, ctrl, true, 6 }, // modes other than 1 and 2 stay as they are: not coarse
    };

    TestControl control;
    for (const auto& c : cases)
    {
        control.setStepMode (c.stepMode);
        // The held modifiers apply only for this loop body's scope.
        HeldKeys keys (c.keys);
        EXPECT_EQ (control.stepEventCode (c.up), c.code) << "mode " << c.stepMode << " keys " << c.keys;
    }
}

TEST (BVSEffectParam, ModifierMasksCompareExactlyAndIgnoreMouseButtons)
{
    TestControl control;
    {
        // Alt with the left button held still matches the drag mask, since mouse buttons are
        // ignored. Alt blocks the reset mask until the scope ends.
        HeldKeys keys (juce::ModifierKeys::altModifier | juce::ModifierKeys::leftButtonModifier);
        EXPECT_TRUE (control.matchesDragModeMask());
        EXPECT_FALSE (control.matchesResetMask());
    }
    EXPECT_TRUE (control.matchesResetMask());
}

TEST (BVSEffectParam, AccessibilityTitleJoinsTooltipValueAndModifier)
{
    TestControl control;
    control.setLabelText ("Gain");
    EXPECT_EQ (control.getTitle(), "Gain");
    EXPECT_EQ (control.labelChanges, 1);

    // Each of CR and LF becomes a space, so "High\r\nCut" gives "High  Cut" with two spaces. The
    // tooltip takes the place of the label in the title.
    control.setTooltipText ("High\r\nCut");
    EXPECT_EQ (control.getTitle(), "High  Cut");

    control.setAccessibleValueText ("3 dB");
    control.showModifier (true);
    control.updateAccessibilityTitle();
    // The value and modifier state are appended as ": value, Modifier Enabled".
    EXPECT_EQ (control.getTitle(), "High  Cut: 3 dB, Modifier Enabled");

    control.setLabelText ("Gain"); // unchanged: no hook
    EXPECT_EQ (control.labelChanges, 1);
}

TEST (BVSEffectParam, UnitsComeFromTheTableAndUnknownIdsGiveNoText)
{
    TestControl control;
    control.setUnitsById (2);
    EXPECT_EQ (control.getUnitsText(), "Hz");
    // Id 14 maps to "SAMPLES" and id 2 to "Hz". Id 9 has no text but is still stored, and each of
    // the three sets calls the hook.
    control.setUnitsById (14);
    EXPECT_EQ (control.getUnitsText(), "SAMPLES");
    control.setUnitsById (9);
    EXPECT_EQ (control.getUnitsText(), "");
    EXPECT_EQ (control.getUnitId(), 9);
    EXPECT_EQ (control.unitChanges, 3);

    // The control starts editable, so setting it editable again calls no hook.
    control.setEditable (true); // already editable
    EXPECT_EQ (control.editableChanges, 0);
}

TEST (HoldTimer, HoldsThroughItsHoldTimeInclusiveThenExpires)
{
    for (const juce::uint32 start : { 1000u, 0xFFFFF000u }) // the second one wraps
    {
        ManualClock clock (start);
        HoldTimer timer;
        EXPECT_FALSE (timer.isHolding());

        // The timer holds up to and including start + 3000 ms and expires at start + 3001.
        timer.start();
        MillisecondClock::setManual (start + 3000);
        EXPECT_TRUE (timer.isHolding());
        MillisecondClock::setManual (start + 3001);
        EXPECT_FALSE (timer.isHolding());

        // Once expired, the timer stays expired even after the clock is moved back inside the
        // window.
        MillisecondClock::setManual (start); // back inside the window: stays expired
        EXPECT_FALSE (timer.isHolding());
    }
}
} // namespace kx::test
