/*
 * Checks device descriptions. The kxDevice base is tested through a small FloorDevice: its model
 * list, firmware floor, bank lookup and empty slot-select message. The three gen3 models,
 * ZentorIII, Trel3 and Trel9, are checked for their capabilities, slot-select messages, IR dump
 * headers for each bank and firmware, firmware-dependent flags, threads and slot-status mapping.
 * checkFirmware records what later calls read, so the tests call it before building dumps or
 * reading banks.
 */
#include "device/gen3/Trel3Device.h"
#include "device/gen3/Trel9Device.h"
#include "device/gen3/ZentorIIIDevice.h"
#include "engine/irformats/SysExIrDump.h"
#include "tests/device/SysExTestBytes.h"
#include "tests/device/models/DeviceRecords.h"

#include <gtest/gtest.h>

using namespace kx;
using namespace kx::test;

namespace
{
/** A device with a firmware floor and a bank kind in both lists, for the base behaviour. */
struct FloorDevice final : public kxDevice
{
    FloorDevice()
    {
        addModel ({ 30, "Floor", "Floor", "Floor", 3, 0 });
        // A second record with model byte 30 is ignored, so "Floor" with firmware 3.00 remains the
        // only model.
        addModel ({ 30, "Twice", "", "", 9, 9 });
        // Bank kind 2 is in both the user and the scratchpad list, so that the test can see which
        // list findBank searches first.
        userBanks.add ({ "User", "U:", "User Bank", 2, 10 });
        scratchpadBanks.add ({ "Also 2", "S:", "Scratch", 2, 4 });
    }
    int getScratchpadBankKind() const override { return -1; }
    bool buildIrSysEx (const juce::MemoryBlock&, int, int, juce::MemoryBlock&) override { return false; }
    std::unique_ptr<kxDeviceThread> createThread() override { return nullptr; }
};

/** The first frame of a dump: its function byte and payload. */
Bytes headerOf (const juce::MemoryBlock& dump)
{
    // Skips F0, the three bytes that follow it and the model byte, so the result starts at the
    // function byte. The byte just before F7 is dropped as well.
    const auto b = bytesOf (dump);
    const auto end = std::find (b.begin(), b.end(), 0xF7);
    return Bytes (b.begin() + 5, end - 1);
}

juce::MemoryBlock testRecord()
{
    // 8192 zeroed bytes are 2048 four-byte words, the size the expected headers encode as 0x00,
    // 0x10 (16 << 7). Byte 100 is non-zero so the record is not all zeros.
    juce::MemoryBlock record (8192, true);
    static_cast<juce::uint8*> (record.getData())[100] = 0x42;
    return record;
}
} // namespace

TEST (kxDevice, FirmwareFloorIgnoresTheBetaBitAndNamesTheRequiredVersion)
{
    FloorDevice device;
    EXPECT_EQ (device.getModels().size(), 1) << "a second record of the same model byte is not added";

    struct Case { int major, minor; bool ok; };
    // The 0x40 bit of the major is not counted: 0x42.99 reads as 2.99 and fails, and 0x43.00 reads
    // as 3.00 and passes. The error text names the floor of 3.00 from the model record.
    for (const auto& c : { Case { 3, 0, true }, Case { 0x42, 99, false }, Case { 0x43, 0, true }, Case { 2, 99, false },
                           Case { 4, 0, true } })
    {
        juce::String error = "stale";
        EXPECT_EQ (device.checkFirmware (30, versionOf (30, c.major, c.minor), statusOf (1, 2), error), c.ok) << c.major;
        EXPECT_EQ (error, c.ok ? juce::String() : juce::String ("The Floor requires firmware version 3.00 for use with Kestrix 4."));
    }
    EXPECT_EQ (device.getVersion().major, 4) << "the last accepted record is kept";

    juce::String error = "stale";
    // Model 31 has no record, so the check fails without setting an error and keeps the version
    // stored before.
    EXPECT_FALSE (device.checkFirmware (31, versionOf (31, 9), {}, error));
    EXPECT_TRUE (error.isEmpty()) << "an unknown model";
    EXPECT_EQ (device.getVersion().major, 4);

    DeviceBankInfo bank;
    ASSERT_TRUE (device.findBank (2, bank));
    EXPECT_EQ (bank.name, "User") << "user banks are searched first";
    juce::Array<DeviceBankInfo> user, scratch;
    device.getBanks (user, scratch);
    // Called twice on the same arrays: the base's single user bank appears twice.
    device.getBanks (user, scratch);
    EXPECT_EQ (user.size(), 2) << "getBanks appends";

    juce::MidiMessage m;
    // The base class writes a bare F0 F7 as the slot-select message.
    device.buildSlotSelectMessage (1, m);
    EXPECT_EQ (bytesOf (m), (Bytes { 0xF0, 0xF7 }));
}

TEST (Gen3Device, ModelsDescribeThemselves)
{
    ZentorIIIDevice zentor;
    Trel3Device trel3;
    Trel9Device trel9;
    struct Case { kxDevice* device; int model; bool serial; int scratchKind; int liveParameter; int userBanks; };
    for (const auto& c : { Case { &zentor, 16, false, 5, 114, 2 }, Case { &trel3, 17, true, 4, 114, 0 },
                           Case { &trel9, 18, false, 4, 128, 1 } })
    {
        DeviceModelInfo info;
        ASSERT_TRUE (c.device->findModel (c.model, info));
        EXPECT_EQ (info.inputPortName, info.displayName);
        EXPECT_TRUE (c.device->needsInput() && c.device->needsOutput() && c.device->queriesVersion() && c.device->queriesStatus());
        EXPECT_EQ (c.device->usesSerialPort(), c.serial);
        EXPECT_EQ (c.device->getScratchpadBankKind(), c.scratchKind);
        EXPECT_EQ (c.device->getNumScratchpads(), 16);
        juce::Array<DeviceBankInfo> user, scratch;
        c.device->getBanks (user, scratch);
        EXPECT_EQ (user.size(), c.userBanks) << c.model;

        juce::MidiMessage m;
        c.device->buildSlotSelectMessage (1, m);
        // The slot-select frame is command 9, block 1, and the model's live parameter split into
        // septets (114 gives 0x72, 0x00 and 128 gives 0x00, 0x01). The value septets 0,0,0,0,4 are
        // 0x40000000.
        EXPECT_EQ (bytesOf (m), frameOf ((juce::uint8) c.model, 0x01, { 9, 0, 1, 0, (juce::uint8) (c.liveParameter & 0x7F),
                                                                       (juce::uint8) (c.liveParameter >> 7), 0, 0, 0, 0, 4, 0, 0, 0, 0 }))
            << "command 9, block 1, the value 2.0";
        c.device->buildSlotSelectMessage (0, m);
        EXPECT_EQ (readSeptetField (m, 12, 5), 0u);
    }
}

TEST (Gen3Device, Trel3BuildsItsUserBankFromTheStatusEvenWhenTheCheckFails)
{
    Trel3Device trel3;
    juce::String error;
    // A status of (0, 512) gives a user bank labelled 1-0 with no slots.
    EXPECT_TRUE (trel3.checkFirmware (17, versionOf (17, 7), statusOf (0, 512), error));
    DeviceBankInfo bank;
    ASSERT_TRUE (trel3.findBank (2, bank));
    EXPECT_EQ (bank.label, "User Bank (1-0)");
    EXPECT_EQ (bank.slotCount, 0);

    // The check fails for model 16, but the user bank is still rebuilt from the new status of 300.
    EXPECT_FALSE (trel3.checkFirmware (16, versionOf (16, 7), statusOf (300, 512), error));
    ASSERT_TRUE (trel3.findBank (2, bank));
    EXPECT_EQ (bank.label, "User Bank (1-300)");
    juce::Array<DeviceBankInfo> user, scratch;
    trel3.getBanks (user, scratch);
    EXPECT_EQ (user.size(), 1) << "rebuilt, not appended";
    EXPECT_EQ (scratch[0].label, "Scratchpad (1-16)");
}

TEST (Gen3Device, DumpHeadersAddressEachBankAndSlot)
{
    const auto record = testRecord();
    // Header payloads: 0x7A = slot number (2 septets) and 2048 words (2 septets);
    // 0x5A = bank kind, slot (2 septets) and 2048 words (3 septets).
    const auto header7A = [] (int number) { return Bytes { 0x7A, (juce::uint8) (number & 0x7F), (juce::uint8) (number >> 7), 0x00, 0x10 }; };
    const auto header5A = [] (int kind, int slot) { return Bytes { 0x5A, (juce::uint8) kind, (juce::uint8) (slot & 0x7F), (juce::uint8) (slot >> 7), 0x00, 0x10, 0x00 }; };

    struct Case { const char* what; std::function<std::unique_ptr<kxDevice>()> make; int major, presets, kind, slot; Bytes header; };
    const auto zentor = [] { return std::make_unique<ZentorIIIDevice>(); };
    const auto trel3 = [] { return std::make_unique<Trel3Device>(); };
    const auto trel9 = [] { return std::make_unique<Trel9Device>(); };
    // For Zentor, the header form depends on firmware and preset count. Firmware 16 uses 0x7A
    // except for kind 6. Firmware 17 uses 0x5A for the scratchpad, and for user banks only with
    // 1024 presets. 0x51 is read as firmware 17, because the 0x40 bit is not counted.
    const Case cases[] = {
        { "Zentor 16 user 1", zentor, 16, 1024, 2, 5, header7A (5 + 2048) },
        { "Zentor 16 user 2", zentor, 16, 1024, 3, 5, header7A (5 + 1024 + 2048) },
        { "Zentor 16 scratchpad", zentor, 16, 512, 5, 3, header7A (3 + 100 + 7) },
        { "Zentor 16 widegrain", zentor, 16, 512, 6, 63, header5A (6, 63) },
        { "Zentor 17 user, 512 presets", zentor, 17, 512, 3, 5, header7A (5 + 1024 + 2048) },
        { "Zentor 17 scratchpad", zentor, 17, 512, 5, 3, header5A (5, 3) },
        { "Zentor 17 user, 1024 presets", zentor, 0x51, 1024, 3, 1000, header5A (3, 1000) },
        { "Trel3 user", trel3, 7, 512, 2, 99, header7A (99 + 2048) },
        { "Trel3 scratchpad", trel3, 7, 512, 4, 15, header7A (15 + 100 + 7) },
        { "Trel9 user", trel9, 5, 512, 2, 1023, header7A (1023 + 2048) },
        { "Trel9 scratchpad", trel9, 5, 512, 4, 0, header7A (100 + 7) },
    };
    for (const auto& c : cases)
    {
        auto device = c.make();
        const int model = device->getModels()[0].model;
        juce::String error;
        ASSERT_TRUE (device->checkFirmware (model, versionOf (model, c.major), statusOf (100, c.presets, 7), error));
        juce::MemoryBlock dump;
        ASSERT_TRUE (device->buildIrSysEx (record, c.kind, c.slot, dump)) << c.what;
        EXPECT_EQ (headerOf (dump), c.header) << c.what;
        // Byte 4 of the dump is the model byte of the device's first record.
        EXPECT_EQ (static_cast<const juce::uint8*> (dump.getData())[4], model);
    }

    ZentorIIIDevice device;
    juce::MemoryBlock dump;
    // Zentor has no bank kind 4 and Trel9 has no kind 5, and an empty record cannot be dumped. All
    // three must fail.
    EXPECT_FALSE (device.buildIrSysEx (record, 4, 0, dump)) << "a bank the model does not write";
    EXPECT_FALSE (Trel9Device().buildIrSysEx (record, 5, 0, dump));
    EXPECT_FALSE (device.buildIrSysEx (juce::MemoryBlock(), 2, 0, dump)) << "no IR";
}

TEST (Gen3Device, ZentorFlagsStayWhenTheCheckFails)
{
    ZentorIIIDevice device;
    juce::String error;
    ASSERT_TRUE (device.checkFirmware (16, versionOf (16, 17), statusOf (0, 1024), error));
    EXPECT_TRUE (device.userBanksUse5A());
    EXPECT_TRUE (device.scratchpadUses5A());
    // Model 17 fails Zentor's check, which leaves the flags from firmware 17 set. Firmware 16.99
    // clears both of them.
    EXPECT_FALSE (device.checkFirmware (17, versionOf (17, 1), statusOf (0, 0), error));
    EXPECT_TRUE (device.userBanksUse5A());
    ASSERT_TRUE (device.checkFirmware (16, versionOf (16, 16, 99), statusOf (0, 1024), error));
    EXPECT_FALSE (device.userBanksUse5A());
    EXPECT_FALSE (device.scratchpadUses5A());
}

TEST (Gen3Device, ThreadsCarryTheModelsRecords)
{
    Trel9Device device;
    juce::String error;
    device.checkFirmware (18, versionOf (18, 5), statusOf (3, 512), error);
    auto thread = device.createThread();
    ASSERT_NE (thread, nullptr);
    EXPECT_NE (dynamic_cast<Trel9DeviceThread*> (thread.get()), nullptr);
    EXPECT_EQ (thread->getThreadName(), "kxDeviceThread");
    // startTask(0) is expected to succeed even though there is no task, and the thread ends
    // without waiting.
    EXPECT_TRUE (thread->startTask (0)) << "no task: the thread ends at once";
    ASSERT_TRUE (thread->waitForThreadToExit (5000));
    juce::String text = "x";
    // getStatusText replaces the "x" with an empty text.
    thread->getStatusText (text);
    EXPECT_TRUE (text.isEmpty());
}

TEST (Gen3Device, SlotStatusBecomesAnIrClass)
{
    const auto classes = [] (kxDeviceThread& t)
    {
        std::vector<int> out;
        // The six statuses are mapped through each thread, to compare old, newer and Trel3
        // firmware.
        for (juce::uint32 status : { 0u, 1u, 2u, 3u, 0x10u, 0x20u })
            out.push_back (t.mapSlotStatus (status));
        return out;
    };
    ZentorIIIDeviceThread old (nullptr, versionOf (16, 0x50), {});
    ZentorIIIDeviceThread newer (nullptr, versionOf (16, 17), {});
    Trel3DeviceThread trel3 (nullptr, versionOf (17, 17), {});
    // Firmware 0x50 maps 0 to 0 and maps 0x10 and 0x20 to 1, and firmware 17 keeps 0-2 as they
    // are. Every other status maps to 255. Trel3 at firmware 17 follows the old table.
    EXPECT_EQ (classes (old), (std::vector<int> { 0, 255, 255, 255, 1, 1 })) << "firmware 16 (beta bit set)";
    EXPECT_EQ (classes (newer), (std::vector<int> { 0, 1, 2, 255, 255, 255 }));
    EXPECT_EQ (classes (trel3), classes (old));
}
