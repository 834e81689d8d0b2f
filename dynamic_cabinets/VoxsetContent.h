#pragma once

#include "dynamic_cabinets/VoxsetPack.h"

namespace FluxaCapture
{
/** Our encoding of a pack's content: a zip archive enciphered with the program's content key.

    - flagWord names the encoding; formatCipheredZip is the only one we read.
    - The second block is the 8-byte initial vector of the chaining, itself enciphered as one
      block with the key.
    - The content (the payload after the directory) is the zip archive padded with zero bytes
      to a multiple of 8 and enciphered block by block, each block chained to the previous
      enciphered one.
    - contentLength is the archive's length before padding; the padding is under 8 bytes.

    Packs that do not follow this (packs of any other origin) fail to unpack. */
namespace VoxsetContent
{
    constexpr juce::uint32 formatCipheredZip = 1;
    constexpr juce::uint32 blockSize = 8;

    /** Deciphers a pack's content into the zip archive. False (zip emptied) when the header,
        the second block or the content do not follow the encoding. */
    bool unpack (const VoxsetPackData& pack, juce::MemoryBlock& zip);

    /** The inverse, for writers of packs: fills the second block, the enciphered content and
        the two header fields from a zip archive and an initial vector. */
    /** No file we read from an archive comes near this; larger entries are refused unread. */
    constexpr juce::int64 maxEntryBytes = 16 * 1024 * 1024;

    /** Reads one entry of an unpacked archive whole. False for a missing entry or one that
        claims more than maxEntryBytes; at most that many bytes are read whatever it claims. */
    bool readArchiveEntry (juce::ZipFile& archive, int index, juce::MemoryBlock& bytes);

    void pack (const juce::MemoryBlock& zip, juce::uint64 initialVector, juce::MemoryBlock& secondBlock,
               juce::MemoryBlock& content, juce::uint32& contentLength, juce::uint32& flagWord);
} // namespace VoxsetContent
} // namespace FluxaCapture
