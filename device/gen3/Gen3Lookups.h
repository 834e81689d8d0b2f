#pragma once

#include "device/sysex/DeviceReplyCodec.h"

namespace kx
{
/** Tools beside the third-generation codec: slot labels, unit ids, scene numbers, firmware
    tests, block-state layouts and two raw reply readers (block types: DeviceEffectIdTable.h). */

/** The label of an IR slot: the bank kind's prefix ("F1:", "F2:", "U1:", "U2:", "L:", "S:",
    "U3WG:" for kinds 0-6, none for another kind) and the slot number from 1 as four digits. */
void formatIrSlotLabel (int bankKind, int slotIndex, juce::String& label);

/** The unit id of the first unit name (in table order) that occurs in the text; 0 for none. */
int getUnitId (const juce::String& text);

/** 2 -> 0, 3 -> 1, 6 -> 2, any other bank kind -> -1. */
int getUserBankIndex (int bankKind) noexcept;

/** The digits of the text as a scene number 1-8, stored as 0-7; false (untouched) otherwise. */
bool parseSceneNumber (const juce::String& text, int& sceneIndex);

bool isZentorIIIFirmware22 (const DeviceVersionInfo& version) noexcept;
bool isTrel3Firmware7 (const DeviceVersionInfo& version) noexcept;
bool hasZentorIII1024Presets (const DeviceVersionInfo& version, const DeviceStatusInfo& status) noexcept;
void getZentorIIIPresetMode (const DeviceVersionInfo& version, const DeviceStatusInfo& status,
                             bool& has1024Presets, bool& known) noexcept;

/** Block-state payloads: the 80-byte layout and the older 56-byte one. */
namespace blockStateLayout
{
    constexpr int size = 80;
    constexpr int oldSize = 56;
} // namespace blockStateLayout

/** The 80-byte block-state record of a payload: an 80-byte payload whole, a 56-byte one spread
    into the 80-byte layout, anything else all zero. */
void convertBlockState (const juce::MemoryBlock& payload, juce::uint8 (&record)[blockStateLayout::size]);

/** Function and result of an acknowledgement (0x64) frame of at least 8 bytes. */
bool readAckBytes (SysExFrameView frame, int& function, int& result) noexcept;

/** The command of a function-0x01 frame of more than 8 bytes. */
bool readGen3Command (SysExFrameView frame, int& command) noexcept;
} // namespace kx
