/*
 * Lookup tables and small parsers that work beside the third-generation codec: slot-label
 * prefixes, unit ids, scene numbers, firmware and preset-mode tests on version and status records,
 * widening of the 56-byte block state, and two readers of raw sysex frames. Every function is
 * stateless, and the tables are file-local constants.
 */
#include "device/gen3/Gen3Lookups.h"

#include "device/models/DeviceModelInfo.h"
#include "engine/irformats/LittleEndian.h"

namespace kx
{
namespace
{
    struct Unit
    {
        int id;
        const char* name;
    };

    // getUnitId scans this table in order and returns the first match. For example, "12 ms" yields
    // 4 and "-3 dB" yields 1. The ids are not contiguous.
    constexpr Unit unitTable[] = {
        { 0, "" }, { 1, "dB" }, { 2, "Hz" }, { 3, "sec" }, { 4, "ms" }, { 5, "%" },
        { 6, "deg" }, { 7, "ct" }, { 8, "pF" }, { 10, "cm" }, { 14, "SAMPLES" },
    };

    constexpr const char* slotLabelPrefixes[] = { "F1:", "F2:", "U1:", "U2:", "L:", "S:", "U3WG:" };

    constexpr int maxScene = 8;

    // The size is tested before data[5] is read, so a shorter frame is rejected without reading
    // past its end.
    bool isFrameOf (SysExFrameView frame, int function, int minSize) noexcept
    {
        return frame.size >= minSize && frame.data[0] == sysex::start && frame.data[5] == function;
    }
} // namespace

void formatIrSlotLabel (int bankKind, int slotIndex, juce::String& label)
{
    // Kind 2 with slot index 0 gives "U1:0001", and kind 9 gives just "0001". %04d pads but never
    // truncates, so index 12345 gives "12346".
    const bool known = bankKind >= 0 && bankKind < (int) std::size (slotLabelPrefixes);
    label = (known ? juce::String (slotLabelPrefixes[bankKind]) : juce::String())
            + juce::String::formatted ("%04d", slotIndex + 1);
}

int getUnitId (const juce::String& text)
{
    for (const auto& unit : unitTable)
        if (*unit.name != 0 && text.contains (unit.name))
            return unit.id;
    return 0;
}

int getUserBankIndex (int bankKind) noexcept
{
    switch (bankKind)
    {
        case 2: return 0;
        case 3: return 1;
        case 6: return 2;
        default: return -1;
    }
}

bool parseSceneNumber (const juce::String& text, int& sceneIndex)
{
    // Every digit anywhere in the text is joined into one number. "Scene 3" gives 3, but "S1 v2"
    // gives 12 and is rejected. The cap stops overflow on long digit runs and stays above
    // maxScene.
    int n = 0;
    for (auto c : text)
    {
        if (c < '0' || c > '9')
            continue;
        n = juce::jmin (n * 10 + (int) (c - '0'), 1000000); // large enough to stay out of range
    }
    // Text without digits leaves n at 0 and is rejected, as is "0". sceneIndex is written only on
    // success.
    if (n < 1 || n > maxScene)
        return false;
    sceneIndex = n - 1;
    return true;
}

bool isZentorIIIFirmware22 (const DeviceVersionInfo& version) noexcept
{
    return version.model == sysex::modelZentorIII && firmwareMajor ((juce::uint32) version.major) >= 22;
}

bool isTrel3Firmware7 (const DeviceVersionInfo& version) noexcept
{
    return version.model == sysex::modelTrel3 && firmwareMajor ((juce::uint32) version.major) >= 7;
}

bool hasZentorIII1024Presets (const DeviceVersionInfo& version, const DeviceStatusInfo& status) noexcept
{
    return version.model == sysex::modelZentorIII && status.status5 == 1024;
}

void getZentorIIIPresetMode (const DeviceVersionInfo& version, const DeviceStatusInfo& status,
                             bool& has1024Presets, bool& known) noexcept
{
    // Both outputs are reset first, so known being false always comes with has1024Presets being
    // false.
    has1024Presets = false;
    known = false;
    if (version.model == sysex::modelZentorIII && firmwareMajor ((juce::uint32) version.major) >= 17)
    {
        known = true;
        has1024Presets = status.status5 == 1024;
    }
}

void convertBlockState (const juce::MemoryBlock& payload, juce::uint8 (&record)[blockStateLayout::size])
{
    // Zeroing first means a payload of any other size yields all zeros, and the older layout
    // leaves no stale bytes in the fields it doesn't fill.
    std::fill (std::begin (record), std::end (record), (juce::uint8) 0);
    const auto* p = static_cast<const juce::uint8*> (payload.getData());

    if (payload.getSize() == (size_t) blockStateLayout::size)
    {
        std::memcpy (record, p, sizeof (record));
        return;
    }
    if (payload.getSize() != (size_t) blockStateLayout::oldSize)
        return;

    // The old layout keeps one-byte fields at offsets 48-55. The new one holds them as
    // little-endian 32-bit words at 4-24 and 72-76. The byte runs move in order: old 4..7 goes to
    // 28..31, old 8..23 to 32..47, old 24..39 to 48..63 and old 40..47 to 64..71.
    const auto copy = [&] (int to, int from, int count) { std::memcpy (record + to, p + from, (size_t) count); };
    const auto widen = [&] (int to, juce::uint32 value) { writeLittleEndian32 (value, record + to); };
    copy (0, 0, 4);
    widen (4, p[48]);
    widen (8, p[49]);
    widen (12, p[50]);
    widen (16, p[51]);
    widen (20, p[52]);
    widen (24, p[53]);
    copy (28, 4, 4);
    copy (32, 8, 16);
    copy (48, 24, 16);
    copy (64, 40, 8);
    // Byte 54 is sign-extended, so 0xFF becomes FF FF FF FF. The other one-byte fields are
    // zero-extended, so 0xFF becomes FF 00 00 00.
    widen (72, (juce::uint32) (juce::int32) (juce::int8) p[54]);
    widen (76, p[55]);
}

bool readAckBytes (SysExFrameView frame, int& function, int& result) noexcept
{
    // The minimum of 8 bytes keeps data[7] inside the frame.
    if (! isFrameOf (frame, 0x64, 8))
        return false;
    function = frame.data[6];
    result = frame.data[7];
    return true;
}

bool readGen3Command (SysExFrameView frame, int& command) noexcept
{
    // The minimum of 9 bytes keeps the two-byte field read from offset 6 inside the frame.
    if (! isFrameOf (frame, 0x01, 9))
        return false;
    command = (int) readSeptetField (frame, 6, 2);
    return true;
}
} // namespace kx
