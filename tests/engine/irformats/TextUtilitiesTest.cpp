/*
 * Checks the text helpers used for impulse-response names and files, case by case. Name
 * normalisation rewrites a name in place. It lowers or title-cases each token, keeps abbreviations
 * spelt as in its table and corrects a few misspellings. The other tests cover padded numbered
 * names, a numeric-text check, writing a file, name sorting that puts empty names last, table
 * lookups and small text utilities. The lookup test reads the device effect table directly, so it
 * agrees with findIdGroup whatever rows that table holds.
 */
#include "device/sysex/DeviceEffectIdTable.h"
#include "engine/irformats/IrNameNormaliser.h"
#include "engine/irformats/TextUtilities.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

using namespace kx;

TEST (IrNameNormaliser, DeviceNamesBecomeTitleCase)
{
    // Each name is normalised in place and compared whole, so leading and trailing spaces and runs
    // of punctuation such as "--" must survive unchanged.
    struct Case { const char* name; const char* expected; };
    const Case cases[] = {
        { "4X12 GREEN V30", "4x12 Green V30" },
        { "1ST CHOICE", "1st Choice" },
        { "2ND 3RD 4TH", "2nd 3rd 4th" },
        { "W/ BOOST", "w/ Boost" },
        { "BOB'S", "Bob's" },
        { "STERE0", "Stereo" },
        { "EIGTH", "Eighth" },
        { "MAXGRAIN JMPRE", "Maxgrain JMPre" },
        { "JVM EQ", "JVM EQ" },
        { "jvm", "Jvm" },      // abbreviations match only as spelt in the table
        { "DB", "dB" },
        { "Db", "Db" },
        { "X12", "X12" },      // "x" only between two numbers
        { "10 US", "10 US" },  // a known abbreviation wins over the ordinal rule
        { "", "" },
        { "  SM57--ROYAL 121 ", "  SM57--Royal 121 " },
    };
    for (const auto& c : cases)
    {
        juce::String name (c.name);
        normaliseIrName (name);
        EXPECT_EQ (name, c.expected) << c.name;
    }
}

TEST (IrNameNormaliser, TokensAreRunsOfOneCharacterClass)
{
    juce::StringArray tokens;
    // The second call reuses the array and expects only its own tokens, so splitting replaces the
    // contents rather than appending.
    splitNameTokens ("4X12 V30", tokens);
    EXPECT_EQ (tokens, juce::StringArray ({ "4", "X", "12", " ", "V", "30" }));
    splitNameTokens ("A..B  ", tokens);
    EXPECT_EQ (tokens, juce::StringArray ({ "A", "..", "B", "  " }));
    // Empty input still yields one empty token, not an empty array.
    splitNameTokens ("", tokens);
    EXPECT_EQ (tokens, juce::StringArray ({ "" }));
    // The acronym check is case-exact, like the abbreviation table: "dBu" matches but "DBU" does
    // not.
    EXPECT_TRUE (isAcronym ("dBu"));
    EXPECT_FALSE (isAcronym ("DBU"));
}

TEST (TextUtilities, NumberedNamesArePaddedToTheDigitsOfTheCount)
{
    // The pad width is the digit count of the count, not of the largest number. A count of 10
    // gives width 2, so 95 to 104 need no padding, while a count of 100 gives "001".
    struct Case { int start, count; const char* prefix; const char* suffix; juce::StringArray expected; };
    const Case cases[] = {
        { 1, 9, "", "", { "1", "2", "3", "4", "5", "6", "7", "8", "9" } },
        { 95, 10, "", "", { "95", "96", "97", "98", "99", "100", "101", "102", "103", "104" } },
        { 1, 3, "", "  ", { "1  ", "2  ", "3  " } },
        { 1, 0, "P", "", {} },
        { 1, -2, "P", "", {} },
    };
    for (const auto& c : cases)
    {
        // The "kept" entry shows that names are appended after existing ones; it is removed before
        // the comparison.
        juce::StringArray names { "kept" };
        makeNumberedName (c.start, c.count, c.prefix, c.suffix, names);
        names.remove (0);
        EXPECT_EQ (names, c.expected) << c.start << " " << c.count;
    }

    juce::StringArray presets;
    makeNumberedName (1, 100, "Preset ", "", presets);
    ASSERT_EQ (presets.size(), 100);
    EXPECT_EQ (presets[0], "Preset 001");
    EXPECT_EQ (presets[99], "Preset 100");
    presets.clear();
    makeNumberedName (1, 1000, "", "", presets);
    EXPECT_EQ (presets[0], "0001");
}

TEST (TextUtilities, NumericText)
{
    // Here sign allows only a leading + or -, and point allows one decimal point. At least one
    // digit is required, so "-", "." and "-." fail, while ".5" and "5." pass.
    struct Case { const char* text; bool sign, point, expected; };
    const Case cases[] = {
        { "-1.5", true, true, true },   { "+12", true, false, true },   { "1.2.3", true, true, false },
        { "+1", false, true, false },   { "1.5", true, false, false },  { "", true, true, false },
        { "1-", true, true, false },    { "12a", true, true, false },   { "007", false, false, true },
        { "-", true, true, false },     { ".", true, true, false },     { "-.", true, true, false },
        { ".5", true, true, true },     { "5.", true, true, true },
    };
    for (const auto& c : cases)
        EXPECT_EQ (isNumericText (c.text, c.sign, c.point), c.expected) << c.text;
}

TEST (TextUtilities, WritingAFileCreatesItsFolderAndReplacesOldContent)
{
    // An empty return string means success, and any other string is the failure message.
    const kx::test::TempHome home;
    const auto file = home.path().getChildFile ("new/folder/out.syx");
    EXPECT_EQ (writeMemoryToFile (file, juce::MemoryBlock ("0123456789", 10)), "");
    // The shorter second write must leave exactly "abc", so old content is replaced rather than
    // overwritten in place.
    EXPECT_EQ (writeMemoryToFile (file, juce::MemoryBlock ("abc", 3)), "");
    juce::MemoryBlock content;
    ASSERT_TRUE (file.loadFileAsData (content));
    EXPECT_EQ (content, juce::MemoryBlock ("abc", 3));

    // A folder in the way is reported, not removed.
    EXPECT_NE (writeMemoryToFile (home.path().getChildFile ("new"), content), "");
    EXPECT_TRUE (file.existsAsFile());
}

namespace
{
// A minimal item exposing only nameText, the field the sorting template compares.
struct NamedItem
{
    juce::String nameText;
};
} // namespace

TEST (TextUtilities, SortingPutsEmptyNamesLast)
{
    NamedItem b { "b" }, a10 { "a10" }, a9 { "a9 " }, empty { "" }, placeholder { "<EMPTY>" };
    NamedItem* items[] = { &empty, &b, &placeholder, &a10, &a9 };
    // The count is the highest index sorted, so 4 covers all five pointers and moves a9 up from
    // the end. "<EMPTY>" sorts as an empty name, and "a9 " precedes "a10" by natural number order.
    sortEntriesByName (items, 4);
    EXPECT_EQ (items[0], &a9);
    EXPECT_EQ (items[1], &a10);
    EXPECT_EQ (items[2], &b);
    EXPECT_EQ (items[3], &empty);      // equal empties keep their order
    EXPECT_EQ (items[4], &placeholder);
    // A null item compares as equal, giving 0.
    EXPECT_EQ (sortNamesEmptyLast<NamedItem> (nullptr, &b), 0);

    NamedItem* unsorted[] = { &b, &a9 };
    // With a count of 0 the two-entry array is left as it was.
    sortEntriesByName (unsorted, 0);
    EXPECT_EQ (unsorted[0], &b);
}

TEST (TextUtilities, Lookups)
{
    // The table ends at the -1/nullptr row. A name lookup returns the first matching id, so "Room"
    // gives 3 and not 9, and it is case-sensitive.
    const IdNameRow table[] = { { 3, "Room" }, { 7, "Hall" }, { 9, "Room" }, { -1, nullptr } };
    EXPECT_EQ (findIdByName (table, "Room"), 3);
    EXPECT_EQ (findIdByName (table, "room"), -1);
    EXPECT_EQ (findIdByName (nullptr, "Room"), -1);
    EXPECT_EQ (findNameById (table, 7), "Hall");
    EXPECT_EQ (findNameById (table, 4), "");

    auto* row = deviceEffectIdTable();
    // This stops at key 1024 or at the terminator, whose value -1 is then the expected result.
    while (row->value != -1 && row->key != 1024)
        ++row;
    EXPECT_EQ (findIdGroup (1024), row->value);
    EXPECT_EQ (findIdGroup (5000), -1);

    const juce::String x ("item9"), y ("item10");
    EXPECT_LT (compareNaturalSafe (&x, &y), 0);
    EXPECT_EQ (compareNaturalSafe (&x, nullptr), 0);

    // Each byte above 0x7F becomes a space at the same position. The destination has no
    // terminator, so it is read with an explicit length.
    const char source[] = { 'a', (char) 0xE9, 'b', (char) 0x80 };
    char destination[4] = {};
    replaceNonAscii (source, 4, destination);
    EXPECT_EQ (std::string (destination, 4), "a b ");

    EXPECT_EQ (textWidth (juce::Font (12.0f), ""), 0.0f);
    // textWidthCeil is the float string width rounded up to an int.
    EXPECT_EQ (textWidthCeil (juce::Font (12.0f), "Cab"), (int) std::ceil (juce::Font (12.0f).getStringWidthFloat ("Cab")));
}
