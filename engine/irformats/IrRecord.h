#pragma once

#include <juce_core/juce_core.h>

namespace kx
{
/** The record in which a hardware processor keeps one cabinet IR: N little-endian 32-bit words
    (N = 2048 for the standard 8192-byte record). Bytes 0-30 hold the name (single-byte
    characters, space filled, no terminator), byte 31 the type byte, words 8 to N-1 the samples.
    The type byte's bit 7 alone tells float samples from 32-bit fixed-point ones (scale 2^-31).
*/
constexpr int irRecordWords = 2048;
constexpr int irRecordBytes = 4 * irRecordWords;
constexpr int irLongRecordWords = 65536;
constexpr int irRecordHeaderWords = 8;
constexpr int irRecordHeaderBytes = 4 * irRecordHeaderWords;
constexpr int irRecordNameLength = 31;
constexpr int irRecordTypeOffset = 31;

constexpr uint8_t irTypeFloat = 0x80;
constexpr uint8_t irTypeMaxgrain = 0xA0;  // float samples in the mixed-resolution form, enciphered
constexpr uint8_t irTypeLongFloat = 0xB0; // 65536-word record of float samples

/** Fills out with a record of wordCount words (at least 8): the name, the type byte and the
    samples (a block of doubles) as single-precision floats, zero after the last sample. False,
    with out untouched, when there are no samples. */
bool buildIrRecord (const juce::MemoryBlock& samples, uint8_t typeByte, const juce::String& name,
                    int wordCount, juce::MemoryBlock& out);

/** Rewrites the name bytes of a record and keeps its type byte. False for a block too short to
    be a record. */
bool setIrRecordName (juce::MemoryBlock& record, const juce::String& name);

/** The name of a record: empty unless its first byte is printable ASCII, else the bytes up to
    the first zero as ISO-8859-1, trailing white space removed. */
bool getIrRecordName (const juce::MemoryBlock& record, juce::String& name);

bool getIrRecordType (const juce::MemoryBlock& record, uint8_t& typeByte);

/** Sets the type byte of a standard record to irTypeMaxgrain and enciphers words 8 to 2047 as
    one run; the name stays plain. False, with nothing changed, for a block shorter than a
    standard record. */
bool encipherIrRecord (juce::MemoryBlock& record);
} // namespace kx
