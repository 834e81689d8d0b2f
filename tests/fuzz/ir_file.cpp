// Fuzz target for the .ir file reader: any bytes are a candidate file. A file that reads is
// written again, and the copy must read back with the same count and name.
#include "engine/irformats/IrFile.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const juce::MemoryBlock file (data, size);
    juce::MemoryBlock samples;
    int count = 0;
    bool minimumPhase = false;
    juce::String name;
    const bool ok = kx::readIrFile (file, samples, count, minimumPhase, name);

    juce::String nameOnly;
    if (kx::readIrFileName (file, nameOnly) != (size >= (size_t) kx::irFileMinimumBytes))
        __builtin_trap();
    if (! ok || count > kx::irFileMaxSamples)
        return 0;

    juce::MemoryBlock copy;
    kx::writeIrFile (minimumPhase ? 1 : 0, name, samples, copy);
    juce::MemoryBlock copySamples;
    int copyCount = -1;
    bool copyMinimumPhase = ! minimumPhase;
    juce::String copyName;
    if (! kx::readIrFile (copy, copySamples, copyCount, copyMinimumPhase, copyName)
        || copyCount != count || copyMinimumPhase != minimumPhase || copyName != name || nameOnly != name)
        __builtin_trap();
    return 0;
}
