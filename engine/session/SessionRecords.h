#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace kx
{
/** The settings of one session slot, copied whole between the editor and the mix thread. */
struct IRSlotSettings
{
    bool dirty = false;            // changed since the mix thread last took the slot
    bool isLegacy = true;          // the IR comes from a file (`path`), not a Voxset microphone
    bool sourceFound = false;      // the file named by `path` was found and loaded
    juce::String path;
    juce::String displayName;
    int typeStereoWavImport = 1;   // channel taken from a stereo file: 1 left, 2 right
    juce::Uuid idVoxset = juce::Uuid::null();
    juce::Uuid idMicSession = juce::Uuid::null();
    juce::String sourceName;
    double x_normalized = 0.5;     // microphone position, 0..1
    double y_normalized = 0.5;
    double z_normalized = 0.0;
    int processingMode = 1;        // 1 "No Trim", 2 "Auto Trim", 3 "Min Phase"
    double level = 0.0;            // dB, -68..+12; at or below -68 the slot is silent
    double dephase = 0.0;          // smoothing amount 0..10
    double lowCut = 20.0;          // high-pass corner, Hz
    int lowSlope = 0;              // row of the high-pass slope table
    double highCut = 20000.0;      // low-pass corner, Hz
    int highSlope = 0;
    double delay = 0.0;            // time alignment, ms, -10..+10
    bool soloed = false;
    bool muted = false;            // for the reference slot: compensation off
    bool phaseInverted = false;
    bool referenceChanged = false; // raised only in the reference slot's record

    /** Copies the Voxset part alone: both ids, the source name and the position. */
    void copyVoxsetSource (const IRSlotSettings& other)
    {
        idVoxset = other.idVoxset;
        idMicSession = other.idMicSession;
        sourceName = other.sourceName;
        x_normalized = other.x_normalized;
        y_normalized = other.y_normalized;
        z_normalized = other.z_normalized;
    }
};

/** The samples of one slot: 16384 doubles at 48000 Hz (131072 bytes), or none. */
struct IRSlotData
{
    static constexpr int blockSamples = 16384;
    static constexpr size_t blockBytes = blockSamples * sizeof (double);

    bool minimumPhase = false; // the loaded IR is minimum phase
    int sampleCount = 0;       // samples of the source; the mix keeps at most 8192
    juce::MemoryBlock samples; // empty or blockBytes

    size_t byteSize() const { return samples.getSize(); }
};

/** The EQ and processing applied to the mix. */
struct GlobalEQ
{
    double lowCut = 20.0;
    int lowSlope = 0;
    double highCut = 20000.0;
    int highSlope = 0;
    int processingMode = 1; // 1 "No Trim", 2 "Auto Trim", 3 "Min Phase"
    int outputFormat = 2;   // 1 standard, 2 the Maxgrain resolution
    bool changed = false;
};
} // namespace kx
