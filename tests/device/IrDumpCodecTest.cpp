/*
 * Tests IR dump frames in three forms: the 7A form with header, data and end frames, the legacy 5A
 * form, and the 67 form, which is only parsed. Expected frames are assembled with septets and
 * wordBytes and compared byte for byte, then parsed back, so each case holds builder and parser to
 * one layout. The header and data layouts change with the model byte. The parsers must refuse
 * foreign or short frames without writing their outputs, and must return no words from past the
 * frame's end.
 */
#include "device/sysex/IrDumpCodec.h"
#include "tests/device/SysExTestBytes.h"

#include <gtest/gtest.h>

#include <functional>

using namespace kx;
using kx::test::Bytes;
using kx::test::bytesOf;
using kx::test::concat;
using kx::test::frameOf;
using kx::test::messageOf;

namespace
{
// Splits value into count 7-bit bytes, least significant first; the shift is taken modulo 32, so
// five bytes cover a word with shifts 0, 7, 14, 21 and 28, the last holding only 4 bits.
Bytes septets (juce::uint32 value, int count)
{
    Bytes b;
    for (int k = 0; k < count; ++k)
        b.push_back ((juce::uint8) ((value >> ((7 * k) % 32)) & 0x7F));
    return b;
}

// Five septets per word, the layout the data frames use.
Bytes wordBytes (const std::vector<juce::uint32>& words)
{
    Bytes b;
    for (auto w : words)
        b = concat ({ b, septets (w, 5) });
    return b;
}

// Zero, all ones and a mixed pattern, so both an empty and a full top septet are covered.
const std::vector<juce::uint32> someWords { 0x00000000, 0xFFFFFFFF, 0x12345678 };
} // namespace

TEST (IrDumpCodec, HeaderOf7AFormFollowsTheModelRange)
{
    struct Case { juce::uint8 model; juce::uint32 number, size; Bytes payload; };
    // Models 16 and 21 send number and size as two 7-bit bytes each, low first; model 7 sends the
    // number's high 7 bits first, 261 = 2 · 128 + 5; model 3 sends the number as one byte.
    const Case cases[] = {
        { 16, 2053, 2048, concat ({ septets (2053, 2), septets (2048, 2) }) },
        { 21, 0x3FFF, 5, { 0x7F, 0x7F, 0x05, 0x00 } },
        { 7, 261, 2048, concat ({ { 0x02, 0x05 }, septets (2048, 2) }) },  // bank 2, slot 5
        { 6, 0x3FFF, 1, { 0x7F, 0x7F, 0x01, 0x00 } },
        { 3, 100, 2048, concat ({ { 100 }, septets (2048, 2) }) },
    };
    for (const auto& c : cases)
    {
        juce::MidiMessage m;
        ASSERT_TRUE (buildIrDump7AHeader (m, c.number, c.size, c.model));
        EXPECT_EQ (bytesOf (m), frameOf (c.model, 0x7A, c.payload)) << "model " << (int) c.model;

        juce::uint32 number = 0, size = 0;
        // The parser takes no model argument and finds the layout from the model byte in the
        // frame.
        ASSERT_TRUE (parseIrDump7AHeader (m, number, size));
        EXPECT_EQ (number, c.number) << "model " << (int) c.model;
        EXPECT_EQ (size, c.size);
    }
}

TEST (IrDumpCodec, DataOf7AFormHasAFixedPayloadPerModelRange)
{
    struct Case { juce::uint8 model; size_t payloadSize; size_t capacity; };
    // The payload is the word count in two bytes and 5 bytes per word, zero-padded to a fixed
    // size: 2 + 256 · 5 = 1282 for model 16, and 2 + 32 · 5 = 162 for models 6 and 3.
    for (const auto& c : { Case { 16, 1282, 256 }, Case { 6, 162, 32 }, Case { 3, 162, 32 } })
    {
        juce::MidiMessage m;
        ASSERT_TRUE (buildIrDump7AData (m, someWords, c.model));
        Bytes payload = concat ({ { 0x03, 0x00 }, wordBytes (someWords) });
        payload.resize (c.payloadSize, 0);
        EXPECT_EQ (bytesOf (m), frameOf (c.model, 0x7B, payload)) << "model " << (int) c.model;

        int count = 0;
        std::vector<juce::uint32> words;
        ASSERT_TRUE (parseIrDump7AData (m, count, words));
        EXPECT_EQ (count, 3);
        EXPECT_EQ (words, someWords);

        // A full frame is accepted; one word more does not fit the layout and is refused.
        const std::vector<juce::uint32> full (c.capacity, 0x0BADF00D);
        // capacity words fill the padded payload exactly; one more does not fit and the builder
        // refuses it.
        ASSERT_TRUE (buildIrDump7AData (m, full, c.model));
        ASSERT_TRUE (parseIrDump7AData (m, count, words));
        EXPECT_EQ (words, full);
        const std::vector<juce::uint32> tooMany (c.capacity + 1, 1);
        EXPECT_FALSE (buildIrDump7AData (m, tooMany, c.model));
    }
}

TEST (IrDumpCodec, LegacyFormFramesRoundTrip)
{
    juce::MidiMessage m;
    ASSERT_TRUE (buildIrDump5AHeader (m, 6, 5, 2048, 16));
    // The 5A header puts the number in one byte, the field in two and the size in three 7-bit
    // bytes; 6 payload bytes and the 8 bytes around them give 14.
    EXPECT_EQ (bytesOf (m), frameOf (16, 0x5A, concat ({ { 6 }, septets (5, 2), septets (2048, 3) })));
    EXPECT_EQ (m.getRawDataSize(), 14);
    juce::uint32 number = 0, field = 0, size = 0;
    ASSERT_TRUE (parseIrDump5AHeader (m, number, field, size));
    EXPECT_EQ (std::tie (number, field, size), std::make_tuple (6u, 5u, 2048u));

    ASSERT_TRUE (buildIrDump5AData (m, someWords, 17));
    // Unlike 7B, the 5B payload is not padded; it is as long as its words need.
    EXPECT_EQ (bytesOf (m), frameOf (17, 0x5B, concat ({ { 0x03, 0x00 }, wordBytes (someWords) })));
    int count = 0;
    std::vector<juce::uint32> words;
    ASSERT_TRUE (parseIrDump5AData (m, count, words));
    EXPECT_EQ (words, someWords);

    const std::vector<juce::uint32> tooMany (16384, 0);
    // 16384 is one past the largest count the two 7-bit count bytes can hold.
    EXPECT_FALSE (buildIrDump5AData (m, tooMany, 17));

    // End frames of both built forms carry the XOR of the words.
    const auto check = xorOfWords (someWords);
    // 0 ^ 0xFFFFFFFF ^ 0x12345678 is the bitwise inverse of 0x12345678, which is 0xEDCBA987.
    EXPECT_EQ (check, 0xEDCBA987u);
    // Each pair builds an end frame into m and parses m back; the parse lambdas capture m by
    // reference, so they must run after their build.
    const std::pair<std::function<bool (juce::MidiMessage&)>, std::function<bool (juce::uint32&)>> ends[] = {
        { [&] (juce::MidiMessage& out) { return buildIrDump5AEnd (out, check, 16); },
          [&] (juce::uint32& v) { return parseIrDump5AEnd (m, v); } },
        { [&] (juce::MidiMessage& out) { return buildIrDump7AEnd (out, check, 16); },
          [&] (juce::uint32& v) { return parseIrDump7AEnd (m, v); } },
    };
    for (const auto& [build, parse] : ends)
    {
        ASSERT_TRUE (build (m));
        // 13 bytes: five 7-bit bytes for the check word plus the 8 bytes of frame.
        EXPECT_EQ (m.getRawDataSize(), 13);
        juce::uint32 value = 0;
        ASSERT_TRUE (parse (value));
        EXPECT_EQ (value, check);
    }
    // XOR over no words stays at its start value 0.
    EXPECT_EQ (xorOfWords ({}), 0u);
}

TEST (IrDumpCodec, ReadOnly67FormHeaderDependsOnTheModel)
{
    juce::uint32 first = 99, size = 0;
    ASSERT_TRUE (parseIrDump67Header (messageOf (frameOf (16, 0x67, { 0x01, 0x02, 0x03 })), first, size));
    EXPECT_EQ (size, 16384u + 384u + 2u);
    EXPECT_EQ (first, 99u);     // the current generation sends no first field

    // Model 3 sends a one-byte first field before a two-byte size.
    ASSERT_TRUE (parseIrDump67Header (messageOf (frameOf (3, 0x67, concat ({ { 0x09 }, septets (8192, 2) }))), first, size));
    EXPECT_EQ (first, 9u);
    EXPECT_EQ (size, 8192u);

    // A current-generation header too short to hold its three size bytes is refused.
    size = 7;
    EXPECT_FALSE (parseIrDump67Header (messageOf ({ 0xF0, 0x00, 0x01, 0x74, 0x10, 0x67, 0x01, 0x02 }), first, size));
    EXPECT_EQ (size, 7u);

    int count = 0;
    std::vector<juce::uint32> words;
    ASSERT_TRUE (parseIrDump67Data (messageOf (frameOf (3, 0x68, concat ({ { 0x03, 0x00 }, wordBytes (someWords) }))), count, words));
    EXPECT_EQ (words, someWords);
    juce::uint32 check = 0;
    // The end frame's check word is five 7-bit bytes, low first.
    ASSERT_TRUE (parseIrDump67End (messageOf (frameOf (16, 0x69, septets (0xCAFEBABE, 5))), check));
    EXPECT_EQ (check, 0xCAFEBABEu);
}

// Data parsers accept a claimed count up to their layout's limit but return only the words wholly
// inside the frame; above the limit they refuse and write nothing.
TEST (IrDumpCodec, DataParsersReturnOnlyTheWordsInsideTheFrame)
{
    using Parser = std::function<bool (const juce::MidiMessage&, int&, std::vector<juce::uint32>&)>;
    struct Case { const char* name; juce::uint8 model, function; int claimed; bool accepted; Parser parse; };
    const Case cases[] = {
        { "5B claims the 14-bit maximum", 16, 0x5B, 16383, true, parseIrDump5AData },
        { "7B claims its layout's maximum", 16, 0x7B, 256, true, parseIrDump7AData },
        { "7B claims more than its layout", 16, 0x7B, 257, false, parseIrDump7AData },
        { "old 7B claims more than 32", 3, 0x7B, 33, false, parseIrDump7AData },
        { "68 claims its layout's maximum", 3, 0x68, 32, true, parseIrDump67Data },
        { "68 claims more than its layout", 16, 0x68, 300, false, parseIrDump67Data },
    };
    for (const auto& c : cases)
    {
        // Two whole words and a torn third one.
        const Bytes payload = concat ({ septets ((juce::uint32) c.claimed, 2), wordBytes ({ 7, 8 }), { 0x01, 0x02 } });
        // count and words are preset so a refusal can be seen to leave them alone.
        int count = -1;
        std::vector<juce::uint32> words { 42 };
        EXPECT_EQ (c.parse (messageOf (frameOf (c.model, c.function, payload)), count, words), c.accepted) << c.name;
        if (c.accepted)
        {
            EXPECT_EQ (count, c.claimed) << c.name;
            EXPECT_EQ (words, (std::vector<juce::uint32> { 7, 8 })) << c.name;
        }
        else
        {
            EXPECT_EQ (count, -1) << c.name;
            EXPECT_EQ (words, (std::vector<juce::uint32> { 42 })) << c.name;
        }
    }
}

TEST (IrDumpCodec, ParsersRefuseForeignAndShortFramesWithoutTouchingTheirOutputs)
{
    // A first byte of 0x90 instead of 0xF0, a frame ending right after the model byte, and a frame
    // of function 0x47.
    const Bytes notSysEx { 0x90, 0x00, 0x01, 0x74, 0x10, 0x7A, 0x01, 0x02, 0x03, 0x04, 0x00, 0xF7 };
    const Bytes tooShort { 0xF0, 0x00, 0x01, 0x74, 0x10 };
    const Bytes otherFunction = frameOf (16, 0x47, { 0x01, 0x02, 0x03, 0x04, 0x05, 0x06 });

    for (const auto& bytes : { notSysEx, tooShort, otherFunction })
    {
        // The same parsers also accept a MemoryBlock as well as a MidiMessage.
        const juce::MemoryBlock frame (bytes.data(), bytes.size());
        juce::uint32 a = 11, b = 12, c = 13;
        int count = 14;
        std::vector<juce::uint32> words { 15 };
        EXPECT_FALSE (parseIrDump5AHeader (frame, a, b, c));
        EXPECT_FALSE (parseIrDump5AData (frame, count, words));
        EXPECT_FALSE (parseIrDump5AEnd (frame, a));
        EXPECT_FALSE (parseIrDump7AHeader (frame, a, b));
        EXPECT_FALSE (parseIrDump7AData (frame, count, words));
        EXPECT_FALSE (parseIrDump7AEnd (frame, a));
        EXPECT_FALSE (parseIrDump67Header (frame, a, b));
        EXPECT_FALSE (parseIrDump67Data (frame, count, words));
        EXPECT_FALSE (parseIrDump67End (frame, a));
        // Every output still holds the value it was given before the calls.
        EXPECT_EQ (std::make_tuple (a, b, c, count, words), std::make_tuple (11u, 12u, 13u, 14, std::vector<juce::uint32> { 15 }));
    }

    // Fields of a header that end past the frame read 0 instead of reading past it.
    juce::uint32 number = 1, field = 1, size = 1;
    // The size begins with one byte, 0x01, and then the frame ends, so the whole size reads 0
    // rather than a partial 1.
    ASSERT_TRUE (parseIrDump5AHeader (messageOf ({ 0xF0, 0x00, 0x01, 0x74, 0x10, 0x5A, 0x06, 0x05, 0x00, 0x01 }), number, field, size));
    EXPECT_EQ (std::tie (number, field, size), std::make_tuple (6u, 5u, 0u));
}
