/*
 * Reads a .voxset pack in its file order: the fixed header, two blocks of given length, then a
 * payload of directory and content that is checksummed as it streams past. readVoxsetDirectory
 * parses the directory text into speakers and microphones. Only a bad or truncated header makes
 * readVoxsetPack fail. Later faults go into pack.message while reading continues, so the directory
 * can still be listed.
 */
#include "dynamic_cabinets/VoxsetPack.h"

#include "engine/ParseXmlSafely.h"

namespace FluxaCapture
{
const char* const packInvalidData = "File contains invalid data.";
const char* const packInvalidVersion = "File contains invalid header version.";

namespace
{
    bool readExactly (juce::InputStream& in, void* destination, int size)
    {
        return in.read (destination, size) == size;
    }

    bool readWord (juce::InputStream& in, juce::uint32& value)
    {
        juce::uint8 bytes[4];
        if (! readExactly (in, bytes, 4))
            return false;
        value = juce::ByteOrder::littleEndianInt (bytes);
        return true;
    }

    /** Reads a block of the given length; false when the file ends first. */
    bool readBlock (juce::InputStream& in, juce::uint32 length, juce::MemoryBlock* keep)
    {
        if (length == 0)
            return true;
        // Checked before allocating. An overrun also seeks to the end, so the payload that follows
        // reads as empty.
        if ((juce::int64) length > in.getNumBytesRemaining())
        {
            in.setPosition (in.getTotalLength());
            return false;
        }
        if (keep == nullptr)
            return in.setPosition (in.getPosition() + length);
        keep->setSize (length);
        return readExactly (in, keep->getData(), (int) length);
    }
} // namespace

bool readVoxsetHeader (juce::InputStream& in, VoxsetHeader& header, juce::String& message)
{
    message.clear();
    header = {};

    // Magic and version are judged only once their words were read; a file too short for them
    // falls through to packInvalidData at the end.
    bool complete = readWord (in, header.magic);
    if (complete && header.magic != VoxsetHeader::magicValue)
    {
        message = packInvalidData;
        return false;
    }

    complete = complete && readWord (in, header.version);
    if (complete && header.version != 1 && header.version != 2)
    {
        message = packInvalidVersion;
        return false;
    }

    if (complete)
    {
        juce::uint8 flags[8] = {};
        // Version 1 fills only the low 4 bytes of the zeroed array, so flags holds its 32-bit
        // value.
        complete = readExactly (in, flags, header.version == 1 ? 4 : 8);
        header.flags = juce::ByteOrder::littleEndianInt64 (flags);
    }

    // Six words in header order; after a failed read the && skips the rest. 4 + 4 + 4 + 24 bytes
    // makes the 36 of version 1.
    for (auto* field : { &header.firstBlockLength, &header.secondBlockLength, &header.directoryLength,
                         &header.contentLength, &header.checksum, &header.flagWord })
        complete = complete && readWord (in, *field);

    if (! complete && message.isEmpty())
        message = packInvalidData;
    return complete;
}

void PayloadChecksum::add (const void* data, size_t size)
{
    auto* bytes = static_cast<const juce::uint8*> (data);
    size_t i = 0;
    // Joins the odd byte left from the previous piece with this piece's first byte. Pieces 01 02
    // 03 and 04 XOR in 0x0201, then 0x0403, just as one piece of all four would.
    if (pendingByte >= 0 && size > 0)
    {
        sum ^= (juce::uint32) pendingByte | ((juce::uint32) bytes[0] << 8);
        pendingByte = -1;
        i = 1;
    }
    for (; i + 1 < size; i += 2)
        sum ^= (juce::uint32) bytes[i] | ((juce::uint32) bytes[i + 1] << 8);
    if (i < size)
        pendingByte = bytes[i];
}

bool readVoxsetPack (juce::InputStream& in, VoxsetPackData& pack, bool keepContent,
                     const std::function<bool()>& shouldStop)
{
    // An empty function never stops the read. A stop returns true with the pack only partly
    // filled.
    const auto stopped = [&] { return shouldStop && shouldStop(); };

    pack = {};
    if (! readVoxsetHeader (in, pack.header, pack.message))
        return false;
    if (stopped())
        return true;

    const auto& header = pack.header;
    // The first block is skipped and the second kept. A failure here is recorded, but the payload
    // is still read.
    if (! readBlock (in, header.firstBlockLength, nullptr)
        || ! readBlock (in, header.secondBlockLength, &pack.secondBlock))
        pack.message = packInvalidData;
    if (stopped())
        return true;

    // The payload: the directory, then the content, checksummed as one run of words.
    const auto expected = juce::jmax ((juce::int64) 0, in.getNumBytesRemaining());
    PayloadChecksum checksum;
    juce::int64 received = 0;

    // Limited to what the file still holds, so a directoryLength past its end allocates no more
    // than that.
    const auto directoryBytes = (int) juce::jmin ((juce::int64) header.directoryLength, expected);
    juce::MemoryBlock directory ((size_t) directoryBytes);
    if (directoryBytes > 0)
        received += in.read (directory.getData(), directoryBytes);
    checksum.add (directory.getData(), (size_t) received);
    // A directory cut short by the file's end, or not UTF-8, is not read.
    pack.directoryComplete = received == (juce::int64) header.directoryLength
                             && kx::decodeUtf8Strictly (directory.getData(), (size_t) directoryBytes, pack.directoryText);

    if (keepContent)
    {
        in.readIntoMemoryBlock (pack.content);
        checksum.add (pack.content.getData(), pack.content.getSize());
        received += (juce::int64) pack.content.getSize();
    }
    else
    {
        // Without keepContent, the rest is streamed in 64 KiB pieces only to finish the checksum.
        juce::HeapBlock<char> buffer (65536);
        for (int got; (got = in.read (buffer.get(), 65536)) > 0;)
        {
            checksum.add (buffer.get(), (size_t) got);
            received += got;
        }
    }

    // The checksum is judged only when every expected byte arrived; a short read leaves message as
    // it was.
    if (received == expected && checksum.value() != header.checksum)
        pack.message = packInvalidData;
    return true;
}

bool readVoxsetDirectory (const juce::String& text, VoxsetDirectory& directory)
{
    directory = {};
    // The root's tag is not checked. A missing attribute reads as an empty string.
    const auto root = kx::parseXmlSafely (text);
    if (root == nullptr)
        return false;

    directory.name = root->getStringAttribute ("name");
    directory.id = AttributeValues::readUuid (root->getStringAttribute ("id"));

    for (auto* speakerElement : root->getChildIterator())
    {
        if (! speakerElement->getTagName().equalsIgnoreCase ("Speaker"))
            continue;
        // A speaker is kept even when it lists no Microphone children.
        auto& speaker = directory.speakers.emplace_back();
        speaker.name = speakerElement->getStringAttribute ("name");

        for (auto* micElement : speakerElement->getChildIterator())
        {
            if (! micElement->getTagName().equalsIgnoreCase ("Microphone"))
                continue;
            speaker.microphones.push_back ({ AttributeValues::readUuid (micElement->getStringAttribute ("id")),
                                             micElement->getStringAttribute ("name"),
                                             micElement->getStringAttribute ("directory") });
        }
    }
    return true;
}
} // namespace FluxaCapture
