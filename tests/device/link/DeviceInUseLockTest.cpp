/*
 * Tests the lock that marks a device as in use: the form of the lock name, the file name made from
 * it, taking the lock twice in one process, and failing at once when another process holds it.
 * LockHoldingProcess forks a child that takes an exclusive flock on the lock file and keeps it
 * until the parent lets it go.
 */
#include "device/link/DeviceInUseLock.h"
#include "tests/support/ScriptedPrompts.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kx;

namespace
{
/** Another process that holds a lock file until it is let go. The child only makes
    system calls: it is a fork of a threaded process. */
class LockHoldingProcess
{
public:
    // Two pipes drive the handshake. The child reports 'y' or 'n' on ready once it has tried to
    // lock, then blocks reading release until the parent closes the write end. held is true only
    // for a 'y'. If either pipe fails, no child is started and held stays false.
    explicit LockHoldingProcess (const juce::File& lockFile)
    {
        const auto path = lockFile.getFullPathName().toStdString();
        int ready[2], release[2];
        if (::pipe (ready) != 0 || ::pipe (release) != 0)
            return;

        child = ::fork();
        if (child == 0)
        {
            ::close (ready[0]);
            ::close (release[1]);
            const int fd = ::open (path.c_str(), O_RDWR | O_CREAT, 0600);
            const char ok = (fd >= 0 && ::flock (fd, LOCK_EX) == 0) ? 'y' : 'n';
            // The results of write and read are not checked, and _exit skips the usual process
            // cleanup.
            [[maybe_unused]] auto w = ::write (ready[1], &ok, 1);
            char any;
            [[maybe_unused]] auto r = ::read (release[0], &any, 1);
            ::_exit (0);
        }

        ::close (ready[1]);
        ::close (release[0]);
        releaseFd = release[1];
        char ok = 'n';
        held = ::read (ready[0], &ok, 1) == 1 && ok == 'y';
        ::close (ready[0]);
    }

    // Closing the release pipe gives the child end-of-file, so it exits and its lock goes with it.
    // Only then can waitpid return; waiting first would block for good.
    ~LockHoldingProcess()
    {
        if (releaseFd >= 0)
            ::close (releaseFd);
        if (child > 0)
            ::waitpid (child, nullptr, 0);
    }

    bool held = false;

private:
    pid_t child = -1;
    int releaseFd = -1;
};
} // namespace

TEST (DeviceInUseLock, NameCarriesModelInHexAndPortsWithDashesForSpaces)
{
    // The model is written in hex (16 gives "10", 0x1A5 gives "1A5") and each space becomes a
    // dash, so two spaces give two dashes. Slashes stay in the name.
    EXPECT_EQ (makeDeviceLockName (16, "USB MIDI In", "USB MIDI Out"), "BVS.10.USB-MIDI-In.USB-MIDI-Out");
    EXPECT_EQ (makeDeviceLockName (0x1A5, "A  B", "/dev/ttyACM0"), "BVS.1A5.A--B./dev/ttyACM0");
}

TEST (DeviceInUseLock, LockFileNameIsSafeAndDistinct)
{
    // The two names differ only in '/' against '_', so the file name must drop slashes without
    // making these two collide.
    const auto a = NamedProcessLock::fileFor ("BVS.11./dev/ttyACM0./dev/ttyACM0");
    const auto b = NamedProcessLock::fileFor ("BVS.11._dev_ttyACM0._dev_ttyACM0");
    EXPECT_FALSE (a.getFileName().containsChar ('/'));
    EXPECT_NE (a, b);
}

TEST (DeviceInUseLock, AcquiringAgainInTheSameProcessReleasesTheFirst)
{
    DeviceInUseLock holder;
    // The last argument is false, so no alert is shown if the lock fails.
    ASSERT_TRUE (acquireDeviceLock (holder, 16, "kx test in", "kx test out", false));
    EXPECT_TRUE (isDeviceLockHeld (holder));
    EXPECT_TRUE (acquireDeviceLock (holder, 16, "kx test in", "kx test out", false));
    releaseDeviceLock (holder);
    EXPECT_FALSE (isDeviceLockHeld (holder));
}

// A name held by the child makes acquireDeviceLock return false within 500 ms. It raises exactly
// one alert, and only when its last argument is true.
TEST (DeviceInUseLock, HeldByAnotherProcessFailsAtOnceAndAlertsOnlyWhenAsked)
{
    test::ScriptedPrompts prompts;
    const auto name = makeDeviceLockName (17, "kx other in", "kx other out");
    LockHoldingProcess other (NamedProcessLock::fileFor (name));
    ASSERT_TRUE (other.held);

    DeviceInUseLock holder;
    const auto before = juce::Time::getMillisecondCounter();
    EXPECT_FALSE (acquireDeviceLock (holder, 17, "kx other in", "kx other out", false));
    EXPECT_LT (juce::Time::getMillisecondCounter() - before, 500u) << "no waiting";
    EXPECT_FALSE (isDeviceLockHeld (holder));
    EXPECT_TRUE (prompts.alerts.empty());

    EXPECT_FALSE (acquireDeviceLock (holder, 17, "kx other in", "kx other out", true));
    ASSERT_EQ (prompts.alerts.size(), 1u);
    EXPECT_EQ (prompts.alerts[0].title, "Kestrix 4");
    EXPECT_EQ (prompts.alerts[0].message,
               "The device you selected is in use by another Brelvin Audio application.\n\n"
               "Please quit that application before continuing with Kestrix 4.");
}
