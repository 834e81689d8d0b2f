/*
 * Deciphers and enciphers pack content with Blowfish in cipher-block chaining over 8-byte blocks,
 * each read as two little-endian 32-bit halves. unpack checks the header and sizes, undoes the
 * chaining from the initial vector held in the second block, trims the padding and checks for a
 * zip signature. pack runs the same steps forwards. readArchiveEntry then reads single entries
 * from the unpacked archive.
 */
#include "dynamic_cabinets/VoxsetContent.h"

#include <juce_cryptography/juce_cryptography.h>

namespace FluxaCapture::VoxsetContent
{
namespace
{
    // The content key is part of the pack format. It is never logged or shown.
    constexpr juce::uint8 contentKey[16] = { 0x4b, 0x78, 0x34, 0xa7, 0x19, 0xe2, 0x5c, 0x0d,
                                             0x93, 0x6f, 0xb1, 0x28, 0xd4, 0x7a, 0x3e, 0xc5 };

    const juce::BlowFish& cipher()
    {
        // Keyed once, on first use; the language serialises that first initialisation across
        // threads.
        static const juce::BlowFish instance (contentKey, (int) sizeof (contentKey));
        return instance;
    }

    struct Block
    {
        juce::uint32 left, right;

        static Block read (const juce::uint8* bytes)
        {
            return { juce::ByteOrder::littleEndianInt (bytes), juce::ByteOrder::littleEndianInt (bytes + 4) };
        }
        static Block fromWord (juce::uint64 word) { return { (juce::uint32) word, (juce::uint32) (word >> 32) }; }

        void write (juce::uint8* bytes) const
        {
            // Swapped only on big-endian hosts, so write mirrors read and blocks come out
            // little-endian on any machine.
            const juce::uint32 words[2] = { juce::ByteOrder::swapIfBigEndian (left), juce::ByteOrder::swapIfBigEndian (right) };
            std::memcpy (bytes, words, sizeof (words));
        }
        Block operator^ (Block other) const { return { left ^ other.left, right ^ other.right }; }
    };

    Block encipher (Block b) { cipher().encrypt (b.left, b.right); return b; }
    Block decipher (Block b) { cipher().decrypt (b.left, b.right); return b; }
} // namespace

bool unpack (const VoxsetPackData& pack, juce::MemoryBlock& zip)
{
    zip.reset();
    const auto& header = pack.header;
    const auto size = pack.content.getSize();
    // The content must be whole blocks with under one block of padding, so a contentLength of 21
    // needs exactly 24 bytes.
    if (header.flagWord != formatCipheredZip || pack.secondBlock.getSize() != blockSize
        || size == 0 || size % blockSize != 0 || header.contentLength > size || size - header.contentLength >= blockSize)
        return false;

    // The deciphered second block is the initial vector that the first content block was chained
    // to.
    auto chain = decipher (Block::read (static_cast<const juce::uint8*> (pack.secondBlock.getData())));
    zip = pack.content;
    auto* bytes = static_cast<juce::uint8*> (zip.getData());
    for (size_t offset = 0; offset < size; offset += blockSize)
    {
        const auto enciphered = Block::read (bytes + offset);
        (decipher (enciphered) ^ chain).write (bytes + offset);
        // Taken from before the overwrite, because the next block was chained to this enciphered
        // one.
        chain = enciphered;
    }
    zip.setSize (header.contentLength);

    // Every zip archive, even an empty one, starts with a "PK" record.
    if (zip.getSize() < 4 || zip[0] != 'P' || zip[1] != 'K')
    {
        zip.reset();
        return false;
    }
    return true;
}

bool readArchiveEntry (juce::ZipFile& archive, int index, juce::MemoryBlock& bytes)
{
    bytes.reset();
    auto* entry = archive.getEntry (index);
    // The entry's claimed size is checked before anything is read.
    if (entry == nullptr || entry->uncompressedSize > maxEntryBytes)
        return false;
    std::unique_ptr<juce::InputStream> in (archive.createStreamForEntry (index));
    if (in == nullptr)
        return false;
    in->readIntoMemoryBlock (bytes, maxEntryBytes);
    return true;
}

void pack (const juce::MemoryBlock& zip, juce::uint64 initialVector, juce::MemoryBlock& secondBlock,
           juce::MemoryBlock& content, juce::uint32& contentLength, juce::uint32& flagWord)
{
    flagWord = formatCipheredZip;
    contentLength = (juce::uint32) zip.getSize();

    auto chain = Block::fromWord (initialVector);
    secondBlock.setSize (blockSize);
    encipher (chain).write (static_cast<juce::uint8*> (secondBlock.getData()));

    content = zip;
    // Rounds up to whole blocks and zero-fills the padding: 21 bytes become 24.
    content.setSize ((zip.getSize() + blockSize - 1) / blockSize * blockSize, true);
    auto* bytes = static_cast<juce::uint8*> (content.getData());
    for (size_t offset = 0; offset < content.getSize(); offset += blockSize)
    {
        // Each block is XORed with the previous enciphered block, or the first with the initial
        // vector, before it is enciphered.
        chain = encipher (Block::read (bytes + offset) ^ chain);
        chain.write (bytes + offset);
    }
}
} // namespace FluxaCapture::VoxsetContent
