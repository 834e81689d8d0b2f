/*
 * Registers the session file type with the current user's desktop. The package text and the entry
 * text are built here. Each is written below the data folder only when it differs from what is on
 * disk. The two database refresh tools run only when one of those writes happened, so repeating
 * the registration with the same executable costs just two file reads.
 */
#include "shell/SessionFileAssociation.h"

namespace kx::SessionFileAssociation
{
namespace
{
bool replaceIfDifferent (const juce::File& file, const juce::String& text)
{
    // Returns false without writing when the file already holds this exact text. True means the
    // text was just written, after the parent folders were made.
    if (file.existsAsFile() && file.loadFileAsString() == text)
        return false;
    return file.getParentDirectory().createDirectory() && file.replaceWithText (text, false, false, "\n");
}

void runQuietly (const juce::StringArray& arguments)
{
    // The tool is started without reading its output. A tool that is missing or fails to start is
    // passed over; one that runs is waited on for at most ten seconds.
    juce::ChildProcess process;
    if (process.start (arguments, 0))
        process.waitForProcessToFinish (10000);
}
} // namespace

juce::File dataHome()
{
    const auto fromEnvironment = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});
    // A relative or empty value is ignored, and the home folder's default is used.
    if (juce::File::isAbsolutePath (fromEnvironment))
        return juce::File (fromEnvironment);
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local/share");
}

juce::String mimePackageText()
{
    return juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n")
           + "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
           + "  <mime-type type=\"" + mimeType + "\">\n"
           + "    <comment>Brelvin Audio Systems Kestrix Session</comment>\n"
           + "    <glob pattern=\"*.kxs\"/>\n"
           + "  </mime-type>\n"
           + "</mime-info>\n";
}

juce::String quoteExecArgument (const juce::String& argument)
{
    // Field codes start with '%', so a literal one is doubled in any case.
    const auto withPercent = argument.replace ("%", "%%");
    // E.g. "50%" becomes "50%%" and, holding no reserved character, is returned unquoted.
    if (! withPercent.containsAnyOf (" \t\n\"'\\><~|&;$*?#()`"))
        return withPercent;

    juce::String quoted ("\"");
    // Inside the quotes only the double quote, backquote, dollar and backslash are escaped. E.g.
    // a$b c becomes "a\$b c" here and "a\\$b c" after the doubling below.
    for (auto c : withPercent)
    {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted << '\\';
        quoted << juce::String::charToString (c);
    }
    quoted << "\"";
    // The entry's own string rules then double every backslash once more.
    return quoted.replace ("\\", "\\\\");
}

juce::String desktopEntryText (const juce::File& executable)
{
    return juce::String ("[Desktop Entry]\n")
           + "Type=Application\n"
           + "Name=Kestrix 4\n"
           + "Comment=Guitar-cabinet impulse response workbench\n"
           + "Exec=" + quoteExecArgument (executable.getFullPathName()) + " %f\n"
           + "MimeType=" + mimeType + ";\n"
           + "Categories=AudioVideo;Audio;\n"
           + "Terminal=false\n";
}

bool writeFiles (const juce::File& dataFolder, const juce::File& executable)
{
    const bool mimeChanged = replaceIfDifferent (dataFolder.getChildFile ("mime/packages/kestrix-session.xml"),
                                                 mimePackageText());
    const bool entryChanged = replaceIfDifferent (dataFolder.getChildFile ("applications/kestrix-4.desktop"),
                                                  desktopEntryText (executable));
    // Both files are always compared, and a change in either one triggers the refresh.
    return mimeChanged || entryChanged;
}

void registerForCurrentUser (const juce::File& executable)
{
    const auto folder = dataHome();
    if (! writeFiles (folder, executable))
        return;
    runQuietly ({ "update-mime-database", folder.getChildFile ("mime").getFullPathName() });
    runQuietly ({ "update-desktop-database", folder.getChildFile ("applications").getFullPathName() });
}
} // namespace kx::SessionFileAssociation
