#pragma once

#include "device/link/SysExTransaction.h"
#include "device/sysex/SysExFrame.h"

#include <vector>

namespace kx
{
/** One decoded IR dump transfer. */
struct IrDumpData
{
    juce::uint32 number = 0;        // the slot, or bank x 128 + slot
    juce::uint16 auxiliary = 0;     // the 14-bit field of the 0x5A header
    std::vector<juce::uint32> words;
};

/** The answer to an IR read request: the request's fields, the acknowledgement among the replies
    and one record per dump form. */
struct IrReadResult
{
    juce::uint8 type = 0, second = 0;
    juce::uint8 ackFunction = 0, ackResult = 0;
    IrDumpData dump7A, dump67, dump5A;
};

/** 0x3F: the number as a 14-bit field, then the 31 name bytes as given (7-bit text).
    False without a name. */
bool buildIrNameMessage (juce::MidiMessage& out, juce::uint32 number, const juce::uint8* name31, juce::uint8 model);

/** 0x40: makes the request the transaction's request and sets the replies that answer it: type 4
    expects 67 replies below model 16 and 3 from 16; types 5 and 8 expect 259 or 3; other types
    leave the count as it was. */
bool buildIrReadRequest (SysExTransaction& transaction, int type, int second, juce::uint8 model);
bool parseIrReadRequest (SysExFrameView frame, juce::uint8& type, juce::uint8& second);

/** Decode a whole transfer held by a complete transaction. The request must be an F0 frame of the
    right function (0x7A form: 0x19 or 0x40; 0x5A form: 0x1A or 0x40; 0x67 form: 0x40) and the
    transaction must hold exactly the replies it expected. Headers restart the record, data frames
    append their words, the end frame gives the check word; acknowledgements pass and any other
    frame fails the transfer. Success also needs the XOR of all words to equal the check word
    (0 without an end frame). Words collected so far stay in the record on failure. */
bool parseIrDump7ATransfer (const SysExTransaction& transaction, IrDumpData& dump);
bool parseIrDump5ATransfer (const SysExTransaction& transaction, IrDumpData& dump);
bool parseIrDump67Transfer (const SysExTransaction& transaction, IrDumpData& dump);

/** Decodes the replies to an IR read request into the result; true when the last reply that
    counted (a dump header or an acknowledgement) succeeded. */
bool parseIrReadTransfer (const SysExTransaction& transaction, IrReadResult& result);
} // namespace kx
