/*
 * Table-driven checks of the model helpers. Each row builds a DeviceVersionInfo with versionOf,
 * passes it to describeDevice, getPresetCount or isTrel9Firmware5, and compares the result with
 * the expected value. The model number is streamed into each failure message so a failing row can
 * be identified.
 */
#include "device/models/DeviceModelInfo.h"
#include "tests/device/models/DeviceRecords.h"

#include <gtest/gtest.h>

using namespace kx;
using namespace kx::test;

TEST (DeviceModelInfo, DescribesEachModelsFirmware)
{
    // known is the expected return of describeDevice. A null name means the row asserts only the
    // text.
    struct Case { DeviceVersionInfo version; bool known; const char* name; const char* text; };
    const Case cases[] = {
        { versionOf (16, 0x51, 3), true, "Zentor III", "17.03 - beta" },
        { versionOf (18, 5, 10), true, "Trel9", "5.10" },
        { versionOf (21, 1, 0), true, "Ostra4", "1.00" },
        { versionOf (6, 35, 2), true, nullptr, "Kappel 5.02" },
        { versionOf (6, 22, 10), true, nullptr, "Mirrin 2.10" },
        { versionOf (6, 12, 34, 12.34f), true, nullptr, "12.34" },
        { versionOf (9, 1, 2, 1.02f), false, "Device Id 9", "1.02" },
    };
    for (const auto& c : cases)
    {
        juce::String name, text;
        // describeDevice fills name and text through its reference parameters and returns whether
        // the model is known. The uint8 model is cast to int so a failure prints a number rather
        // than a character.
        EXPECT_EQ (describeDevice (c.version, name, text), c.known) << (int) c.version.model;
        if (c.name != nullptr)
        {
            EXPECT_EQ (name, c.name);
        }
        EXPECT_EQ (text, c.text) << (int) c.version.model;
    }
}

TEST (DeviceModelInfo, PresetCountByModel)
{
    // none keeps the default status record. thousand sets only status5, which the records header
    // names as the preset count.
    DeviceStatusInfo none, thousand;
    thousand.status5 = 1000;
    // A null status pointer runs getPresetCount with no status record. Model 20 then expects -1,
    // while model 16 falls back to 512.
    struct Case { DeviceVersionInfo version; const DeviceStatusInfo* status; int count; };
    const Case cases[] = {
        { versionOf (16, 17, 0), &none, 512 },
        { versionOf (16, 17, 0), &thousand, 1000 },
        { versionOf (16, 17, 0), nullptr, 512 },
        { versionOf (17, 7, 0), &thousand, 512 },
        { versionOf (20, 3, 0), nullptr, -1 },
        { versionOf (20, 3, 0), &thousand, 1000 },
        { versionOf (6, 15, 4), nullptr, 768 },
        { versionOf (6, 15, 3), nullptr, 512 },
        { versionOf (3, 1, 0), nullptr, 384 },
        { versionOf (10, 1, 0), nullptr, 128 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (getPresetCount (c.version, c.status), c.count) << (int) c.version.model;

    // Only major 0x45 on model 18 counts. A major one lower on the same model, and model 17, do
    // not.
    EXPECT_TRUE (isTrel9Firmware5 (versionOf (18, 0x45, 0)));
    EXPECT_FALSE (isTrel9Firmware5 (versionOf (18, 0x44, 0)));
    EXPECT_FALSE (isTrel9Firmware5 (versionOf (17, 5, 0)));
}
