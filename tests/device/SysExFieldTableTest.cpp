/*
 * Checks the field tables: findFieldOffset and findFieldLength look a field number up in a table
 * and give -1 for an absent field or a null table. sumFieldLengths adds a table's lengths into its
 * payload size, and the functions ending in For pick a table by model.
 */
#include "device/sysex/SysExFieldTable.h"

#include <gtest/gtest.h>

using namespace kx;

TEST (SysExFieldTable, LookupsFindTheFirstRowAndAnswerMinusOneOtherwise)
{
    // Field 4 of the status table starts at byte 14 and is 2 bytes long.
    EXPECT_EQ (findFieldOffset (fieldTables::status, 4), 14);
    EXPECT_EQ (findFieldLength (fieldTables::status, 4), 2);
    EXPECT_EQ (findFieldOffset (fieldTables::function39, 2), 6);
    EXPECT_EQ (findFieldOffset (fieldTables::function39, 0), -1);   // tables need not start at field 0
    EXPECT_EQ (findFieldLength (fieldTables::status, 5), -1);
    EXPECT_EQ (findFieldOffset (nullptr, 0), -1);
    EXPECT_EQ (findFieldLength (nullptr, 0), -1);
    EXPECT_EQ (sumFieldLengths (nullptr), 0);
}

TEST (SysExFieldTable, PayloadSizesAndLayoutChoiceByModel)
{
    struct Case { const SysExField* table; int payload; };
    const Case cases[] = {
        { fieldTables::irName, 33 }, { fieldTables::dump7BDataOld, 162 }, { fieldTables::dump7BData, 1282 },
        { fieldTables::dump7AHeaderBankSlot, 4 }, { fieldTables::dump7AHeaderOld, 3 }, { fieldTables::dump7CEnd, 5 },
    };
    // Each table's lengths must add up to its payload size, for example 33 for the IR name: two
    // number septets and 31 name bytes.
    for (const auto& c : cases)
        EXPECT_EQ (sumFieldLengths (c.table), c.payload);

    // Models 6 and 8 use the bank-slot header, 5 and 9 the old one, and 16 the current one.
    EXPECT_EQ (fieldTables::dump7AHeaderFor (5), fieldTables::dump7AHeaderOld);
    EXPECT_EQ (fieldTables::dump7AHeaderFor (6), fieldTables::dump7AHeaderBankSlot);
    EXPECT_EQ (fieldTables::dump7AHeaderFor (8), fieldTables::dump7AHeaderBankSlot);
    EXPECT_EQ (fieldTables::dump7AHeaderFor (9), fieldTables::dump7AHeaderOld);
    EXPECT_EQ (fieldTables::dump7AHeaderFor (16), fieldTables::dump7AHeader);
    EXPECT_EQ (fieldTables::dump7BDataFor (15), fieldTables::dump7BDataOld);
    EXPECT_EQ (fieldTables::function77For (16), fieldTables::function77);
}
