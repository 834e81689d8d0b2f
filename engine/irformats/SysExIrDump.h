#pragma once

#include "device/sysex/DeviceReplyCodec.h"

#include <juce_core/juce_core.h>

namespace kx
{
/** Device IR dumps: the SysEx frame sequences in which the processors exchange one cabinet IR,
    and which ".syx" IR files hold.

        0x5A header, 0x5B data..., 0x5C end   an IR record (see IrRecord.h); address bank + slot
        0x7A header, 0x7B data..., 0x7C end   an IR record; address a device slot value
        0x67 header, 0x68 data..., 0x69 end   an enciphered 8192-word payload (read only)

    Data frames carry 32-bit words as five septets; the end frame carries the XOR of all words.
    The parsers accept one header and one end frame, check every frame's checksum, take only the
    words that lie inside each frame and stop as soon as a dump holds more words than its header
    announced (or than the longest record, without a header), so crafted files cannot make them
    allocate more than the file carries. Builders put their given model byte into every frame.
*/

/** Words a dump may carry when no header says how many: the long record form. */
constexpr int maxDumpWordsWithoutHeader = 65536;

/** "No slot" in the address of a 0x7A dump. */
constexpr int noDeviceSlot = 0x3FFF;

/** Reads a 0x5A or 0x7A dump into a record of at least 8 words. slotIdentity, when given and the
    dump has a header, becomes bank x 1024 + slot (0x5A) or the header's slot value (0x7A). */
bool parseSysExIr (const juce::MemoryBlock& data, juce::MemoryBlock& record, int* slotIdentity = nullptr);

/** Reads a 0x67 dump and deciphers its payload (at most the first 8192 words). */
bool parseLegacySysExIr (const juce::MemoryBlock& data, juce::MemoryBlock& payload);

/** Builds a 0x5A dump of the record for the model: runs of up to 256 words per data frame.
    False for an empty record or one too long for the header's 21-bit word count. */
bool buildSysExIrDump5A (const juce::MemoryBlock& record, juce::uint8 model, int bank, int slot,
                         juce::MemoryBlock& out);

/** Builds a 0x7A dump of a standard record for the device whose version reply is given,
    addressed to mapDeviceSlotNumber (version, slotBase, bankKind, slotIndex). False for an empty
    record or one too long for the header's 14-bit word count. */
bool buildSysExIrDump7A (const juce::MemoryBlock& record, int bankKind, int slotIndex,
                         const DeviceVersionInfo& version, const DeviceStatusInfo* slotBase,
                         juce::MemoryBlock& out);

/** The slot value a 0x7A dump carries for a bank kind (0: none, 1: user slots counted from the
    device's first user slot, 2 and 3: model-specific banks) and a slot index. The status reply,
    when known, gives the first user slot (status3) and its offset (status2). */
juce::uint16 mapDeviceSlotNumber (const DeviceVersionInfo& version, const DeviceStatusInfo* slotBase,
                                  int bankKind, int slotIndex);

/** Rewrites a 0x5A or 0x7A dump with a new IR name. Only the name changes: the model byte and
    the header's address fields are kept as they were; every frame is built anew. False, with
    the data unchanged, for anything else. */
bool renameSysExIr (juce::MemoryBlock& data, const juce::String& newName);

/** The IR name inside a 0x5A or 0x7A dump. */
bool readSysExIrName (const juce::MemoryBlock& data, juce::String& name);
} // namespace kx
