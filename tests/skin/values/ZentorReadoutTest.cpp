/*
 * Tests a ZentorReadout through its public calls: each test builds one with makeReadout or an
 * EditFixture and drives it by setting text, opening the editor, pressing keys, clicking or
 * turning the wheel. It then checks the shown text, the change events a ControlEventLog records
 * and the painted pixels. Editor keys take effect through the message loop, so press pumps it
 * until the editor closes before reading the log. The last test reads properties from a skin
 * element and builds a readout from them.
 */
#include "skin/properties/ReadoutProperties.h"
#include "skin/values/ZentorReadout.h"
#include "tests/skin/support/ControlTestSupport.h"
#include "tests/skin/support/SkinTestSupport.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

namespace kx::test
{
namespace
{
// Builds a readout at the origin with a 14-point font, white text, centred-left justification, no
// background image and an empty rectangle; 60 by 20 is the size most tests use.
std::unique_ptr<ZentorReadout> makeReadout (int width = 60, int height = 20)
{
    juce::Font font (14.0f);
    return std::make_unique<ZentorReadout> (0, 0, width, height, "readout", juce::Image(), &font, 14.0f, 0xFFFFFFFF,
                                            juce::Justification::centredLeft, juce::Rectangle<int>());
}

/** A readout with its editor open, and the events it sends. */
struct EditFixture
{
    // The listener goes on before any change so every event is logged. The range of 0 to 100 and
    // the start text "50" are what the commit cases clamp to and fall back on.
    EditFixture()
    {
        readout->addChangeListener (&log);
        readout->setInputRange (true, 0.0f, 100.0f);
        readout->setValueText ("50");
    }
    ~EditFixture() { readout->removeChangeListener (&log); }

    juce::TextEditor* open()
    {
        readout->showEditor();
        return readout->getEditorLabel().getCurrentTextEditor();
    }

    /** Presses the key in the open editor and returns the one event it led to (-1: none). */
    int press (const juce::KeyPress& key)
    {
        // Returns -2 when no editor is open, so a missing editor is told apart from a key that
        // sent nothing (-1).
        auto* editor = readout->getEditorLabel().getCurrentTextEditor();
        if (editor == nullptr)
            return -2;
        // Only events caused by this key may count.
        log.codes.clear();
        editor->keyPressed (key);
        // Waits up to 2000 ms for the editor to close, then 30 ms more so events posted while
        // closing arrive; the last logged code is the result.
        pumpUntil ([this] { return ! readout->isEditorOpen(); }, 2000);
        pumpMessages (30);
        return log.codes.empty() ? -1 : log.codes.back();
    }

    std::unique_ptr<ZentorReadout> readout = makeReadout();
    ControlEventLog log;
};
} // namespace

TEST (ZentorReadout, UnitWordIsAppendedOnceAndSamplesAreStripped)
{
    struct Case
    {
        const char* unit;
        const char* text;
        const char* shown;
    };
    // A unit is appended after one space, never twice. Empty text stays empty, "SAMPLES" is
    // stripped rather than appended, and an empty unit leaves the text alone.
    const Case cases[] = {
        { "dB", "12", "12 dB" },           { "dB", "12 dB", "12 dB" },  { "dB", "", "" },
        { "SAMPLES", "512 SAMPLES", "512" }, { "", "Off", "Off" },      { "hz", "5", "5 hz" },
    };
    for (const auto& c : cases)
    {
        auto readout = makeReadout();
        readout->setUnitsFromName (c.unit);
        readout->setValueText (c.text);
        EXPECT_EQ (readout->getText(), c.shown) << c.unit << " / " << c.text;
    }

    auto readout = makeReadout();
    readout->setUnitsFromName ("Hz");
    EXPECT_EQ (readout->getUnitId(), 2);
    readout->setUnitsFromName ("hz"); // not a table name: kept as written, id stays
    EXPECT_EQ (readout->getUnitsText(), "hz");
    EXPECT_EQ (readout->getUnitId(), 2);
}

TEST (ZentorReadout, EditorOpensOnTheNumberInNumericMode)
{
    // Numeric text opens the editor on the bare number ("12.5"), while non-numeric text opens on
    // the shown text with its unit ("Off dB").
    for (const auto& [value, edited] : { std::pair ("12.5", "12.5"), std::pair ("Off", "Off dB") })
    {
        EditFixture f;
        f.readout->setUnitsFromName ("dB");
        f.readout->setValueText (value);
        const auto shown = f.readout->getText();
        auto* editor = f.open();
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (editor->getText(), edited);
        EXPECT_TRUE (f.readout->isBeingEdited());

        f.readout->setValueText ("99"); // pushed while typing: dropped
        f.readout->hideEditor();
        // After hiding, the readout shows what it showed before opening, so neither the pushed
        // "99" nor the editor text got through.
        EXPECT_EQ (f.readout->getText(), shown);
    }
}

TEST (ZentorReadout, CommitsCheckedAndClampedNumbers)
{
    struct Case
    {
        const char* typed;
        int event;
        const char* shown;
    };
    // Numbers outside 0 to 100 are clamped (250 to 100, -5 to 0). Text that is not one number
    // ("abc", "1.2.3") sends no event and leaves "50".
    const Case cases[] = {
        { "250", ControlEvent::valueTyped, "100" }, { "abc", -1, "50" },   { "-5", ControlEvent::valueTyped, "0" },
        { "2.5", ControlEvent::valueTyped, "2.5" },  { "1.2.3", -1, "50" }, { "50", ControlEvent::valueTyped, "50" },
    };
    for (const auto& c : cases)
    {
        EditFixture f;
        auto* editor = f.open();
        ASSERT_NE (editor, nullptr);
        editor->setText (c.typed, false);
        EXPECT_EQ (f.press (juce::KeyPress (juce::KeyPress::returnKey)), c.event) << c.typed;
        EXPECT_EQ (f.readout->getText(), c.shown) << c.typed;
        juce::String entered;
        f.readout->getValueText (entered);
        // getValueText yields the committed text, and stays empty when the input was rejected.
        EXPECT_EQ (entered, c.event < 0 ? "" : c.shown) << c.typed;
    }
}

TEST (ZentorReadout, EscapeCancelsAndHideEditorDiscardsSilently)
{
    EditFixture f;
    f.open()->setText ("70", false);
    // Escape sends editingCancelled and keeps "50", not the typed "70".
    EXPECT_EQ (f.press (juce::KeyPress (juce::KeyPress::escapeKey)), ControlEvent::editingCancelled);
    EXPECT_EQ (f.readout->getText(), "50");

    // Closing from the owner is no commit, even of the unchanged text.
    f.readout->setAutoHide (true);
    f.readout->setVisible (true);
    f.open();
    f.log.codes.clear();
    // With auto-hide on, cancelling from the owner hides the readout and its editor label without
    // any event.
    f.readout->cancelEditing();
    pumpMessages (30);
    EXPECT_TRUE (f.log.codes.empty());
    EXPECT_FALSE (f.readout->isVisible());
    EXPECT_FALSE (f.readout->getEditorLabel().isVisible());
}

TEST (ZentorReadout, ClickOpensTheEditorOnlyWhenEditable)
{
    EditFixture f;
    f.readout->setEditable (false);
    f.readout->mouseDown (mouseAt (*f.readout, 5, 5));
    EXPECT_FALSE (f.readout->isEditorOpen());

    f.readout->setEditable (true);
    f.readout->mouseDown (mouseAt (*f.readout, 5, 5));
    EXPECT_TRUE (f.readout->isEditorOpen());
    // The selected event arrives through the message loop, so it is waited for.
    pumpUntil ([&] { return ! f.log.codes.empty(); });
    EXPECT_EQ (f.log.codes.back(), ControlEvent::selected);
}

TEST (ZentorReadout, WheelStepsTheTypedNumberWithinTheRange)
{
    EditFixture f;
    f.readout->enableWheelEditing();
    auto* editor = f.open();
    ASSERT_NE (editor, nullptr);

    editor->setText ("7", false);
    f.readout->mouseWheelMove (mouseAt (*f.readout, 5, 5), wheelDelta (0.5f, 0.0f)); // no vertical part: down
    EXPECT_EQ (editor->getText(), "6");
    f.readout->mouseWheelMove (mouseAt (*f.readout, 5, 5), wheelDelta (0.0f, 0.5f));
    EXPECT_EQ (editor->getText(), "7");

    editor->setText ("100", false);
    // At the top of the range an upward step leaves 100 unchanged.
    f.readout->mouseWheelMove (mouseAt (*f.readout, 5, 5), wheelDelta (0.0f, 0.5f));
    EXPECT_EQ (editor->getText(), "100");
    f.readout->hideEditor();
}

TEST (ZentorReadout, PaintsTheMaskedTailAtItsOwnAlpha)
{
    auto readout = makeReadout (120, 20);
    readout->setValueText ("88888");
    const auto charWidth = juce::Font (14.0f).getStringWidthFloat ("8");
    // The head stops a pixel before the end of the third character and the tail starts a pixel
    // after it, so edge pixels belong to neither. With a 8 px wide "8", the head spans 0 to 22 and
    // the tail 25 to 40.
    const juce::Rectangle<int> head (0, 0, (int) (charWidth * 3) - 1, 20);
    const juce::Rectangle<int> tail ((int) (charWidth * 3) + 1, 0, (int) (charWidth * 2), 20);

    // A mask of 3 characters at alpha 0 hides characters four and five.
    readout->setCharMask (true, 3, 0.0f);
    auto image = paintToImage (*readout);
    EXPECT_GT (maxAlpha (image, head), 200);
    EXPECT_EQ (maxAlpha (image, tail), 0);

    // A mask longer than the five characters leaves nothing masked.
    readout->setCharMask (true, 10, 0.0f);
    image = paintToImage (*readout);
    EXPECT_GT (maxAlpha (image, tail), 200);

    // No text, a transparent background and no stroke: nothing at all.
    readout->setValueText ("");
    readout->setBackgroundColour (0x00FF0000);
    EXPECT_EQ (maxAlpha (paintToImage (*readout)), 0);
    readout->setStroke (1.0f, 0xFFFF0000, 0xFFFF0000);
    EXPECT_GT (maxAlpha (paintToImage (*readout)), 200);
}

TEST (ZentorReadout, ReadsAndBuildsFromTheSkin)
{
    SkinManager skin;
    const auto widget = juce::parseXML ("<Widget name=\"readoutGain\" bounds=\"10,20,60,18\" fontSize=\"13\" "
                                        "fontColor=\"FFFFFFFF\" strokeColor=\"FF112233\" editable=\"0\" "
                                        "input_restrictions_length=\"4x\"/>");
    ReadoutProperties p;
    readReadoutProperties (&skin, widget.get(), p);
    EXPECT_EQ (p.bounds, juce::Rectangle<int> (10, 20, 60, 18));
    EXPECT_EQ (p.strokeColourFocus, 0xFF112233u);
    EXPECT_FLOAT_EQ (p.minHorzScaling, 1.0f);
    EXPECT_TRUE (p.hasInputRestrictions);
    EXPECT_EQ (p.inputRestrictionLength, 4);
    EXPECT_EQ (p.allowedCharacters.length(), 95);
    EXPECT_FALSE (p.editable);

    // A null element resets minHorzScaling to 0, so the element is read again before building.
    readReadoutProperties (&skin, nullptr, p);
    EXPECT_FLOAT_EQ (p.minHorzScaling, 0.0f);

    readReadoutProperties (&skin, widget.get(), p);
    const auto readout = buildReadout (p);
    EXPECT_EQ (readout->getBounds(), juce::Rectangle<int> (10, 20, 60, 18));
    // A click opens no editor, because the skin set editable to 0.
    readout->mouseDown (mouseAt (*readout, 5, 5)); // the skin made it read-only
    EXPECT_FALSE (readout->isEditorOpen());

    // A readout of width 0 with a background image takes the image's width.
    juce::Image image (juce::Image::ARGB, 33, 12, true);
    ZentorReadout sized (0, 0, 0, 0, {}, image, nullptr, 12.0f, 0xFFFFFFFF, 0, {});
    EXPECT_EQ (sized.getBounds(), juce::Rectangle<int> (0, 0, 33, 12));
}
} // namespace kx::test
