/*
 * Drives a FluxaCaptureCtrl panel through MicPanelFixture. Each test loads a generated grid or
 * pack, assigns a slot, builds a panel for it, and then feeds typed text, mouse drags, wheel moves
 * or direct setters. A change becomes a PositionRequest for the Manager, which works on its own
 * thread. Each change is followed by an asserted settle before the panel's angle, distance,
 * readouts and warning, or the session slot's stored position and samples, are checked. JobHolder
 * keeps the manager busy so a test can see a request queued as pending instead of sent.
 */
#include "dynamic_cabinets/FluxaCaptureCtrl.h"

#include "dynamic_cabinets/FluxaSlider.h"
#include "dynamic_cabinets/MicControl.h"
#include "skin/core/BVSEffectParam.h"
#include "skin/shapes/BVSLabelComponent.h"
#include "skin/values/ZentorReadout.h"
#include "tests/dynamic_cabinets/MicPanelFixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace FluxaCapture;
using FluxaCapture::test::GridSpec;
using FluxaCapture::test::waitUntilIdle;

namespace kx::test
{
namespace
{
// The trademark sign U+2122, which appears in the expected warning and help texts.
const juce::String trademark = juce::String::charToString ((juce::juce_wchar) 0x2122);

// Every grid uses two cells per ring. Steps, interval and radius are what the tests vary, and
// radius 0 checks a session without a radius.
GridSpec grid (int preset, const juce::String& steps = "0,1,2", double interval = 10, double radius = 120)
{
    GridSpec spec;
    spec.preset = preset;
    spec.distanceSteps = steps;
    spec.distanceInterval = interval;
    spec.radius = radius;
    spec.cellsPerRing = 2;
    return spec;
}

/** A mouse event that arose in the target, at a point given in the target's parent. */
juce::MouseEvent eventAt (juce::Component& target, juce::Point<int> inParent, juce::ModifierKeys mods = {},
                          int clicks = 1, juce::Time time = juce::Time::getCurrentTime())
{
    // MouseEvent positions are relative to the event component, so the parent point is shifted by
    // the target's position. The press position sits 3 px to the left, and the final true marks
    // the pointer as moved since the press, which mouseDrag needs before it acts.
    const auto position = (inParent - target.getPosition()).toFloat();
    return { juce::Desktop::getInstance().getMainMouseSource(), position, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
             &target, &target, time, position.translated (-3.0f, 0.0f), time, clicks, true };
}

void type (ZentorReadout& readout, const juce::String& text)
{
    // Sets the text, then posts the valueTyped event so the panel reacts as if the value had been
    // entered.
    readout.setEnteredText (text);
    readout.postControlEvent (ControlEvent::valueTyped, true, 0);
}

/** Holds the manager's next job at its start until released, so the manager stays busy. */
struct JobHolder : Manager::Listener
{
    // exchange sets held and returns its old value, so only the first started job blocks and later
    // jobs pass through. The ten-second wait keeps a failing test from blocking forever. held is
    // atomic because the test thread polls it while the manager's thread sets it.
    void managerJobChanged (const int&, bool started) override
    {
        if (started && ! held.exchange (true))
            release.wait (10000);
    }

    std::atomic<bool> held { false };
    juce::WaitableEvent release;
};

// The full panel's speaker is 240 px at (43, 36): its centre in panel pixels.
const juce::Point<int> speakerCentre (163, 156);

//==============================================================================
TEST (FluxaCaptureCtrlInputThreads, TypedValuesClampToTheSessionsRanges)
{
    MicPanelFixture f;
    // Steps 0,1 with interval 310 give a maximum distance of 310. The radius is the grid default
    // of 120.
    ASSERT_TRUE (f.loadGrid (grid (16, "0,1", 310)));
    const int index = f.assignSlot (0);
    auto panel = f.makePanel (0, index);
    ASSERT_EQ (panel->getDistanceMax(), 310.0);
    ASSERT_EQ (panel->getCaptureCircle().radius, 120.0f);
    const auto& c = panel->getChildren();

    struct Case
    {
        ZentorReadout* readout;
        const char* text;
        int units;
        bool snap;
        double distance, radialDistance;
        int angle;
    };
    // Distances are fractions of 310. 12 in units 1 is 120 mm, 5 in units 2 is 127 mm, and 900
    // clamps to 1. Angles clamp to 0..359, and with snap on 200 lands on 180. Typed positions
    // clamp to 0..120, and with units 1 the value 3 reads as 30.
    const Case cases[] = {
        { c.editZ.get(), "12", 1, false, 120.0 / 310.0, 50, 30 },
        { c.editZ.get(), "5", 2, false, 127.0 / 310.0, 50, 30 },
        { c.editZ.get(), "900", 1, false, 1.0, 50, 30 },
        { c.editAngle.get(), "200", 1, true, 0.0, 50, 180 },
        { c.editAngle.get(), "-5", 1, false, 0.0, 50, 0 },
        { c.editAngle.get(), "400", 1, false, 0.0, 50, 359 },
        { c.editPosition.get(), "500", 0, false, 0.0, 120, 30 },
        { c.editPosition.get(), "-5", 0, false, 0.0, 0, 30 },
        { c.editPosition.get(), "3", 1, false, 0.0, 30, 30 },
    };
    for (const auto& k : cases)
    {
        // Each row restarts at angle 30 and radial distance 50, so the values a row does not touch
        // are known.
        const auto start = MicPositionGeometry::polarToPanel (panel->getCaptureCircle(), 30, 50);
        panel->setPosition (start.x, start.y, 0.0, false);
        panel->setAngleSnap (k.snap);
        f.context.settings->UNITS = k.units;
        type (*k.readout, k.text);
        ASSERT_TRUE (MicPanelFixture::settle (f.manager(), *panel));

        EXPECT_NEAR (panel->getDistance(), k.distance, 1e-6) << k.text;
        EXPECT_NEAR (panel->getRadialDistance(), k.radialDistance, 1e-3) << k.text;
        EXPECT_EQ (panel->getAngle(), k.angle) << k.text;
    }
}

TEST (FluxaCaptureCtrlInputThreads, ReadoutsShowLengthsInTheChosenUnit)
{
    MicPanelFixture f;
    ASSERT_TRUE (f.loadGrid (grid (16, "0,1", 310, 150)));
    auto panel = f.makePanel (0, f.assignSlot (0));
    const auto point = MicPositionGeometry::polarToPanel (panel->getCaptureCircle(), 90, 127);

    // Units 0, 1 and 2 are millimetres, centimetres and inches. Another value, such as 7, shows
    // the number with no suffix. The point's radial distance of 127 mm is exactly 5 inches.
    const std::pair<int, const char*> cases[] = { { 2, "5.00 in" }, { 1, "12.70 cm" }, { 0, "127.00 mm" }, { 7, "127.00" } };
    for (const auto& [units, shown] : cases)
    {
        f.context.settings->UNITS = units;
        panel->setPosition (point.x, point.y, 0.0, false);
        EXPECT_EQ (panel->getChildren().editPosition->getText(), shown) << units;
    }

    // A change of unit alone shows the same position again.
    f.context.settings->UNITS = 2;
    // Only UNITS changed, so unitsChanged alone must reformat the readouts. Z shows 0.00 in
    // because the distance was set to 0.
    panel->unitsChanged();
    EXPECT_EQ (panel->getChildren().editPosition->getText(), "5.00 in");
    EXPECT_EQ (panel->getChildren().editZ->getText(), "0.00 in");
}

TEST (FluxaCaptureCtrlInputThreads, DraggingTheMicrophone)
{
    struct Case
    {
        int preset;
        bool snap;
        juce::Point<int> to;
        int angle;
        double position;
    };
    // 111.6 px from the speaker centre maps to position 1, and any drag beyond it lands on the
    // edge. Angles are measured with screen y pointing down, so up is 90, left 180 and down-right
    // 315. With snap, preset 18 gives 180 up-left and 0 down-right, while preset 19 gives 0 for
    // both its rows.
    const Case cases[] = {
        { 16, false, speakerCentre + juce::Point<int> (600, 600), 315, 1.0 },  // outside: on the edge
        { 16, false, speakerCentre + juce::Point<int> (0, -300), 90, 1.0 },
        { 16, false, speakerCentre + juce::Point<int> (-40, 0), 180, 40 / 111.6 },
        { 18, true, speakerCentre + juce::Point<int> (-50, -50), 180, std::hypot (50, 50) / 111.6 },
        { 18, true, speakerCentre + juce::Point<int> (50, 50), 0, std::hypot (50, 50) / 111.6 },
        { 19, true, speakerCentre + juce::Point<int> (-50, -50), 0, std::hypot (50, 50) / 111.6 },
        { 19, true, speakerCentre + juce::Point<int> (10, 60), 0, std::hypot (10, 60) / 111.6 },
    };
    for (const auto& k : cases)
    {
        MicPanelFixture f;
        ASSERT_TRUE (f.loadGrid (grid (k.preset)));
        auto panel = f.makePanel (0, f.assignSlot (0));
        panel->setAngleSnap (k.snap);
        auto& mic = *panel->getChildren().micControl;

        // Only mouseDrag is called, with no press first. The event's moved flag is enough for the
        // panel to act.
        panel->mouseDrag (eventAt (mic, k.to));
        ASSERT_TRUE (MicPanelFixture::settle (f.manager(), *panel));
        EXPECT_EQ (panel->getAngle(), k.angle) << k.preset << " " << k.to.toString();
        EXPECT_NEAR (panel->getPositionFraction(), k.position, 0.01) << k.preset << " " << k.to.toString();

        // The marker sits on the point, and the slot got the position.
        const auto markerFromCentre = mic.getBounds().getCentre() - speakerCentre;
        // Position X 0.5 is the speaker centre, and each unit of X spans 223.2 px, twice 111.6.
        // The marker centre must therefore lie within a pixel of that offset.
        EXPECT_LE (std::abs (markerFromCentre.x - (panel->getPositionX() - 0.5) * 223.2), 1.0);
        double x = 0, y = 0, z = 0;
        // The slot's x and y must equal the panel's exactly, so the request carried the panel's
        // position unchanged.
        f.session().getSlotPosition (0, x, y, z);
        EXPECT_EQ (x, panel->getPositionX());
        EXPECT_EQ (y, panel->getPositionY());
    }
}

TEST (FluxaCaptureCtrlInputThreads, ShiftDragTurnsAndDoubleClickCentres)
{
    MicPanelFixture f;
    ASSERT_TRUE (f.loadGrid (grid (16)));
    auto panel = f.makePanel (0, f.assignSlot (0));
    auto& mic = *panel->getChildren().micControl;

    panel->mouseDrag (eventAt (mic, speakerCentre + juce::Point<int> (60, -20)));
    ASSERT_TRUE (MicPanelFixture::settle (f.manager(), *panel));
    const auto shownPosition = panel->getChildren().editPosition->getText();

    // Shift-drag changes only the angle. The pointer is down-left of centre, giving 225, and the
    // position readout keeps the radius from the first drag.
    panel->mouseDrag (eventAt (mic, speakerCentre + juce::Point<int> (-30, 30), juce::ModifierKeys::shiftModifier));
    ASSERT_TRUE (MicPanelFixture::settle (f.manager(), *panel));
    EXPECT_EQ (panel->getAngle(), 225);
    EXPECT_EQ (panel->getChildren().editPosition->getText(), shownPosition);

    // A drag that has not moved yet, and a drag on a disabled panel, do nothing.
    const auto now = juce::Time::getCurrentTime();
    // The press position equals the position and the last argument is false, so the event reports
    // no movement since the press.
    const juce::MouseEvent still { juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0, 0, 0, 0, 0,
                                   &mic, &mic, now, {}, now, 1, false };
    panel->mouseDrag (still);
    EXPECT_EQ (panel->getAngle(), 225);

    panel->setPosition (0.7, 0.3, 0.4, false);
    // A double click (click count 2) on the marker recentres X and Y and resets the angle but
    // keeps Z at 0.4.
    panel->mouseDown (eventAt (mic, mic.getBounds().getCentre(), {}, 2));
    EXPECT_EQ (panel->getPositionX(), 0.5);
    EXPECT_EQ (panel->getPositionY(), 0.5);
    EXPECT_EQ (panel->getAngle(), 0);
    EXPECT_EQ (panel->getDistance(), 0.4);
    EXPECT_FALSE (panel->getRequestState().pending);  // sent at once
    ASSERT_TRUE (MicPanelFixture::settle (f.manager(), *panel));
    double x = 0, y = 0, z = 0;
    f.session().getSlotPosition (0, x, y, z);
    EXPECT_EQ (x, 0.5);
    EXPECT_EQ (z, 0.4);
}

TEST (FluxaCaptureCtrlInputThreads, TheWheelOverTheMicrophoneMovesTheDistance)
{
    MicPanelFixture f;
    ASSERT_TRUE (f.loadGrid (grid (16)));
    auto panel = f.makePanel (0, f.assignSlot (0));
    auto& mic = *panel->getChildren().micControl;

    struct Case
    {
        int scrolling;
        double from;
        float deltaX, deltaY;
        bool reversed, ctrl;
        double to;
    };
    // MOUSE_SCROLLING 3 leaves the wheel inert. Mode 1 moves the distance by 0.05 per distinct
    // event, or 0.01 with ctrl. A reversed wheel, or deltaX 0.3 alongside deltaY 0.1, moves
    // closer. Results clamp to 0..1: 0.98 stops at 1, 0.02 with ctrl reaches 0.01, and 0 stays 0.
    const Case cases[] = {
        { 3, 0.5, 0, 0.1f, false, false, 0.5 },
        { 1, 0.5, 0, 0.1f, false, false, 0.55 },
        { 1, 0.5, 0, -0.1f, false, false, 0.45 },
        { 1, 0.5, 0, 0.1f, false, true, 0.51 },
        { 1, 0.5, 0, 0.1f, true, false, 0.45 },
        { 1, 0.5, 0.3f, 0.1f, false, false, 0.45 },  // sideways: to the right is closer
        { 1, 0.98, 0, 0.1f, false, false, 1.0 },
        { 1, 0.02, 0, -0.1f, false, true, 0.01 },
        { 1, 0.0, 0, -0.1f, false, false, 0.0 },
    };
    auto time = juce::Time::getCurrentTime();
    for (const auto& k : cases)
    {
        f.context.settings->MOUSE_SCROLLING = k.scrolling;
        panel->setPosition (0.5, 0.5, k.from, false);
        // Each row gets a later timestamp so the panel sees a new event. The repeated call reuses
        // this time and must not move the distance a second time.
        time += juce::RelativeTime::milliseconds (10);
        const auto mods = k.ctrl ? juce::ModifierKeys::ctrlModifier : 0;
        const juce::MouseWheelDetails wheel { k.deltaX, k.deltaY, k.reversed, false, false };
        const auto event = eventAt (mic, mic.getBounds().getCentre(), mods, 1, time);
        panel->mouseWheelMove (event, wheel);
        panel->mouseWheelMove (event, wheel);  // the same event again, as the parent hears it
        EXPECT_NEAR (panel->getDistance(), k.to, 1e-9) << k.from << " " << k.deltaY;
        // The marker's own distance follows the panel's at once, before the request settles.
        EXPECT_NEAR (mic.getDistance(), k.to, 1e-9);
        ASSERT_TRUE (MicPanelFixture::settle (f.manager(), *panel));
    }

    // The wheel over anything but the marker is not the panel's.
    panel->setPosition (0.5, 0.5, 0.5, false);
    auto& label = *panel->getChildren().labelEditZ;
    // The time is a second on, so this cannot match the previous wheel event, and only the source
    // component decides.
    panel->mouseWheelMove (eventAt (label, label.getBounds().getCentre(), {}, 1, time + juce::RelativeTime (1.0)),
                           { 0, 0.1f, false, false, false });
    EXPECT_EQ (panel->getDistance(), 0.5);
}

//==============================================================================
TEST (FluxaCaptureCtrlThreads, RequestsWaitWhileTheManagerIsBusy)
{
    MicPanelFixture f;
    ASSERT_TRUE (f.loadGrid (grid (16)));
    const int index = f.assignSlot (0);
    f.assignSlot (1);
    auto panel = f.makePanel (0, index);

    // At the centre every angle is the same capture: shown, not asked for.
    panel->setAngle (400);
    // 400 clamps to 359 and the readout shows it at once, yet no manager thread runs and nothing
    // is in flight.
    EXPECT_EQ (panel->getAngle(), 359);
    EXPECT_EQ (panel->getChildren().editAngle->getText(), "359 deg");
    EXPECT_FALSE (f.manager().isThreadRunning());
    EXPECT_FALSE (panel->getRequestState().inFlight);

    // The held job is a request for slot 1, and the loop spins until it has started, so the
    // panel's own requests find the manager busy.
    JobHolder holder;
    f.manager().addListener (&holder);
    PositionRequest other;
    other.slot = 1;
    other.sessionIndex = index;
    ASSERT_TRUE (f.manager().requestPosition (other));
    while (! holder.held)
        juce::Thread::yield();

    // Two moves while busy leave one pending request holding only the latest: x 0.3, and angle 180
    // because 0.3 is left of centre. refresh does not send it while the manager is busy.
    panel->setPosition (0.7, 0.5, 0.0, true);
    panel->setPosition (0.3, 0.5, 0.0, true);
    panel->refresh();
    auto state = panel->getRequestState();
    EXPECT_FALSE (state.inFlight);
    EXPECT_TRUE (state.pending);
    EXPECT_EQ (state.pendingRequest.x, 0.3);
    EXPECT_EQ (state.pendingRequest.angle, 180);

    // After release and idle, refresh sends the pending request, and settle then writes its x to
    // slot 0.
    holder.release.signal();
    ASSERT_TRUE (waitUntilIdle (f.manager()));
    f.manager().removeListener (&holder);
    panel->refresh();
    EXPECT_FALSE (panel->getRequestState().pending);
    ASSERT_TRUE (MicPanelFixture::settle (f.manager(), *panel));
    double x = 0, y = 0, z = 0;
    f.session().getSlotPosition (0, x, y, z);
    EXPECT_EQ (x, 0.3);

    // Off the centre, an angle is a new capture.
    panel->setAngle (90);
    // Here the request is not left pending. The slot gets angle 90 at the same 0.2 radius, so x
    // returns to 0.5 and y becomes 0.5 - 0.2 = 0.3.
    EXPECT_FALSE (panel->getRequestState().pending);
    ASSERT_TRUE (MicPanelFixture::settle (f.manager(), *panel));
    f.session().getSlotPosition (0, x, y, z);
    EXPECT_NEAR (x, 0.5, 1e-9);
    EXPECT_NEAR (y, 0.3, 1e-6);
}

// 64 doubles, all equal to value. Each slot uses a distinct value so any overwrite shows in the
// comparison.
juce::MemoryBlock someSamples (double value)
{
    juce::MemoryBlock block (64 * sizeof (double));
    for (int i = 0; i < 64; ++i)
        static_cast<double*> (block.getData())[i] = value;
    return block;
}

TEST (FluxaCaptureCtrlThreads, AResultFillsOnlyItsOwnSlot)
{
    MicPanelFixture f;
    ASSERT_TRUE (f.loadGrid (grid (16)));
    auto panel = f.makePanel (2, f.assignSlot (2));
    // The other slots get distinct samples, then every slot is snapshotted and the modified flag
    // cleared, so only the result's own effect remains to be seen.
    for (int slot : { 0, 1, 3, 4 })
        f.session().setSlotSamples (slot, someSamples (slot + 1));
    juce::MemoryBlock before[SessionModel::numSlots];
    for (int slot = 0; slot < SessionModel::numSlots; ++slot)
        f.session().getSlotSamples (slot, before[slot]);
    f.session().setModified (false);

    panel->setPosition (0.75, 0.25, 0.5, true);
    ASSERT_TRUE (MicPanelFixture::settle (f.manager(), *panel));

    juce::MemoryBlock samples;
    f.session().getSlotSamples (2, samples);
    // 131072 bytes is 16384 doubles, the size this result leaves in the slot.
    EXPECT_EQ (samples.getSize(), (size_t) 131072);
    double x = 0, y = 0, z = 0;
    f.session().getSlotPosition (2, x, y, z);
    EXPECT_EQ (x, 0.75);
    EXPECT_EQ (y, 0.25);
    EXPECT_EQ (z, 0.5);
    EXPECT_TRUE (f.session().isModified());
    // An empty warning marks success.
    EXPECT_EQ (panel->getWarningText(), "");
    for (int slot : { 0, 1, 3, 4 })
    {
        f.session().getSlotSamples (slot, samples);
        EXPECT_EQ (samples, before[slot]) << slot;
    }
}

TEST (FluxaCaptureCtrlThreads, AResultOfAnotherSessionIsDropped)
{
    MicPanelFixture f;
    ASSERT_TRUE (f.loadGrid (grid (16)));
    const int index = f.assignSlot (0);

    // A result for session 0 waits in slot 0; the panel's own request names a session that
    // a later scan no longer has, so its job leaves that result where it was.
    PositionRequest stale;
    stale.sessionIndex = index;
    stale.x = 0.9;
    ASSERT_TRUE (f.manager().requestPosition (stale));
    ASSERT_TRUE (waitUntilIdle (f.manager()));
    f.session().setModified (false);

    // The panel uses slot 0, so its job is the one that meets the result waiting there.
    auto panel = f.makePanel (0, 7);
    panel->setPosition (0.8, 0.5, 0.0, true);
    ASSERT_TRUE (MicPanelFixture::settle (f.manager(), *panel));

    EXPECT_FALSE (f.session().isSlotLoaded (0));
    EXPECT_FALSE (f.session().isModified());
    double x = 0, y = 0, z = 0;
    f.session().getSlotPosition (0, x, y, z);
    // Slot 0 keeps the centre x 0.5 rather than the stale 0.9, and is neither loaded nor marked
    // modified.
    EXPECT_EQ (x, 0.5);
    PositionResult left;
    EXPECT_FALSE (f.manager().takePositionResult (0, left));  // consumed all the same
}

TEST (FluxaCaptureCtrlThreads, FailedBlendsShowTheirWarning)
{
    struct Case
    {
        const char* distanceSteps;
        bool damaged;
        juce::String warning;
    };
    // An empty step list gives the pack no captures, and a corrupted checksum makes loading fail.
    // Each case has its own warning naming pack P and mic SM57.
    const Case cases[] = {
        { "", false, "Unable to locate FluxaCapture" + trademark + " Voxset\nP V30 SM57" },  // no captures to blend
        { "0,1,2", true, "Unable to load P V30 SM57:\nFile contains invalid data." },
    };
    for (const auto& k : cases)
    {
        MicPanelFixture f;
        auto spec = grid (16, k.distanceSteps);
        auto pack = FluxaCapture::test::gridPack ("P", { "SM57" }, spec);
        pack.corruptChecksum = k.damaged;
        ASSERT_TRUE (f.loadPack (pack));
        auto panel = f.makePanel (0, f.assignSlot (0));
        panel->setVisible (true);
        // The slot holds samples before the request, so the failure is seen to unload it.
        f.session().setSlotSamples (0, someSamples (1));

        panel->setPosition (0.5, 0.5, 0.5, true);
        ASSERT_TRUE (MicPanelFixture::settle (f.manager(), *panel));
        EXPECT_FALSE (f.session().isSlotLoaded (0));
        EXPECT_EQ (panel->getWarningText(), k.warning);

        // refresh applies the warning to the children. The message and the disabled speaker image
        // show, the normal image and the marker hide, and the text takes the warning colour.
        panel->refresh();
        const auto& c = panel->getChildren();
        EXPECT_EQ (c.editWarningMsg->getText(), k.warning);
        EXPECT_TRUE (c.editWarningMsg->isVisible());
        EXPECT_TRUE (c.labelSpeakerImageDisabled->isVisible());
        EXPECT_FALSE (c.labelSpeakerImage->isVisible());
        EXPECT_FALSE (c.micControl->isVisible());
        EXPECT_EQ (c.editWarningMsg->findColour (juce::TextEditor::textColourId), juce::Colour (0xFFFFBC00));
    }
}

TEST (FluxaCaptureCtrlThreads, ASessionWithoutRadiusKeepsTheRequestFinite)
{
    MicPanelFixture f;
    // With radius 0 the capture circle has no size.
    ASSERT_TRUE (f.loadGrid (grid (16, "0,1,2", 10, 0)));
    auto panel = f.makePanel (0, f.assignSlot (0));
    ASSERT_EQ (panel->getCaptureCircle().radius, 0.0f);

    JobHolder holder;  // keeps the request in view before it is sent
    f.manager().addListener (&holder);
    PositionRequest other;
    other.slot = 1;
    ASSERT_TRUE (f.manager().requestPosition (other));
    while (! holder.held)
        juce::Thread::yield();
    panel->setPosition (0.8, 0.5, 0.0, true);
    // The manager is still held, so the request is pending and can be inspected before it is sent.
    // Its position is 0 and the panel's fraction stays finite.
    const auto request = panel->getRequestState().pendingRequest;
    EXPECT_EQ (request.position, 0.0);
    EXPECT_TRUE (std::isfinite (panel->getPositionFraction()));
    holder.release.signal();
    ASSERT_TRUE (waitUntilIdle (f.manager()));
    f.manager().removeListener (&holder);

    ASSERT_TRUE (MicPanelFixture::settle (f.manager(), *panel));
    juce::MemoryBlock samples;
    f.session().getSlotSamples (0, samples);
    ASSERT_EQ (samples.getSize(), (size_t) 131072);
    const auto* values = static_cast<const double*> (samples.getData());
    // All 16384 doubles must be finite, so a zero radius still yields usable samples.
    for (int i = 0; i < 16384; ++i)
        ASSERT_TRUE (std::isfinite (values[i])) << i;
}

TEST (FluxaCaptureCtrlThreads, SessionsEnableTheControlsTheyCanDrive)
{
    const juce::String help = "Mic Positioning controls\nare only available for\nFluxaCapture" + trademark
                              + " Voxsets.\n\nYou can drag and drop an IR file\nhere to use Single IR Mode.";
    struct Case
    {
        const char* steps;
        int session;   // -1 none, 0 the pack's, 9 an index the manager does not have
        bool angles, distances, speaker;
        double distanceMax;
    };
    // Steps 0,1,2 enable angles and distances, with a maximum of 20 (two steps of 10). A single
    // step leaves distances off with a maximum of 0. An index the manager lacks keeps angles but
    // not distances. No session disables both and shows the help text instead of the speaker.
    const Case cases[] = {
        { "0,1,2", 0, true, true, true, 20 },
        { "0", 0, true, false, true, 0 },
        { "0,1,2", 9, true, false, true, 0 },
        { "0,1,2", -1, false, false, false, 0 },
    };
    for (const auto& k : cases)
    {
        MicPanelFixture f;
        ASSERT_TRUE (f.loadGrid (grid (16, k.steps)));
        f.assignSlot (0);
        auto panel = f.makePanel (0, k.session);
        panel->setShowAngleGuides (true);
        panel->setAngleSnap (true);
        // setSession(-1) comes after guides and snap are turned on, showing that dropping the
        // session turns guides off and leaves the angle slider no snap proportions.
        if (k.session < 0)
            panel->setSession (-1);
        const auto& c = panel->getChildren();

        EXPECT_EQ (c.editAngle->isEnabled(), k.angles) << k.steps << " " << k.session;
        EXPECT_EQ (c.sliderPosition->isEnabled(), k.angles);
        EXPECT_EQ (c.labelPositionHeader->isEnabled(), k.angles);
        EXPECT_EQ (c.editZ->isEnabled(), k.distances);
        EXPECT_EQ (c.sliderZ->isEnabled(), k.distances);
        EXPECT_EQ (c.labelZFar->isEnabled(), k.distances);
        EXPECT_EQ (panel->getDistanceMax(), k.distanceMax);
        // The minimum never exceeds the maximum, including when the maximum is 0.
        EXPECT_LE (panel->getDistanceMin(), panel->getDistanceMax());
        EXPECT_EQ (c.labelSpeakerImage->isVisible(), k.speaker);
        EXPECT_EQ (c.editWarningMsg->isVisible(), ! k.speaker);
        if (! k.speaker)
        {
            EXPECT_EQ (c.editWarningMsg->getText(), help);
            EXPECT_FALSE (panel->isShowingAngleGuides());
            EXPECT_TRUE (c.sliderAngle->getAllowedProportions().isEmpty());
        }
    }
}

TEST (FluxaCaptureCtrlThreads, AnEmptyElementStillGivesAWorkingPanel)
{
    MicPanelFixture f;
    ASSERT_TRUE (f.loadGrid (grid (16)));
    const int index = f.assignSlot (0);
    // A minimal skin element: a 200 px panel with the speaker image and a 56 px marker centred at
    // (100, 100).
    auto element = juce::parseXML ("<Widget name=\"fluxaMicCtrl\" bounds=\"0,0,200,200\">"
                                   "<Widget name=\"labelSpeakerImage\" bounds=\"0,0,200,200\" fontSize=\"9\"/>"
                                   "<Widget name=\"micControl\" bounds=\"72,72,56,56\"/></Widget>");
    FluxaCaptureCtrl panel (0, &f.context, element.get());
    panel.setSession (index);
    auto& mic = *panel.getChildren().micControl;
    EXPECT_EQ (mic.getBounds().getCentre(), juce::Point<int> (100, 100));

    // 90 px right of centre gives angle 0 and fraction 0.9, so in this layout 100 px maps to
    // position 1.
    panel.mouseDrag (eventAt (mic, { 190, 100 }));
    ASSERT_TRUE (MicPanelFixture::settle (f.manager(), panel));
    EXPECT_EQ (panel.getAngle(), 0);
    EXPECT_NEAR (panel.getPositionFraction(), 0.9, 1e-6);
    // One wheel notch moves the distance to 0.05, the same step seen in the wheel test.
    panel.mouseWheelMove (eventAt (mic, { 100, 100 }), { 0, 0.1f, false, false, false });
    EXPECT_NEAR (panel.getDistance(), 0.05, 1e-9);
    ASSERT_TRUE (MicPanelFixture::settle (f.manager(), panel));
    EXPECT_TRUE (f.session().isSlotLoaded (0));

    // Without a context nothing is built, and nothing is asked for.
    FluxaCaptureCtrl bare (0, nullptr, element.get());
    bare.setSession (0);
    bare.setPosition (0.2, 0.2, 0.2, true);
    // Without a context the panel has no children, and setPosition with send true still leaves
    // nothing in flight.
    EXPECT_EQ (bare.getNumChildComponents(), 0);
    EXPECT_FALSE (bare.getRequestState().inFlight);
}
} // namespace
} // namespace kx::test
