/*
 * Checks compareNatural, which compares runs of digits by numeric value and letters without regard
 * to case, ignoring spaces. Also checks insertSorted, which places each new item into an
 * OwnedArray in that order.
 */
#include "dynamic_cabinets/NaturalOrder.h"

#include <gtest/gtest.h>

using FluxaCapture::compareNatural;

TEST (NaturalOrder, ComparesDigitRunsByValueIgnoringCaseAndSpaces)
{
    struct Case { const char* a; const char* b; int sign; };
    // The 23-digit runs are larger than any 64-bit integer, yet must still compare by value.
    const Case cases[] = {
        { "Pack 1", "pack 2", -1 },
        { "pack 2", "Pack 10", -1 },
        { "Mic 10", "Mic 9", 1 },
        { "Mic 007", "Mic 7", 0 },
        { "Mic 07", "Mic 8", -1 },
        { "A B", "ab", 0 },
        { "abc", "ABD", -1 },
        { "x", "x1", -1 },
        { "", "", 0 },
        { "1 2", "12", -1 },                  // two runs are not one number
        { "99999999999999999999999", "99999999999999999999998", 1 },
        { "_", "a", 1 },                      // upper-case code points: '_' 95 after 'A' 65
    };
    // Each pair is checked in both directions, so the sign must flip; only the sign of the result
    // is compared.
    for (const auto& c : cases)
    {
        const int result = compareNatural (c.a, c.b);
        EXPECT_EQ ((result > 0) - (result < 0), c.sign) << c.a << " vs " << c.b;
        const int reverse = compareNatural (c.b, c.a);
        EXPECT_EQ ((reverse > 0) - (reverse < 0), -c.sign) << c.b << " vs " << c.a;
    }
}

// Pack 1 sorts first by value, and since pack 2 and PACK 2 compare equal, the later arrival goes
// after the earlier one.
TEST (NaturalOrder, InsertSortedKeepsEqualNamesInArrivalOrder)
{
    struct Item { juce::String name; int arrival; };
    juce::OwnedArray<Item> list;
    int arrival = 0;
    for (const char* name : { "Pack 10", "pack 2", "Pack 1", "PACK 2" })
        FluxaCapture::insertSorted (list, new Item { name, arrival++ });

    juce::StringArray names;
    for (auto* item : list)
        names.add (item->name);
    EXPECT_EQ (names.joinIntoString ("|"), "Pack 1|pack 2|PACK 2|Pack 10");
}
