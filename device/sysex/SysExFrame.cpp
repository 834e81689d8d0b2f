/*
 * Builds, inspects and checksums frames of the F0 00 01 74 shape, and reads and writes septet
 * fields inside them. A SysExFrameView only points at bytes owned by a message or block, so it
 * must not outlive them, and its readers check the view's size before indexing. A whole message
 * comes from buildSysExFrame. A byte block is filled in steps instead: writeSysExHeader, then
 * fields through writeSeptetField, then appendSysExChecksum.
 */
#include "device/sysex/SysExFrame.h"

namespace kx
{
namespace
{
    constexpr juce::uint8 manufacturerId[] = { 0x00, 0x01, 0x74 };

    // Also checks the manufacturer id, unlike hasFunction, which looks only at the F0 and the
    // function byte.
    bool startsWithHeader (SysExFrameView frame) noexcept
    {
        return frame.size >= sysex::headerSize && frame.data[0] == sysex::start
            && std::memcmp (frame.data + 1, manufacturerId, sizeof (manufacturerId)) == 0;
    }

    // Groups 0 to 4 shift by 0, 7, 14, 21 and 28, and group 5 wraps to 35 % 32 = 3.
    int septetShift (int group) noexcept { return (7 * group) % 32; }
} // namespace

// A null pointer gives size 0 whatever the count, and longer inputs are clamped to the largest
// int.
SysExFrameView::SysExFrameView (const void* bytes, size_t numBytes) noexcept
    : data (static_cast<const juce::uint8*> (bytes)),
      size (bytes == nullptr ? 0 : (int) juce::jmin (numBytes, (size_t) std::numeric_limits<int>::max()))
{
}

SysExFrameView::SysExFrameView (const juce::MidiMessage& message) noexcept
    : SysExFrameView (message.getRawData(), (size_t) message.getRawDataSize())
{
}

SysExFrameView::SysExFrameView (const juce::MemoryBlock& block) noexcept
    : SysExFrameView (block.getData(), block.getSize())
{
}

juce::uint8 SysExFrameView::at (int position) const noexcept
{
    return (position >= 0 && position < size) ? data[position] : 0;
}

bool SysExFrameView::hasFunction (int function) const noexcept
{
    return size >= sysex::headerSize && data[0] == sysex::start && data[5] == function;
}

juce::uint8 computeSysExChecksum (const juce::uint8* bytes, int length) noexcept
{
    // Example: for F0 00 01 74 10 40 04 00 the running XOR is F0, F1, 85, 95, D5, D1, D1, and AND
    // 7F gives 51.
    juce::uint8 sum = 0;
    for (int i = 0; i < length; ++i)
        sum ^= bytes[i];
    return (juce::uint8) (sum & 0x7F);
}

int buildSysExFrame (juce::MidiMessage& out, int function, const void* payload, int payloadLength,
                     juce::uint8 model)
{
    // Clamping keeps length + 8 inside int range. A negative length or a null payload gives a
    // frame with no payload.
    const int length = (payload != nullptr ? juce::jlimit (0, std::numeric_limits<int>::max() - sysex::frameOverhead, payloadLength) : 0);
    juce::HeapBlock<juce::uint8> frame ((size_t) length + sysex::frameOverhead);

    frame[0] = sysex::start;
    std::memcpy (frame + 1, manufacturerId, sizeof (manufacturerId));
    frame[4] = model;
    frame[5] = (juce::uint8) function;
    if (length > 0)
        std::memcpy (frame + sysex::firstPayloadByte, payload, (size_t) length);

    const int checksumAt = sysex::firstPayloadByte + length;
    // The checksum covers everything before it: F0, header and payload.
    frame[checksumAt] = computeSysExChecksum (frame, checksumAt);
    frame[checksumAt + 1] = sysex::end;

    // Copy-assigned on purpose: the framework's move assignment does not free a long frame that
    // the message held before, and builders are called again and again on one message.
    const juce::MidiMessage built (frame, length + sysex::frameOverhead, 0.0);
    out = built;
    return length + sysex::frameOverhead;
}

int appendSysExChecksum (juce::MemoryBlock& block, int length)
{
    if (block.getSize() == 0 || length < 0)
        return 0;

    // Growth zero-fills, so a block shorter than length contributes zeros to the checksum.
    if (block.getSize() < (size_t) length + 2)
        block.setSize ((size_t) length + 2, true);

    auto* bytes = static_cast<juce::uint8*> (block.getData());
    bytes[length] = computeSysExChecksum (bytes, length);
    bytes[length + 1] = sysex::end;
    return length + 2;
}

int writeSysExHeader (juce::MemoryBlock& block, int function, juce::uint8 model)
{
    // A longer block keeps its other bytes, since only the first six are written.
    if (block.getSize() < (size_t) sysex::headerSize)
        block.setSize ((size_t) sysex::headerSize, true);

    auto* bytes = static_cast<juce::uint8*> (block.getData());
    bytes[0] = sysex::start;
    std::memcpy (bytes + 1, manufacturerId, sizeof (manufacturerId));
    bytes[4] = model;
    bytes[5] = (juce::uint8) function;
    return sysex::headerSize;
}

bool readSysExModel (SysExFrameView frame, juce::uint8& model) noexcept
{
    if (! startsWithHeader (frame))
        return false;
    model = frame.data[4];
    return true;
}

bool readSysExFunction (SysExFrameView frame, juce::uint8& function) noexcept
{
    if (! startsWithHeader (frame))
        return false;
    function = frame.data[5];
    return true;
}

void writeSeptets (juce::uint8* destination, juce::uint32 value, int count) noexcept
{
    for (int group = 0; group < count; ++group)
        destination[group] = (juce::uint8) ((value >> septetShift (group)) & 0x7F);
}

void writeSeptetField (juce::MemoryBlock& block, int position, juce::uint32 value, int count)
{
    if (position < 0 || count <= 0)
        return;

    // Zero-filled growth leaves the unwritten fields of a table payload at 0.
    if (block.getSize() < (size_t) position + (size_t) count)
        block.setSize ((size_t) position + (size_t) count, true);

    writeSeptets (static_cast<juce::uint8*> (block.getData()) + position, value, count);
}

juce::uint32 readSeptetField (SysExFrameView frame, int position, int count) noexcept
{
    // Comparing count against size - position, instead of adding position + count, keeps the test
    // inside int range.
    if (frame.data == nullptr || position < 0 || count <= 0 || count > frame.size - position)
        return 0;

    juce::uint32 value = 0;
    for (int group = 0; group < count; ++group)
        value |= (juce::uint32) (frame.data[position + group] & 0x7F) << septetShift (group);
    return value;
}
} // namespace kx
