// The update feed and the version decision: what the check answers for a feed, and the texts
// of the information window.
#include "shell/update/UpdateFeed.h"

#include <gtest/gtest.h>

namespace kx::test
{
namespace
{
// Builds feed information with only the version numbers and the compatibility flag set; every
// other field keeps its default.
UpdateInfo feedVersion (juce::uint32 major, juce::uint32 minor, juce::uint32 revision, bool compatible = true)
{
    UpdateInfo info;
    info.major = major;
    info.minor = minor;
    info.revision = revision;
    info.compatibility = compatible;
    return info;
}

// Parses the text and records a test failure that shows the XML when parsing is refused. The feed
// is returned either way.
UpdateFeed parse (const juce::String& xml, const juce::String& key = {})
{
    UpdateFeed feed;
    EXPECT_TRUE (parseUpdateFeed (xml.toRawUTF8(), xml.getNumBytesAsUTF8(), key, feed)) << xml;
    return feed;
}
} // namespace

TEST (UpdateDecision, ComparesNumbersAndFirmware)
{
    const UpdateVersion program { 1, 2, 0 };
    // Unknown firmware is marked by a sentinel major value, which is not the same as firmware
    // 0.0.0.
    const UpdateVersion unknown { UpdateVersion::unknownFirmware, 0, 0 };
    auto withFirmware = [] (UpdateInfo info, juce::uint32 major, juce::uint32 minor, juce::uint32 revision) {
        info.firmwareMajor = major;
        info.firmwareMinor = minor;
        info.firmwareRevision = revision;
        return info;
    };

    // Components compare as numbers one at a time, so 1.10.0 beats 1.2.0 because 10 > 2. They are
    // unsigned, so 0xFFFFFFFF counts as the largest minor. A newer version without compatibility
    // needs a manual update. Firmware is checked only when it is known: a required 3.0.0 is met by
    // 3.0.0 but not by 2.9.9.
    const struct
    {
        const char* what;
        UpdateInfo feed;
        UpdateVersion firmware;
        int expected;
    } cases[] = {
        { "same version", feedVersion (1, 2, 0), unknown, updateNone },
        { "older version", feedVersion (1, 1, 9), unknown, updateNone },
        { "1.10.0 is newer than 1.2.0", feedVersion (1, 10, 0), unknown, updateAccepted },
        { "newer revision", feedVersion (1, 2, 1), unknown, updateAccepted },
        { "newer without compatibility", feedVersion (2, 0, 0, false), unknown, updateManual },
        { "a negative number reads as a huge one", feedVersion (1, 0xFFFFFFFFu, 0), unknown, updateAccepted },
        { "firmware unknown", withFirmware (feedVersion (1, 3, 0), 3, 0, 0), unknown, updateAccepted },
        { "firmware too old", withFirmware (feedVersion (1, 3, 0), 3, 0, 0), { 2, 9, 9 }, updateNeedsFirmware },
        { "firmware just enough", withFirmware (feedVersion (1, 3, 0), 3, 0, 0), { 3, 0, 0 }, updateAccepted },
        { "firmware 0.0.0 is not unknown", withFirmware (feedVersion (1, 3, 0), 0, 0, 1), { 0, 0, 0 }, updateNeedsFirmware },
    };
    for (const auto& c : cases)
        EXPECT_EQ (compareUpdateVersion (program, c.firmware, c.feed), c.expected) << c.what;
}

TEST (UpdateFeed, ReadsAnyRootAndDefaultsWhatIsMissing)
{
    // The root element's name is not checked. Flags accept yes and true, and eol="0" is false.
    // With no key, the address comes from the linux attribute and the extension from
    // linuxExtension.
    const auto full = parse (R"(<anything>
        <VERSION major="1" minor="3" revision="1" compatibility="yes" eol="0" encrypted="true">
          <URL linux="https://example.test/p/setup.bin" linuxExtension=".run" win="https://w/x.exe"
               mine="https://example.test/mine.bin" signature="c2ln"/>
        </VERSION>
        <RELEASENOTES url="https://example.test/notes.txt"/>
        <EOLNOTES url="https://example.test/eol.txt"/>
        <FIRMWARE major="3" minor="2" revision="1"/>
      </anything>)");
    EXPECT_EQ (full.info.version().minor, 3u);
    EXPECT_EQ (full.info.revision, 1u);
    EXPECT_TRUE (full.info.compatibility);
    EXPECT_TRUE (full.info.encrypted);
    EXPECT_FALSE (full.info.eol);
    EXPECT_EQ (full.info.url, "https://example.test/p/setup.bin");
    EXPECT_EQ (full.info.extension, ".run");
    EXPECT_EQ (full.info.signature, "c2ln");
    EXPECT_EQ (full.releaseNotesUrl, "https://example.test/notes.txt");
    EXPECT_EQ (full.eolNotesUrl, "") << "end-of-life notes are read only for an end-of-life feed";
    EXPECT_EQ (full.info.firmwareMajor, 3u);
    EXPECT_EQ (full.info.firmwareRevision, 1u);

    // With the key "mine" the address is read from the mine attribute, while the extension still
    // comes from linuxExtension.
    const auto keyed = parse (R"(<f><VERSION><URL linux="https://a/l.bin" mine="https://a/m.bin" linuxExtension=".x"/></VERSION></f>)",
                              "mine");
    EXPECT_EQ (keyed.info.url, "https://a/m.bin") << "a feed key names the address attribute";
    EXPECT_EQ (keyed.info.extension, ".x") << "the extension is the platform's whatever the key";

    // A feed with no child elements still parses, giving version 0, no address, no release notes
    // and compatibility false.
    const auto empty = parse ("<feed/>");
    EXPECT_EQ (empty.info.version().major, 0u);
    EXPECT_EQ (empty.info.url, "");
    EXPECT_FALSE (empty.hasReleaseNotes);
    EXPECT_FALSE (empty.info.compatibility);

    // Number text is read into unsigned fields: -1 wraps to 0xFFFFFFFF and a twenty-digit run
    // stops at 0x7FFFFFFF. An empty encrypted attribute is false, and an empty FIRMWARE element is
    // accepted.
    const auto odd = parse (R"(<f><VERSION major="-1" minor="99999999999999999999" encrypted=""/><FIRMWARE/></f>)");
    EXPECT_EQ (odd.info.major, 0xFFFFFFFFu);
    EXPECT_EQ (odd.info.minor, 0x7FFFFFFFu) << "long digit runs saturate";
    EXPECT_FALSE (odd.info.encrypted);

    // Refused input: empty bytes, text that is not XML, mismatched tags, and a document that
    // declares an entity in a DOCTYPE.
    for (const char* notAFeed : { "", "not xml", "<a><b></a>", "<!DOCTYPE a [<!ENTITY x \"y\">]><a>&x;</a>" })
    {
        UpdateFeed feed;
        EXPECT_FALSE (parseUpdateFeed (notAFeed, strlen (notAFeed), {}, feed)) << notAFeed;
    }
}

TEST (UpdateFeed, NotesFallBackForHtmlAndUnreadableText)
{
    // A document counts as HTML, and gives the fallback text, when it has a DOCTYPE or a
    // lower-case "<html" anywhere, while "<HTML" in capitals stays plain text. Empty notes and
    // bytes that are not valid UTF-8 also give the fallback.
    const struct
    {
        const char* bytes;
        const char* expected;
    } cases[] = {
        { "Fixed the meters.\nFaster loading.", "Fixed the meters.\nFaster loading." },
        { "<!DOCTYPE x><html><body>Not found</body></html>", noReleaseNotesText },
        { "text before <html", noReleaseNotesText },
        { "<HTML> in capitals is text", "<HTML> in capitals is text" },
        { "", noReleaseNotesText },
        { "bad \xC3 utf-8", noReleaseNotesText },
    };
    for (const auto& c : cases)
        EXPECT_EQ (notesFromDocument (juce::MemoryBlock (c.bytes, strlen (c.bytes)), noReleaseNotesText), c.expected) << c.bytes;
}

TEST (UpdateFeed, WindowTexts)
{
    // Minor and revision are written with at least two digits, so 1.3.1 reads 1.03.01 and 1.2.0
    // reads 1.02.00, while 123 keeps all three of its digits.
    EXPECT_EQ (updateAvailableText (feedVersion (1, 3, 1), { 1, 2, 0 }),
               "IMPORTANT!\nBefore clicking OK to install this update, please review the notes below to ensure your "
               "hardware has the required firmware version!\n\n"
               "Version 1.03.01 is available. You have version 1.02.00 installed.");
    EXPECT_TRUE (updateAvailableText (feedVersion (2, 123, 4), { 1, 2, 0 }).endsWith ("Version 2.123.04 is available. You have version 1.02.00 installed."));
    // The final-version text writes the numbers plainly, without padding.
    EXPECT_EQ (finalVersionText (feedVersion (1, 2, 0)), "1.2.0 is the final version of Kestrix. No future updates are planned.");
}
} // namespace kx::test
