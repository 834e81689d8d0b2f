/*
 * Builds the IR name (0x3F) and IR read (0x40) requests from field tables, and decodes the replies
 * a transaction collects for an IR read. Each of the three dump forms is a DumpForm that gives its
 * header, data and end function bytes and the parsers for them. parseTransfer walks every reply
 * once for one form: headers restart the record, data frames append words, and the XOR of the
 * words is checked against the end frame's word. parseIrReadTransfer dispatches on each reply's
 * function byte and decodes each form at most once into its own record. Both decoders refuse a
 * transaction until it holds exactly the replies that buildIrReadRequest set it to expect.
 */
#include "device/sysex/IrReadCodec.h"

#include "device/sysex/DeviceReplyCodec.h"
#include "device/sysex/IrDumpCodec.h"
#include "device/sysex/SysExFieldTable.h"

#include <optional>

namespace kx
{
namespace
{
    // Function byte of the IR read request. It is also the 0x67 form's own request byte, so only a
    // 0x40 request opens that form.
    constexpr int irReadFunction = 0x40;
    constexpr int nameLength = 31;

    /** The frames of one dump form and how to read them. */
    struct DumpForm
    {
        // Function bytes of the form's header, data and end frames, which parseTransfer compares
        // against each reply's byte 5 in that order.
        int header, data, end;
        int requestFunction;        // besides the IR read request
        bool (*parseHeader) (SysExFrameView, IrDumpData&);
        bool (*parseData) (SysExFrameView, int&, std::vector<juce::uint32>&);
        bool (*parseEnd) (SysExFrameView, juce::uint32&);
    };

    // Only the slot number reaches the record. The size read from the header is dropped, and
    // auxiliary keeps whatever value it already held.
    bool header7A (SysExFrameView frame, IrDumpData& dump)
    {
        juce::uint32 size = 0;
        return parseIrDump7AHeader (frame, dump.number, size);
    }

    bool header5A (SysExFrameView frame, IrDumpData& dump)
    {
        juce::uint32 number = 0, field = 0, size = 0;
        if (! parseIrDump5AHeader (frame, number, field, size))
            return false;
        dump.number = (juce::uint8) number;
        dump.auxiliary = (juce::uint16) field;
        return true;
    }

    // The header's first field becomes the record's number, and the size is dropped.
    bool header67 (SysExFrameView frame, IrDumpData& dump)
    {
        juce::uint32 first = 0, size = 0;
        if (! parseIrDump67Header (frame, first, size))
            return false;
        dump.number = (juce::uint16) first;
        return true;
    }

    constexpr DumpForm form7A { 0x7A, 0x7B, 0x7C, 0x19, header7A, parseIrDump7AData, parseIrDump7AEnd };
    constexpr DumpForm form5A { 0x5A, 0x5B, 0x5C, 0x1A, header5A, parseIrDump5AData, parseIrDump5AEnd };
    constexpr DumpForm form67 { 0x67, 0x68, 0x69, irReadFunction, header67, parseIrDump67Data, parseIrDump67End };

    /** Hands every reply, in order and copied out under the transaction's reply lock, to visit;
        false at the first reply that visit refuses. */
    template <typename Visit>
    bool forEachReply (const SysExTransaction& transaction, Visit&& visit)
    {
        for (int i = 0; i < transaction.getNumReplies(); ++i)
        {
            juce::MidiMessage reply;
            if (! transaction.getReply (i, reply) || ! visit (SysExFrameView (reply)))
                return false;
        }
        return true;
    }

    bool holdsAllExpectedReplies (const SysExTransaction& transaction)
    {
        // Requires an exact match, so a transaction that is still collecting replies, or one
        // holding more than it expected, is refused.
        return transaction.getNumReplies() == transaction.getExpectedReplies();
    }

    bool parseTransfer (const DumpForm& form, const SysExTransaction& transaction, IrDumpData& dump)
    {
        const SysExFrameView request (transaction.getRequest());
        if (! (request.hasFunction (irReadFunction) || request.hasFunction (form.requestFunction))
            || ! holdsAllExpectedReplies (transaction))
            return false;

        juce::uint32 expectedCheck = 0;
        const bool allPassed = forEachReply (transaction, [&] (SysExFrameView frame)
        {
            if (frame.size < sysex::headerSize || frame.data[0] != sysex::start)
                return false;

            const int function = frame.data[5];
            if (function == form.header)
            {
                const bool parsed = form.parseHeader (frame, dump);
                // Words are cleared after the header parse, whether or not it succeeded. Example:
                // header, 10 data words, header, 5 data words, end leaves only the 5 words to be
                // checked.
                dump.words.clear();
                return parsed;
            }
            if (function == form.data)
            {
                int count = 0;
                std::vector<juce::uint32> words;
                const bool parsed = form.parseData (frame, count, words);
                // Words are appended before the parse result is tested, so a failing data frame
                // still leaves what it produced in the record.
                dump.words.insert (dump.words.end(), words.begin(), words.end());
                return parsed;
            }
            if (function == form.end)
                return form.parseEnd (frame, expectedCheck);
            // Acknowledgements pass, while frames carrying another form's function bytes fail this
            // form.
            return function == 0x64;
        });
        return allPassed && xorOfWords (dump.words) == expectedCheck;
    }
} // namespace

// The payload is 2 + 31 = 33 bytes. The number fills payload offsets 0 and 1, and the name starts
// at 8 - 6 = 2 and ends at offset 32.
bool buildIrNameMessage (juce::MidiMessage& out, juce::uint32 number, const juce::uint8* name31, juce::uint8 model)
{
    if (name31 == nullptr)
        return false;

    const auto* table = fieldTables::irName;
    auto payload = makeTablePayload (table);
    writeTableField (payload, table, 0, number);
    payload.copyFrom (name31, findFieldOffset (table, 1) - sysex::firstPayloadByte, nameLength);
    return buildPayloadFrame (out, 0x3F, payload, model);
}

// Each field is one septet, so only the low 7 bits of type and second are sent.
bool buildIrReadRequest (SysExTransaction& transaction, int type, int second, juce::uint8 model)
{
    const auto* table = fieldTables::irReadRequest;
    auto payload = makeTablePayload (table);
    writeTableField (payload, table, 0, (juce::uint32) type);
    writeTableField (payload, table, 1, (juce::uint32) second);

    juce::MidiMessage request;
    buildPayloadFrame (request, irReadFunction, payload, model);
    transaction.setRequest (request);

    // Example: model 17 with type 4 expects 3 replies, and model 8 with type 5 expects 259.
    const bool current = sysex::isCurrentGeneration (model);
    if (type == 4)
        transaction.setExpectedReplies (current ? 3 : 67);
    else if (type == 5 || type == 8)
        transaction.setExpectedReplies (current ? 3 : 259);
    return true;
}

bool parseIrReadRequest (SysExFrameView frame, juce::uint8& type, juce::uint8& second)
{
    if (! frame.hasFunction (irReadFunction))
        return false;
    type = (juce::uint8) readTableField (frame, fieldTables::irReadRequest, 0);
    second = (juce::uint8) readTableField (frame, fieldTables::irReadRequest, 1);
    return true;
}

bool parseIrDump7ATransfer (const SysExTransaction& transaction, IrDumpData& dump)
{
    return parseTransfer (form7A, transaction, dump);
}

bool parseIrDump5ATransfer (const SysExTransaction& transaction, IrDumpData& dump)
{
    return parseTransfer (form5A, transaction, dump);
}

bool parseIrDump67Transfer (const SysExTransaction& transaction, IrDumpData& dump)
{
    return parseTransfer (form67, transaction, dump);
}

bool parseIrReadTransfer (const SysExTransaction& transaction, IrReadResult& result)
{
    if (! holdsAllExpectedReplies (transaction)
        || ! parseIrReadRequest (transaction.getRequest(), result.type, result.second))
        return false;

    // Each form's transfer covers every reply of the transaction, so one decode per form serves
    // however many headers of that form the replies hold.
    std::optional<bool> decoded7A, decoded5A, decoded67;
    // Caches each form's first outcome, so later headers of the same form reuse it without
    // decoding again or touching the record.
    auto decodeOnce = [&transaction] (std::optional<bool>& decoded, const DumpForm& form, IrDumpData& dump)
    {
        if (! decoded.has_value())
            decoded = parseTransfer (form, transaction, dump);
        return *decoded;
    };

    // Overwritten at each header or acknowledgement, so only the last one decides; it stays false
    // when no reply counts.
    bool succeeded = false;
    const bool allSysEx = forEachReply (transaction, [&] (SysExFrameView frame)
    {
        // A reply that does not begin with F0 ends the walk and fails the whole decode.
        if (frame.size < 1 || frame.data[0] != sysex::start)
            return false;
        // An F0 frame this short has no function byte, so it is passed over without changing
        // succeeded.
        if (frame.size < sysex::headerSize)
            return true;

        switch (frame.data[5])
        {
            case 0x5A: succeeded = decodeOnce (decoded5A, form5A, result.dump5A); break;
            case 0x67: succeeded = decodeOnce (decoded67, form67, result.dump67); break;
            case 0x7A: succeeded = decodeOnce (decoded7A, form7A, result.dump7A); break;
            case 0x64:
            {
                SysExAck ack;
                succeeded = parseAck (frame, ack);
                if (succeeded)
                {
                    result.ackFunction = ack.function;
                    result.ackResult = ack.result;
                }
                break;
            }
            // Data and end frames are skipped here, because the form's whole-transfer decode has
            // already read them.
            default: break;
        }
        return true;
    });
    return allSysEx && succeeded;
}
} // namespace kx
