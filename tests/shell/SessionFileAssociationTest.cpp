/*
 * Tests how SessionFileAssociation quotes an executable path for the desktop entry's Exec line. It
 * also tests that the MIME package and the desktop entry are written under a given data folder,
 * and rewritten only when their content would change.
 */
#include "shell/SessionFileAssociation.h"

#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

namespace kx
{
namespace
{
TEST (SessionFileAssociation, ExecArgumentsAreQuotedByTheDesktopEntryRules)
{
    struct Case { const char* path; const char* exec; };
    // A plain path stays bare, and one with a space is wrapped in double quotes. Inside quotes, a
    // double quote, backtick or dollar gains two backslashes, and a backslash becomes four. A
    // percent sign is doubled.
    for (auto c : { Case { "/opt/kestrix/Kestrix4", "/opt/kestrix/Kestrix4" },
                    Case { "/opt/my apps/Kestrix 4", "\"/opt/my apps/Kestrix 4\"" },
                    Case { "/opt/$(x)/k", "\"/opt/\\\\$(x)/k\"" },
                    Case { "/opt/a\"b`c\\d", "\"/opt/a\\\\\"b\\\\`c\\\\\\\\d\"" },
                    Case { "/opt/100%/k", "/opt/100%%/k" } })
        EXPECT_EQ (SessionFileAssociation::quoteExecArgument (c.path), c.exec) << c.path;
}

TEST (SessionFileAssociation, WritesBothFilesOnlyWhenTheyChange)
{
    test::TempHome home;
    const auto data = home.path().getChildFile ("data");
    const juce::File executable ("/opt/my apps/Kestrix 4");

    EXPECT_TRUE (SessionFileAssociation::writeFiles (data, executable));
    const auto mime = data.getChildFile ("mime/packages/kestrix-session.xml");
    const auto entry = data.getChildFile ("applications/kestrix-4.desktop");
    ASSERT_TRUE (mime.existsAsFile() && entry.existsAsFile());

    auto xml = juce::parseXML (mime);
    ASSERT_NE (xml, nullptr);
    auto* type = xml->getChildByName ("mime-type");
    ASSERT_NE (type, nullptr);
    EXPECT_EQ (type->getStringAttribute ("type"), "application/x-kestrix-session");
    EXPECT_EQ (type->getChildElementAllSubText ("comment", {}), "Brelvin Audio Systems Kestrix Session");
    EXPECT_EQ (type->getChildByName ("glob")->getStringAttribute ("pattern"), "*.kxs");
    EXPECT_TRUE (entry.loadFileAsString().contains ("\nExec=\"/opt/my apps/Kestrix 4\" %f\n"));
    EXPECT_TRUE (entry.loadFileAsString().contains ("\nMimeType=application/x-kestrix-session;\n"));

    // With the same folder and executable nothing changes, so false comes back. A new executable
    // path changes the Exec line, so the files are written again.
    EXPECT_FALSE (SessionFileAssociation::writeFiles (data, executable));
    EXPECT_TRUE (SessionFileAssociation::writeFiles (data, juce::File ("/opt/elsewhere/k")));
}
} // namespace
} // namespace kx
