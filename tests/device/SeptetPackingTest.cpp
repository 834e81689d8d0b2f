/*
 * Checks septet packing, in which packSeptets spreads bytes over 7-bit values most significant bit
 * first, and unpackSeptets turns them back into a buffer whose size the caller sets. The pack and
 * unpack helpers pre-fill their output with 0xEE sentinels, check that nothing past the returned
 * count was touched, and then cut the output to that count. Fixed vectors pin the bit order and
 * length, random data checks the round trip at many lengths, and the last test covers truncation
 * and bit 7.
 */
#include "device/sysex/SeptetPacking.h"
#include "tests/device/SysExTestBytes.h"

#include <gtest/gtest.h>

using namespace kx;
using kx::test::Bytes;

namespace
{
Bytes pack (const Bytes& bytes)
{
    // packedSeptetCount septets, at least one because empty input still gives one zero septet,
    // plus four sentinel bytes to catch overruns.
    Bytes out ((size_t) juce::jmax (1, packedSeptetCount ((int) bytes.size())) + 4, 0xEE);
    const int n = packSeptets (bytes.data(), (int) bytes.size(), out.data());
    EXPECT_TRUE (std::all_of (out.begin() + n, out.end(), [] (auto b) { return b == 0xEE; }))
        << "wrote past the count it returned";
    out.resize ((size_t) n);
    return out;
}

Bytes unpack (const Bytes& septets, int maxBytes)
{
    // maxBytes plus four sentinels, so a write past the caller's limit shows up.
    Bytes out ((size_t) maxBytes + 4, 0xEE);
    const int n = unpackSeptets (septets.data(), (int) septets.size(), out.data(), maxBytes);
    EXPECT_TRUE (std::all_of (out.begin() + n, out.end(), [] (auto b) { return b == 0xEE; }))
        << "wrote past the count it returned";
    out.resize ((size_t) n);
    return out;
}
} // namespace

TEST (SeptetPacking, PacksMostSignificantBitFirstWithoutATrailingSeptet)
{
    struct Case
    {
        Bytes bytes, septets;
    };
    // For example 0xFF puts seven ones in the first septet and its last bit at the top of the
    // second, giving 7F 40.
    const Case cases[] = {
        { { 0xFF }, { 0x7F, 0x40 } },
        { { 0x01, 0x02 }, { 0x00, 0x40, 0x40 } },
        { { 0x00, 0x00, 0x80, 0x3F }, { 0x00, 0x00, 0x10, 0x03, 0x78 } },  // the float 1.0
        // A multiple of 7 bytes ends with the last septet of its group: 8, not 9.
        { { 1, 2, 3, 4, 5, 6, 7 }, { 0x00, 0x40, 0x40, 0x30, 0x20, 0x14, 0x0C, 0x07 } },
        { { 1, 2, 3, 4, 5, 6, 7, 8 }, { 0x00, 0x40, 0x40, 0x30, 0x20, 0x14, 0x0C, 0x07, 0x04, 0x00 } },
        { { 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF }, Bytes (8, 0x7F) },
        { {}, { 0x00 } },  // no bytes: one zero septet
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (pack (c.bytes), c.septets) << c.bytes.size() << " bytes";
        // Empty input is checked only one way, since unpacking a single septet yields no bytes.
        if (! c.bytes.empty())
        {
            EXPECT_EQ (unpack (c.septets, 1024), c.bytes) << c.bytes.size() << " bytes";
        }
    }
}

TEST (SeptetPacking, EveryLengthRoundTripsThroughExactlyItsSeptetCount)
{
    juce::Random random (12);
    for (int n : { 1, 2, 3, 6, 7, 8, 9, 13, 14, 15, 16, 511, 1023, 1024 })
    {
        Bytes bytes ((size_t) n);
        for (auto& b : bytes)
            b = (juce::uint8) random.nextInt (256);
        const auto septets = pack (bytes);
        // (8n + 6) / 7 rounds 8n / 7 up: 7 bytes give 8 septets, and 8 bytes give (64 + 6) / 7 =
        // 10.
        EXPECT_EQ ((int) septets.size(), (8 * n + 6) / 7) << n;
        EXPECT_TRUE (std::all_of (septets.begin(), septets.end(), [] (auto s) { return s < 0x80; })) << n;
        EXPECT_EQ (unpack (septets, n), bytes) << n;
    }
}

TEST (SeptetPacking, UnpackingStopsAtTheCallersBufferAndIgnoresBitSeven)
{
    const Bytes septets { 0x00, 0x40, 0x40, 0x30, 0x20, 0x14, 0x0C, 0x07, 0x04, 0x00 };
    // A 3-byte limit stops early although the ten septets hold eight bytes.
    EXPECT_EQ (unpack (septets, 3), (Bytes { 1, 2, 3 }));
    EXPECT_EQ (unpack (septets, 0), Bytes {});
    // Fewer septets than a whole byte give nothing; a set bit 7 does not leak into the bytes.
    EXPECT_EQ (unpack ({ 0x7F }, 8), Bytes {});
    // With bit 7 masked, 0xFF 0xC0 reads as 7F 40, the packing of the single byte 0xFF.
    EXPECT_EQ (unpack ({ 0xFF, 0xC0 }, 8), (Bytes { 0xFF }));
}
