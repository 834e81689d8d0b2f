#pragma once

#include "device/sysex/DeviceReplyCodec.h"

#include <vector>

namespace kx
{
/** The settings of one batch conversion run, kept by the dialog and copied into each worker. */
struct ConversionJob
{
    enum Mode
    {
        wavToSyx = 0,        // "*.wav" -> SYX/name[_L|_R].syx (+ IR/*.ir with Maxgrain)
        irToSyx = 1,         // "*.ir"  -> SYX/name.syx
        invertIrPhase = 2,   // "*.ir"  -> PHASE_INVERT/<sub-folder>/name.ir
        irToDat = 3,         // "*.ir"  -> DAT/name.irdat and name.dat (.udat with Maxgrain)
        rawSyxToIr = 4,      // "*.syx" (function 0x67 dumps) -> IR/name.ir
        referenceCompensation = 5 // "*.syx;*.wav;*.ir" -> BATCH/name[_L|_R]_c.syx (+ .ir)
    };

    enum ProcessingMode { noTrim = 1, autoTrim = 2, minimumPhase = 3 };
    enum IrFormat { standardFormat = 1, maxgrainFormat = 2 };

    static constexpr int maxReferenceSamples = 8192;

    /** Only its model byte matters; an empty record means model 7. */
    DeviceVersionInfo targetDevice;
    /** Read by the dump builder only for dumps aimed at a slot, which this tool never writes. */
    DeviceStatusInfo bankBases;
    juce::String sourceFolder;
    juce::String destinationFolder;
    std::vector<double> referenceSamples;   // mode 5 only
    int referenceCount = 0;                 // at most maxReferenceSamples
    int processingMode = noTrim;
    int irFormat = standardFormat;
    int mode = wavToSyx;
};
} // namespace kx
