#pragma once

#include <juce_core/juce_core.h>

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace kx::test
{
/** A pseudo-terminal in raw mode: the system opens the slave side as its serial port, the
    device emulator (or the test) works the master side. */
class PtyPair
{
public:
    PtyPair()
    {
        master = ::posix_openpt (O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master < 0 || ::grantpt (master) != 0 || ::unlockpt (master) != 0)
        {
            closeMaster();
            return;
        }
        slavePath = juce::String (::ptsname (master));
        termios tio {};
        ::tcgetattr (master, &tio);
        ::cfmakeraw (&tio);
        ::tcsetattr (master, TCSANOW, &tio);
    }

    ~PtyPair() { closeMaster(); }

    bool isValid() const noexcept { return master >= 0; }
    int getMaster() const noexcept { return master; }
    const juce::String& getSlavePath() const noexcept { return slavePath; }

    /** Closing the master makes the port vanish for whoever has the slave open. */
    void closeMaster()
    {
        if (master >= 0)
            ::close (master);
        master = -1;
    }

    /** Gives up ownership of the master side (to a child process). */
    int releaseMaster()
    {
        const auto fd = master;
        master = -1;
        return fd;
    }

private:
    int master = -1;
    juce::String slavePath;

    JUCE_DECLARE_NON_COPYABLE (PtyPair)
};
} // namespace kx::test
