#include "device/link/ReplyMatcher.h"

#include "device/sysex/IrDumpCodec.h"
#include "device/sysex/SysExFrame.h"

namespace kx
{
namespace
{
    int ceilDiv (juce::uint32 value, juce::uint32 block) noexcept
    {
        return (int) ((value + block - 1) / block);
    }

    bool checksumMatches (SysExFrameView frame) noexcept
    {
        return frame.size >= 6 && computeSysExChecksum (frame.data, frame.size - 2) == frame.data[frame.size - 2];
    }

    /** A multi-frame answer: header, ceil(size / block) data frames and an end frame. */
    void expectFrames (SysExTransaction& transaction, juce::uint32 size, juce::uint32 block)
    {
        transaction.setExpectedReplies (ceilDiv (size, block) + 2);
    }

    bool isOneOf (int value, std::initializer_list<int> options) noexcept
    {
        return std::find (options.begin(), options.end(), value) != options.end();
    }
} // namespace

bool matchGen3Reply (const juce::MidiMessage& message, SysExTransaction* transaction)
{
    const SysExFrameView frame (message);
    if (frame.size < 6 || ! checksumMatches (frame) || transaction == nullptr)
        return false;

    auto& t = *transaction;
    const int r = t.getFunctionByte();
    const int f = frame.at (5);

    switch (f)
    {
        case 0x01:
        {
            const SysExFrameView request (t.getRequest());
            return r == 0x01 && frame.size > 8 && request.size > 8
                   && readSeptetField (frame, 6, 2) == readSeptetField (request, 6, 2);
        }
        case 0x04:
        case 0x08:
        case 0x47:
            return r == f;

        case 0x51:
            if (r != 0x43)
                return false;
            expectFrames (t, readSeptetField (frame, 6, 3), 1024);
            return true;
        case 0x52:
        case 0x53:
            return r == 0x43;

        case 0x54:
            if (r != 0x1C)
                return false;
            t.setExpectedReplies (-1); // open-ended until the end frame or silence
            return true;
        case 0x55:
            return r == 0x1C;
        case 0x56:
            if (r != 0x1C)
                return false;
            t.setExpectedReplies (t.getNumReplies() + 1); // this frame completes the answer
            return true;

        case 0x5A:
            if (r != 0x1A && r != 0x40)
                return false;
            if (frame.size < 12)
                t.setExpectedReplies (2);
            else
                expectFrames (t, readSeptetField (frame, 9, 3), 256);
            return true;
        case 0x5B:
        case 0x5C:
            return r == 0x1A || r == 0x40;

        case 0x64:
            return frame.size > 7 && frame.at (6) == r;

        case 0x67:
        {
            if (r != 0x40)
                return false;
            juce::uint32 first = 0, size = 0;
            if (parseIrDump67Header (frame, first, size))
                expectFrames (t, size, 256);
            return true;
        }
        case 0x68:
        case 0x69:
            return r == 0x40;

        case 0x74:
            if (r != 0x1F)
                return false;
            expectFrames (t, readSeptetField (frame, 8, 2) & 0xFFFF, 256);
            return true;
        case 0x75:
        case 0x76:
            return r == 0x1F;

        case 0x77:
            if (r != 0x03)
                return false;
            expectFrames (t, readSeptetField (frame, 8, 3) & 0xFFFF, 1024);
            return true;
        case 0x78:
        case 0x79:
            return r == 0x03;

        case 0x7A:
        {
            if (! isOneOf (r, { 0x19, 0x40, 0x44 }))
                return false;
            juce::uint32 number = 0, size = 0;
            if (parseIrDump7AHeader (frame, number, size))
                expectFrames (t, size, 256);
            return true;
        }
        case 0x7B:
        case 0x7C:
            return isOneOf (r, { 0x19, 0x40, 0x44 });

        default:
            return false;
    }
}

bool matchLegacyReply (LegacyReplyState&, SysExTransaction*, const juce::MidiMessage&)
{
    return false;
}
} // namespace kx
