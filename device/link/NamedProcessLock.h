#pragma once

#include <juce_core/juce_core.h>

namespace kx
{
/** A lock shared by every process of the user that uses the same name: an exclusive file
    lock on a file in the user's runtime folder. The operating system releases it when the
    holding process ends, however it ends.

    Unlike a lock that treats "cannot open the lock file" as "held by someone else", a
    failure to create the file is reported as such by `getError`.
*/
class NamedProcessLock
{
public:
    explicit NamedProcessLock (const juce::String& name);
    ~NamedProcessLock();

    /** Takes the lock without waiting; false when another holder has it or the lock file
        cannot be opened. */
    bool tryEnter();
    void exit();
    bool isHeld() const noexcept { return fd >= 0; }

    const juce::String& getError() const noexcept { return error; }

    /** The lock file of a name: the name with every byte outside [A-Za-z0-9._-] written as
        %XX (port names on this system contain '/'), in the runtime folder. */
    static juce::File fileFor (const juce::String& name);

private:
    const juce::String name;
    juce::String error;
    int fd = -1;

    JUCE_DECLARE_NON_COPYABLE (NamedProcessLock)
};
} // namespace kx
