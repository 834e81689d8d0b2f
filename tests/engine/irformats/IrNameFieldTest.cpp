/*
 * Checks storeIrNameField, which folds a Unicode name into a fixed-width field of printable ASCII
 * padded with spaces. It also checks that the record builder, record rename, SysEx dump rename and
 * IR file writer all store the same folded bytes. The cases cover letters losing their marks,
 * ligature letters spelled out, typographic quotes, dashes and ellipses becoming ASCII, and
 * control characters or characters with no fold becoming one space each. The exhaustive test
 * proves that no code point yields a byte outside 0x20–0x7E.
 */
#include "engine/irformats/IrFile.h"
#include "engine/irformats/IrNameField.h"
#include "engine/irformats/IrRecord.h"
#include "engine/irformats/SysExIrDump.h"
#include "tests/engine/irformats/IrTestHelpers.h"

#include <gtest/gtest.h>

namespace kx
{
namespace
{
using test::sampleRamp;

juce::String utf8 (const char* text) { return juce::String (juce::CharPointer_UTF8 (text)); }

// The buffer starts zeroed and the whole width is compared, so a byte the store leaves unwritten
// would show up as a NUL.
juce::String fieldOf (const juce::String& name, int width)
{
    std::vector<uint8_t> field ((size_t) width, 0);
    storeIrNameField (field.data(), width, name);
    return juce::String (reinterpret_cast<const char*> (field.data()), (size_t) width);
}

// The name "Mesa – Ünï Ω blend" of the report: an en dash, two accented letters, a Greek one.
const char* const reportedName = "Mesa \xe2\x80\x93 \xc3\x9cn\xc3\xaf \xce\xa9 blend";
// The folded form of reportedName: the dash becomes ASCII, the accented letters lose their marks
// and the Greek letter becomes a space.
const char* const reportedField = "Mesa - Uni   blend";

TEST (IrNameField, TypedAndFileNamesAreFoldedToPrintableAscii)
{
    struct Case
    {
        const char* name; // UTF-8
        const char* field;
    };
    const Case cases[] = {
        { reportedName, reportedField },
        { "Cr\xc3\xa8me br\xc3\xbbl\xc3\xa9" "e 4\xc3\x97" "12", "Creme brulee 4x12" },     // è û é ×
        { "Stra\xc3\x9f" "e \xc5\x92uvre \xc3\x86ther \xc5\x81\xc3\xb3" "d\xc5\xba", "Strasse OEuvre AEther Lodz" },
        { "\xe2\x80\x9cV30\xe2\x80\x9d \xe2\x80\x98" "57\xe2\x80\x99 \xe2\x80\x94 mix\xe2\x80\xa6", "\"V30\" '57' - mix..." },
        { "U\xcc\x88" "ber", "Uber" },                                  // U and a combining diaeresis
        { "Tab\there\x01\x1f\x7f" "end", "Tab here   end" },             // control characters
        { "\xc2\x85" "C1\xc2\x9f", " C1 " },                           // C1 control characters
        { "\xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x8e\xb8 cab", "     cab" },   // two CJK letters, a guitar emoji
        { "Plain ASCII ~!@#$%^&*()_+{}|:<>?", "Plain ASCII ~!@#$%^&*()_+{}|:<>?" },
    };
    for (const auto& c : cases)
    {
        const auto padded = juce::String (c.field) + juce::String::repeatedString (" ", 40);
        // The expected field is the folded text padded with spaces and cut to 31 bytes.
        EXPECT_EQ (fieldOf (utf8 (c.name), 31), padded.substring (0, 31)) << c.field;
    }

    // A letter of two never pushes the field past its width.
    EXPECT_EQ (fieldOf (juce::String::repeatedString (utf8 ("\xc3\x9f"), 20), 31), juce::String::repeatedString ("s", 31));
}

TEST (IrNameField, NoCharacterBecomesAControlByteOrAByteAboveTilde)
{
    // Tries every code point above zero except surrogates, each followed by "x" in a 4-byte field.
    // This also catches a fold that expands to several bytes.
    for (juce::juce_wchar c = 1; c < 0x110000; ++c)
    {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue; // not characters
        uint8_t field[4] = {};
        storeIrNameField (field, 4, juce::String::charToString (c) + "x");
        for (auto byte : field)
            ASSERT_TRUE (byte >= 0x20 && byte <= 0x7E) << "U+" << juce::String::toHexString ((int) c) << " gives " << (int) byte;
    }
}

// Every format that carries a name stores the same folded bytes.
TEST (IrNameField, EveryWriterStoresTheFoldedName)
{
    const auto name = utf8 (reportedName);
    // Each writer's field must equal the folded text padded with spaces to that writer's width.
    const auto expected = [] (int width) { return (juce::String (reportedField) + juce::String::repeatedString (" ", 64)).substring (0, width); };
    const auto head = [] (const juce::MemoryBlock& block, int width) { return juce::String (static_cast<const char*> (block.getData()), (size_t) width); };

    juce::MemoryBlock record;
    ASSERT_TRUE (buildIrRecord (sampleRamp (10), irTypeFloat, name, irRecordWords, record));
    EXPECT_EQ (head (record, irRecordNameLength), expected (irRecordNameLength));

    // Renaming to "old" first means the second rename must fully replace an earlier, shorter name.
    ASSERT_TRUE (setIrRecordName (record, "old"));
    ASSERT_TRUE (setIrRecordName (record, name));
    EXPECT_EQ (head (record, irRecordNameLength), expected (irRecordNameLength));

    juce::MemoryBlock dump, renamed;
    ASSERT_TRUE (buildSysExIrDump5A (record, 16, 0, 3, dump));
    // The same two-step rename is done on a dump, which is then parsed back to a record to read
    // its name bytes.
    ASSERT_TRUE (renameSysExIr (dump, "old"));
    ASSERT_TRUE (renameSysExIr (dump, name));
    ASSERT_TRUE (parseSysExIr (dump, renamed));
    EXPECT_EQ (head (renamed, irRecordNameLength), expected (irRecordNameLength));

    juce::MemoryBlock file;
    ASSERT_TRUE (writeIrFile (0, name, sampleRamp (10), file));
    // The IR file has a wider name field, irFileNameLength, but the same folded text.
    EXPECT_EQ (head (file, irFileNameLength), expected (irFileNameLength));
}
} // namespace
} // namespace kx
