/*
 * Parses and builds the SysEx frame sequences that carry one IR. Parsing splits the stream into
 * frames and checks each frame's length and checksum. takeFrame then matches the frame's function
 * byte against a list of DumpForm codec tables and gathers header, data words and end check into a
 * ParsedDump, while walkDump caps the word count after every frame. Building turns a record into
 * words and lets buildDump emit the header, the data runs and the XOR end frame through a
 * DumpBuilder. renameSysExIr chains the two: parse, rename, rebuild at the same address.
 */
#include "engine/irformats/SysExIrDump.h"

#include "device/sysex/IrDumpCodec.h"
#include "device/sysex/SysExStream.h"
#include "engine/irformats/IrPayloadCipher.h"
#include "engine/irformats/IrRecord.h"
#include "engine/irformats/LittleEndian.h"

#include <array>
#include <cstring>
#include <functional>
#include <span>

namespace kx
{
namespace
{
using Words = std::vector<juce::uint32>;

struct DumpHeader
{
    // size is the word count the header announces; field is filled only by the 0x5A header and
    // stays 0 otherwise.
    juce::uint32 number = 0, field = 0, size = 0;
};

/** The three frame kinds of one dump form with their codecs. */
struct DumpForm
{
    // Function bytes, read at byte 5 of a frame, that select this form's header, data and end
    // parser.
    int header, data, end;
    bool (*parseHeader) (SysExFrameView, DumpHeader&);
    bool (*parseData) (SysExFrameView, int&, Words&);
    bool (*parseEnd) (SysExFrameView, juce::uint32&);
};

const DumpForm form5A { 0x5A, 0x5B, 0x5C,
                        [] (SysExFrameView f, DumpHeader& h) { return parseIrDump5AHeader (f, h.number, h.field, h.size); },
                        parseIrDump5AData, parseIrDump5AEnd };
const DumpForm form7A { 0x7A, 0x7B, 0x7C,
                        [] (SysExFrameView f, DumpHeader& h) { return parseIrDump7AHeader (f, h.number, h.size); },
                        parseIrDump7AData, parseIrDump7AEnd };
const DumpForm form67 { 0x67, 0x68, 0x69,
                        [] (SysExFrameView f, DumpHeader& h) { return parseIrDump67Header (f, h.number, h.size); },
                        parseIrDump67Data, parseIrDump67End };

const std::array<const DumpForm*, 2> recordForms { &form5A, &form7A };
// Kept apart from recordForms, so a record parse never accepts 0x67 frames and a legacy parse
// accepts nothing else.
const std::array<const DumpForm*, 1> legacyForms { &form67 };

struct ParsedDump
{
    Words words;
    DumpHeader header;
    int headerFunction = 0; // 0: no header seen
    bool endSeen = false;
};

bool takeFrame (SysExFrameView frame, std::span<const DumpForm* const> forms, ParsedDump& dump)
{
    const int function = frame.data[5];
    for (const auto* form : forms)
    {
        if (function == form->header)
        {
            // A second header is refused, so the announced size cannot be replaced mid-stream.
            if (dump.headerFunction != 0 || ! form->parseHeader (frame, dump.header))
                return false;
            dump.headerFunction = function;
            return true;
        }
        if (function == form->data)
        {
            int claimed = 0;
            Words words;
            if (! form->parseData (frame, claimed, words))
                return false;
            dump.words.insert (dump.words.end(), words.begin(), words.end());
            return true;
        }
        if (function == form->end)
        {
            juce::uint32 check = 0;
            if (dump.endSeen || ! form->parseEnd (frame, check))
                return false;
            dump.endSeen = true;
            // The end frame passes only if the words so far match the header's count and XOR; with
            // no header the size is 0, so only a dump with no words passes. A dump with no end
            // frame is not refused here.
            return dump.words.size() == dump.header.size && xorOfWords (dump.words) == check;
        }
    }
    // A function byte that matches none of the forms ends the walk with failure.
    return false;
}

/** Walks every frame of the stream; false at the first frame that breaks the dump. */
bool walkDump (const juce::MemoryBlock& data, std::span<const DumpForm* const> forms, ParsedDump& dump)
{
    const auto* bytes = static_cast<const juce::uint8*> (data.getData());
    SysExStream stream;
    // The third argument is byte 4 of the data, the model byte as renameSysExIr reads it, or 0
    // when there are fewer than 6 bytes.
    if (! stream.loadSysExStream (bytes, data.getSize(), data.getSize() >= 6 ? bytes[4] : 0))
        return false;

    juce::MemoryBlock frame;
    // frame is reset after each split, so every frame is read into an empty block.
    for (; stream.splitSysExStream (frame); frame.reset())
    {
        const SysExFrameView view (frame);
        // The length test comes first so that data[5] and the checksum byte exist; the checksum is
        // the second-last byte and covers all bytes before it.
        if (view.size < 6 || view.data[view.size - 2] != computeSysExChecksum (view.data, view.size - 2))
            return false;
        if (! takeFrame (view, forms, dump))
            return false;
        // Checked after every frame, so the words exceed the header's count (or 65536 without a
        // header) by at most one frame before the walk stops.
        const auto limit = dump.headerFunction != 0 ? (size_t) dump.header.size : (size_t) maxDumpWordsWithoutHeader;
        if (dump.words.size() > limit)
            return false;
    }
    return true;
}

/** A 0x5A or 0x7A dump that holds at least a record header. */
bool parseRecordDump (const juce::MemoryBlock& data, ParsedDump& dump)
{
    // At least 8 words, so the record always has a name field and a type byte.
    return ! data.isEmpty() && walkDump (data, recordForms, dump)
        && dump.words.size() >= (size_t) irRecordHeaderWords;
}

juce::MemoryBlock bytesOf (const Words& words)
{
    juce::MemoryBlock block (4 * words.size());
    auto* bytes = static_cast<juce::uint8*> (block.getData());
    for (size_t i = 0; i < words.size(); ++i)
        writeLittleEndian32 (words[i], bytes + 4 * i);
    return block;
}

Words wordsOf (const juce::MemoryBlock& record)
{
    Words words (record.getSize() / 4);
    const auto* bytes = static_cast<const juce::uint8*> (record.getData());
    for (size_t i = 0; i < words.size(); ++i)
        words[i] = readLittleEndian32 (bytes + 4 * i);
    return words;
}

/** The frame builders of one buildable form, for a given model and address. */
struct DumpBuilder
{
    int wordsPerFrame;
    // A std::function because the header builder captures the address; the data and end builders
    // need only the model.
    std::function<bool (juce::MidiMessage&, juce::uint32 numWords)> header;
    bool (*data) (juce::MidiMessage&, std::span<const juce::uint32>, juce::uint8);
    bool (*end) (juce::MidiMessage&, juce::uint32, juce::uint8);
};

/** Header, data frames and end frame of the record, appended to out in that order. */
bool buildDump (const juce::MemoryBlock& record, juce::uint32 maxWords, juce::uint8 model,
                const DumpBuilder& builder, juce::MemoryBlock& out)
{
    if (record.isEmpty())
        return false;
    // out is emptied only after the empty check, so a later failure leaves out holding whatever
    // frames were appended before it.
    out.reset();
    const auto words = wordsOf (record);
    if (words.size() > maxWords)
        return false;

    juce::MidiMessage frame;
    const auto append = [&] (bool built)
    {
        if (built)
            out.append (frame.getRawData(), (size_t) frame.getRawDataSize());
        return built;
    };

    if (! append (builder.header (frame, (juce::uint32) words.size())))
        return false;
    const std::span<const juce::uint32> all (words);
    // With 256 words per frame, 2048 words give 8 data frames and 2050 give 9, the last with 2
    // words.
    for (size_t first = 0; first < words.size(); first += (size_t) builder.wordsPerFrame)
    {
        const auto run = all.subspan (first, std::min ((size_t) builder.wordsPerFrame, words.size() - first));
        if (! append (builder.data (frame, run, model)))
            return false;
    }
    // The XOR of all words, the value takeFrame compares against.
    return append (builder.end (frame, xorOfWords (words), model));
}

/** A 0x7A dump addressed to a slot value as it stands. */
bool buildDump7A (const juce::MemoryBlock& record, juce::uint8 model, juce::uint32 slotValue, juce::MemoryBlock& out)
{
    const DumpBuilder builder { irdump::wordsPerDataFrame (model),
                                [&] (juce::MidiMessage& m, juce::uint32 n) { return buildIrDump7AHeader (m, slotValue, n, model); },
                                buildIrDump7AData, buildIrDump7AEnd };
    return buildDump (record, irdump::maxCount14, model, builder, out);
}
} // namespace

bool parseSysExIr (const juce::MemoryBlock& data, juce::MemoryBlock& record, int* slotIdentity)
{
    if (data.isEmpty())
        return false;
    // record is emptied before parsing, so any later failure leaves it empty.
    record.reset();

    ParsedDump dump;
    if (! parseRecordDump (data, dump))
        return false;

    record = bytesOf (dump.words);
    // Bank 2, slot 5 of a 0x5A dump gives 2053; without a header, slotIdentity is left untouched.
    if (slotIdentity != nullptr && dump.headerFunction == form5A.header)
        *slotIdentity = (int) (dump.header.number * 1024 + dump.header.field);
    else if (slotIdentity != nullptr && dump.headerFunction == form7A.header)
        *slotIdentity = (int) dump.header.number;
    return true;
}

bool parseLegacySysExIr (const juce::MemoryBlock& data, juce::MemoryBlock& payload)
{
    if (data.isEmpty())
        return false;
    payload.reset();

    ParsedDump dump;
    if (! walkDump (data, legacyForms, dump) || dump.words.empty())
        return false;

    payload = bytesOf (dump.words);
    // Only the first 8192 words are deciphered; an odd count leaves its last word plain.
    decipherIrSamples (payload.getData(), (int) std::min (dump.words.size(), (size_t) irPayloadWords));
    return true;
}

bool buildSysExIrDump5A (const juce::MemoryBlock& record, juce::uint8 model, int bank, int slot,
                         juce::MemoryBlock& out)
{
    // The bank is masked to 7 bits and the slot to 14: bank 130 becomes 2.
    const DumpBuilder builder { irdump::maxWordsPerFrame,
                                [&] (juce::MidiMessage& m, juce::uint32 n)
                                { return buildIrDump5AHeader (m, (juce::uint32) bank & 0x7F, (juce::uint32) slot & 0x3FFF, n, model); },
                                buildIrDump5AData, buildIrDump5AEnd };
    return buildDump (record, 0x1FFFFF, model, builder, out);
}

bool buildSysExIrDump7A (const juce::MemoryBlock& record, int bankKind, int slotIndex,
                         const DeviceVersionInfo& version, const DeviceStatusInfo* slotBase,
                         juce::MemoryBlock& out)
{
    return buildDump7A (record, version.model, mapDeviceSlotNumber (version, slotBase, bankKind, slotIndex), out);
}

juce::uint16 mapDeviceSlotNumber (const DeviceVersionInfo& version, const DeviceStatusInfo* slotBase,
                                  int bankKind, int slotIndex)
{
    constexpr int betaFlag = 0x40;
    // Bit 6 of the major byte is cleared before the comparison: 0x53 becomes 19 and counts as old
    // firmware.
    const bool oldFirmware = (version.major & ~betaFlag) < 20;
    const int base = slotBase != nullptr ? slotBase->status3 : 0;
    const int model = version.model;

    int first = 0;
    if (model == 3)
        first = oldFirmware ? 100 : base;
    else if (model == 6 || model == 7)
        first = oldFirmware ? 512 : base;
    else if (model == 8)
        first = slotBase != nullptr ? base : 512;
    else if (model >= 16)
        first = slotBase != nullptr ? base + slotBase->status2 : 4096;

    // Picks one of four values by bank kind; any kind other than 1-3 takes the first.
    const auto byKind = [bankKind] (int none, int users, int kind2, int kind3)
    {
        switch (bankKind)
        {
            case 1: return users;
            case 2: return kind2;
            case 3: return kind3;
            default: return none;
        }
    };

    int value = 0;
    // Model 6 on newer firmware with a first user slot of 300 maps bank kind 1, slot index 4 to
    // 304; model 3 maps kind 2, index 300 to 44.
    if (model == 3)
        value = byKind (127, first + slotIndex, slotIndex & 0xFF, 127);
    else if (model >= 6 && model <= 8)
        value = byKind (noDeviceSlot, first + slotIndex, slotIndex, noDeviceSlot);
    else if (model >= 16 && model <= 18)
        value = byKind (noDeviceSlot, first + slotIndex, slotIndex + 2048, slotIndex);
    else if (model == 20 || model == 21)
        value = byKind (noDeviceSlot, first + slotIndex, slotIndex, slotIndex);
    // Models not listed give 0, and the cast keeps the low 16 bits.
    return (juce::uint16) value;
}

bool renameSysExIr (juce::MemoryBlock& data, const juce::String& newName)
{
    static constexpr juce::uint8 frameStart[] = { 0xF0, 0x00, 0x01, 0x74 };
    // The data must start with these four bytes before any frame is parsed; byte 4 is then taken
    // as the model byte.
    if (data.getSize() < 6 || std::memcmp (data.getData(), frameStart, sizeof (frameStart)) != 0)
        return false;

    ParsedDump dump;
    const auto* bytes = static_cast<const juce::uint8*> (data.getData());
    const auto model = bytes[4];
    // bytes[5] is the first frame's function byte, so the header must be that first frame.
    if (! parseRecordDump (data, dump) || bytes[5] != dump.headerFunction)
        return false; // without a leading header there is no address to keep

    auto record = bytesOf (dump.words);
    // This cannot fail, because parseRecordDump guaranteed at least 8 words, the 32 bytes isRecord
    // asks for.
    setIrRecordName (record, newName);

    juce::MemoryBlock rebuilt;
    // The address comes from the parsed header unchanged: a 0x7A slot value is not passed through
    // mapDeviceSlotNumber again.
    const bool built = dump.headerFunction == form5A.header
                         ? buildSysExIrDump5A (record, model, (int) dump.header.number, (int) dump.header.field, rebuilt)
                         : buildDump7A (record, model, dump.header.number, rebuilt);
    if (built)
        data = std::move (rebuilt);
    return built;
}

bool readSysExIrName (const juce::MemoryBlock& data, juce::String& name)
{
    juce::MemoryBlock record;
    // False if the dump does not parse or the record's name cannot be read.
    return parseSysExIr (data, record) && getIrRecordName (record, name);
}
} // namespace kx
