/*
 * Builds the two payload-less requests (version 0x08, status 0x47) and decodes the device's
 * replies into plain records. Each parser first checks the frame's function byte, then reads
 * fields by index through field tables, which hold the byte positions and septet widths. Where
 * layouts differ by model, the model byte at position 4 picks the table or layout. Several replies
 * may arrive as a 0x64 acknowledgement instead, which answeredByAck and parseAck turn into a yes
 * or no.
 */
#include "device/sysex/DeviceReplyCodec.h"

#include "device/sysex/SysExFieldTable.h"

#include <array>
#include <optional>

namespace kx
{
namespace
{
    constexpr int ackFunction = 0x64;

    /** Reads consecutive fields 0..N-1 (or first..first+N-1) of a table into an array. */
    template <typename T, size_t N>
    void readFields (SysExFrameView frame, const SysExField* table, int firstField, T (&out)[N])
    {
        for (size_t i = 0; i < N; ++i)
            out[i] = (T) readTableField (frame, table, firstField + (int) i);
    }

    /** Some replies may come as a plain acknowledgement instead: none when the frame is not one,
        else whether it was accepted (a frame of at least 8 bytes with result 0). */
    std::optional<bool> answeredByAck (SysExFrameView frame)
    {
        if (! frame.hasFunction (ackFunction))
            return std::nullopt;
        SysExAck ack;
        // An acknowledgement shorter than 8 bytes fails parseAck and so counts as a refusal, not
        // as a non-acknowledgement.
        return parseAck (frame, ack) && ack.result == 0;
    }

    /** A reply of consecutive table fields read into an array. */
    template <typename T, size_t N>
    bool parseFieldsReply (SysExFrameView frame, int function, const SysExField* table, int firstField, T (&out)[N])
    {
        // On a different function the array is left untouched.
        if (! frame.hasFunction (function))
            return false;
        readFields (frame, table, firstField, out);
        return true;
    }

    /** The version layouts of the current models: raw bytes, major and minor at 6 and 7, the info
        bytes where the model has them (-1: not sent), then the text and the flag byte behind it
        once the frame is long enough to hold them. */
    void readRawVersion (SysExFrameView frame, DeviceVersionInfo& info, const std::array<int, 5>& infoAt,
                         int textAt, int minSizeForText)
    {
        info.major = frame.at (6);
        info.minor = frame.at (7);

        // Pointers in field order let the position list drive the writes; a position of -1 leaves
        // that field as it was.
        juce::int32* infos[] = { &info.info1, &info.info2, &info.info3, &info.info4, &info.info5 };
        for (size_t i = 0; i < infoAt.size(); ++i)
            if (infoAt[i] >= 0)
                *infos[i] = frame.at (infoAt[i]);

        constexpr int textLength = (int) sizeof (info.text);
        // Both tests must hold. With textAt 13 the text spans bytes 13 to 43 and the flag is byte
        // 44, so 46 bytes are needed; with textAt 10 the flag is byte 41 and 43 bytes suffice.
        // Otherwise text and flagByte keep their values.
        if (frame.size >= minSizeForText && frame.size > textAt + textLength)
        {
            std::memcpy (info.text, frame.data + textAt, (size_t) textLength);
            info.flagByte = frame.data[textAt + textLength];
        }
    }
} // namespace

bool buildVersionRequest (juce::MidiMessage& out, juce::uint8 model)
{
    buildSysExFrame (out, 0x08, nullptr, 0, model);
    return true;
}

bool buildStatusRequest (juce::MidiMessage& out, juce::uint8 model)
{
    buildSysExFrame (out, 0x47, nullptr, 0, model);
    return true;
}

bool parseVersionReply (SysExFrameView frame, DeviceVersionInfo& info)
{
    // These checks come first because the model byte at 4 is read before the function is tested.
    if (frame.size < sysex::headerSize || frame.data[0] != sysex::start)
        return false;
    info.model = frame.data[4];
    if (! frame.hasFunction (0x08))
        return false;

    switch (info.model)
    {
        case sysex::modelZentorIII:
        case sysex::modelTrel9:
        case sysex::modelPell4:
        case sysex::modelOstra4:
            readRawVersion (frame, info, { 8, 9, 10, 11, 12 }, 13, 46);
            break;

        case sysex::modelTrel3:
            readRawVersion (frame, info, { -1, -1, -1, 8, 9 }, 10, 43);
            break;

        default:
        {
            // Fields 0 to 5 go to major, minor, info1, info2, info4 and info5; info3, text and
            // flagByte are not set on this path.
            const auto* table = fieldTables::version;
            info.major = (juce::int32) readTableField (frame, table, 0);
            info.minor = (juce::int32) readTableField (frame, table, 1);
            info.info1 = (juce::int32) readTableField (frame, table, 2);
            info.info2 = (juce::int32) readTableField (frame, table, 3);
            info.info4 = (juce::int32) readTableField (frame, table, 4);
            info.info5 = (juce::int32) readTableField (frame, table, 5);
            break;
        }
    }

    // Minor counts hundredths: major 2 with minor 5 gives 2.05, with minor 50 gives 2.5.
    info.version = (float) info.minor / 100.0f + (float) info.major;
    return true;
}

bool parseStatusReply (SysExFrameView frame, DeviceStatusInfo& status, SysExAck& ack)
{
    // Cleared first, so every false result leaves an all-zero record.
    status = {};
    if (frame.hasFunction (ackFunction))
    {
        parseAck (frame, ack);
        // An acknowledgement never counts as a status reply, even an accepted one; the caller
        // reads the outcome from ack.
        return false;
    }
    if (! frame.hasFunction (0x47))
        return false;

    const auto* table = fieldTables::status;
    status.status1 = (juce::uint16) (readTableField (frame, table, 0) & 0xFF);
    status.status2 = (juce::uint16) readTableField (frame, table, 1);
    status.status3 = (juce::uint16) readTableField (frame, table, 2);
    status.status4 = (juce::uint16) readTableField (frame, table, 3);
    // status5 is read only when its field starts before the frame's last two bytes, so a shorter
    // reply leaves it 0.
    if (findFieldOffset (table, 4) < frame.size - 2)
        status.status5 = (juce::uint16) readTableField (frame, table, 4);
    return true;
}

bool parseAck (SysExFrameView frame, SysExAck& ack)
{
    if (! frame.hasFunction (ackFunction) || frame.size < 8)
        return false;
    ack.function = frame.data[6];
    ack.result = frame.data[7];
    return true;
}

bool parseSizeHeader (SysExFrameView frame, juce::uint32& size)
{
    // The model byte picks the function: 0x51 for a current-generation model, 0x61 otherwise; a
    // frame carrying the other one is refused.
    const int function = sysex::isCurrentGeneration (frame.at (4)) ? 0x51 : 0x61;
    if (! frame.hasFunction (function))
        return false;
    size = readTableField (frame, fieldTables::sizeHeader, 0);
    return true;
}

bool parseFunction74Header (SysExFrameView frame, Function74Header& header)
{
    if (! frame.hasFunction (0x74))
        return false;

    // Reset only after the function matches, so a refused frame leaves the caller's header intact
    // and the newer layout leaves flags and flag bits at zero.
    header = {};
    const auto* table = fieldTables::function74For (frame.data[4]);
    header.value0 = (juce::uint16) readTableField (frame, table, 0);
    header.value1 = (juce::uint16) readTableField (frame, table, 1);
    if (table == fieldTables::function74Old)
    {
        header.flags = (juce::uint8) readTableField (frame, table, 2);
        header.flag0 = (header.flags & 1) != 0;
        header.flag1 = (header.flags & 2) != 0;
        header.flag2 = (header.flags & 4) != 0;
        // Bit 3 stays in place and bits 4 and up drop to the bottom: flags 0x3A gives 0x08 | 0x03
        // = 0x0B.
        header.flagsByte = (juce::uint8) ((header.flags & 8) | (header.flags >> 4));
    }
    return true;
}

bool parseFunction77Header (SysExFrameView frame, juce::uint16 (&values)[3])
{
    return parseFieldsReply (frame, 0x77, fieldTables::function77For (frame.at (4)), 0, values);
}

bool parseFunction46Reply (SysExFrameView frame, juce::uint8 (&bytes)[2])
{
    return parseFieldsReply (frame, 0x46, fieldTables::function46, 0, bytes);
}

bool parseFunction39Reply (SysExFrameView frame, juce::uint8 (&record)[3])
{
    if (auto accepted = answeredByAck (frame))
    {
        // An accepted acknowledgement clears bytes 1 and 2 but leaves byte 0; a refused one
        // changes nothing.
        if (*accepted)
            record[1] = record[2] = 0;
        return *accepted;
    }
    if (! frame.hasFunction (0x39))
        return false;
    // A real 0x39 reply fills only byte 2; bytes 0 and 1 keep what the caller put there.
    record[2] = (juce::uint8) readTableField (frame, fieldTables::function39, 2);
    return true;
}

bool parseFunction38Reply (SysExFrameView frame, Function38PairList& pairs)
{
    // Cleared first, so count is 0 after an acknowledgement or any refusal.
    pairs = {};
    if (auto accepted = answeredByAck (frame))
        return *accepted;
    if (! frame.hasFunction (0x38) || frame.size < 8)
        return false;

    const auto* table = fieldTables::function38;
    const int pairSize = sumFieldLengths (table);
    const int payloadSize = frame.size - sysex::frameOverhead;
    // pairSize sums the byte lengths of all fields of one pair. With 4-byte pairs, a 40-byte
    // payload gives 10 pairs, while 42 bytes leave a remainder and are refused. More than 16
    // pairs, the arrays' size, are refused too.
    const int pairCount = payloadSize / pairSize;
    if (payloadSize % pairSize != 0 || pairCount > Function38PairList::maxPairs)
        return false;

    // Offsets of the id and value fields in the first pair; pair i lies pairSize × i bytes further
    // on.
    const int idAt = findFieldOffset (table, 1), valueAt = findFieldOffset (table, 2);
    for (int i = 0; i < pairCount; ++i)
    {
        pairs.ids[i] = (juce::uint16) readSeptetField (frame, idAt + pairSize * i, findFieldLength (table, 1));
        pairs.values[i] = (juce::uint8) readSeptetField (frame, valueAt + pairSize * i, findFieldLength (table, 2));
        // Counted per pair, so count equals the number of filled entries.
        ++pairs.count;
    }
    return true;
}

bool parseFunction23Reply (SysExFrameView frame, juce::uint8 (&bytes)[2])
{
    if (auto accepted = answeredByAck (frame))
    {
        if (*accepted)
            bytes[0] = bytes[1] = 0;
        return *accepted;
    }
    // A frame of another function leaves both bytes untouched.
    return parseFieldsReply (frame, 0x23, fieldTables::function23, 1, bytes);
}

bool parseFunction32Reply (SysExFrameView frame, juce::uint32 (&values)[2])
{
    return parseFieldsReply (frame, 0x32, fieldTables::function32, 0, values);
}

bool parseFunction0DReply (SysExFrameView frame, juce::uint32 (&values)[3])
{
    return parseFieldsReply (frame, 0x0D, fieldTables::function0D, 0, values);
}

bool parseFunction14Reply (SysExFrameView frame, juce::uint16 (&values)[2])
{
    return parseFieldsReply (frame, 0x14, fieldTables::function14, 0, values);
}
} // namespace kx
