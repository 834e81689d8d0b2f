#pragma once

#include "device/sysex/SysExFrame.h"

namespace kx
{
/** One row of a message layout: a septet field's number, its byte position in the frame
    (counted from the F0, so the first payload byte is 6) and its length in septets.
    A table is an array of rows ended by a row whose field number is -1. */
struct SysExField
{
    juce::int32 field;
    juce::int32 position;
    juce::int32 length;
};

/** Position or length of the first row with the field number; -1 when there is none. */
int findFieldOffset (const SysExField* table, int field) noexcept;
int findFieldLength (const SysExField* table, int field) noexcept;

/** Sum of all lengths: the payload size of a message built from the table. */
int sumFieldLengths (const SysExField* table) noexcept;

/** The value of a field in a frame; 0 when the table lacks it or it does not fit the frame. */
juce::uint32 readTableField (SysExFrameView frame, const SysExField* table, int field) noexcept;

/** A zeroed payload sized for the table. */
juce::MemoryBlock makeTablePayload (const SysExField* table);

/** Writes a field of the table into a payload made by makeTablePayload. */
void writeTableField (juce::MemoryBlock& payload, const SysExField* table, int field, juce::uint32 value);

/** Frames a payload block; true. */
bool buildPayloadFrame (juce::MidiMessage& out, int function, const juce::MemoryBlock& payload, juce::uint8 model);

/** The fixed message layouts, one table per message (and per model range where they differ). */
namespace fieldTables
{
    extern const SysExField status[];            // 0x47 reply
    extern const SysExField version[];           // 0x08 reply of models without a layout of their own
    extern const SysExField acknowledgement[];   // 0x64
    extern const SysExField sizeHeader[];        // 0x51 / 0x61
    extern const SysExField irName[];            // 0x3F
    extern const SysExField irReadRequest[];     // 0x40
    extern const SysExField dump67HeaderOld[];   // 0x67, model below 16
    extern const SysExField dump68DataOld[];     // 0x68, model below 16
    extern const SysExField dump68Data[];        // 0x68, model 16 or above
    extern const SysExField dump69End[];         // 0x69
    extern const SysExField dump7AHeaderBankSlot[]; // 0x7A, models 6 to 8
    extern const SysExField dump7AHeaderOld[];   // 0x7A, other models below 16
    extern const SysExField dump7AHeader[];      // 0x7A, model 16 or above
    extern const SysExField dump7BDataOld[];     // 0x7B, model below 16
    extern const SysExField dump7BData[];        // 0x7B, model 16 or above
    extern const SysExField dump7CEnd[];         // 0x7C
    extern const SysExField function74Old[];
    extern const SysExField function74[];
    extern const SysExField function77Old[];
    extern const SysExField function77[];
    extern const SysExField function46[];
    extern const SysExField function39[];
    extern const SysExField function38[];
    extern const SysExField function23[];
    extern const SysExField function32[];
    extern const SysExField function0D[];
    extern const SysExField function14[];

    // The layout of a message by model byte, where it differs between generations.
    const SysExField* dump68DataFor (int model) noexcept;
    const SysExField* dump7AHeaderFor (int model) noexcept;
    const SysExField* dump7BDataFor (int model) noexcept;
    const SysExField* function74For (int model) noexcept;
    const SysExField* function77For (int model) noexcept;
} // namespace fieldTables
} // namespace kx
