/*
 * Feeds raw frames through receive and checks that the emulator's replies have each model's byte
 * layout and that dump frames are acknowledged with the right result codes.
 */
#include "tests/device/SysExTestBytes.h"
#include "tests/device/emulator/DeviceEmulator.h"

#include <gtest/gtest.h>

using namespace kx::test;

// The emulator stands in for the processors in the link tests: its answers must have the
// layouts the processors use.
TEST (DeviceEmulator, AnswersVersionAndStatusInEachModelsLayout)
{
    // versionLength is the size of the whole reply frame and textAt is the byte where the version
    // text starts; model 17 is three bytes shorter on both.
    struct Case { juce::uint8 model; int versionLength, textAt; };
    for (const auto& c : { Case { 16, 47, 13 }, Case { 17, 44, 10 }, Case { 18, 47, 13 },
                           Case { 20, 47, 13 }, Case { 21, 47, 13 } })
    {
        DeviceEmulator device (c.model);
        DeviceEmulator::VersionContent content;
        content.major = 0x41;
        content.minor = 7;
        content.text = "fw";
        device.setVersion (content);
        device.setStatus ({ 200, 2, 3, 4, 1000 });

        const auto version = device.receive (messageOf (frameOf (c.model, 0x08, {}))).replies;
        ASSERT_EQ (version.size(), 1u);
        const auto v = bytesOf (version[0]);
        EXPECT_EQ ((int) v.size(), c.versionLength) << (int) c.model;
        EXPECT_EQ (v[4], c.model);
        EXPECT_EQ (v[6], 0x41);
        EXPECT_EQ (v[7], 7);
        EXPECT_EQ (v[(size_t) c.textAt], 'f');
        // The text "fw" is two bytes long, so the third text byte is padding.
        EXPECT_EQ (v[(size_t) c.textAt + 2], 0);

        const auto status = bytesOf (device.receive (messageOf (frameOf (c.model, 0x47, {}))).replies.at (0));
        EXPECT_EQ (status.size(), 18u);
        // Status values come back as two septets, low first: 200 arrives as 72 then 1.
        EXPECT_EQ (status[6] | (status[7] << 7), 200);
        EXPECT_EQ (status[14] | (status[15] << 7), 1000);
    }
}

TEST (DeviceEmulator, AcknowledgesDumpFramesAndRejectsACorruptOne)
{
    DeviceEmulator device (17);
    const auto header = frameOf (17, 0x7A, { 3, 0, 0, 0 });
    auto corrupt = frameOf (17, 0x7B, { 0, 0 });
    // Flipping the low bit of the checksum byte keeps it a 7-bit byte but makes it wrong.
    corrupt[corrupt.size() - 2] ^= 1;

    const auto ackOf = [&] (const Bytes& frame) { return bytesOf (device.receive (messageOf (frame)).replies.at (0)); };
    EXPECT_EQ (ackOf (header), frameOf (17, 0x64, { 0x7A, 0 }));
    EXPECT_EQ (ackOf (corrupt), frameOf (17, 0x64, { 0x7B, DeviceEmulator::corruptFrameCode }));
    // The check word is 1 while no data words were taken (the corrupt frame was not parsed), so
    // their XOR of 0 does not match.
    EXPECT_EQ (ackOf (frameOf (17, 0x7C, { 1, 0, 0, 0, 0 })), frameOf (17, 0x64, { 0x7C, DeviceEmulator::dumpChecksumCode }))
        << "the end frame's check word does not match the (missing) words";
    // A frame whose model byte differs from the device's is dropped without any reply.
    EXPECT_TRUE (device.receive (messageOf (frameOf (16, 0x08, {}))).replies.empty()) << "another model's request";
}
