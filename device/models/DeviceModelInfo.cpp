/*
 * Maps a model byte to its display name, its firmware version text and its preset count.
 * describeDevice looks the model up in the name table and picks one of three version formats by
 * model. getPresetCount uses fixed counts for most models and falls back to the status record for
 * the rest.
 */
#include "device/models/DeviceModelInfo.h"

namespace kx
{
namespace
{
    struct ModelName
    {
        int id;
        const char* name;
    };

    // Searched from the top; the row with id -1 ends the table. The older models come first.
    constexpr ModelName modelNameTable[] = {
        { 0, "Legacy Model 0" }, { 1, "Legacy Model 1" }, { 2, "Legacy Model 2" },
        { 3, "Legacy Model 3" }, { 4, "Legacy Model 4" }, { 5, "Legacy Model 5" },
        { 6, "Legacy Model 6" }, { 7, "Legacy Model 7" }, { 8, "Legacy Model 8" },
        { 10, "Legacy Model 10" },
        { 16, "Zentor III" }, { 17, "Trel3" }, { 18, "Trel9" }, { 20, "Pell4" }, { 21, "Ostra4" },
        { -1, "" },
    };

    // The search stops at the -1 row, and an unknown model gives the empty string, which
    // describeDevice treats as not found.
    const char* findModelName (int model) noexcept
    {
        for (const auto& row : modelNameTable)
        {
            if (row.id == -1)
                break;
            if (row.id == model)
                return row.name;
        }
        return "";
    }

    juce::String majorMinorText (const DeviceVersionInfo& version)
    {
        // The beta bit is stripped from the major and shown as a suffix instead: major 0x45 with
        // minor 3 gives "5.03 - beta".
        const auto major = (juce::uint16) firmwareMajor ((juce::uint32) version.major);
        auto text = juce::String::formatted ("%d.%02d", (int) major, (int) version.minor);
        if (isBetaFirmware ((juce::uint32) version.major))
            text << " - beta";
        return text;
    }

    juce::String plainVersionText (const DeviceVersionInfo& version)
    {
        return juce::String::formatted ("%.2f", (double) version.version);
    }

    /** Models 3, 6 and 7 carry the firmware family in the major number. */
    juce::String familyVersionText (const DeviceVersionInfo& version)
    {
        const auto versionFrom = [&] (int offset)
        {
            // Major 33 with minor 12 gives 3.12 after the family prefix, while majors of 20 or
            // less fall back to the plain version number.
            return (float) version.minor / 100.0f + (float) (version.major - offset);
        };
        if (version.major > 30)
            return "Kappel" + juce::String::formatted (" %.2f", (double) versionFrom (30));
        if (version.major > 20)
            return "Mirrin" + juce::String::formatted (" %.2f", (double) versionFrom (20));
        return plainVersionText (version);
    }
} // namespace

bool describeDevice (const DeviceVersionInfo& version, juce::String& name, juce::String& versionText)
{
    const juce::String rowName (findModelName (version.model));
    if (rowName.isEmpty())
    {
        name = "Device Id " + juce::String ((int) version.model);
        versionText = plainVersionText (version);
        return false;
    }

    name = rowName;
    switch (version.model)
    {
        case 16: case 17: case 18: case 20: case 21:
            versionText = majorMinorText (version);
            break;
        case 3: case 6: case 7:
            versionText = familyVersionText (version);
            break;
        default:
            versionText = plainVersionText (version);
            break;
    }
    return true;
}

int getPresetCount (const DeviceVersionInfo& version, const DeviceStatusInfo* status)
{
    switch (version.model)
    {
        case 3:
            return 384;
        case 5: case 10:
            return 128;
        case 6: case 7:
            // Models 6 and 7 have 768 presets from firmware 15.04 on: 15.03 gives 512 and 16.00
            // gives 768.
            return (version.major > 15 || (version.major == 15 && version.minor >= 4)) ? 768 : 512;
        case 8: case 17: case 18:
            return 512;
        case 16:
            // Model 16 reads the count from the status5 field when it is non-zero, and a missing
            // status or 0 falls back to 512. Unlisted models rely on the status entirely and give
            // -1 without one.
            return (status != nullptr && status->status5 != 0) ? (int) status->status5 : 512;
        default:
            return status != nullptr ? (int) status->status5 : -1;
    }
}

bool isTrel9Firmware5 (const DeviceVersionInfo& version) noexcept
{
    // The beta bit is ignored here, so a beta 5.x firmware also counts.
    return version.model == 18 && firmwareMajor ((juce::uint32) version.major) >= 5;
}
} // namespace kx
