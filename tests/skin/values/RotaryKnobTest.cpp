/*
 * Checks the rotary knob's dragging, its stops, the events posted by user actions, its 16-bit
 * values, sweep and raw positions, the arc and modifier glyph drawing, and building it from a
 * skin. KnobFixture builds a 120 x 120 knob with a drawable area, a value readout and a label, and
 * logs its change messages. drag presses, moves through each point while recording getAngle, and
 * then releases. The expected numbers show a linear drag of 1.5/180 radians per pixel, or 0.1/180
 * with Ctrl, and a stop at 0.75 pi.
 */
#include "skin/shapes/BVSLabelComponent.h"
#include "skin/properties/KnobProperties.h"
#include "skin/values/Z3RotaryKnob.h"
#include "skin/values/ZentorReadout.h"
#include "tests/skin/support/ControlTestSupport.h"
#include "tests/skin/support/SkinTestSupport.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

namespace kx::test
{
namespace
{
constexpr float pi = juce::MathConstants<float>::pi;
const auto ctrlKey = juce::ModifierKeys::ctrlModifier;
const auto altKey = juce::ModifierKeys::altModifier;

/** A 120 x 120 knob whose whole area starts a drag, with a readout and a label, listened to. */
struct KnobFixture
{
    // The drawable area covers the top 100 pixels, the readout sits in the strip below it and the
    // label sits to the readout's left.
    KnobFixture()
    {
        knob.setBounds (0, 0, 120, 120);
        knob.setKnobDrawables (nullptr, {}, nullptr, { 0, 0, 120, 100 });
        knob.setValueReadout ({ 30, 100, 60, 20 }, {}, nullptr, 12.0f, 0xFFFFFFFF, 36, {}, 1.0f);
        knob.setLabel ({ 0, 100, 30, 20 }, 33, juce::Font (12.0f), 0xFFFFFFFF, 12.0f);
        knob.addChangeListener (&log);
    }
    ~KnobFixture() { knob.removeChangeListener (&log); }

    /** Presses at (x, y), drags through the points and returns the angle after each step. */
    std::vector<float> drag (juce::Point<int> from, std::initializer_list<juce::Point<int>> to)
    {
        // mouseAt passes no modifiers, so coarse or fine mode comes only from the keys held
        // through HeldKeys.
        knob.mouseDown (mouseAt (knob, (float) from.x, (float) from.y));
        std::vector<float> angles;
        for (auto p : to)
        {
            knob.mouseDrag (mouseAt (knob, (float) p.x, (float) p.y));
            angles.push_back (knob.getAngle());
        }
        knob.mouseUp (mouseAt (knob, 0, 0));
        return angles;
    }

    template <typename Action>
    int eventOf (Action&& action)
    {
        return lastEventOf (knob, action);
    }

    Z3RotaryKnob knob;
    ControlEventLog log;
};
} // namespace

TEST (RotaryKnob, LinearDragTurnsByPixelsCoarseOrFine)
{
    struct Case
    {
        int keys;
        juce::Point<int> to;
        float angle;
    };
    // From (60, 50), moving 100 px right or 100 px up both turn +100 * 1.5/180 ≈ 0.83 rad, while
    // moving 100 px left turns the same amount negative.
    const Case cases[] = {
        { 0, { 160, 50 }, 100 * 1.5f / 180 },       { 0, { 60, -50 }, 100 * 1.5f / 180 },
        { ctrlKey, { 160, 50 }, 100 * 0.1f / 180 }, { 0, { -40, 50 }, -100 * 1.5f / 180 },
    };
    for (const auto& c : cases)
    {
        // A fresh fixture for each case makes every drag start from the same angle.
        KnobFixture f;
        // The knob reads the held keys from the current modifiers, so Ctrl must be held through
        // the whole drag.
        const HeldKeys keys (c.keys);
        EXPECT_NEAR (f.drag ({ 60, 50 }, { c.to }).back(), c.angle, 1e-5f) << c.to.toString();
    }
}

TEST (RotaryKnob, StaysAtItsStopUntilThePointerComesBack)
{
    KnobFixture f;
        // The step to x = 300 reaches the stop, and x = 300 becomes the reference.
    const auto angles = f.drag ({ 0, 50 }, { { 300, 50 }, { 500, 50 }, { 310, 50 }, { 250, 50 } });
    // 300 px * 1.5/180 = 2.5 rad passes the 0.75 pi ≈ 2.36 stop, so the knob clamps at its
    // maximum.
    EXPECT_FLOAT_EQ (angles[0], f.knob.getMaxAngle());
    EXPECT_FLOAT_EQ (angles[1], f.knob.getMaxAngle());
    EXPECT_FLOAT_EQ (angles[2], f.knob.getMaxAngle()); // still beyond where it stopped
    // 250 is 50 px back from the 300 reference, so the angle drops 50 * 1.5/180 below the stop.
    EXPECT_NEAR (angles[3], f.knob.getMaxAngle() - 50 * 1.5f / 180, 1e-5f);
}

TEST (RotaryKnob, CircularDragFollowsThePointerDirection)
{
    struct Case
    {
        float startAngle;
        juce::Point<int> to; // relative to the centre (60, 60)
        float angle;
    };
    // Angles run clockwise from 12 o'clock around the centre (60, 60), and a point 5 px from the
    // centre, such as (3, 4), falls in the dead zone.
    const Case cases[] = {
        { 0.0f, { 10, 0 }, pi / 2 },                       // right of the centre
        { 0.0f, { 0, 10 }, 0.75f * pi },                   // straight below: clamped to the stop
        { 0.5f, { 3, 4 }, 0.5f },                          // inside the dead zone: ignored
        { 0.75f * pi, { -10, 0 }, 0.75f * pi },            // 270 degrees stays 3 pi / 2, clamped
        { 0.75f * pi, { -10, -17 }, std::atan2 (-10.0f, 17.0f) }, // about 330 degrees: taken as -30
    };
    for (const auto& c : cases)
    {
        KnobFixture f;
        // Drag mode 1 is the circular mode, and each press at (60, 20) is 40 px straight above the
        // centre.
        f.knob.setDragMode (1);
        f.knob.setAngle (c.startAngle);
        EXPECT_NEAR (f.drag ({ 60, 20 }, { { 60 + c.to.x, 60 + c.to.y } }).back(), c.angle, 1e-5f) << c.to.toString();
    }

    // Alt swaps the modes both ways.
    KnobFixture f;
    // With Alt held, the default linear mode acts circular, so a move to the right of the centre
    // gives pi / 2.
    const HeldKeys alt (altKey);
    EXPECT_NEAR (f.drag ({ 60, 20 }, { { 70, 60 } }).back(), pi / 2, 1e-5f);
    f.knob.setDragMode (1);
    f.knob.setAngle (0.0f);
    // Under Alt, circular mode 1 acts linear, so 100 px to the right turns by 100 * 1.5/180.
    EXPECT_NEAR (f.drag ({ 60, 50 }, { { 160, 50 } }).back(), 100 * 1.5f / 180, 1e-5f);
}

TEST (RotaryKnob, UserActionsPostTheirEvents)
{
    KnobFixture f;
    auto& k = f.knob;
    // Enabling the modifier lets the 'm' key and right clicks toggle it below.
    k.setModifier (true, false);
    auto* label = k.getLabel();

    EXPECT_EQ (f.eventOf ([&] { f.drag ({ 60, 50 }, { { 70, 50 } }); }), ControlEvent::valueChanged);
    // A drag that ends where it pressed posts nothing.
    EXPECT_EQ (f.eventOf ([&] { f.drag ({ 60, 50 }, { { 60, 50 } }); }), -1);
    EXPECT_EQ (f.eventOf ([&] { k.keyPressed (juce::KeyPress (juce::KeyPress::upKey)); }), ControlEvent::stepUpCoarse);
    EXPECT_EQ (f.eventOf ([&] { k.keyPressed (juce::KeyPress (juce::KeyPress::downKey)); }), ControlEvent::stepDownCoarse);
    EXPECT_EQ (f.eventOf ([&] { EXPECT_TRUE (k.keyPressed (juce::KeyPress ('m'))); }), ControlEvent::toggleModifier);
    // Ctrl+M is not handled and posts nothing.
    EXPECT_EQ (f.eventOf ([&] { EXPECT_FALSE (k.keyPressed (juce::KeyPress ('m', juce::ModifierKeys (ctrlKey), 0))); }), -1);
    EXPECT_EQ (f.eventOf ([&] { k.mouseDown (mouseAt (k, 5, 5, juce::ModifierKeys::rightButtonModifier)); }),
               ControlEvent::toggleModifier);
    k.setRightClickTogglesModifier (false);
    // With right-click toggling turned off, the same right click posts contextClick instead.
    EXPECT_EQ (f.eventOf ([&] { k.mouseDown (mouseAt (k, 5, 5, juce::ModifierKeys::rightButtonModifier)); }),
               ControlEvent::contextClick);
    // On the label, one click posts selected and a double click posts resetToDefault, the same as
    // a double click on the knob itself.
    EXPECT_EQ (f.eventOf ([&] { k.mouseDown (mouseAt (*label, 2, 2, {}, 1, label)); }), ControlEvent::selected);
    EXPECT_EQ (f.eventOf ([&] { k.mouseDown (mouseAt (*label, 2, 2, {}, 2, label)); }), ControlEvent::resetToDefault);
    EXPECT_EQ (f.eventOf ([&] { k.mouseDown (mouseAt (k, 60, 50, {}, 2)); }), ControlEvent::resetToDefault);

    // A double-click with Ctrl opens the value editor instead, and posts nothing.
    {
        // Ctrl is set both as the held keys and on the event itself.
        const HeldKeys ctrl (ctrlKey);
        EXPECT_EQ (f.eventOf ([&] { k.mouseDown (mouseAt (k, 60, 50, juce::ModifierKeys (ctrlKey), 2)); }), -1);
        EXPECT_TRUE (k.isBeingEdited());
        k.cancelEditing();
    }

    // The same wheel event delivered twice steps once.
    const auto time = juce::Time (1234567);
    EXPECT_EQ (f.eventOf ([&] { k.mouseWheelMove (mouseAt (k, 5, 5, {}, 1, nullptr, time), wheelDelta (0, 1)); }),
               ControlEvent::stepUpCoarse);
    // The second event carries the same timestamp as the first, so it is ignored even though its
    // delta points the other way.
    EXPECT_EQ (f.eventOf ([&] { k.mouseWheelMove (mouseAt (k, 5, 5, {}, 1, nullptr, time), wheelDelta (0, -1)); }), -1);

    k.setEnabled (false);
    // While disabled, keys are not handled and drags post nothing.
    EXPECT_EQ (f.eventOf ([&] { EXPECT_FALSE (k.keyPressed (juce::KeyPress (juce::KeyPress::upKey))); }), -1);
    EXPECT_EQ (f.eventOf ([&] { f.drag ({ 60, 50 }, { { 90, 50 } }); }), -1);
}

TEST (RotaryKnob, ForwardsTheReadoutsCommit)
{
    KnobFixture f;
    f.knob.setRange (true, 0.0f, 10.0f);
    EXPECT_TRUE (f.knob.showValueEditor());
    auto* editor = f.knob.getValueReadout()->getEditorLabel().getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    editor->setText ("25", false);
    f.log.codes.clear();
    editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    pumpUntil ([&] { return ! f.log.codes.empty(); });
    pumpMessages (20);
    EXPECT_EQ (f.log.codes.back(), ControlEvent::valueTyped);
    // The range is 0 to 10, so the typed 25 is clamped to 10.
    EXPECT_FLOAT_EQ (f.knob.getFloatValue(), 10.0f);
}

TEST (RotaryKnob, Value16OfPositionsAndIntegerRanges)
{
    struct Case
    {
        int kind;
        float min, max;
        int expected[3]; // at 0, 0.5 and 1
    };
    // Kind 0 maps the position onto 0 to 65534, so 0.5 gives 32767; kind 1 gives the range's
    // integer, so 0.5 of -5 to 5 gives 0; kind 1 with an empty range falls back to the kind 0
    // scale.
    const Case cases[] = {
        { 0, 0, 0, { 0, 32767, 65534 } },
        { 1, 0, 10, { 0, 5, 10 } },
        { 1, -5, 5, { 65531, 0, 5 } }, // -5 as a 16-bit word
        { 1, 0, 0, { 0, 32767, 65534 } },
    };
    for (const auto& c : cases)
    {
        Z3RotaryKnob knob;
        knob.setValueKind (c.kind);
        knob.setRange (false, c.min, c.max);
        for (int i = 0; i < 3; ++i)
        {
            knob.setNormalisedValue (0.5f * (float) i);
            EXPECT_EQ (knob.getValue16(), c.expected[i]) << c.kind << " " << c.min << ".." << c.max << " at " << i;
        }
    }
}

TEST (RotaryKnob, PositionsFromSweepRawValuesAndPanels)
{
    BVSRotaryKnob knob;
    // A sweep of 400 degrees is capped at a full turn, split evenly into -pi to pi.
    knob.setSweepAngle (400.0f);
    EXPECT_FLOAT_EQ (knob.getMaxAngle(), pi);
    EXPECT_FLOAT_EQ (knob.getMinAngle(), -pi);
    // Raw value 200 reaches the maximum angle and raw value 0 reaches the minimum.
    knob.setRawValue (200);
    EXPECT_FLOAT_EQ (knob.getAngle(), pi);
    knob.setRawValue (0);
    EXPECT_FLOAT_EQ (knob.getAngle(), -pi);
    // A negative sweep collapses both stops to 0.
    knob.setSweepAngle (-10.0f);
    EXPECT_EQ (knob.getMinAngle(), 0.0f);
    EXPECT_EQ (knob.getMaxAngle(), 0.0f);
    EXPECT_EQ (knob.getNormalisedValue(), 0.0f);

    // A panel's update does not move the knob under the user's drag, unless the modifier is on.
    KnobFixture f;
    f.knob.setLabelText ("Gain");
    // The press without a release leaves the knob in a drag while the panel update arrives.
    f.knob.mouseDown (mouseAt (f.knob, 60, 50));
    f.knob.setNormalisedValueAndText (1.0f, "12");
    // The text and the accessible title "Gain: 12" still update, but the angle stays at 0.
    EXPECT_FLOAT_EQ (f.knob.getAngle(), 0.0f);
    EXPECT_EQ (f.knob.getValueReadout()->getText(), "12");
    EXPECT_EQ (f.knob.getTitle(), "Gain: 12");
    // With the modifier enabled and on, the panel update moves the knob even during the drag.
    f.knob.setModifier (true, true);
    f.knob.setNormalisedValueAndText (1.0f, "12");
    EXPECT_FLOAT_EQ (f.knob.getAngle(), f.knob.getMaxAngle());
    f.knob.mouseUp (mouseAt (f.knob, 60, 50));

    f.knob.setValueFromDevice (0, 0, "-60");
    EXPECT_FLOAT_EQ (f.knob.getNormalisedValue(), 0.0f);
    // The device update moves the knob to 0 and leaves the label text unchanged.
    EXPECT_EQ (f.knob.getLabel()->getText(), "Gain");
}

TEST (ArcKnob, ArcEndsFollowDirectionAndPointer)
{
    const auto deg = [] (float d) { return juce::degreesToRadians (d); };
    struct Case
    {
        int direction;
        float pointer;
        float start, end;
    };
    // Forward arcs start at -138 degrees and reverse arcs start at +138; bipolar arcs run from 0
    // to the pointer; a pointer at 200 degrees is held at the 138-degree end of the track.
    const Case cases[] = {
        { Z3RotaryKnob::forward, 0.0f, deg (-138), 0.0f },
        { Z3RotaryKnob::reverse, 0.0f, deg (138), 0.0f },
        { Z3RotaryKnob::bipolar, deg (-90), 0.0f, deg (-90) },
        { Z3RotaryKnob::forward, deg (135), deg (-138), deg (135) },
        { 7, deg (200), deg (-138), deg (138) }, // unknown direction is forward; the end stays on the track
    };
    for (const auto& c : cases)
    {
        Z3RotaryKnob knob;
        knob.setArcDirection (c.direction);
        knob.setAngle (c.pointer);
        EXPECT_NEAR (knob.getArcStartAngle(), c.start, 1e-5f) << c.direction;
        EXPECT_NEAR (knob.getArcEndAngle(), c.end, 1e-5f) << c.direction;
    }

    Z3RotaryKnob knob;
    knob.setSweepAngle (180.0f);
    EXPECT_NEAR (knob.getArcMaxAngle(), deg (96), 1e-5f);
    // The arc's maximum follows the 180-degree sweep, but the start stays at -138, the value set
    // by the direction.
    EXPECT_NEAR (knob.getArcStartAngle(), deg (-138), 1e-5f); // set with the direction, not the sweep
}

TEST (ArcKnob, ArcRadiusOpacityAndRenderedArcs)
{
    Z3RotaryKnob knob;
    knob.setBounds (0, 0, 80, 80);
    knob.setArcProperties ({ 10, 10, 53, 53 }, juce::Colour (0xFF00CCFF), juce::Colour (0xFF404040), 0.5f, 3.0f,
                           Z3RotaryKnob::forward);
    // Bounds of 53 px with a 3 px arc width give a 50 px ring whose centre x is 10 + 53 / 2 =
    // 36.5.
    const auto circle = knob.arcPath (0.0f, 2.0f * pi).getBounds();
    EXPECT_NEAR (circle.getWidth(), 50.0f, 0.1f);
    EXPECT_NEAR (circle.getCentreX(), 36.5f, 0.1f);
    // Opacity 0.5 halves the value colour's alpha, from 0xFF to 0x80.
    EXPECT_EQ (knob.arcValueStrokeColour(), juce::Colour (0x8000CCFF));

    // Pointer at 12 o'clock: the left half of the ring is value, the right half track.
    knob.setArcProperties ({ 10, 10, 53, 53 }, juce::Colour (0xFF00CCFF), juce::Colour (0xFF404040), 1.0f, 3.0f,
                           Z3RotaryKnob::forward);
    knob.setAngle (0.0f);
    const auto image = paintToImage (knob);
    // The pixels 25 px left and right of the centre lie on the ring; the left one gets the blue
    // value colour and the right one the grey track.
    const auto left = image.getPixelAt (36 - 25, 36);
    const auto right = image.getPixelAt (37 + 25, 36);
    EXPECT_GT (left.getBlue(), 200);
    EXPECT_LT (right.getBlue(), 100);
    EXPECT_GT (right.getAlpha(), 200);
    // Straight below the centre there is no ring at all.
    EXPECT_EQ (image.getPixelAt (36, 36 + 25).getAlpha(), 0); // the gap below the dial

    // No arc without bounds.
    knob.setArcProperties ({}, juce::Colour (0xFF00CCFF), juce::Colour (0xFF404040), 1.0f, 3.0f, 0);
    // Empty arc bounds leave every pixel transparent.
    EXPECT_EQ (maxAlpha (paintToImage (knob)), 0);
}

TEST (ArcKnob, ModifierGlyphShowsTheState)
{
    Z3RotaryKnob knob;
    knob.setBounds (0, 0, 40, 40);
    ModifierGlyphProperties glyph;
    glyph.onColour = juce::Colour (0xFFFF0000);
    glyph.onFill = true;
    glyph.offColour = juce::Colour (0xFF00FF00);
    glyph.offLineThickness = 2.0f;
    glyph.bounds = { 10, 10, 20, 20 };
    knob.setModifierGlyph (glyph);

    // The glyph is not drawn until the modifier is enabled.
    EXPECT_EQ (maxAlpha (paintToImage (knob)), 0); // no modifier shown

    knob.setModifier (true, false);
    auto image = paintToImage (knob);
    // When the modifier is enabled but off, the glyph is an outline with a 2 px line: its centre
    // stays empty and its left edge at x = 10 is green.
    EXPECT_EQ (image.getPixelAt (20, 20).getAlpha(), 0); // outlined off glyph
    EXPECT_GT (image.getPixelAt (10, 20).getGreen(), 100);

    knob.setModifier (true, true);
    image = paintToImage (knob);
    EXPECT_GT (image.getPixelAt (20, 20).getRed(), 200);
    // When on, the glyph is filled red, and x = 9 is red too because the outline of the off width
    // is also drawn, in the on colour.
    EXPECT_GT (image.getPixelAt (9, 20).getRed(), 100); // the outline of the off width, in the on colour
}

TEST (ArcKnob, ReadsAndBuildsFromTheSkin)
{
    SkinManager skin;
    const auto archive = makeArchive ({ { "_layout.xml", textBytes (layoutText()) },
                                        { "k/bg.png", pngBytes (40, 20, juce::Colours::red) },
                                        { "k/base.svg", svgBytes (54, 54) } });
    // An empty string means the archive loaded without error.
    ASSERT_EQ (loadSkinFromArchiveData (skin, archive.getData(), archive.getSize(), 4.0), "");
    const auto widget = juce::parseXML (
        "<Widget name=\"knobGain\" controlWidth=\"80\" controlHeight=\"90\" background=\"k/bg.png\" "
        "backgroundRect=\"10,10,0,0\" knobBase=\"k/base.svg\" knobBaseRect=\"0,0,54,54\" knobTop=\"k/none.svg\" "
        "knobTopRect=\"0,0,40,40\" knobCenter=\"60,84\" arcBounds=\"0,0,60,60\" arcWidth=\"3\" "
        "arcDirection=\"sideways\" labelFontColor=\"FFFFFFFF\" labelFontSize=\"12\" fieldRect=\"10,60,60,16\" "
        "fieldFontSize=\"11\" fieldHide=\"1\">"
        "<widget name=\"modifier\" onColor=\"FFFF0000\" onFill=\"1\" bounds=\"1,2,6,6\"/>"
        "<Widget name=\"other\" onColor=\"FF00FF00\"/></Widget>");

    KnobProperties p;
    // The zero-sized backgroundRect takes the 40 x 20 PNG's size. The base and top rects are
    // centred on knobCenter (60, 84): 60 - 27 = 33 and 84 - 27 = 57 for the 54 px base, and 40, 64
    // for the 40 px top. The arc bounds follow the same way, at 30, 54.
    readKnobProperties (&skin, widget.get(), p);
    EXPECT_TRUE (p.valid);
    EXPECT_EQ (p.bounds, juce::Rectangle<int> (0, 0, 80, 90));
    EXPECT_EQ (p.backgroundRect, juce::Rectangle<float> (10, 10, 40, 20));
    EXPECT_EQ (p.knobBaseRect, juce::Rectangle<float> (33, 57, 54, 54));
    EXPECT_EQ (p.knobTopRect, juce::Rectangle<float> (40, 64, 40, 40));
    EXPECT_EQ (p.arcBounds, juce::Rectangle<float> (30, 54, 60, 60));
    EXPECT_NE (p.knobBase, nullptr);
    // The archive has no k/none.svg, so the top drawable is null.
    EXPECT_EQ (p.knobTop, nullptr);
    // The unknown arcDirection "sideways" reads as forward.
    EXPECT_EQ (p.arcDirection, Z3RotaryKnob::forward);
    // The lower-case widget child named modifier supplies the glyph, and the child named other
    // does not override its on colour.
    EXPECT_EQ (p.modifierGlyph.onColour, juce::Colour (0xFFFF0000));
    EXPECT_TRUE (p.modifierGlyph.onFill);
    EXPECT_EQ (p.modifierGlyph.bounds, juce::Rectangle<float> (1, 2, 6, 6));
    EXPECT_TRUE (p.field.hidden);

    const auto knob = buildRotaryKnob (p, "Gain");
    ASSERT_NE (knob, nullptr);
    EXPECT_EQ (knob->getBounds(), p.bounds);
    EXPECT_EQ (knob->getLabel()->getText(), "Gain");
    // The label is given the knob's whole 80 x 90 bounds.
    EXPECT_EQ (knob->getLabel()->getBounds(), juce::Rectangle<int> (0, 0, 80, 90));
    ASSERT_NE (knob->getValueReadout(), nullptr);
    // Because of fieldHide, the readout is shown only while its editor is open.
    EXPECT_FALSE (knob->getValueReadout()->isVisible()); // hidden until edited
    EXPECT_TRUE (knob->showValueEditor());
    EXPECT_TRUE (knob->getValueReadout()->isVisible());
    knob->cancelEditing();
    EXPECT_FALSE (knob->getValueReadout()->isVisible());

    // Without a skin manager the properties are invalid and no knob is built.
    readKnobProperties (nullptr, widget.get(), p);
    EXPECT_FALSE (p.valid);
    EXPECT_FALSE (buildRotaryKnob (p, "Gain"));
}
} // namespace kx::test
