/*
 * Implements a lock shared between processes by name. fileFor turns the name into an escaped file
 * name in XDG_RUNTIME_DIR, used only when it is an absolute path to an existing directory, and
 * otherwise in the temporary folder. tryEnter opens that file and takes a non-blocking exclusive
 * flock, keeping the descriptor as the held state. exit, and the destructor through it, unlocks
 * and closes the descriptor.
 */
#include "device/link/NamedProcessLock.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace kx
{
namespace
{
    juce::File runtimeFolder()
    {
        if (const char* runtime = std::getenv ("XDG_RUNTIME_DIR"))
        {
            const juce::File folder (juce::String::fromUTF8 (runtime));
            if (juce::File::isAbsolutePath (folder.getFullPathName()) && folder.isDirectory())
                return folder;
        }
        return juce::File::getSpecialLocation (juce::File::tempDirectory);
    }

    juce::String makeFileSafe (const juce::String& name)
    {
        juce::String safe;
        // Works on UTF-8 bytes, so a non-ASCII character becomes several escapes; for example
        // "a/b" becomes "a%2Fb".
        for (auto* p = name.toRawUTF8(); *p != 0; ++p)
        {
            const auto c = (unsigned char) *p;
            if (juce::CharacterFunctions::isLetterOrDigit ((char) c) && c < 0x80)
                safe << (char) c;
            else if (c == '.' || c == '_' || c == '-')
                safe << (char) c;
            else
                safe << '%' << juce::String::toHexString ((int) c).paddedLeft ('0', 2).toUpperCase();
        }
        return safe;
    }
} // namespace

NamedProcessLock::NamedProcessLock (const juce::String& lockName) : name (lockName)
{
}

NamedProcessLock::~NamedProcessLock()
{
    exit();
}

juce::File NamedProcessLock::fileFor (const juce::String& lockName)
{
    return runtimeFolder().getChildFile (makeFileSafe (lockName) + ".lock");
}

bool NamedProcessLock::tryEnter()
{
    // Entering again while held succeeds without opening a second descriptor.
    if (isHeld())
        return true;

    const auto path = fileFor (name).getFullPathName();
    // O_NOFOLLOW: in a shared temporary folder a planted link must not redirect the file.
    const int file = ::open (path.toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (file < 0)
    {
        error = "cannot open the lock file " + path + ": " + juce::String (std::strerror (errno));
        juce::Logger::writeToLog ("NamedProcessLock: " + error);
        return false;
    }

    // LOCK_NB makes flock fail at once instead of waiting, and EWOULDBLOCK then means another open
    // descriptor holds the lock. The file is closed on each failure path, so no descriptor is kept
    // unless the lock is held.
    if (::flock (file, LOCK_EX | LOCK_NB) != 0)
    {
        error = errno == EWOULDBLOCK ? juce::String ("held by another process")
                                     : "cannot lock " + path + ": " + juce::String (std::strerror (errno));
        ::close (file);
        return false;
    }

    error.clear();
    fd = file;
    return true;
}

void NamedProcessLock::exit()
{
    if (fd < 0)
        return;
    // The file stays: removing it would let a second process lock a new file of the same
    // name while a third still holds the old one.
    ::flock (fd, LOCK_UN);
    ::close (fd);
    // Resetting fd makes a later exit, such as the one in the destructor, return at once.
    fd = -1;
}
} // namespace kx
