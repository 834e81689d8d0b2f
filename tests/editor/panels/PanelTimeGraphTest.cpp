// The time-alignment panel over the real session, settings and built-in skin.
#include "editor/panels/PanelTimeGraph.h"
#include "engine/settings/GlobalSettings.h"
#include "skin/buttons/RectTextButton.h"
#include "skin/graphs/Z3GraphCtrl.h"
#include "skin/shapes/BVSLabelComponent.h"
#include "skin/values/Z3RotaryKnob.h"
#include "skin/values/ZentorReadout.h"
#include "tests/editor/PanelTestSupport.h"

#include <gtest/gtest.h>

namespace kx::test
{
namespace
{
// The fixture loads a file into slot 0 before it constructs the panel, so slot 0 starts loaded and
// slots 1 to 3 start empty.
struct TimePanelFixture : StripFixture
{
    std::unique_ptr<PanelTimeGraph> panel;

    TimePanelFixture()
    {
        loadWavIntoSlot (*this, 0, "Cab A.wav");
        panel = std::make_unique<PanelTimeGraph> (context);
        panel->setVisible (true);
    }

    // The readout text is trimmed before it is compared, e.g. "1.00 ms".
    juce::String knobText (int slot) const { return panel->getKnob (slot)->getValueReadout()->getText().trim(); }

    /** Colour and thickness of a line of both graphs; they must agree. */
    std::pair<juce::uint32, float> line (int index) const
    {
        const auto& a = panel->getGraph (false)->getProperties();
        const auto& b = panel->getGraph (true)->getProperties();
        EXPECT_EQ (a.lineColours[(size_t) index], b.lineColours[(size_t) index]);
        EXPECT_EQ (a.lineThicknesses[(size_t) index], b.lineThicknesses[(size_t) index]);
        // Returns the unzoomed graph's values. A mismatch with the zoomed graph is reported by the
        // non-fatal EXPECTs, and the test carries on.
        return { a.lineColours[(size_t) index], a.lineThicknesses[(size_t) index] };
    }

    juce::uint32 labelColour (int slot) const
    {
        // The label colour is read as ARGB so that it compares with the uint32 constants of the
        // tests.
        return panel->getKnob (slot)->getLabel()->findColour (juce::Label::textColourId).getARGB();
    }
};

TEST (PanelTimeGraph, ChoosingMillimetresShowsTheSameDelayAsADistance)
{
    TimePanelFixture f;
    f.session.setSlotDelay (0, 1.0);
    f.panel->refresh();
    EXPECT_EQ (f.knobText (0), "1.00 ms");
    // The knob's normalised position is saved so the test can show that switching units changes
    // only the text, not the knob.
    const float position = f.panel->getKnob (0)->getNormalisedValue();

    // The queued answer stands in for the user's pick when the click opens the units menu; the
    // prompts object records the menu it was given and where it was shown.
    f.prompts.menuAnswers = { 1 }; // "mm"
    f.panel->buttonClicked (f.panel->getUnitsDropDown());
    ASSERT_EQ (f.prompts.lastMenu.size(), 2u);
    EXPECT_EQ (f.prompts.lastMenu[0].text, "mm");
    EXPECT_TRUE (f.prompts.lastMenu[1].ticked); // ms is the current unit
    EXPECT_EQ (f.prompts.lastMenuTarget, f.panel->getUnitsDropDown());

    // The refresh is needed for the readout and the drop-down label to pick up the unit that the
    // click stored in the session.
    f.panel->refresh();
    EXPECT_TRUE (f.session.isDelayDisplayMM());
    // 1.00 ms reads as 343.00 mm, the same ratio the typing test relies on: 686 mm is stored as
    // 2.0 ms.
    EXPECT_EQ (f.knobText (0), "343.00 mm");
    EXPECT_EQ (f.panel->getKnob (0)->getNormalisedValue(), position);
    EXPECT_EQ (f.panel->getUnitsDropDown()->getMasterLabel().text, "mm");
}

TEST (PanelTimeGraph, ADismissedUnitsMenuKeepsTheUnitButMarksTheSessionModified)
{
    TimePanelFixture f;
    f.session.setDelayDisplayMM (true);
    // The modified flag is cleared just before the menu, so its rise can only come from showing
    // the menu.
    f.session.setModified (false);

    // No answer is queued, so the menu comes back dismissed and no unit is chosen.
    f.panel->showUnitsMenu(); // no answer: dismissed
    EXPECT_EQ (f.prompts.menusShown, 1);
    EXPECT_TRUE (f.session.isDelayDisplayMM());
    EXPECT_TRUE (f.session.isModified());
}

TEST (PanelTimeGraph, EmptySlotsHaveADisabledKnobAndNoTrace)
{
    TimePanelFixture f;
    f.panel->refresh();
    // Only slot 0 was loaded by the fixture, so only its knob is enabled.
    EXPECT_TRUE (f.panel->getKnob (0)->isEnabled());
    for (int slot : { 1, 2, 3 })
        EXPECT_FALSE (f.panel->getKnob (slot)->isEnabled()) << slot;

    std::vector<float> trace (480, 0.25f);
    // The trace is first filled with 480 points and then cleared. A null pointer with a count of 0
    // must empty the line in both graphs.
    f.panel->setSlotTimeTrace (1, trace.data(), (int) trace.size());
    f.panel->setSlotTimeTrace (1, nullptr, 0); // the slot was emptied
    for (bool zoomed : { false, true })
        EXPECT_EQ (f.panel->getGraph (zoomed)->getDisplay()->getTrace (1)->count, 0);
}

TEST (PanelTimeGraph, ZoomSwapsTheGraphsAndStoresTheFlagWithoutAnUnsavedChange)
{
    TimePanelFixture f;
    // The flag is cleared first, so the final check shows that zoom clicks leave no unsaved
    // change.
    f.session.setModified (false);
    EXPECT_TRUE (f.panel->getGraph (false)->isVisible());
    EXPECT_FALSE (f.panel->getGraph (true)->isVisible());

    // Two clicks toggle the zoom from 0 to 1 and back. Each click sets the session value and swaps
    // the visible graph at once, and the button's toggle is checked after a refresh.
    for (int zoom : { 1, 0 })
    {
        f.panel->buttonClicked (f.panel->getZoomButton());
        EXPECT_EQ (f.session.getTimeGraphZoom(), zoom);
        EXPECT_EQ (f.panel->getGraph (true)->isVisible(), zoom == 1);
        EXPECT_EQ (f.panel->getGraph (false)->isVisible(), zoom == 0);
        f.panel->refresh();
        EXPECT_EQ (f.panel->getZoomButton()->getToggleState(), zoom == 1);
    }
    EXPECT_FALSE (f.session.isModified());
}

TEST (PanelTimeGraph, MonochromeHoverOnAKnobLightsItsTraceButItsReadoutDoesNot)
{
    TimePanelFixture f;
    f.context.settings->TIME_VIEW = 2;
    f.panel->applyTimeViewColours();
    auto& knob = *f.panel->getKnob (2);

    f.panel->mouseEnter (mouseEventAtCentreOf (*knob.getValueReadout()));
    EXPECT_EQ (f.line (2), std::make_pair (0xff00677fu, 1.0f));

    f.panel->mouseEnter (mouseEventAtCentreOf (knob));
    EXPECT_EQ (f.line (2), std::make_pair (0xff00ccffu, 2.0f));
    EXPECT_EQ (f.line (1), std::make_pair (0xff00677fu, 1.0f));

    f.panel->mouseExit (mouseEventAtCentreOf (knob));
    EXPECT_EQ (f.line (2), std::make_pair (0xff00677fu, 1.0f));

    // Standard colours have no highlight.
    f.context.settings->TIME_VIEW = 1;
    f.panel->applyTimeViewColours();
    f.panel->mouseEnter (mouseEventAtCentreOf (knob));
    // After TIME_VIEW 1 is applied, hovering keeps slot 2's standard colour from the next test's
    // table at a width of 1.
    EXPECT_EQ (f.line (2), std::make_pair (0xffe5394eu, 1.0f));
}

TEST (PanelTimeGraph, TheTimeViewSettingRecoloursTracesAndKnobLabelsAtOnce)
{
    TimePanelFixture f;
    // Each slot's standard colour, shared by its trace and its knob label.
    const juce::uint32 standard[] = { 0xff00ccff, 0xffc6c624, 0xffe5394e, 0xff8f83ff };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (f.line (i), std::make_pair (standard[i], 1.0f));
        EXPECT_EQ (f.labelColour (i), standard[i]);
    }

    f.context.settings->TIME_VIEW = 2;
    f.panel->applyTimeViewColours();
    // A line is lit while the monochrome view is on, yet every label still takes the same single
    // colour.
    f.panel->mouseEnter (mouseEventAtCentreOf (*f.panel->getKnob (3))); // a lit line
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (f.labelColour (i), 0xffbebebeu);

    f.context.settings->TIME_VIEW = 1;
    f.panel->applyTimeViewColours();
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (f.line (i), std::make_pair (standard[i], 1.0f)) << i;
        EXPECT_EQ (f.labelColour (i), standard[i]);
    }
}

TEST (PanelTimeGraph, TurningAKnobStoresTheDelayInTheShownUnit)
{
    TimePanelFixture f;
    // With mm shown, typed text is read in millimetres, so "686" is stored as a delay of 2.0 ms.
    f.session.setDelayDisplayMM (true);
    auto& knob = *f.panel->getKnob (0);
    knob.getValueReadout()->setEnteredText ("686");
    // Posting valueTyped hands the entered text to the knob as if the user had typed and confirmed
    // it.
    knob.postControlEvent (ControlEvent::valueTyped, true, 0);
    EXPECT_NEAR (f.session.getSlotDelay (0), 2.0, 1.0e-4);
}
} // namespace
} // namespace kx::test
