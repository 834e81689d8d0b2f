/*
 * Checks the XOR checksums over 32-bit words, 16-bit words and bytes against hand-worked values,
 * and checks that a zero count or a null pointer gives zero.
 */
#include "engine/dsp/Checksums.h"

#include <gtest/gtest.h>

TEST (Checksums, XorOfEachWordSize)
{
    const std::uint32_t words32[] = { 0x12345678u, 0xFFFFFFFFu, 0x0000F00Fu };
    const std::uint16_t words16[] = { 0x1234, 0xFFFF, 0x8001 };
    const std::uint8_t frame[] = { 0xF0, 0x00, 0x01, 0x74, 0x10, 0x08 };

    // 0x12345678 ^ 0xFFFFFFFF = 0xEDCBA987, then ^ 0x0000F00F = 0xEDCB5988; the 16-bit case goes
    // 0x1234 ^ 0xFFFF = 0xEDCB, then ^ 0x8001 = 0x6DCA.
    EXPECT_EQ (kx::xorChecksum32 (words32, 3), 0xEDCB5988u);
    EXPECT_EQ (kx::xorChecksum16 (words16, 3), 0x6DCA);
    EXPECT_EQ (kx::xorChecksum7 (frame, 6), 0x1D);  // F0^00^01^74^10^08 = 9D, masked to 7 bits

    EXPECT_EQ (kx::xorChecksum32 (words32, 0), 0u);
    EXPECT_EQ (kx::xorChecksum32 (nullptr, 5), 0u);
    EXPECT_EQ (kx::xorChecksum16 (nullptr, 5), 0);
    EXPECT_EQ (kx::xorChecksum7 (nullptr, 5), 0);
}
