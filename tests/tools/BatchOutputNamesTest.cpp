#include "tools/BatchOutputNames.h"

#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <unistd.h>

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
        { "CAB.syx", "CAB (5).syx" },   // names that differ only in case are one on FAT sticks
        { "Src.syx", "Src (2).syx" },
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

// Writing over a source is refused where the file system makes the output name the source's
// file: the same path, or a name in another case on a file system that ignores case (shown
// here by a second link to the source's file).
TEST (BatchOutputNames, APathIsASourceWhenItNamesASourcesFile)
{
    TempHome home;
    const auto folder = home.path();
    const auto source = folder.getChildFile ("Cab.syx");
    ASSERT_TRUE (source.replaceWithText ("source"));
    const auto sameFile = folder.getChildFile ("CAB.syx");
    ASSERT_EQ (::link (source.getFullPathName().toRawUTF8(), sameFile.getFullPathName().toRawUTF8()), 0);
    ASSERT_TRUE (folder.getChildFile ("cab.syx").replaceWithText ("another file"));

    BatchOutputNames names;
    names.addSource (source);
    EXPECT_TRUE (names.isSource (source));
    EXPECT_TRUE (names.isSource (sameFile));
    EXPECT_FALSE (names.isSource (folder.getChildFile ("cab.syx")));
    EXPECT_FALSE (names.isSource (folder.getChildFile ("cAb.syx"))); // no such file
    EXPECT_FALSE (names.isSource (folder.getChildFile ("Cab.ir")));
}
} // namespace kx::test
