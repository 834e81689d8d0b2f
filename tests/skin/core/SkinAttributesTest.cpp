/*
 * Checks the skin attribute readers against literal inputs. It covers colour and justification
 * text, separated rectangle values, bounds that fall back to position attributes, section and
 * widget lookup in a loaded layout, and fonts taken from a skin archive. Each table pairs raw text
 * with the value expected, so the edge cases can be read off directly.
 */
#include "skin/core/SkinAttributes.h"
#include "tests/skin/support/SkinTestSupport.h"

#include <gtest/gtest.h>

namespace kx::test
{
// A name in the wrong case is read as hex instead, keeping only its hex digits, so "BvsAqua" keeps
// B, A and a and gives 0x00000BAA. Longer hex keeps its last eight digits, so "12FF00FF00" gives
// 0xFF00FF00, and six digits get no alpha added.
TEST (SkinAttributes, ColoursAreNamesInExactCaseOrTheLastEightHexDigits)
{
    const std::pair<const char*, juce::uint32> cases[] = {
        { "bvsAqua", 0xFF00FFFF },     { "bvsYellowDim", 0xFFA47C16 }, { "white", 0xFFFFFFFF },
        { "BvsAqua", 0x00000BAA },     { "FF00FF", 0x00FF00FF },      { "#80112233", 0x80112233 },
        { "0xFF123456", 0xFF123456 },  { "12FF00FF00", 0xFF00FF00 },  { "", 0 },
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ (parseSkinColour (text), expected) << text;
}

// Only the exact-case name maps to a value, so "Centred" falls through to number reading and gives
// 0. Leading digits are still read when text follows them or a space comes first.
TEST (SkinAttributes, JustificationsAreNamesInExactCaseOrALeadingNumber)
{
    const std::pair<const char*, int> cases[] = {
        { "centred", 36 }, { "Centred", 0 },  { "centredLeft", 33 }, { "bottomRight", 18 },
        { "12abc", 12 },   { " 36", 36 },     { "", 0 },             { "horizontallyJustified", 64 },
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ (parseSkinJustification (text), expected) << text;
}

// Each separator character ends a value, so ", " leaves an empty value that reads as 0: "10, 20,
// 30, 40" becomes 10, empty, 20, empty, giving (10, 0, 20, 0). Values that are absent stay 0.
TEST (SkinAttributes, RectanglesSplitAtEverySeparator)
{
    const std::pair<const char*, juce::Rectangle<int>> cases[] = {
        { "10,20,30,40", { 10, 20, 30, 40 } },
        { "10, 20, 30, 40", { 10, 0, 20, 0 } },
        { "5;6", { 5, 6, 0, 0 } },
        { "  1 2\t3\n4", { 1, 2, 3, 4 } },
    };
    for (const auto& [text, expected] : cases)
    {
        juce::XmlElement widget ("Widget");
        widget.setAttribute ("bounds", text);
        juce::Rectangle<int> read;
        EXPECT_TRUE (readSkinRectangle (widget, "bounds", read));
        EXPECT_EQ (read, expected) << text;
    }
}

// An empty bounds attribute counts as absent, and each missing position attribute reads as 0; once
// bounds holds text, it wins.
TEST (SkinAttributes, BoundsFallBackToPositionAttributesWhenEmpty)
{
    juce::XmlElement widget ("Widget");
    widget.setAttribute ("bounds", "");
    widget.setAttribute ("positionX", 7);
    EXPECT_EQ (readSkinBoundsWithFallback (widget), juce::Rectangle<int> (7, 0, 0, 0));

    widget.setAttribute ("bounds", "1,2,3,4");
    EXPECT_EQ (readSkinBoundsWithFallback (widget), juce::Rectangle<int> (1, 2, 3, 4));
}

// Section and widget tags match in any case, but widget names and attribute names keep theirs, and
// elements with other tags are skipped.
TEST (SkinAttributes, SectionTagsIgnoreCaseButWidgetAndAttributeNamesDoNot)
{
    SkinManager skin;
    loadLayout (skin, "<panelaudition><WIDGET name=\"knobGain\" FontSize=\"20\"/><Widget name=\"KnobGain\"/>"
                      "<Other name=\"knobGain\"/></panelaudition>");

    auto* section = findSkinSection (&skin, "PanelAudition");
    ASSERT_NE (section, nullptr);
    EXPECT_EQ (findSkinSection (&skin, "PanelDeviceEditor"), nullptr);
    EXPECT_EQ (findSkinSection (nullptr, "PanelAudition"), nullptr);

    juce::StringArray seen;
    forEachWidget (section, [&] (const juce::String& name, const juce::XmlElement&) { seen.add (name); });
    EXPECT_EQ (seen, juce::StringArray ({ "knobGain", "KnobGain" }));

    auto* widget = findWidget (section, "knobGain");
    ASSERT_NE (widget, nullptr);
    EXPECT_FALSE (widget->hasAttribute ("fontSize"));
    EXPECT_EQ (findWidget (section, "knobgain"), nullptr);
}

TEST (SkinAttributes, FontsComeFromTheSkinOrKeepTheFallback)
{
    SkinManager skin;
    const auto zip = makeArchive ({ { "_title.stf", stfBytes ("Title") } });
    juce::MemoryInputStream stream (zip, false);
    juce::ZipFile archive (&stream, false);
    ASSERT_TRUE (skin.loadArchiveEntries (archive).wasOk());

    juce::XmlElement widget ("Widget");
    const juce::Font fallback (21.0f);
    widget.setAttribute ("font", "_title.stf");
    EXPECT_EQ (readSkinFont (&skin, widget, "font", fallback).getTypefaceName(), "Title");

    widget.setAttribute ("font", "_unknown.stf");
    EXPECT_EQ (readSkinFont (&skin, widget, "font", fallback), fallback);
    EXPECT_EQ (readSkinFont (nullptr, widget, "font", fallback), fallback);
}
} // namespace kx::test
