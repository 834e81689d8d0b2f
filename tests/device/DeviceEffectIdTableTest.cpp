/*
 * Checks the layout of the effect id table and how getBlockType maps block ids, edge and
 * out-of-range ids included, to block types.
 */
#include "device/sysex/DeviceEffectIdTable.h"

#include <gtest/gtest.h>

using namespace kx;

TEST (DeviceEffectIdTable, HoldsEveryIdOnceInOrderAndEndsWithTheMarker)
{
    const auto* rows = deviceEffectIdTable();
    int count = 0;
    // The table has no stored length; a row whose value is -1 ends it.
    for (; rows[count].value != -1; ++count)
    {
        // Keys run 0 to 209 in order, then one last row keyed 1024.
        EXPECT_EQ (rows[count].key, count < 210 ? count : 1024);
        EXPECT_GE (rows[count].value, 0);
        EXPECT_LE (rows[count].value, 60);
    }
    EXPECT_EQ (count, 211);
}

TEST (DeviceEffectIdTable, BlockTypesOfIds)
{
    struct Case { int id, type; };
    const Case cases[] = {
        { 0, 0 }, { 3, 3 }, { 34, 3 }, { 36, 5 }, { 37, 41 }, { 40, 44 }, { 45, 49 }, { 46, 7 },
        { 62, 11 }, { 63, 11 }, { 102, 40 }, { 181, 15 }, { 190, 53 }, { 209, 60 },
        { 210, 0 }, { 1023, 0 }, { 1024, 6 }, { 1030, 6 },
        { 0x10000 + 62, 11 },   // only the low 16 bits count
        { -1, 6 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (getBlockType (c.id), c.type) << "block id " << c.id;
}
