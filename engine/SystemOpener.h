#pragma once

#include <juce_core/juce_core.h>

namespace kx
{
/** Opens a web address in the user's browser or a folder in the file manager. It accepts
    only an https:// address or an existing folder and hands it to the desktop's opener as
    one argument of its own, never through a shell, so no text can turn into a command.
    Replaceable like PromptService, so that tests record what would be opened. */
class SystemOpener
{
public:
    virtual ~SystemOpener() = default;

    /** Opens the target; false when it is neither an https:// address nor an existing
        folder, or when the opener could not be started, which an alert naming the target
        then tells the user. */
    bool open (const juce::String& target);

    /** Whether open accepts the target. */
    static bool isOpenable (const juce::String& target);

    /** The opener in use; the desktop's unless a test installed another. */
    static SystemOpener& get();

    /** Installs an opener (not owned); nullptr restores the desktop's. */
    static void set (SystemOpener* opener);

protected:
    /** Starts the program given by the argument vector, without waiting for it; false when it
        cannot be started (not installed). */
    virtual bool launch (const juce::StringArray& arguments);
};
} // namespace kx
