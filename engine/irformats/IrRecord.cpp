/*
 * Builds, renames, reads and enciphers the fixed-layout IR record held in a juce::MemoryBlock.
 * Each function that works on an existing record first checks that the block reaches the bytes it
 * touches.
 */
#include "engine/irformats/IrRecord.h"

#include "engine/irformats/IrNameField.h"
#include "engine/irformats/IrPayloadCipher.h"
#include "engine/irformats/IrSampleConversions.h"

namespace kx
{
namespace
{
// Only the 32 header bytes are required, so a record with no sample words still has a name and a
// type byte.
bool isRecord (const juce::MemoryBlock& record) noexcept { return record.getSize() >= (size_t) irRecordHeaderBytes; }
} // namespace

bool buildIrRecord (const juce::MemoryBlock& samples, uint8_t typeByte, const juce::String& name,
                    int wordCount, juce::MemoryBlock& out)
{
    const auto numSamples = samples.getSize() / sizeof (double);
    // Returns before out is touched; a wordCount below 8 could not hold the name and type byte.
    if (samples.isEmpty() || wordCount < irRecordHeaderWords)
        return false;

    setZeroedSize (out, (size_t) wordCount * 4);
    auto* bytes = static_cast<uint8_t*> (out.getData());
    storeIrNameField (bytes, irRecordNameLength, name);
    bytes[irRecordTypeOffset] = typeByte;

    const auto* source = static_cast<const double*> (samples.getData());
    // Samples beyond the record are dropped: with 2048 words, 3000 samples store 2040, while 100
    // samples leave words 108 to 2047 zero.
    const auto count = juce::jmin (numSamples, (size_t) (wordCount - irRecordHeaderWords));
    storeFloatWords (source, (int) count, bytes + irRecordHeaderBytes);
    return true;
}

bool setIrRecordName (juce::MemoryBlock& record, const juce::String& name)
{
    if (! isRecord (record))
        return false;
    storeIrNameField (static_cast<uint8_t*> (record.getData()), irRecordNameLength, name);
    return true;
}

bool getIrRecordName (const juce::MemoryBlock& record, juce::String& name)
{
    if (! isRecord (record))
        return false;
    const auto* bytes = static_cast<const uint8_t*> (record.getData());
    // A non-printable first byte still counts as success, with an empty name.
    const bool printable = bytes[0] >= 0x20 && bytes[0] <= 0x7E;
    name = printable ? readIrNameField (bytes, irRecordNameLength) : juce::String();
    return true;
}

bool getIrRecordType (const juce::MemoryBlock& record, uint8_t& typeByte)
{
    if (! isRecord (record))
        return false;
    typeByte = static_cast<const uint8_t*> (record.getData())[irRecordTypeOffset];
    return true;
}

bool encipherIrRecord (juce::MemoryBlock& record)
{
    if (record.getSize() < (size_t) irRecordBytes)
        return false;
    auto* bytes = static_cast<uint8_t*> (record.getData());
    bytes[irRecordTypeOffset] = irTypeMaxgrain;
    // That is 2040 words, an even count, so all 1020 blocks are enciphered with the stored key.
    // The type byte set above lies in the plain header, and bytes past 8192 in a longer block stay
    // as they were.
    encipherIrSamples (bytes + irRecordHeaderBytes, irRecordWords - irRecordHeaderWords);
    return true;
}
} // namespace kx
