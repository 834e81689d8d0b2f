/*
 * Encodes and decodes the header, data and end frames of the three IR dump forms. Words travel as
 * five 7-bit septets and counts as two; they are written by writeSeptets and read by
 * readSeptetField. Builders assemble a payload and pass it with the given model byte to
 * buildSysExFrame or buildPayloadFrame. Parsers test the function byte and, where layouts differ,
 * choose a field table by the frame's model byte. buildDataFrame and readWords are shared by the
 * data frames of all forms.
 */
#include "device/sysex/IrDumpCodec.h"

#include "device/sysex/SysExFieldTable.h"

namespace kx
{
namespace
{
    // Five septets hold 35 bits, enough for a 32-bit word; two count septets give the 14-bit limit
    // of 16383.
    constexpr int wordSeptets = 5;
    constexpr int countSeptets = 2;
    constexpr int checksumPosition = 6;

    /** Reads the words a data frame holds from the position on: the claimed count, but never a
        word that does not lie wholly before the frame's checksum and F7. */
    void readWords (SysExFrameView frame, int firstPosition, int count, std::vector<juce::uint32>& words)
    {
        const int payloadEnd = frame.size - 2;
        // Take a 60-byte frame read from position 8: payloadEnd is 58 and (58 − 8) / 5 = 10 whole
        // words, so a claimed count of 12 yields 10. A start past the end yields 0.
        const int present = juce::jmax (0, (payloadEnd - firstPosition) / wordSeptets);
        const int taken = juce::jlimit (0, present, count);

        words.resize ((size_t) taken);
        for (int i = 0; i < taken; ++i)
            words[(size_t) i] = readSeptetField (frame, firstPosition + wordSeptets * i, wordSeptets);
    }

    /** A data frame: count then words, in a payload of at least the words' size (zero-filled). */
    bool buildDataFrame (juce::MidiMessage& out, int function, std::span<const juce::uint32> words,
                         int payloadSize, juce::uint8 model)
    {
        // Zero-filled, so bytes after the last word are zeros. payloadSize must be at least 2 + 5
        // × the word count.
        juce::MemoryBlock payload ((size_t) payloadSize, true);
        auto* bytes = static_cast<juce::uint8*> (payload.getData());
        writeSeptets (bytes, (juce::uint32) words.size(), countSeptets);
        for (size_t i = 0; i < words.size(); ++i)
            writeSeptets (bytes + countSeptets + wordSeptets * i, words[i], wordSeptets);
        return buildPayloadFrame (out, function, payload, model);
    }

    bool buildChecksumFrame (juce::MidiMessage& out, int function, juce::uint32 checksum, juce::uint8 model)
    {
        juce::uint8 payload[wordSeptets];
        writeSeptets (payload, checksum, wordSeptets);
        buildSysExFrame (out, function, payload, wordSeptets, model);
        return true;
    }

    bool parseChecksumFrame (SysExFrameView frame, int function, juce::uint32& checksum)
    {
        if (! frame.hasFunction (function))
            return false;
        checksum = readSeptetField (frame, checksumPosition, wordSeptets);
        return true;
    }

    /** A table-driven data frame (0x68, 0x7B): its layout holds at most a fixed number of words. */
    bool parseTableDataFrame (SysExFrameView frame, int function, const SysExField* table,
                              int& count, std::vector<juce::uint32>& words)
    {
        if (! frame.hasFunction (function))
            return false;

        const int claimed = (int) readTableField (frame, table, 0);
        // A claim beyond what field 1 holds is refused before anything is written. A 160-byte
        // field holds 160 / 5 = 32 words, so a claim of 33 fails and count and words stay as they
        // were.
        if (claimed > findFieldLength (table, 1) / wordSeptets)
            return false;

        count = claimed;
        readWords (frame, findFieldOffset (table, 1), claimed, words);
        return true;
    }
} // namespace

int irdump::wordsPerDataFrame (int model) noexcept
{
    // 32 words for older models, 256 for the current generation; the 0x7A-form data builder
    // refuses more.
    return sysex::isCurrentGeneration (model) ? maxWordsPerFrame : maxWordsPerFrameOld;
}

juce::uint32 xorOfWords (std::span<const juce::uint32> words) noexcept
{
    juce::uint32 sum = 0;
    // XOR is order-free and self-inverse: words 1 and 3 give 2.
    for (auto w : words)
        sum ^= w;
    return sum;
}

// 0x5A form ------------------------------------------------------------------------------------
bool buildIrDump5AHeader (juce::MidiMessage& out, juce::uint32 number, juce::uint32 field, juce::uint32 size, juce::uint8 model)
{
    juce::uint8 payload[6];
    // Payload bytes 0, 1–2 and 3–5 hold number, field and size, which the parser reads back at
    // frame positions 6, 7 and 9.
    writeSeptets (payload, number, 1);
    writeSeptets (payload + 1, field, 2);
    writeSeptets (payload + 3, size, 3);
    buildSysExFrame (out, 0x5A, payload, (int) sizeof (payload), model);
    return true;
}

bool parseIrDump5AHeader (SysExFrameView frame, juce::uint32& number, juce::uint32& field, juce::uint32& size)
{
    if (! frame.hasFunction (0x5A))
        return false;
    number = readSeptetField (frame, 6, 1);
    field = readSeptetField (frame, 7, 2);
    size = readSeptetField (frame, 9, 3);
    return true;
}

bool buildIrDump5AData (juce::MidiMessage& out, std::span<const juce::uint32> words, juce::uint8 model)
{
    // The count has two septets, so 16383 words is the most a 0x5B frame can announce.
    if (words.size() > (size_t) irdump::maxCount14)
        return false;
    // The payload is exactly the count plus the words, with no padding.
    return buildDataFrame (out, 0x5B, words, countSeptets + wordSeptets * (int) words.size(), model);
}

bool parseIrDump5AData (SysExFrameView frame, int& count, std::vector<juce::uint32>& words)
{
    if (! frame.hasFunction (0x5B))
        return false;
    count = (int) readSeptetField (frame, 6, countSeptets);
    // No layout cap here: only the frame length limits the words returned.
    readWords (frame, 8, count, words);
    return true;
}

bool buildIrDump5AEnd (juce::MidiMessage& out, juce::uint32 checksum, juce::uint8 model)
{
    return buildChecksumFrame (out, 0x5C, checksum, model);
}

bool parseIrDump5AEnd (SysExFrameView frame, juce::uint32& checksum)
{
    return parseChecksumFrame (frame, 0x5C, checksum);
}

// 0x7A form ------------------------------------------------------------------------------------
bool buildIrDump7AHeader (juce::MidiMessage& out, juce::uint32 number, juce::uint32 size, juce::uint8 model)
{
    const auto* table = fieldTables::dump7AHeaderFor (model);
    auto payload = makeTablePayload (table);

    if (table == fieldTables::dump7AHeaderBankSlot)
    {
        // Field 0 gets the bits of the number from bit 7 up; field 1 gets the number itself, whose
        // bits 0 to 6 form the slot.
        writeTableField (payload, table, 0, number >> 7);
        writeTableField (payload, table, 1, number);
        writeTableField (payload, table, 2, size);
    }
    else
    {
        writeTableField (payload, table, 0, number);
        writeTableField (payload, table, 1, size);
    }
    return buildPayloadFrame (out, 0x7A, payload, model);
}

bool parseIrDump7AHeader (SysExFrameView frame, juce::uint32& number, juce::uint32& size)
{
    if (! frame.hasFunction (0x7A))
        return false;

    const auto* table = fieldTables::dump7AHeaderFor (frame.data[4]);
    if (table == fieldTables::dump7AHeaderBankSlot)
    {
        // Bank 2 and slot 44 give 2 × 128 + 44 = 300, undoing the split made when building.
        number = readTableField (frame, table, 0) * 128 + readTableField (frame, table, 1);
        size = readTableField (frame, table, 2);
    }
    else
    {
        number = readTableField (frame, table, 0);
        size = readTableField (frame, table, 1);
    }
    return true;
}

bool buildIrDump7AData (juce::MidiMessage& out, std::span<const juce::uint32> words, juce::uint8 model)
{
    if (words.size() > (size_t) irdump::wordsPerDataFrame (model))
        return false;
    // The payload size comes from the model's data layout, so the frame has a fixed length with
    // zeros after the words.
    return buildDataFrame (out, 0x7B, words, sumFieldLengths (fieldTables::dump7BDataFor (model)), model);
}

bool parseIrDump7AData (SysExFrameView frame, int& count, std::vector<juce::uint32>& words)
{
    return parseTableDataFrame (frame, 0x7B, fieldTables::dump7BDataFor (frame.at (4)), count, words);
}

bool buildIrDump7AEnd (juce::MidiMessage& out, juce::uint32 checksum, juce::uint8 model)
{
    return buildChecksumFrame (out, 0x7C, checksum, model);
}

bool parseIrDump7AEnd (SysExFrameView frame, juce::uint32& checksum)
{
    return parseChecksumFrame (frame, 0x7C, checksum);
}

// 0x67 form ------------------------------------------------------------------------------------
bool parseIrDump67Header (SysExFrameView frame, juce::uint32& first, juce::uint32& size)
{
    if (! frame.hasFunction (0x67))
        return false;

    // Older models take both values from the table; current ones carry only the size and leave
    // first unchanged.
    if (! sysex::isCurrentGeneration (frame.data[4]))
    {
        first = readTableField (frame, fieldTables::dump67HeaderOld, 0);
        size = readTableField (frame, fieldTables::dump67HeaderOld, 1);
        return true;
    }

    // The current generation sends the size most significant septet first, then the low two.
    if (frame.size < 8 + 1)
        return false;
    // Bytes 6, 7, 8 = 1, 2, 3 give 1 × 16384 + 3 × 128 + 2 = 16770. The size test above guarantees
    // that byte 8 exists.
    size = ((juce::uint32) (frame.data[6] & 0x7F) << 14) | ((juce::uint32) (frame.data[8] & 0x7F) << 7)
         | (juce::uint32) (frame.data[7] & 0x7F);
    return true;
}

bool parseIrDump67Data (SysExFrameView frame, int& count, std::vector<juce::uint32>& words)
{
    // Same claim check as for 0x7B, using the 0x68 layout of the frame's model.
    return parseTableDataFrame (frame, 0x68, fieldTables::dump68DataFor (frame.at (4)), count, words);
}

bool parseIrDump67End (SysExFrameView frame, juce::uint32& checksum)
{
    // End frames of all three forms share the five-septet checksum at position 6.
    return parseChecksumFrame (frame, 0x69, checksum);
}
} // namespace kx
