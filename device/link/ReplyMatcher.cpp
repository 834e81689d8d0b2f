/*
 * Decides whether a received SysEx frame answers the transaction in flight, for the newer protocol
 * (matchGen3Reply) and the legacy one (matchLegacyReply). Each matcher checks the frame's length
 * and checksum, then switches on the function byte at offset 5 and compares it with the request's
 * function byte. For the first frame of a multi-frame answer it parses the header and sets how
 * many replies the transaction should collect. The legacy matcher also stores unsolicited frames
 * in LegacyReplyState, often while returning false.
 */
#include "device/link/ReplyMatcher.h"

#include "device/sysex/DeviceReplyCodec.h"
#include "device/sysex/IrDumpCodec.h"
#include "engine/MillisecondClock.h"
#include "device/sysex/SysExFrame.h"

namespace kx
{
namespace
{
    // Rounds up: a value of 3000 in blocks of 1024 gives (3000 + 1023) / 1024 = 3.
    int ceilDiv (juce::uint32 value, juce::uint32 block) noexcept
    {
        return (int) ((value + block - 1) / block);
    }

    bool checksumMatches (SysExFrameView frame) noexcept
    {
        // The checksum covers every byte before the second-to-last one and is compared with that
        // byte.
        return frame.size >= 6 && computeSysExChecksum (frame.data, frame.size - 2) == frame.data[frame.size - 2];
    }

    /** A multi-frame answer: header, ceil(size / block) data frames and an end frame. */
    void expectFrames (SysExTransaction& transaction, juce::uint32 size, juce::uint32 block)
    {
        // For 3000 bytes in 1024-byte blocks this expects 3 + 2 = 5 replies.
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
    // A null transaction matches nothing, so frames arriving with nothing in flight are dropped.
    if (frame.size < 6 || ! checksumMatches (frame) || transaction == nullptr)
        return false;

    auto& t = *transaction;
    // r is the function byte of the request in flight and f that of the received frame; most cases
    // accept f only as the answer to one or a few request functions.
    const int r = t.getFunctionByte();
    const int f = frame.at (5);

    switch (f)
    {
        case 0x01:
        {
            const SysExFrameView request (t.getRequest());
            // Accepted only when the field read at offset 6 with width 2 is equal in the reply and
            // the request, so the reply must name the same item the request asked for.
            return r == 0x01 && frame.size > 8 && request.size > 8
                   && readSeptetField (frame, 6, 2) == readSeptetField (request, 6, 2);
        }
        case 0x04:
        case 0x08:
        case 0x47:
            return r == f;

        case 0x51:
        {
            // The header frame is accepted even when its size cannot be parsed; the expected count
            // then stays unchanged.
            if (r != 0x43)
                return false;
            juce::uint32 size = 0;
            if (parseSizeHeader (frame, size))
                expectFrames (t, size, 1024);
            return true;
        }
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
            // Counting this frame, the transaction then holds exactly as many replies as it
            // expects.
            t.setExpectedReplies (t.getNumReplies() + 1); // this frame completes the answer
            return true;

        case 0x5A:
            if (r != 0x1A && r != 0x40)
                return false;
            // A frame shorter than 12 bytes carries no size field, so the answer is taken as two
            // frames; otherwise the size read at offset 9 is split into 256-byte blocks.
            if (frame.size < 12)
                t.setExpectedReplies (2);
            else
                expectFrames (t, readSeptetField (frame, 9, 3), 256);
            return true;
        case 0x5B:
        case 0x5C:
            return r == 0x1A || r == 0x40;

        case 0x64:
            // Byte 6 of the frame must repeat the request's function byte.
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
        {
            if (r != 0x1F)
                return false;
            Function74Header header;
            if (parseFunction74Header (frame, header))
                expectFrames (t, header.value1, 256);
            return true;
        }
        case 0x75:
        case 0x76:
            return r == 0x1F;

        case 0x77:
        {
            if (r != 0x03)
                return false;
            juce::uint16 values[3] {};
            if (parseFunction77Header (frame, values))
                expectFrames (t, values[2], 1024);
            return true;
        }
        case 0x78:
        case 0x79:
            return r == 0x03;

        case 0x7A:
        {
            // Three request functions share this answer family, and 0x7B and 0x7C are accepted for
            // the same set.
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

// Base reply count per model for legacy function 70, or -1 for any model not listed.
int getFunction46ReplyCount (int model) noexcept
{
    switch (model)
    {
        case 3: case 5: case 10: return 34;
        case 6: case 7: case 8: return 66;
        case 16: return 18;
        case 17: case 18: return 10;
        case 20: case 21: return 6;
        default: return -1;
    }
}

// Replies added for each set flag bit: 10 for models 16 to 18 and 66 for every other model.
int getFunction46ReplyCountPerFlag (int model) noexcept
{
    switch (model)
    {
        case 16: case 17: case 18: return 10;
        default: return 66;
    }
}

bool matchLegacyReply (LegacyReplyState& state, SysExTransaction* transaction, const juce::MidiMessage& message)
{
    const SysExFrameView frame (message);
    if (frame.size < 6)
        return false;

    const int f = frame.at (5);
    const bool isNotification = f == 0x0D || f == 0x0E || f == 0x10;
    // Notifications 13, 14 and 16 are taken without a checksum check; every other frame must pass
    // it.
    if (! isNotification && ! checksumMatches (frame))
        return false;

    // With no transaction r is 0, which no case below accepts as a request function, so expect
    // only runs when a transaction exists.
    const int r = transaction != nullptr ? transaction->getFunctionByte() : 0;
    const auto expect = [&] (int count) { transaction->setExpectedReplies (count); };

    switch (f)
    {
        case 1: case 8: case 15: case 17: case 18: case 19: case 21: case 22: case 23: case 24:
        case 26: case 28: case 32: case 40: case 42: case 47: case 48: case 49: case 53: case 54:
        case 58: case 68: case 69: case 71: case 72:
            return r == f;
        case 2:
            return isOneOf (r, { 2, 46 });
        case 7:
            return isOneOf (r, { 7, 59 });

        // Its values are stored when they parse, and the frame is never attached to a transaction.
        case 13:
        {
            LegacyReplyState::Values0D content;
            if (parseFunction0DReply (frame, content.values))
                state.function0D.set (content);
            return false;
        }
        case 14:
            if (r == 14)
                return true;
            // Outside request 14 the frame only marks function0E as received.
            state.function0E.set ({});
            return false;
        case 16:
            state.function10.set ({});
            return false;
        case 20:
        {
            // Any arrival other than the answer to request 20 is stored as an unsolicited update
            // when it parses.
            if (r == 20)
                return true;
            LegacyReplyState::Values14 content;
            if (parseFunction14Reply (frame, content.values))
                state.function14.set (content);
            return false;
        }
        case 33:
            // When skipNext21 is set, the first such frame clears it and is ignored. Later frames
            // record a time stamp, or 0 while recordTime21 is off.
            if (state.skipNext21.exchange (false))
                return false;
            state.function21.set ({ state.recordTime21 ? MillisecondClock::now() : 0u });
            return false;
        case 35:
        {
            LegacyReplyState::Values23 content;
            if (parseFunction23Reply (frame, content.values))
                state.function23.set (content);
            return r == 35;
        }
        case 41:
            return isOneOf (r, { 41, 14 });
        case 44:
            return isOneOf (r, { 43, 44 });

        case 50:
        {
            if (! isOneOf (r, { 1, 18, 43 }))
                return false;
            juce::uint32 values[2] {};
            if (parseFunction32Reply (frame, values))
                expect ((int) values[1] + 2);
            return true;
        }
        case 51:
            return isOneOf (r, { 1, 18, 43 });
        case 56:
        {
            Function38PairList pairs;
            if (parseFunction38Reply (frame, pairs))
                state.function38.set (pairs);
            return r == 56;
        }
        case 57:
        {
            juce::uint8 record[3] {};
            if (parseFunction39Reply (frame, record))
                state.function39.set ({ record[2] });
            return r == 57;
        }
        case 70:
        {
            if (r != 70)
                return false;
            juce::uint8 header[2] {};
            if (parseFunction46Reply (frame, header))
            {
                // Example: model 16 with bits 1 and 2 set in header[1] gives 18 + 1 + 10 + 10 = 39
                // replies. For an unlisted model the base is -1 + 1 = 0, so only 66 per set flag
                // counts.
                const int model = currentSysExModel;
                int count = getFunction46ReplyCount (model) + 1;
                for (const int flag : { 1, 2, 4, 8 })
                    if ((header[1] & flag) != 0)
                        count += getFunction46ReplyCountPerFlag (model);
                expect (count);
            }
            return true;
        }

        case 97:
        {
            if (r != 67)
                return false;
            juce::uint32 size = 0;
            if (parseSizeHeader (frame, size))
                expect ((int) (size / 64) + 2);
            return true;
        }
        case 98: case 99:
            return r == 67;

        case 100:
        {
            SysExAck ack;
            if (! parseAck (frame, ack))
                return false;
            // An ack completes the transaction whose function it names. For request 31 the
            // expected count is set to 1, so this single ack finishes it.
            if (transaction != nullptr && ack.function == r)
            {
                if (r == 31)
                    expect (1);
                return true;
            }
            // Otherwise, an ack for function 66 is recorded in ackOf42.
            if (ack.function == 66)
                state.ackOf42.set ({});
            return false;
        }
        case 103: case 104: case 105:
            return r == 64;

        case 116:
        {
            if (r != 31)
                return false;
            Function74Header header;
            if (parseFunction74Header (frame, header))
                expect (header.value1 / 64 + 3);
            return true;
        }
        case 117: case 118:
            return r == 31;
        case 119: case 120: case 121:
            // These answer families are each shared by several request functions.
            return isOneOf (r, { 3, 28, 70 });
        case 122: case 123: case 124:
            return isOneOf (r, { 25, 64, 68, 70 });

        default:
            return false;
    }
}
} // namespace kx
