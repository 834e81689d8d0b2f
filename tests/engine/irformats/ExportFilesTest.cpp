#include "engine/irformats/ExportFiles.h"

#include <gtest/gtest.h>

namespace kx::test
{
// The chosen name gets ".syx" when it has no extension; the ".ir" beside never lands on the dump.
TEST (ExportFiles, TheDumpKeepsItsNameAndTheIrBesideItNeverTakesIt)
{
    struct Case
    {
        const char* chosen;
        const char* dump;
        const char* ir;
    } cases[] = {
        { "/x/cab.1.syx", "/x/cab.1.syx", "/x/cab.1.ir" },
        { "/x/mixout", "/x/mixout.syx", "/x/mixout.ir" },
        { "/x/cab.ir", "/x/cab.ir", "/x/cab (2).ir" },
        { "/x/Cab.IR", "/x/Cab.IR", "/x/Cab (2).ir" },
        { "/x/cab (2).ir", "/x/cab (2).ir", "/x/cab (2) (2).ir" },
    };
    for (const auto& c : cases)
    {
        const auto files = ExportFiles::forChosenName (juce::File (c.chosen));
        EXPECT_EQ (files.dump.getFullPathName(), c.dump) << c.chosen;
        EXPECT_EQ (files.ir.getFullPathName(), c.ir) << c.chosen;
    }
}
} // namespace kx::test
