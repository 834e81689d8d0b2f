// The frequency panel over the real session, Voxset manager and built-in skin.
#include "dynamic_cabinets/FluxaCaptureCtrl.h"
#include "dynamic_cabinets/FluxaSlider.h"
#include "editor/panels/PanelFreqGraph.h"
#include "skin/buttons/RectTextButton.h"
#include "skin/graphs/Z3GraphCtrl.h"
#include "skin/shapes/BVSLabelComponent.h"
#include "skin/values/LevelSlider.h"
#include "skin/values/Z3RotaryKnob.h"
#include "tests/editor/PanelTestSupport.h"

#include <gtest/gtest.h>

namespace kx::test
{
namespace
{
// The fixture builds one Voxset pack for each of presets 17, 18 and 19. It scans the packs and
// loads the sessions before it constructs the panel, so the panel starts over a manager that
// already holds them.
struct FreqPanelFixture : StripFixture
{
    std::unique_ptr<PanelFreqGraph> panel;

    FreqPanelFixture()
    {
        std::vector<FluxaCapture::test::FixturePack> packs;
        // Each preset n gives pack "P<n>" with one mic "M<n>" and cab "S<n>"; for example, preset
        // 18 yields P18, M18 and S18, the names the slot test expects in its labels.
        for (int preset : { 17, 18, 19 })
        {
            FluxaCapture::test::GridSpec spec;
            spec.preset = preset;
            auto pack = FluxaCapture::test::gridPack ("P" + juce::String (preset), { "M" + juce::String (preset) }, spec,
                                                      "S" + juce::String (preset));
            // Each pack gets a picture entry for its cab and one for its mic, named after them, so
            // both pictures of a Voxset slot load as valid images.
            pack.entries.push_back ({ "S" + juce::String (preset) + ".png", testPictureBytes (juce::Colours::darkgrey) });
            pack.entries.push_back ({ "M" + juce::String (preset) + ".png", testPictureBytes (juce::Colours::teal) });
            packs.push_back (pack);
        }
        scanPacks (packs);
        loadAllSessions (3);
        panel = std::make_unique<PanelFreqGraph> (context);
    }

    // Reads the panel's three name lines in order. A single-IR slot fills only the first line and
    // leaves "" in the other two.
    juce::StringArray labels() const
    {
        juce::StringArray texts;
        for (int line = 0; line < 3; ++line)
            texts.add (panel->getNameLabel (line)->getText());
        return texts;
    }

    // Trace 0 of the display holds whichever slot is selected; for example, selecting slot 2 in
    // the next test puts its 0.3 samples there.
    const GraphTrace& drawn() const { return *panel->getGraph()->getDisplay()->getTrace (0); }
};

TEST (PanelFreqGraph, SelectingASlotShowsWhatItHolds)
{
    FreqPanelFixture f;
    // Slot 0 holds a plain file and slots 1 to 3 hold the three Voxset mics, so the cases can
    // switch between the two kinds of slot.
    loadWavIntoSlot (f, 0, "Cab A.wav");
    ASSERT_TRUE (chooseVoxsetMic (f, 1, "P17"));
    ASSERT_TRUE (chooseVoxsetMic (f, 2, "P18"));
    ASSERT_TRUE (chooseVoxsetMic (f, 3, "P19"));

    struct Case
    {
        int slot;
        juce::StringArray labels;
        bool pictures, restricted;
    };
    // The packs differ only in their preset, and only P18 and P19 turn on the angle guides and
    // snap. Going from slot 2 back to slot 1 checks that the restriction is cleared, not carried
    // over.
    const Case cases[] = {
        { 0, { "SINGLE IR: Cab A", "", "" }, false, false },
        { 1, { "PACK: P17", "CAB: S17", "MIC: M17" }, true, false },
        { 2, { "PACK: P18", "CAB: S18", "MIC: M18" }, true, true },
        { 1, { "PACK: P17", "CAB: S17", "MIC: M17" }, true, false }, // another slot clears the wedge
        { 3, { "PACK: P19", "CAB: S19", "MIC: M19" }, true, true },
        { 0, { "SINGLE IR: Cab A", "", "" }, false, false },
    };
    for (const auto& c : cases)
    {
        f.panel->selectSlot (c.slot);
        auto& mic = *f.panel->getMicPanel();
        EXPECT_EQ (f.labels(), c.labels) << c.slot;
        EXPECT_EQ (f.panel->getPicture (false)->getImage().isValid(), c.pictures) << c.slot;
        EXPECT_EQ (f.panel->getPicture (true)->getImage().isValid(), c.pictures) << c.slot;
        EXPECT_EQ (mic.isShowingAngleGuides(), c.restricted) << c.slot;
        EXPECT_EQ (mic.isAngleSnapOn(), c.restricted) << c.slot;
        EXPECT_EQ (mic.getSlotIndex(), c.slot);
        // A session index of 0 or more appears exactly where pictures do, which means only for the
        // Voxset slots.
        EXPECT_EQ (mic.getSessionIndex() >= 0, c.pictures) << c.slot;
    }

    // An empty slot says so.
    f.session.resetSlot (0, true);
    // The same slot is selected again after the reset, so the labels must be recomputed from the
    // now empty slot, not kept from before.
    f.panel->selectSlot (0);
    EXPECT_EQ (f.labels(), juce::StringArray ("Single IR Mode, no IR loaded", "", ""));
}

TEST (PanelFreqGraph, TheSlotButtonSelectsItsSlotAndOnlyThatSlotsTraceIsDrawn)
{
    FreqPanelFixture f;
    std::vector<std::vector<float>> traces;
    for (int slot = 0; slot < 4; ++slot)
    {
        // Slot n's trace is filled with 0.1*(n+1), so slot 0 gives 0.1 and slot 2 gives 0.3. The
        // first drawn sample therefore tells which slot is shown.
        traces.emplace_back (480, 0.1f * (float) (slot + 1));
        f.panel->setFrequencyTrace (slot, traces.back().data(), 480);
    }
    EXPECT_FLOAT_EQ (f.drawn().samples[0], 0.1f); // slot 0 is shown at first

    // Column 2's button reads "3": buttons are numbered from one, while slots count from zero.
    auto* button3 = f.panel->getColumn (2).btnSlot.get();
    ASSERT_EQ (button3->getAppearance (RectTextButton::normal).text.text, "3");
    f.panel->buttonClicked (button3);
    EXPECT_EQ (f.panel->getSelectedSlot(), 2);
    // Exactly one slot button is toggled on, the one for the selected slot.
    for (int slot = 0; slot < 4; ++slot)
        EXPECT_EQ (f.panel->getColumn (slot).btnSlot->getToggleState(), slot == 2);
    EXPECT_FLOAT_EQ (f.drawn().samples[0], 0.3f);
    EXPECT_EQ (f.panel->getMicPanel()->getSlotIndex(), 2);

    // A new mix: another slot's trace is kept, not drawn; the selected one is redrawn.
    std::vector<float> next (480, 0.9f);
    // Slot 0 is not selected, so its new 0.9 trace is stored and the display keeps slot 2's 0.3.
    f.panel->setFrequencyTrace (0, next.data(), 480);
    EXPECT_FLOAT_EQ (f.drawn().samples[0], 0.3f);
    f.panel->setFrequencyTrace (2, next.data(), 480);
    EXPECT_FLOAT_EQ (f.drawn().samples[0], 0.9f);
    // A null pointer with a count of 0 empties the drawn trace instead of leaving the previous
    // points.
    f.panel->setFrequencyTrace (2, nullptr, 0);
    EXPECT_EQ (f.drawn().count, 0);
}

TEST (PanelFreqGraph, WheelModeThreeTurnsTheWheelOffEverywhereAndModeOneBackOn)
{
    FreqPanelFixture f;
    const auto& mic = f.panel->getMicPanel()->getChildren();
    // Mode 3 runs first, so the mode 1 pass shows the wheel being switched back on, not merely on
    // by default.
    for (int mode : { 3, 1 })
    {
        f.panel->applyMouseWheelMode (mode);
        const bool on = mode == 1;
        for (int slot = 0; slot < 4; ++slot)
        {
            const auto& c = f.panel->getColumn (slot);
            EXPECT_EQ (c.knobHPF->isWheelEnabled(), on);
            EXPECT_EQ (c.knobLPF->isWheelEnabled(), on);
            EXPECT_EQ (c.sliderLevel->isScrollWheelEnabled(), on);
        }
        // The mic panel's three sliders follow the same mode as the column controls.
        for (auto* slider : { mic.sliderZ.get(), mic.sliderAngle.get(), mic.sliderPosition.get() })
            EXPECT_EQ (slider->isScrollWheelEnabled(), on);
    }
}

TEST (PanelFreqGraph, OnlyLoadedSlotsControlsAreEnabledAndShowTheSession)
{
    FreqPanelFixture f;
    loadWavIntoSlot (f, 1, "Cab B.wav");
    // Only slot 1 is loaded; its mute and low cut are set in the session before the refresh.
    f.session.setSlotMuted (1, true);
    f.session.setLowCut (1, 120.0);
    f.panel->setVisible (true);
    f.panel->refresh();

    for (int slot = 0; slot < 4; ++slot)
    {
        const auto& c = f.panel->getColumn (slot);
        for (juce::Component* control : { (juce::Component*) c.btnSolo.get(), (juce::Component*) c.btnMute.get(),
                                          (juce::Component*) c.btnPhase.get(), (juce::Component*) c.sliderLevel.get(),
                                          (juce::Component*) c.knobHPF.get(), (juce::Component*) c.knobLPF.get(),
                                          (juce::Component*) c.ddLowSlope.get(), (juce::Component*) c.ddHighSlope.get() })
            EXPECT_EQ (control->isEnabled(), slot == 1) << slot;
        // Slot buttons stay enabled for every slot, so an empty slot can still be selected.
        EXPECT_TRUE (c.btnSlot->isEnabled());
    }
    EXPECT_TRUE (f.panel->getColumn (1).btnMute->getToggleState());

    // The mute button of the column stores the opposite of what it shows.
    f.panel->buttonClicked (f.panel->getColumn (1).btnMute.get());
    EXPECT_FALSE (f.session.isSlotMuted (1));
    // Calling buttonClicked directly reaches the handler even though slot 3's solo button is
    // disabled, and the session records the solo.
    f.panel->buttonClicked (f.panel->getColumn (3).btnSolo.get());
    EXPECT_TRUE (f.session.isSlotSoloed (3));
}
} // namespace
} // namespace kx::test
