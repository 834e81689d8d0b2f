/*
 * Looks up septet fields in the message layout tables, builds zeroed payloads sized by those
 * tables, writes fields at their payload offsets and frames the result. Every lookup scans the
 * rows in order until the -1 row, so the first row with a given field number wins, and a null
 * table finds nothing. The tables follow, together with selectors that pick a layout by model
 * byte.
 */
#include "device/sysex/SysExFieldTable.h"

namespace kx
{
namespace
{
    const SysExField* findRow (const SysExField* table, int field) noexcept
    {
        for (auto* row = table; row != nullptr && row->field != -1; ++row)
            if (row->field == field)
                return row;
        return nullptr;
    }
} // namespace

int findFieldOffset (const SysExField* table, int field) noexcept
{
    auto* row = findRow (table, field);
    return row != nullptr ? row->position : -1;
}

int findFieldLength (const SysExField* table, int field) noexcept
{
    auto* row = findRow (table, field);
    return row != nullptr ? row->length : -1;
}

// Example: irName gives 2 + 31 = 33 bytes, which are exactly positions 6 to 38 of its rows.
int sumFieldLengths (const SysExField* table) noexcept
{
    int sum = 0;
    for (auto* row = table; row != nullptr && row->field != -1; ++row)
        sum += row->length;
    return sum;
}

juce::uint32 readTableField (SysExFrameView frame, const SysExField* table, int field) noexcept
{
    auto* row = findRow (table, field);
    return row != nullptr ? readSeptetField (frame, row->position, row->length) : 0;
}

juce::MemoryBlock makeTablePayload (const SysExField* table)
{
    return juce::MemoryBlock ((size_t) sumFieldLengths (table), true);
}

void writeTableField (juce::MemoryBlock& payload, const SysExField* table, int field, juce::uint32 value)
{
    // Subtracting 6 turns a frame position into a payload offset, so irName field 1 at position 8
    // lands at offset 2. An unknown field writes nothing, and value bits beyond 7 x length are not
    // written.
    if (auto* row = findRow (table, field))
        writeSeptetField (payload, row->position - sysex::firstPayloadByte, value, row->length);
}

bool buildPayloadFrame (juce::MidiMessage& out, int function, const juce::MemoryBlock& payload, juce::uint8 model)
{
    // The frame length that buildSysExFrame returns is not passed on.
    buildSysExFrame (out, function, payload.getData(), (int) payload.getSize(), model);
    return true;
}

namespace fieldTables
{
    // Sentinel row that ends each table; its field number -1 stops every scan.
    constexpr SysExField endOfTable { -1, 0, 0 };

    // Each row is field number, frame position, then length in septets. Here status holds five
    // 2-septet fields at positions 6 to 14.
    const SysExField status[] = { { 0, 6, 2 }, { 1, 8, 2 }, { 2, 10, 2 }, { 3, 12, 2 }, { 4, 14, 2 }, endOfTable };
    const SysExField version[] = { { 0, 6, 1 }, { 1, 7, 1 }, { 2, 8, 1 }, { 3, 9, 1 }, { 4, 10, 1 }, { 5, 11, 1 }, endOfTable };
    const SysExField acknowledgement[] = { { 0, 6, 1 }, { 1, 7, 1 }, endOfTable };
    const SysExField sizeHeader[] = { { 0, 6, 3 }, endOfTable };
    const SysExField irName[] = { { 0, 6, 2 }, { 1, 8, 31 }, endOfTable };
    const SysExField irReadRequest[] = { { 0, 6, 1 }, { 1, 7, 1 }, endOfTable };
    const SysExField dump67HeaderOld[] = { { 0, 6, 1 }, { 1, 7, 2 }, endOfTable };
    const SysExField dump68DataOld[] = { { 0, 6, 2 }, { 1, 8, 160 }, endOfTable };
    // The current generation's data frames carry a 1280-septet field after the 2-septet one,
    // against 160 in the older layout.
    const SysExField dump68Data[] = { { 0, 6, 2 }, { 1, 8, 1280 }, endOfTable };
    // Five septets reach shift 28, so a full 32-bit value fits.
    const SysExField dump69End[] = { { 0, 6, 5 }, endOfTable };
    const SysExField dump7AHeaderBankSlot[] = { { 0, 6, 1 }, { 1, 7, 1 }, { 2, 8, 2 }, endOfTable };
    const SysExField dump7AHeaderOld[] = { { 0, 6, 1 }, { 1, 7, 2 }, endOfTable };
    const SysExField dump7AHeader[] = { { 0, 6, 2 }, { 1, 8, 2 }, endOfTable };
    const SysExField dump7BDataOld[] = { { 0, 6, 2 }, { 1, 8, 160 }, endOfTable };
    const SysExField dump7BData[] = { { 0, 6, 2 }, { 1, 8, 1280 }, endOfTable };
    const SysExField dump7CEnd[] = { { 0, 6, 5 }, endOfTable };
    const SysExField function74Old[] = { { 0, 6, 2 }, { 1, 8, 2 }, { 2, 10, 1 }, endOfTable };
    const SysExField function74[] = { { 0, 6, 2 }, { 1, 8, 2 }, endOfTable };
    const SysExField function77Old[] = { { 0, 6, 1 }, { 1, 7, 1 }, { 2, 8, 2 }, endOfTable };
    const SysExField function77[] = { { 0, 6, 1 }, { 1, 7, 1 }, { 2, 8, 3 }, endOfTable };
    const SysExField function46[] = { { 0, 6, 1 }, { 1, 7, 1 }, endOfTable };
    // Field numbers need not start at 0: function39 holds only field 2, at position 6.
    const SysExField function39[] = { { 2, 6, 1 }, endOfTable };
    const SysExField function38[] = { { 1, 6, 2 }, { 2, 8, 1 }, endOfTable };
    const SysExField function23[] = { { 1, 6, 1 }, { 2, 7, 1 }, endOfTable };
    const SysExField function32[] = { { 0, 6, 1 }, { 1, 7, 2 }, endOfTable };
    const SysExField function0D[] = { { 0, 6, 1 }, { 1, 7, 1 }, { 2, 8, 1 }, endOfTable };
    const SysExField function14[] = { { 0, 6, 1 }, { 1, 7, 1 }, endOfTable };

    namespace
    {
        const SysExField* byGeneration (int model, const SysExField* current, const SysExField* old) noexcept
        {
            return sysex::isCurrentGeneration (model) ? current : old;
        }
    } // namespace

    const SysExField* dump68DataFor (int model) noexcept { return byGeneration (model, dump68Data, dump68DataOld); }
    const SysExField* dump7BDataFor (int model) noexcept { return byGeneration (model, dump7BData, dump7BDataOld); }
    const SysExField* function74For (int model) noexcept { return byGeneration (model, function74, function74Old); }
    const SysExField* function77For (int model) noexcept { return byGeneration (model, function77, function77Old); }

    const SysExField* dump7AHeaderFor (int model) noexcept
    {
        // Three layouts are possible: model 20 gets dump7AHeader, model 7 gets
        // dump7AHeaderBankSlot and model 3 gets dump7AHeaderOld.
        return byGeneration (model, dump7AHeader, (model >= 6 && model <= 8) ? dump7AHeaderBankSlot : dump7AHeaderOld);
    }
} // namespace fieldTables
} // namespace kx
