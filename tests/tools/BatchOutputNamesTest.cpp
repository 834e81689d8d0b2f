#include "tools/BatchOutputNames.h"

#include <gtest/gtest.h>

namespace kx::test
{
TEST (BatchOutputNames, AClashGetsTheFirstTagThatNoOutputOrSourceHolds)
{
    BatchOutputNames names;
    const juce::File out ("/out/SYX");
    names.addSource (out.getChildFile ("cab (2).syx"));
    names.addSource (out.getChildFile ("src.syx"));

    struct Claim
    {
        const char* wanted;
        const char* expected;
    } claims[] = {
        { "cab.syx", "cab.syx" },
        { "cab.syx", "cab (3).syx" },   // "cab (2).syx" is a source
        { "cab.syx", "cab (4).syx" },
        { "cab (3).syx", "cab (3) (2).syx" },
        { "src.syx", "src.syx" },       // a source alone keeps the name: its write is refused
        { "a.b.syx", "a.b.syx" },
        { "a.b.syx", "a.b (2).syx" },
    };
    for (const auto& c : claims)
        EXPECT_EQ (names.claim (out.getChildFile (c.wanted)).getFileName(), c.expected) << c.wanted;

    // The outputs of one source share their tag.
    const juce::File ir ("/out/IR/cab.ir");
    names.claim (ir);
    const auto pair = names.claim ({ out.getChildFile ("pair.syx"), ir });
    EXPECT_EQ (pair[0].getFileName(), "pair (2).syx");
    EXPECT_EQ (pair[1].getFileName(), "cab (2).ir");
}
} // namespace kx::test
