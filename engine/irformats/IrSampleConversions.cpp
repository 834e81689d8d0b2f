/*
 * Converts between 32-bit little-endian sample words and blocks of doubles. The readers first size
 * their output with setZeroedSize, so any position not converted stays zero. They then decode
 * float words by bit cast, or fixed-point words scaled by 2^-31. storeFloatWords, doublesToFloats
 * and packDoubleRecord go the other way, into memory the caller owns.
 */
#include "engine/irformats/IrSampleConversions.h"

#include "engine/irformats/IrPayloadCipher.h"
#include "engine/irformats/IrRecord.h"
#include "engine/irformats/LittleEndian.h"

#include <algorithm>
#include <bit>

namespace kx
{
namespace
{
double floatWordToDouble (const uint8_t* word) noexcept
{
    return std::bit_cast<float> (readLittleEndian32 (word));
}

// Read as signed and then scaled: 0x40000000 gives 0.5, 0x80000000 gives -1.0, and 0x7FFFFFFF
// gives just under 1.0.
double fixedWordToDouble (const uint8_t* word) noexcept
{
    constexpr double scale = 1.0 / 2147483648.0;
    return static_cast<int32_t> (readLittleEndian32 (word)) * scale;
}

/** Sizes doubles for total samples, all zero, and converts the first numConverted float words. */
void convertFloatWords (const uint8_t* words, size_t numConverted, size_t total, juce::MemoryBlock& doubles)
{
    setZeroedSize (doubles, total * sizeof (double));
    auto* out = static_cast<double*> (doubles.getData());
    for (size_t i = 0; i < numConverted; ++i)
        out[i] = floatWordToDouble (words + 4 * i);
}
} // namespace

void setZeroedSize (juce::MemoryBlock& block, size_t numBytes)
{
    block.reset(); // the framework's fillWith may not be used on an empty block
    // With the block emptied first, the zero-filled growth covers every byte, not only the bytes
    // added past the old size.
    block.setSize (numBytes, true);
}

bool recordSamplesToDoubles (const juce::MemoryBlock& record, juce::MemoryBlock& doubles)
{
    if (record.isEmpty())
        return false;

    const auto numWords = record.getSize() / 4;
    // One double per record word, header included: a 2048-word record gives 2048 doubles, with
    // samples in 0-2039 and the last 8 zero; a block under 4 bytes gives an empty output.
    setZeroedSize (doubles, numWords * sizeof (double));
    if (numWords <= (size_t) irRecordHeaderWords)
        return true;

    const auto* bytes = static_cast<const uint8_t*> (record.getData());
    // Bit 7 alone decides, so 0x80, 0xA0 and 0xB0 are all read as floats; the words are converted
    // as they stand and nothing here deciphers them.
    const bool isFloat = (bytes[irRecordTypeOffset] & 0x80) != 0;
    const auto* words = bytes + irRecordHeaderBytes;
    auto* out = static_cast<double*> (doubles.getData());
    for (size_t i = 0; i < numWords - irRecordHeaderWords; ++i)
        out[i] = isFloat ? floatWordToDouble (words + 4 * i) : fixedWordToDouble (words + 4 * i);
    return true;
}

bool floatSamplesToDoubles (const void* floatWords, juce::MemoryBlock& doubles, int numSamples)
{
    if (floatWords == nullptr)
        return false;
    // A negative count becomes 0, giving an empty block and true.
    const auto count = (size_t) std::max (numSamples, 0);
    convertFloatWords (static_cast<const uint8_t*> (floatWords), count, count, doubles);
    return true;
}

bool payloadToDoubles (const juce::MemoryBlock& payload, juce::MemoryBlock& doubles)
{
    if (payload.isEmpty())
        return false;
    // A 1000-byte payload converts 250 words and leaves 7942 zeros; words past 8192 are ignored.
    const auto available = std::min (payload.getSize() / 4, (size_t) irPayloadWords);
    convertFloatWords (static_cast<const uint8_t*> (payload.getData()), available, irPayloadWords, doubles);
    return true;
}

void storeFloatWords (const double* doubles, int numSamples, uint8_t* words) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        writeLittleEndian32 (std::bit_cast<uint32_t> (static_cast<float> (doubles[i])), words + 4 * i);
}

bool doublesToFloats (const double* doubles, float* floats, int numSamples)
{
    if (doubles == nullptr || floats == nullptr)
        return false;
    for (int i = 0; i < numSamples; ++i)
        floats[i] = static_cast<float> (doubles[i]);
    return true;
}

void packDoubleRecord (const juce::MemoryBlock& doubles, double* record, bool marked)
{
    std::fill (record, record + packedRecordDoubles, 0.0);
    // At most 2040 samples are copied, so slots 2040-2047 never hold samples and the marker in
    // slot 2047 cannot be overwritten.
    const auto count = std::min (doubles.getSize() / sizeof (double), (size_t) packedRecordSamples);
    std::copy_n (static_cast<const double*> (doubles.getData()), count, record);
    if (marked)
        record[packedRecordDoubles - 1] = packedRecordMarker;
}
} // namespace kx
