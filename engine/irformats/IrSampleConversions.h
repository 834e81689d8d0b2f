#pragma once

#include <juce_core/juce_core.h>

namespace kx
{
/** Conversions between the engine's sample blocks (a juce::MemoryBlock of doubles) and the
    32-bit sample words of records, files and payloads. */

/** Replaces the block by numBytes zero bytes. */
void setZeroedSize (juce::MemoryBlock& block, size_t numBytes);

/** Samples of a record (see IrRecord.h): the output holds one double per record word, the last
    eight staying zero; floats or fixed-point words by bit 7 of the type byte. False for an empty
    block. */
bool recordSamplesToDoubles (const juce::MemoryBlock& record, juce::MemoryBlock& doubles);

/** Replaces doubles by numSamples doubles converted from little-endian float words. False, with
    doubles untouched, when there is no source. */
bool floatSamplesToDoubles (const void* floatWords, juce::MemoryBlock& doubles, int numSamples);

/** The deciphered payload of an older device dump as irPayloadWords doubles; a shorter payload
    is converted as far as it goes and the rest is zero. False for an empty payload. */
bool payloadToDoubles (const juce::MemoryBlock& payload, juce::MemoryBlock& doubles);

/** Writes numSamples doubles as little-endian float words (rounded to nearest). */
void storeFloatWords (const double* doubles, int numSamples, uint8_t* words) noexcept;

/** Writes numSamples floats (rounded to nearest). False when either array is missing. */
bool doublesToFloats (const double* doubles, float* floats, int numSamples);

constexpr int packedRecordDoubles = 2048;
constexpr int packedRecordSamples = 2040;
constexpr double packedRecordMarker = -123.456;

/** Clears record (packedRecordDoubles doubles), copies up to the first packedRecordSamples
    doubles of the block into it and, when marked, stores packedRecordMarker as its last value. */
void packDoubleRecord (const juce::MemoryBlock& doubles, double* record, bool marked);
} // namespace kx
