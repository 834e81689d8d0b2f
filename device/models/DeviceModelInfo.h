#pragma once

#include "device/sysex/DeviceReplyCodec.h"

namespace kx
{
/** What a device object knows about one model it answers for. */
struct DeviceModelInfo
{
    juce::uint8 model = 254;            // 254: none
    juce::String displayName;           // firmware message, connection and save texts
    juce::String inputPortName;         // the MIDI input whose name contains this text
    juce::String outputPortName;
    juce::uint16 requiredMajor = 0;
    juce::uint16 requiredMinor = 0;
};

/** One bank of a device as the editor lists it. */
struct DeviceBankInfo
{
    juce::String name;                  // "User 1"
    juce::String slotLabelPrefix;       // "U1:", may be empty
    juce::String label;                 // "User Bank 1 (1-1024)"
    juce::uint16 kind = 0;              // the model's bank number
    juce::uint16 slotCount = 0;
};

/** IR classes of a device cabinet slot; they choose the picker icon. */
namespace irClass
{
    constexpr int standard = 0;
    constexpr int maxgrain = 1;
    constexpr int widegrain = 2;
    constexpr int unknown = 255;
} // namespace irClass

/** One slot of a device bank as read from the device. */
struct DeviceCabinetEntry
{
    juce::int16 bankKind = 0;
    juce::int16 slotIndex = 0;          // from 0 within the bank
    juce::String name;
    juce::int32 irClass = irClass::unknown;
};

/** The firmware major without its beta bit (0x40). */
constexpr juce::uint32 firmwareMajor (juce::uint32 major) noexcept { return major & ~0x40u; }
constexpr bool isBetaFirmware (juce::uint32 major) noexcept { return (major & 0x40u) != 0; }

/** The display name of a model byte and its firmware version text ("17.03 - beta"); false
    (name "Device Id %d", version "%.2f") when the model is not known. */
bool describeDevice (const DeviceVersionInfo& version, juce::String& name, juce::String& versionText);

/** The number of presets of the connected device; -1 when it cannot be told. */
int getPresetCount (const DeviceVersionInfo& version, const DeviceStatusInfo* status);

/** True for a Trel9 firmware of major version 5 or newer. */
bool isTrel9Firmware5 (const DeviceVersionInfo& version) noexcept;
} // namespace kx
