#pragma once

#include <juce_core/juce_core.h>

namespace kx
{
/** Our own IR file (".ir"): one mono IR of up to 8192 samples at 48000 Hz.

    Layout (little-endian): bytes 0-63 the name (space filled, no terminator); 64-67 the signed
    sample count n; 68-111 a fixed notice; 112-115 flags (bit 0: minimum phase); 116-175 zero;
    from 176 the n samples as floats, enciphered as one run (see IrPayloadCipher.h); then 516
    zero bytes. The reader takes fields by position and ignores the notice and the tail.
*/
constexpr int irFileMaxSamples = 8192;
constexpr int irFileNameLength = 64;
constexpr int irFileCountOffset = 64;
constexpr int irFileNoticeOffset = 68;
constexpr int irFileFlagsOffset = 112;
constexpr int irFileSamplesOffset = 176;
constexpr int irFileTailBytes = 516;
constexpr int irFileMinimumBytes = 17; // anything shorter is refused outright
constexpr char irFileNotice[] = "Kestrix 4 impulse response file, 48 kHz mono";

/** The file size for n samples. */
constexpr size_t irFileSize (int numSamples) { return (size_t) (irFileSamplesOffset + 4 * numSamples + irFileTailBytes); }

/** Replaces out by the file image of the first irFileMaxSamples samples (a block of doubles). */
bool writeIrFile (uint8_t minimumPhase, const juce::String& name, const juce::MemoryBlock& samples,
                  juce::MemoryBlock& out);
/** The same for the first maxSamples samples: a captured long IR keeps all of them. */
bool writeIrFile (uint8_t minimumPhase, const juce::String& name, const juce::MemoryBlock& samples,
                  juce::MemoryBlock& out, int maxSamples);

/** Parses a whole file held in memory. True when the samples were read; name, count and the
    flag may be set even when it fails. The caller's block is never changed. */
bool readIrFile (const juce::MemoryBlock& fileData, juce::MemoryBlock& samples, int& count,
                 bool& minimumPhase, juce::String& name);

/** The name alone; false for data too short to be a file. */
bool readIrFileName (const juce::MemoryBlock& fileData, juce::String& name);
} // namespace kx
