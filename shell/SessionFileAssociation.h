#pragma once

#include <juce_core/juce_core.h>

namespace kx
{
/** Tells the desktop of the current user that ".kxs" files are Kestrix sessions that this
    program opens: a shared-MIME-info package and a desktop entry under the user's data
    folder, written only when their text changed, then the two desktop databases refreshed.
    Every step may fail without harm; nothing here runs through a shell. */
namespace SessionFileAssociation
{
    inline constexpr const char* mimeType = "application/x-kestrix-session";

    /** `$XDG_DATA_HOME`, or ~/.local/share when it is unset or not absolute. */
    juce::File dataHome();

    juce::String mimePackageText();
    juce::String desktopEntryText (const juce::File& executable);

    /** One argument of a desktop entry's Exec key: quoted when it holds a reserved character,
        with the escapes of both the Exec rules and the entry's string rules. */
    juce::String quoteExecArgument (const juce::String& argument);

    /** Writes both files below `dataFolder` when they differ; true when something was written. */
    bool writeFiles (const juce::File& dataFolder, const juce::File& executable);

    /** writeFiles in dataHome(), then refreshes the databases when something changed. */
    void registerForCurrentUser (const juce::File& executable);
} // namespace SessionFileAssociation
} // namespace kx
