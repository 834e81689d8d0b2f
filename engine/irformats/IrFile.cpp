/*
 * Writes and reads the ".ir" file image. Writing clamps the sample count and sizes the block for
 * it. It then writes the name, count, notice and flag byte at their fixed offsets, stores the
 * samples as floats and enciphers them in place. Reading checks the minimum size and takes the
 * name, count and flag by position. It then bounds the count against the data and deciphers a
 * private copy before converting the samples back to doubles.
 */
#include "engine/irformats/IrFile.h"

#include "engine/irformats/IrNameField.h"
#include "engine/irformats/IrPayloadCipher.h"
#include "engine/irformats/IrSampleConversions.h"
#include "engine/irformats/LittleEndian.h"

#include <algorithm>
#include <cstring>

namespace kx
{
// The notice without its terminator must fill bytes 68 to 111 exactly, because the memcpy below
// copies that many bytes.
static_assert (sizeof (irFileNotice) - 1 == irFileFlagsOffset - irFileNoticeOffset);

namespace
{
/** The name of a file image that is long enough to be one; false otherwise. */
bool readNameOf (const juce::MemoryBlock& fileData, juce::String& name)
{
    if (fileData.getSize() < (size_t) irFileMinimumBytes)
        return false;
    // Clamped to the data size, so an image of 17 to 63 bytes gives a name read from fewer bytes.
    const auto available = (int) std::min (fileData.getSize(), (size_t) irFileNameLength);
    name = readIrNameField (static_cast<const uint8_t*> (fileData.getData()), available);
    return true;
}
} // namespace

bool writeIrFile (uint8_t minimumPhase, const juce::String& name, const juce::MemoryBlock& samples,
                  juce::MemoryBlock& out)
{
    return writeIrFile (minimumPhase, name, samples, out, irFileMaxSamples);
}

bool writeIrFile (uint8_t minimumPhase, const juce::String& name, const juce::MemoryBlock& samples,
                  juce::MemoryBlock& out, int maxSamples)
{
    // The count is the number of whole doubles in the block, capped at maxSamples; a negative
    // maxSamples caps it at 0. For example, 100 bytes give 12 samples.
    const auto n = (int) std::min (samples.getSize() / sizeof (double), (size_t) juce::jmax (0, maxSamples));
    setZeroedSize (out, irFileSize (n));
    auto* bytes = static_cast<uint8_t*> (out.getData());

    storeIrNameField (bytes, irFileNameLength, name);
    writeLittleEndian32 ((uint32_t) n, bytes + irFileCountOffset);
    std::memcpy (bytes + irFileNoticeOffset, irFileNotice, irFileFlagsOffset - irFileNoticeOffset);
    // The caller's byte is stored as given; the reader tests only bit 0.
    bytes[irFileFlagsOffset] = minimumPhase;

    auto* payload = bytes + irFileSamplesOffset;
    storeFloatWords (static_cast<const double*> (samples.getData()), n, payload);
    // Enciphering runs after the float conversion, so the cipher works on the stored bytes of all
    // n samples as one run.
    encipherIrSamples (payload, n);
    return true;
}

bool readIrFile (const juce::MemoryBlock& fileData, juce::MemoryBlock& samples, int& count,
                 bool& minimumPhase, juce::String& name)
{
    if (! readNameOf (fileData, name))
        return false;

    const auto size = fileData.getSize();
    const auto* bytes = static_cast<const uint8_t*> (fileData.getData());
    if (size < (size_t) irFileCountOffset + 4)
        return false;
    // Read as signed, so a stored value of 2^31 or more becomes negative and is refused below.
    count = (int32_t) readLittleEndian32 (bytes + irFileCountOffset);
    // A file that ends before the flags leaves the caller's flag as it was.
    if (size > (size_t) irFileFlagsOffset)
        minimumPhase = (bytes[irFileFlagsOffset] & 1) != 0;

    // 64-bit arithmetic: a count near 2^30 must not wrap into a small size.
    if (count < 0 || irFileSamplesOffset + 4 * (int64_t) count > (int64_t) size)
        return false;

    // Deciphering works in place, so it runs on a copy to keep the caller's block unchanged.
    juce::MemoryBlock copy (fileData);
    auto* payload = static_cast<uint8_t*> (copy.getData()) + irFileSamplesOffset;
    decipherIrSamples (payload, count);
    return floatSamplesToDoubles (payload, samples, count);
}

bool readIrFileName (const juce::MemoryBlock& fileData, juce::String& name)
{
    return readNameOf (fileData, name);
}
} // namespace kx
