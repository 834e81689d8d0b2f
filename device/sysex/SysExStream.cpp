/*
 * Cuts a copied byte dump into frames that each begin with a header pattern picked by the model
 * byte. loadSysExStream builds the pattern, counts the frames and rewinds. Each splitSysExStream
 * call resumes at readPosition and moves it past the frame it returns, so frames come out in order
 * until it returns false or rewind is called. Counting and splitting share patternAt's
 * bounds-checked comparison.
 */
#include "device/sysex/SysExStream.h"

#include "device/sysex/SysExFrame.h"

namespace kx
{
bool SysExStream::loadSysExStream (const void* newData, size_t size, juce::uint8 model)
{
    // Positions are 32-bit; no dump comes anywhere near 2 GB.
    if (newData == nullptr || size > (size_t) std::numeric_limits<int>::max())
        return false;

    const juce::uint8 header[] = { sysex::start, 0x00, 0x01, 0x74, model };
    // anySysEx keeps only the start byte; anyModel keeps the first four bytes and leaves out the
    // model byte.
    const size_t patternLength = model == sysex::anySysEx ? 1 : (model == sysex::anyModel ? 4 : 5);
    pattern.replaceAll (header, patternLength);
    data.replaceAll (newData, size);

    // The pattern has to be replaced before counting, because countSysExFrames compares against
    // it.
    frameCount = countSysExFrames();
    readPosition = 0;
    return true;
}

bool SysExStream::patternAt (size_t position) const noexcept
{
    const size_t length = pattern.getSize();
    return length > 0 && position + length <= data.getSize()
        && std::memcmp (static_cast<const char*> (data.getData()) + position, pattern.getData(), length) == 0;
}

int SysExStream::countSysExFrames() const noexcept
{
    const size_t length = pattern.getSize();
    int count = 0;

    for (size_t p = 0; length > 0 && p + length < data.getSize();)
    {
        if (patternAt (p))
        {
            ++count;
            p += length;
        }
        else
        {
            ++p;
        }
    }
    return count;
}

bool SysExStream::splitSysExStream (juce::MemoryBlock& frame)
{
    const size_t size = data.getSize();
    const size_t length = pattern.getSize();
    if (size == 0 || length == 0 || (size_t) readPosition >= size)
        return false;

    size_t first = (size_t) readPosition;
    while (first + length <= size && ! patternAt (first))
        ++first;

    // No header left, or a bare header at the very end: the stream is over.
    if (first + length >= size)
        return false;

    const auto* bytes = static_cast<const juce::uint8*> (data.getData());
    size_t last = first + length;
    // Example: two 7-byte frames with a 5-byte pattern. The scan stops at byte 6, an end byte
    // followed by the pattern at 7, so the first frame is bytes 0..6 and reading resumes at 7. The
    // last frame runs to the final byte.
    while (last < size - 1 && ! (bytes[last] == sysex::end && patternAt (last + 1)))
        ++last;

    frame.append (bytes + first, last - first + 1);
    readPosition = (int) (last + 1);
    return true;
}
} // namespace kx
