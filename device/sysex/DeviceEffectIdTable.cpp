/*
 * Expands a compact list of id runs at compile time into a flat table of block-type/id rows.
 * Callers can walk the rows themselves or ask getBlockType. The rows list ids 0 to 209 in order,
 * then one row for id 1024 that stands for every higher id, then a terminator whose value is -1.
 */
#include "device/sysex/DeviceEffectIdTable.h"

#include <array>

namespace kx
{
namespace
{
    // Runs of block ids (both ends included) that share a block type; ids 37-45 are the
    // exception, their types run along with the id (id + 4).
    struct IdRun { int firstId, lastId, type; };

    constexpr IdRun idRuns[] = {
        { 0, 0, 0 }, { 1, 1, 1 }, { 2, 2, 2 }, { 3, 34, 3 }, { 35, 35, 4 }, { 36, 36, 5 },
        { 37, 45, -1 },
        { 46, 49, 7 }, { 50, 53, 8 }, { 54, 57, 9 }, { 58, 61, 10 }, { 62, 65, 11 }, { 66, 69, 12 },
        { 70, 73, 13 }, { 74, 77, 14 }, { 78, 81, 16 }, { 82, 85, 17 }, { 86, 89, 18 }, { 90, 93, 19 },
        { 94, 97, 20 }, { 98, 101, 21 }, { 102, 105, 40 }, { 106, 109, 22 }, { 110, 113, 23 },
        { 114, 117, 24 }, { 118, 121, 25 }, { 122, 125, 26 }, { 126, 129, 28 }, { 130, 133, 31 },
        { 134, 137, 32 }, { 138, 141, 33 }, { 142, 145, 34 }, { 146, 149, 35 }, { 150, 153, 36 },
        { 154, 157, 37 }, { 158, 161, 38 }, { 162, 165, 39 }, { 166, 169, 50 }, { 170, 173, 51 },
        { 174, 177, 52 }, { 178, 181, 15 }, { 182, 185, 29 }, { 186, 189, 30 }, { 190, 190, 53 },
        { 191, 194, 54 }, { 195, 198, 55 }, { 199, 199, 56 }, { 200, 200, 57 }, { 201, 201, 58 },
        { 202, 205, 59 }, { 206, 209, 60 },
    };

    constexpr int lastListedId = 209;
    constexpr int firstSharedId = 1024;    // every id from here on is one block type
    constexpr int sharedType = 6;

    constexpr auto makeTable()
    {
        // Room for the 210 listed ids, the shared-id row and the terminator: 209 + 3 = 212 rows.
        std::array<DeviceEffectIdRow, lastListedId + 3> rows {};
        int n = 0;
        for (const auto& run : idRuns)
            for (int id = run.firstId; id <= run.lastId; ++id)
                rows[(size_t) n++] = { run.type < 0 ? id + 4 : run.type, id };
        rows[(size_t) n++] = { sharedType, firstSharedId };
        rows[(size_t) n] = { -1, 0 };
        return rows;
    }

    constexpr auto table = makeTable();
    // Index 210 holds the shared row only when the runs yield exactly 210 ids; any other count
    // moves it and stops compilation.
    static_assert (table[table.size() - 2].key == firstSharedId, "the id runs must cover 0 to 209 once");
} // namespace

const DeviceEffectIdRow* deviceEffectIdTable() noexcept
{
    return table.data();
}

int getBlockType (int blockId) noexcept
{
    // Only the low 16 bits count: 0x10025 looks up id 37 (type 41), and -1 becomes 65535 and so
    // type 6.
    const int id = blockId & 0xFFFF;
    if (id >= firstSharedId)
        return sharedType;

    // Linear search in id order, stopped by the terminator; ids 210 to 1023 are not listed and
    // fall through to 0.
    for (const auto& row : table)
    {
        if (row.value == -1)
            break;
        if (row.key == id)
            return (row.value >= 0 && row.value <= 60) ? row.value : 0;
    }
    return 0;
}
} // namespace kx
