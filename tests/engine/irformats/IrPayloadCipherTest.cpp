/*
 * Tests a 64-bit block cipher working on two little-endian 32-bit words, and the run functions
 * built on it. A run enciphers consecutive 8-byte blocks; each block uses the starting key with
 * every key word raised by the block's index, modulo 2^32. An odd final word stays plain, and
 * counts of one or less change nothing. decipherIrPayload undoes a run of exactly irPayloadWords
 * words.
 */
#include "engine/irformats/IrPayloadCipher.h"
#include "engine/irformats/LittleEndian.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <array>

using namespace kx;

namespace
{
// Lays out two words little-endian, as they sit in the files.
std::array<uint8_t, 8> blockOf (uint32_t y, uint32_t z)
{
    std::array<uint8_t, 8> block {};
    writeLittleEndian32 (y, block.data());
    writeLittleEndian32 (z, block.data() + 4);
    return block;
}
} // namespace

// Fixed known-answer vectors: enciphering must give the stated words, and deciphering must restore
// the plaintext.
TEST (IrPayloadCipher, BlockCipherMatchesThePublishedVectors)
{
    struct Case { IrCipherKey key; uint32_t plainY, plainZ, cipherY, cipherZ; };
    const Case cases[] = {
        { { 0, 0, 0, 0 }, 0, 0, 0xDEE9D4D8u, 0xF7131ED9u },
        { { 0x00010203u, 0x04050607u, 0x08090A0Bu, 0x0C0D0E0Fu }, 0x41424344u, 0x45464748u, 0x497DF3D0u, 0x72612CB5u },
    };
    for (const auto& c : cases)
    {
        auto block = blockOf (c.plainY, c.plainZ);
        encipherIrBlock (block.data(), c.key);
        EXPECT_EQ (block, blockOf (c.cipherY, c.cipherZ));
        decipherIrBlock (block.data(), c.key);
        EXPECT_EQ (block, blockOf (c.plainY, c.plainZ));
    }
}

TEST (IrPayloadCipher, RunRoundTripsAndLeavesAnOddLastWordPlain)
{
    // Five words make two full blocks and one leftover word.
    const std::array<uint32_t, 5> plain { 0x3F800000u, 0xBF000000u, 1, 2, 0x12345678u };
    auto words = plain;
    encipherIrSamples (words.data(), 5);
    for (int i = 0; i < 4; ++i)
        EXPECT_NE (words[(size_t) i], plain[(size_t) i]) << i;
    EXPECT_EQ (words[4], plain[4]);
    decipherIrSamples (words.data(), 5);
    EXPECT_EQ (words, plain);
}

TEST (IrPayloadCipher, EachBlockOfARunUsesTheKeyAdvancedByItsIndex)
{
    // The first two key words are at their maximum, so they wrap to 0 after one block. The last
    // word has its top bit set and only counts up, with no carry between words.
    const IrCipherKey start { 0xFFFFFFFFu, 0xFFFFFFFFu, 7, 0x80000000u };
    const auto plainBlock = blockOf (0xCAFEF00Du, 0x0BADBEEFu);

    std::array<uint8_t, 24> run {};
    for (size_t b = 0; b < 3; ++b)
        std::copy (plainBlock.begin(), plainBlock.end(), run.begin() + (long) (8 * b));
    // Six words are three blocks, enciphered with an explicit starting key.
    encipherIrSamples (run.data(), 6, start);

    // Key words wrap modulo 2^32: the largest value becomes 0 after one block.
    const IrCipherKey keys[] = { start, { 0, 0, 8, 0x80000001u }, { 1, 1, 9, 0x80000002u } };
    // Each block is enciphered alone with the key expected at its index and compared with the
    // run's output.
    for (size_t b = 0; b < 3; ++b)
    {
        auto expected = plainBlock;
        encipherIrBlock (expected.data(), keys[b]);
        EXPECT_TRUE (std::equal (expected.begin(), expected.end(), run.begin() + (long) (8 * b))) << "block " << b;
    }
    // Identical plaintext blocks must differ once enciphered, because the key changes from block
    // to block.
    EXPECT_FALSE (std::equal (run.begin(), run.begin() + 8, run.begin() + 8));
}

TEST (IrPayloadCipher, CountsOfOneOrLessChangeNothing)
{
    // Negative counts are included: both directions must leave the words as they were.
    for (int count : { 1, 0, -1, -6 })
    {
        std::array<uint32_t, 6> words { 1, 2, 3, 4, 5, 6 };
        const auto before = words;
        encipherIrSamples (words.data(), count);
        decipherIrSamples (words.data(), count);
        EXPECT_EQ (words, before) << count;
    }
}

TEST (IrPayloadCipher, PayloadDecipheringUndoesAFullRun)
{
    // Fills a full payload with a varied word pattern.
    std::vector<uint32_t> words (irPayloadWords);
    for (size_t i = 0; i < words.size(); ++i)
        words[i] = (uint32_t) (i * 2654435761u);
    const auto plain = words;
    encipherIrSamples (words.data(), irPayloadWords);
    EXPECT_NE (words, plain);
    // decipherIrPayload takes no count, so it must assume irPayloadWords words.
    decipherIrPayload (words.data());
    EXPECT_EQ (words, plain);
}
