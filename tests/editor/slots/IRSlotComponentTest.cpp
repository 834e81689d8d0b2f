/*
 * Tests for the IR slot strip, each built through StripFixture, which supplies a session, scripted
 * prompts and temporary files. A test makes a strip for a slot index and drives it with file
 * drops, button clicks, menu answers and control events. It then checks both the session model and
 * the strip's controls. Session edits reach the controls only when refreshNow runs the strip's
 * tick, so many checks read a control before and after that call. Prompt answers are queued in
 * advance, and the alerts, questions and file requests the strip raises are recorded for
 * inspection.
 */
#include "editor/slots/IRSlotComponent.h"

#include "dynamic_cabinets/FluxaCaptureCtrl.h"
#include "engine/settings/GlobalSettings.h"
#include "skin/buttons/BVSDrawableButton.h"
#include "skin/buttons/RectTextButton.h"
#include "skin/lookandfeel/KXLookAndFeel.h"
#include "skin/values/LevelSlider.h"
#include "skin/values/SessionControlMappings.h"
#include "skin/values/Z3RotaryKnob.h"
#include "tests/editor/StripTestSupport.h"
#include "tests/skin/support/SkinTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace kx::test
{
namespace
{
using Strip = IRSlotComponent;

/** The controls that follow whether the slot holds an IR. */
std::vector<juce::Component*> slotControls (const Strip& strip)
{
    // The list leaves out btnBrowse, editIR and the pack choice, whose state follows the source
    // choice rather than whether the slot is loaded; those are checked on their own.
    const auto& c = strip.getControls();
    return { c.sliderLevel.get(), c.knobLPF.get(), c.knobHPF.get(), c.ddLowSlope.get(), c.ddHighSlope.get(),
             c.knobSmooth.get(), c.btnSolo.get(), c.btnMute.get(), c.btnPhase.get(), c.btnRemove.get() };
}

TEST (IRSlotComponent, BuildsEveryControlOfItsSection)
{
    StripFixture f;
    // Two strips separate what every strip has from what depends on the slot index, such as the
    // level help button.
    auto first = f.makeStrip (0);
    auto second = f.makeStrip (1);
    for (auto* strip : { first.get(), second.get() })
    {
        const auto& c = strip->getControls();
        for (auto* control : slotControls (*strip))
            ASSERT_NE (control, nullptr);
        ASSERT_NE (c.fluxaMicCtrl, nullptr);
        // Exact bounds pin the skin layout, so moving a control in the skin breaks these checks.
        EXPECT_EQ (c.fluxaMicCtrl->getBounds(), juce::Rectangle<int> (0, 230, 306, 355));
        EXPECT_EQ (c.btnBrowse->getBounds(), juce::Rectangle<int> (48, 74, 99, 32));
        EXPECT_EQ (c.btnBrowse->getTooltip(), "Browse for an IR from disk.");
        EXPECT_EQ (c.pictureSpeaker->getBounds(), juce::Rectangle<int> (2, 2, 127, 127));
        EXPECT_TRUE (c.ddLowSlope->isAlwaysOnTop());
        // A fresh strip shows the filter page, so the Smooth knob starts hidden until More is
        // pressed.
        EXPECT_FALSE (c.knobSmooth->isVisible());
        // The speaker choice starts hidden because a fresh strip's source is "None", not a Voxset
        // pack.
        EXPECT_FALSE (c.ddSpeaker->isVisible());
        EXPECT_EQ (caption (c.ddVoxset), "None");
        EXPECT_EQ (strip->getSourceChoice(), Strip::sourceNone);
        EXPECT_TRUE (c.btnBrowse->isVisible());
        EXPECT_FALSE (c.btnBrowse->isEnabled()); // "None" offers nothing to browse for
        // Every slot control starts disabled because the slot holds no IR yet.
        for (auto* control : slotControls (*strip))
            EXPECT_FALSE (control->isEnabled());
    }
    // Only the first strip gets a level help button; the second strip's pointer is null, so code
    // that touches btnInfoLevel must check for null.
    EXPECT_NE (first->getControls().btnInfoLevel, nullptr);
    EXPECT_EQ (second->getControls().btnInfoLevel, nullptr);

    // The number disc is the strip's own.
    const auto disc = paintToImage (*second->getControls().labelImgTabNumber).getPixelAt (4, 13);
    EXPECT_EQ (disc.getRed(), 0xC6) << disc.toString();
}

TEST (IRSlotComponent, DropOnNoneSwitchesToSingleIrAndLoads)
{
    StripFixture f;
    auto strip = f.makeStrip();
    // The second argument of wav is the channel count; one channel needs no channel question.
    const juce::StringArray files (f.wav ("Mono Cab.wav", 1));
    // A single file on a strip in "None" is accepted, and entering sets the drag-over flag that
    // paints the highlight.
    ASSERT_TRUE (strip->isInterestedInFileDrag (files));
    strip->fileDragEnter (files, 10, 10);
    EXPECT_TRUE (strip->isDragOver());
    // The dashed yellow outline runs 2 px outside the number disc, the pack choice and the fader.
    const auto highlighted = paintToImage (*strip);
    // Counts strongly yellow pixels in column 11 over rows 280 to 319; between 11 and 29 hits
    // means a dashed line crosses that range, not a solid fill and not nothing.
    int yellow = 0;
    for (int y = 280; y < 320; ++y)
    {
        const auto pixel = highlighted.getPixelAt (11, y);
        yellow += pixel.getAlpha() > 100 && pixel.getRed() > 200 && pixel.getGreen() > 150 && pixel.getBlue() < 80 ? 1 : 0;
    }
    EXPECT_GT (yellow, 10);
    EXPECT_LT (yellow, 30);

    // The drop clears the highlight, switches the source from "None" to "Single IR Mode", enables
    // Browse and loads slot 0, marking the session modified without any alert.
    strip->filesDropped (files, 10, 10);
    EXPECT_FALSE (strip->isDragOver());
    EXPECT_EQ (caption (strip->getControls().ddVoxset), "Single IR Mode");
    EXPECT_TRUE (strip->getControls().btnBrowse->isEnabled());
    EXPECT_TRUE (f.session.isSlotLoaded (0));
    EXPECT_TRUE (f.session.isModified());
    EXPECT_TRUE (f.prompts.alerts.empty());

    // The name and the enabled controls come with the next tick.
    EXPECT_EQ (strip->getControls().editIR->getText(), "");
    strip->refreshNow();
    EXPECT_EQ (strip->getControls().editIR->getText(), "Mono Cab");
    for (auto* control : slotControls (*strip))
        EXPECT_TRUE (control->isEnabled());
}

// Every failed load is one alert and leaves the IR the slot held; a cancelled channel
// question says nothing at all.
TEST (IRSlotComponent, DropsThatFailKeepTheOldIr)
{
    struct Case
    {
        const char* what;
        // Builds the dropped file inside each case's own fixture, so every case starts with fresh
        // temporary files.
        std::function<juce::String (StripFixture&)> file;
        // Button index in the channel question, Left 0, Right 1, Cancel 2, or -1 when dismissed; 0
        // where no question is asked.
        int answer; // to the channel question
        // An empty string means no alert is expected.
        const char* alert;
        // Display name expected afterwards; "Old" means the earlier IR survived.
        const char* name;
    };
    const Case cases[] = {
        { "stereo, right", [] (StripFixture& f) { return f.wav ("Pair.wav", 2); }, 1, "", "Pair (R)" },
        { "stereo, cancel", [] (StripFixture& f) { return f.wav ("Pair.wav", 2); }, 2, "", "Old" },
        { "stereo, dismissed", [] (StripFixture& f) { return f.wav ("Pair.wav", 2); }, -1, "", "Old" },
        { "four channels", [] (StripFixture& f) { return f.wav ("Quad.wav", 4); }, 0,
          "File contains an unsupported number of channels.", "Old" },
        { "text", [] (StripFixture& f)
          {
              const auto file = f.temp.path.getChildFile ("notes.txt");
              file.replaceWithText ("no IR");
              return file.getFullPathName();
          },
          0, "File type not supported.", "Old" },
        { "missing", [] (StripFixture& f) { return f.temp.path.getChildFile ("gone.wav").getFullPathName(); }, 0,
          "File could not be located.", "Old" },
        { "truncated ir", [] (StripFixture& f) { return f.irFile ("cut.ir", 1000); }, 0, "File contains invalid data.",
          "Old" },
        { "bad checksum", [] (StripFixture& f) { return f.syxFile ("bad.syx", irTypeFloat, true); }, 0,
          "File contains invalid data.", "Old" },
        { "maxgrain", [] (StripFixture& f) { return f.syxFile ("mg.syx", irTypeMaxgrain); }, 0,
          "Maxgrain .syx is not supported.\nTo include an Maxgrain IR in your mix, please use the.ir file created "
          "at the time of Maxgrain capture or conversion.",
          "Old" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        StripFixture f;
        auto strip = f.makeStrip();
        // Loads Old.wav first and snapshots its samples, so every case has an IR that a failed
        // load must keep.
        strip->filesDropped (juce::StringArray (f.wav ("Old.wav", 1)), 0, 0);
        juce::MemoryBlock before;
        f.session.getSlotSamples (0, before);

        f.prompts.questionAnswers = { c.answer };
        strip->filesDropped (juce::StringArray (c.file (f)), 0, 0);
        EXPECT_EQ (f.displayName(), c.name);
        if (juce::String (c.alert).isEmpty())
        {
            EXPECT_TRUE (f.prompts.alerts.empty());
        }
        else
        {
            ASSERT_EQ (f.prompts.alerts.size(), 1u);
            EXPECT_EQ (f.prompts.alerts[0].icon, PromptService::Icon::info);
            EXPECT_EQ (f.prompts.alerts[0].title, "Kestrix 4");
            EXPECT_EQ (f.prompts.alerts[0].message, c.alert);
        }
        juce::MemoryBlock after;
        f.session.getSlotSamples (0, after);
        // The samples must match the snapshot exactly when "Old" is expected, and must differ when
        // the new load took.
        EXPECT_EQ (after == before, juce::String (c.name) == "Old");
        // Even a failed load leaves "Single IR Mode", which the first drop set.
        EXPECT_EQ (caption (strip->getControls().ddVoxset), "Single IR Mode");
    }

    // A separate strip checks the channel question's text and buttons through loadIrFile directly;
    // answer 0 picks the left channel.
    StripFixture f;
    auto strip = f.makeStrip();
    f.prompts.questionAnswers = { 0 };
    strip->loadIrFile (f.wav ("Pair.wav", 2));
    ASSERT_EQ (f.prompts.questions.size(), 1u);
    const auto& question = f.prompts.questions[0];
    EXPECT_EQ (question.message, "A stereo IR has been selected.\nUse the option below to choose which channel to include.");
    EXPECT_EQ (question.buttons, juce::StringArray ({ "Left", "Right", "Cancel" }));
    EXPECT_EQ (f.displayName(), "Pair (L)");

    // A cancelled question on a strip that was in "None" leaves it empty, in "Single IR Mode".
    StripFixture g;
    auto empty = g.makeStrip();
    g.prompts.questionAnswers = { 2 };
    empty->filesDropped (juce::StringArray (g.wav ("Pair.wav", 2)), 0, 0);
    EXPECT_FALSE (g.session.isSlotLoaded (0));
    EXPECT_EQ (empty->getSourceChoice(), Strip::sourceSingleIr);
}

TEST (IRSlotComponent, RefusesTwoFilesAndAnyFileInVoxsetMode)
{
    StripFixture f;
    auto strip = f.makeStrip();
    // Two files are refused even before any pack exists.
    EXPECT_FALSE (strip->isInterestedInFileDrag ({ "/a.wav", "/b.wav" }));
    f.scanPacks ({ FluxaCapture::test::gridPack ("Pack", { "SM57" }) });
    // rebuildPackMenus must run after a scan, or the strip cannot select the new pack as entry 1.
    strip->rebuildPackMenus();
    strip->selectPack (1);
    ASSERT_TRUE (strip->isVoxsetMode());
    // Once a pack is chosen, even a single file is refused.
    EXPECT_FALSE (strip->isInterestedInFileDrag ({ "/a.wav" }));
}

TEST (IRSlotComponent, BrowseRemembersTheFolderEvenAfterAFailedLoad)
{
    StripFixture f;
    auto strip = f.makeStrip();
    // "Single IR Mode" enables Browse, which stays disabled under "None".
    strip->selectPack (Strip::sourceSingleIr);
    const auto good = juce::File (f.wav ("Browse Cab.wav", 1));
    const auto sub = f.temp.path.getChildFile ("sub");
    sub.createDirectory();
    const auto bad = sub.getChildFile ("notes.txt");
    bad.replaceWithText ("x");
    // Seeds the remembered folder, so the first dialog must open there.
    f.context.settings->MRU_DIR_EXPORT = "/start/here";

    // Three scripted dialog results in order: the good WAV, a cancel, and the text file in sub.
    f.prompts.fileAnswers = { { good }, {}, { bad } };
    strip->buttonClicked (strip->getControls().btnBrowse.get());
    ASSERT_EQ (f.prompts.fileRequests.size(), 1u);
    const auto& request = f.prompts.fileRequests[0];
    EXPECT_EQ (request.title, "Select file(s)...");
    EXPECT_EQ (request.filters, "*.syx;*.wav;*.ir");
    EXPECT_EQ (request.initial.getFullPathName(), "/start/here");
    EXPECT_EQ (request.kind, PromptService::FileRequest::Kind::openFile);
    EXPECT_EQ (f.displayName(), "Browse Cab");
    // After a pick, the setting holds the picked file's folder, here the temporary folder.
    EXPECT_EQ (f.context.settings->MRU_DIR_EXPORT, f.temp.path.getFullPathName());

    strip->browseForIr(); // cancelled
    EXPECT_EQ (f.context.settings->MRU_DIR_EXPORT, f.temp.path.getFullPathName());

    // The text file fails with one alert and "Browse Cab" stays, yet the remembered folder still
    // moves to sub.
    strip->browseForIr();
    EXPECT_EQ (f.prompts.alerts.size(), 1u);
    EXPECT_EQ (f.displayName(), "Browse Cab");
    EXPECT_EQ (f.context.settings->MRU_DIR_EXPORT, sub.getFullPathName());
}

TEST (IRSlotComponent, ControlsEditTheSlotAndTheTickShowsIt)
{
    StripFixture f;
    // Slot 2 shows the controls write their own slot, not slot 0.
    auto strip = f.makeStrip (2);
    strip->filesDropped (juce::StringArray (f.wav ("Cab.wav", 1)), 0, 0);
    strip->refreshNow();
    const auto& c = strip->getControls();

    // Clicks write to the session straight away; the toggle state follows only on the next tick.
    strip->buttonClicked (c.btnMute.get());
    strip->buttonClicked (c.btnPhase.get());
    EXPECT_TRUE (f.session.isSlotMuted (2));
    EXPECT_TRUE (f.session.isSlotPhaseInverted (2));
    EXPECT_FALSE (c.btnMute->getToggleState());
    strip->refreshNow();
    EXPECT_TRUE (c.btnMute->getToggleState());
    EXPECT_FALSE (c.btnSolo->getToggleState());

    // Resetting Low Cut gives 20 Hz; a coarse step down moves High Cut to about 19900 Hz.
    c.knobHPF->postControlEvent (ControlEvent::resetToDefault, true, 0);
    c.knobLPF->postControlEvent (ControlEvent::stepDownCoarse, true, 0);
    EXPECT_EQ (f.session.getLowCut (2), 20.0);
    EXPECT_NEAR (f.session.getHighCut (2), 19900.0, 0.5);

    // Menu answer 4 is stored as slope 3 and shown as "24 dB", so menu ids and stored slope values
    // are different numbers.
    f.prompts.menuAnswers = { 4 };
    strip->buttonClicked (c.ddLowSlope.get());
    EXPECT_EQ (f.session.getLowSlope (2), 3);
    EXPECT_EQ (caption (c.ddLowSlope), "24 dB");

    // At half its range the slider stores mapping::positionToLevel(0.5), not a level in proportion
    // to the position.
    c.sliderLevel->setValue (0.5 * c.sliderLevel->getMaximum(), juce::sendNotificationSync);
    EXPECT_NEAR (f.session.getSlotLevel (2), mapping::positionToLevel (0.5), 1.0e-6);

    // Another editor (the frequency panel) changes the slot: the tick rewrites only that.
    f.session.setHighSlope (2, 1);
    strip->refreshNow();
    EXPECT_EQ (caption (c.ddHighSlope), "12 dB");

    // Remove empties the slot but keeps "Single IR Mode".
    strip->buttonClicked (c.btnRemove.get());
    strip->refreshNow();
    EXPECT_FALSE (f.session.isSlotLoaded (2));
    EXPECT_EQ (caption (c.ddVoxset), "Single IR Mode");
    // Removing clears the name, and every slot control is disabled again.
    EXPECT_EQ (c.editIR->getText(), "");
    for (auto* control : slotControls (*strip))
        EXPECT_FALSE (control->isEnabled());
}

// A knob's value arc grows from the end of its track where the quantity does nothing: no
// smoothing at 0, no cut at 20 Hz (Low Cut) and at 20 kHz (High Cut).
TEST (IRSlotComponent, EachKnobsValueArcGrowsAwayFromItsQuantitysNeutralEnd)
{
    StripFixture f;
    auto strip = f.makeStrip();
    const auto& c = strip->getControls();
    // Arc length as a share of the knob's full sweep, from 0 to 1; abs allows an arc drawn in
    // either direction.
    const auto arcShare = [] (const Z3RotaryKnob& knob)
    {
        return std::abs (knob.getArcEndAngle() - knob.getArcStartAngle()) / (knob.getArcMaxAngle() - knob.getArcMinAngle());
    };
    struct Case
    {
        const char* name;
        Z3RotaryKnob* knob;
        std::function<void (double)> set;
        // half is the midpoint on the knob's scale: 5 is linear between 0 and 10, while 63.2 is
        // about sqrt(20 × 200) and 6325 is about sqrt(20000 × 2000), so the cut knobs are
        // logarithmic.
        double neutral, half, most;
    } cases[] = {
        { "Smooth", c.knobSmooth.get(), [&] (double v) { f.session.setSlotDephase (0, v); }, 0.0, 5.0, 10.0 },
        { "Low Cut", c.knobHPF.get(), [&] (double v) { f.session.setLowCut (0, v); }, 20.0, 63.2, 200.0 },
        { "High Cut", c.knobLPF.get(), [&] (double v) { f.session.setHighCut (0, v); }, 20000.0, 6325.0, 2000.0 },
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.name);
        std::vector<float> shares;
        for (const double value : { k.neutral, k.half, k.most })
        {
            // Values go into the session and reach the knob only through refreshNow.
            k.set (value);
            strip->refreshNow();
            shares.push_back (arcShare (*k.knob));
        }
        // The neutral end shows under 5% of the arc, the midpoint about half and the far value
        // over 95%.
        EXPECT_LT (shares[0], 0.05f);
        EXPECT_NEAR (shares[1], 0.5f, 0.05f);
        EXPECT_GT (shares[2], 0.95f);
    }
}

TEST (IRSlotComponent, MoreSwapsFiltersAndSmoothingAndHelpAndWheel)
{
    StripFixture f;
    auto strip = f.makeStrip();
    const auto& c = strip->getControls();
    // The first click turns More on and the second turns it off, swapping Smooth with the four
    // filter controls each time.
    for (bool more : { true, false })
    {
        strip->buttonClicked (c.btnMore.get());
        EXPECT_EQ (c.btnMore->getToggleState(), more);
        EXPECT_EQ (c.knobSmooth->isVisible(), more);
        for (auto* filter : { (juce::Component*) c.knobHPF.get(), (juce::Component*) c.knobLPF.get(),
                              (juce::Component*) c.ddLowSlope.get(), (juce::Component*) c.ddHighSlope.get() })
            EXPECT_EQ (filter->isVisible(), ! more);
    }

    // The level help button raises one alert whose text starts "LEVEL CONTROLS".
    strip->buttonClicked (c.btnInfoLevel.get());
    ASSERT_EQ (f.prompts.alerts.size(), 1u);
    EXPECT_TRUE (f.prompts.alerts[0].message.startsWith ("LEVEL CONTROLS"));

    // Wheel mode 3 turns off the wheel on the level slider and the knobs; mode 2 turns it on again
    // for the slider.
    strip->applyMouseWheelMode (3);
    EXPECT_FALSE (c.sliderLevel->isScrollWheelEnabled());
    EXPECT_FALSE (c.knobHPF->isWheelEnabled());
    strip->applyMouseWheelMode (2);
    EXPECT_TRUE (c.sliderLevel->isScrollWheelEnabled());
    // Knob mode and drag mode are numbered differently: knob mode 2 gives drag mode 1.
    strip->applyKnobMode (2);
    EXPECT_EQ (c.knobSmooth->getDragMode(), 1);
}
} // namespace
} // namespace kx::test
