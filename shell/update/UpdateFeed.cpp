/*
 * Reads an update feed's XML into an UpdateFeed and turns the result into decisions and messages.
 * parseUpdateFeed resets its output and then fills it from the VERSION, URL, RELEASENOTES,
 * EOLNOTES and FIRMWARE elements. notesFromDocument decides whether fetched notes bytes can be
 * shown. compareUpdateVersion uses isNewerVersion to rank the feed's version against the running
 * program, and then its firmware against the device's. The two text builders format the same three
 * numbers in different styles.
 */
#include "shell/update/UpdateFeed.h"

#include "engine/ParseXmlSafely.h"

namespace kx
{
const char* const noReleaseNotesText = "No release notes available.";
const char* const noEolNotesText = "No notes available.";

namespace
{
// Feed numbers are read as the framework reads integers and kept as unsigned 32-bit values,
// so a negative number becomes a very large one; overlong digit runs saturate.
juce::uint32 readNumber (const juce::XmlElement& element, const char* name)
{
    return (juce::uint32) readIntegerAttribute (element, name, 0);
}

juce::String platformUrlAttribute()
{
    // Used as the URL attribute name whenever the caller passes an empty feedKey.
    return "linux";
}
} // namespace

bool parseUpdateFeed (const void* data, size_t size, const juce::String& feedKey, UpdateFeed& out)
{
    // Resetting first means a false return, or a feed missing some elements, leaves only defaults
    // and nothing from an earlier parse.
    out = UpdateFeed();
    const auto root = parseXmlSafely (data, size);
    if (root == nullptr)
        return false;

    auto& info = out.info;
    if (const auto* version = root->getChildByName ("VERSION"))
    {
        info.major = readNumber (*version, "major");
        info.minor = readNumber (*version, "minor");
        info.revision = readNumber (*version, "revision");
        info.compatibility = version->getBoolAttribute ("compatibility", false);
        info.eol = version->getBoolAttribute ("eol", false);
        // Read only when the attribute is present and not empty; otherwise encrypted keeps the
        // false from the reset.
        if (version->getStringAttribute ("encrypted").isNotEmpty())
            info.encrypted = version->getBoolAttribute ("encrypted", false);

        if (const auto* url = version->getChildByName ("URL"))
        {
            // Example: a feedKey of "beta" reads the URL element's beta attribute, and an empty
            // feedKey reads the "linux" attribute. A missing attribute leaves url empty.
            info.url = url->getStringAttribute (feedKey.isNotEmpty() ? feedKey : platformUrlAttribute());
            info.extension = url->getStringAttribute ("linuxExtension");
            info.signature = url->getStringAttribute ("signature");
        }
    }

    if (const auto* notes = root->getChildByName ("RELEASENOTES"))
    {
        // Set even when the element has no url attribute, in which case releaseNotesUrl stays
        // empty.
        out.hasReleaseNotes = true;
        out.releaseNotesUrl = notes->getStringAttribute ("url");
    }

    // An EOLNOTES element is looked at only when VERSION set eol, and is ignored otherwise.
    if (info.eol)
        if (const auto* notes = root->getChildByName ("EOLNOTES"))
            out.eolNotesUrl = notes->getStringAttribute ("url");

    if (const auto* firmware = root->getChildByName ("FIRMWARE"))
    {
        info.firmwareMajor = readNumber (*firmware, "major");
        info.firmwareMinor = readNumber (*firmware, "minor");
        info.firmwareRevision = readNumber (*firmware, "revision");
    }
    // True whenever the bytes parse, even without a VERSION element, which leaves the version at
    // 0.0.0.
    return true;
}

juce::String notesFromDocument (const juce::MemoryBlock& bytes, const char* fallback)
{
    juce::String text;
    // An empty block, bytes that fail strict UTF-8 decoding, or text containing "<html" all give
    // the fallback. The contains test is case-sensitive, so "<HTML" passes.
    if (bytes.isEmpty() || ! decodeUtf8Strictly (bytes.getData(), bytes.getSize(), text) || text.contains ("<html"))
        return fallback;
    return text;
}

bool isNewerVersion (const UpdateVersion& a, const UpdateVersion& b) noexcept
{
    // Compares major, then minor, then revision. Example: 1.10.0 against 1.9.5 is newer because 10
    // > 9. Equal versions give false.
    if (a.major != b.major)
        return a.major > b.major;
    if (a.minor != b.minor)
        return a.minor > b.minor;
    return a.revision > b.revision;
}

int compareUpdateVersion (const UpdateVersion& program, const UpdateVersion& deviceFirmware, const UpdateInfo& info)
{
    // The checks run in order. Example: program 1.2.0 and a compatible feed 1.3.1 that needs
    // firmware 2.0.0. A device on firmware 1.5.0 gives updateNeedsFirmware. An unknown device
    // firmware gives updateAccepted. A feed without compatibility gives updateManual before any
    // firmware check.
    if (! isNewerVersion (info.version(), program))
        return updateNone;
    if (! info.compatibility)
        return updateManual;
    if (deviceFirmware.major == UpdateVersion::unknownFirmware)
        return updateAccepted;
    return isNewerVersion (info.firmware(), deviceFirmware) ? updateNeedsFirmware : updateAccepted;
}

juce::String updateAvailableText (const UpdateInfo& info, const UpdateVersion& program)
{
    // %02u pads minor and revision to two digits but not major, so 1.3.1 prints as "1.03.01".
    return juce::String ("IMPORTANT!\n")
           + "Before clicking OK to install this update, please review the notes below to ensure your hardware "
             "has the required firmware version!"
           + "\n\n"
           + juce::String::formatted ("Version %u.%02u.%02u is available. You have version %u.%02u.%02u installed.",
                                      info.major, info.minor, info.revision, program.major, program.minor,
                                      program.revision);
}

juce::String finalVersionText (const UpdateInfo& info)
{
    // No padding here, so the same version prints as "1.3.1", unlike updateAvailableText.
    return juce::String (info.major) + "." + juce::String (info.minor) + "." + juce::String (info.revision)
           + " is the final version of " + "Kestrix" + ". No future updates are planned.";
}
} // namespace kx
