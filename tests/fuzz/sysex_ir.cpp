// Fuzz target for the device IR dump readers: any bytes are a candidate ".syx" file. A dump
// that reads must survive being built again and renamed with its record intact.
#include "engine/irformats/IrRecord.h"
#include "engine/irformats/SysExIrDump.h"

#include <cstdint>
#include <cstring>

namespace
{
bool sameSamplesAndType (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
{
    constexpr size_t nameBytes = (size_t) kx::irRecordNameLength;
    return a.getSize() == b.getSize()
        && std::memcmp (static_cast<const char*> (a.getData()) + nameBytes,
                        static_cast<const char*> (b.getData()) + nameBytes, a.getSize() - nameBytes) == 0;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const juce::MemoryBlock file (data, size);
    juce::MemoryBlock payload;
    kx::parseLegacySysExIr (file, payload);

    juce::MemoryBlock record;
    int identity = -1;
    if (! kx::parseSysExIr (file, record, &identity))
        return 0;
    if (record.getSize() < (size_t) kx::irRecordHeaderBytes)
        __builtin_trap();

    juce::String name;
    if (! kx::readSysExIrName (file, name))
        __builtin_trap();

    juce::MemoryBlock rebuilt, reparsed;
    if (! kx::buildSysExIrDump5A (record, 16, 1, 2, rebuilt) || ! kx::parseSysExIr (rebuilt, reparsed) || reparsed != record)
        __builtin_trap();

    auto renamed = file;
    if (kx::renameSysExIr (renamed, "Fuzzed name"))
    {
        int renamedIdentity = -1;
        if (! kx::parseSysExIr (renamed, reparsed, &renamedIdentity) || renamedIdentity != identity
            || ! sameSamplesAndType (reparsed, record))
            __builtin_trap();
    }
    return 0;
}
