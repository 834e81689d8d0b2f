/*
 * Checks that padIrName fills a name with spaces to a width of 32 characters per block plus one,
 * so 32 for 0 blocks and 64 for 1. It counts characters rather than UTF-8 bytes, and it returns
 * names that already reach or pass the width unchanged, such as the 34-character case.
 */
#include "engine/dsp/PadIrName.h"

#include <gtest/gtest.h>

TEST (PadIrName, PadsToTheFieldWidthOnlyWhenShorter)
{
    const juce::String exactly32 = juce::String::repeatedString ("x", 32);
    struct Case { juce::String name; int blocks; juce::String expected; };
    const Case cases[] = {
        { "Cab", 0, "Cab" + juce::String::repeatedString (" ", 29) },
        { "Cab", 1, "Cab" + juce::String::repeatedString (" ", 61) },
        { "", 0, "" },
        { exactly32, 0, exactly32 },
        { exactly32 + "yz", 0, exactly32 + "yz" },
        { exactly32, 1, exactly32 + juce::String::repeatedString (" ", 32) },
        { juce::CharPointer_UTF8 ("M\xc3\xa4rz"), 0,   // counted in characters, not bytes
          juce::String (juce::CharPointer_UTF8 ("M\xc3\xa4rz")) + juce::String::repeatedString (" ", 28) },
    };
    for (const auto& c : cases)
        EXPECT_EQ (kx::padIrName (c.name, c.blocks), c.expected) << c.name << " / " << c.blocks;
}
