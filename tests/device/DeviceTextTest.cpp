/*
 * Checks how fields of device text bytes become strings, and how high bytes are blanked in place.
 */
#include "device/sysex/DeviceText.h"
#include "tests/device/SysExTestBytes.h"

#include <gtest/gtest.h>

using namespace kx;
using kx::test::Bytes;

TEST (DeviceText, HighBytesReadAsSpacesAndTheTextEndsAtZeroOrTheField)
{
    struct Case
    {
        Bytes field;
        int length;
        juce::String text;
    };
    const Case cases[] = {
        { { 'A', 'b', 0, 'c' }, 4, "Ab" },
        { { 'A', 0x80, 0xFF, 'z' }, 4, "A  z" },
        { { 'A', 'B', 'C', 'D' }, 3, "ABC" },  // no zero byte: the field's length ends it
        { { 0, 'A' }, 2, "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (readDeviceText (c.field.data(), c.length), c.text);
    EXPECT_EQ (readDeviceText (nullptr, 5), "");
    const Bytes latin { 'A', 0xE9, 0 };
    // With the third argument false, 0xE9 is kept as the character é instead of becoming a space.
    EXPECT_EQ (readDeviceText (latin.data(), 3, false), juce::String (juce::CharPointer_UTF8 ("A\xc3\xa9")));

    Bytes field { 'a', 0x9F, 0x7F, 0xC0 };
    // Only the first three bytes are touched: 0x9F becomes a space, 0x7F stays, and 0xC0 past the
    // count is kept.
    blankHighTextBytes (field.data(), 3);
    EXPECT_EQ (field, (Bytes { 'a', 0x20, 0x7F, 0xC0 }));
}
