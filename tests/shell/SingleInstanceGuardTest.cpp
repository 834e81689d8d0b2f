#include "shell/SingleInstanceGuard.h"

#include "tests/support/MessagePump.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace kx
{
namespace
{
sockaddr_un addressOf (const juce::File& socketFile)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::strncpy (address.sun_path, socketFile.getFullPathName().toRawUTF8(), sizeof (address.sun_path) - 1);
    return address;
}

struct GuardFixture
{
    GuardFixture()
    {
        EXPECT_EQ (first.start ({}, [this] (const juce::String& line) { received.add (line); }),
                   SingleInstanceGuard::Role::first);
    }

    test::TempHome home;
    juce::File folder = home.path().getChildFile ("run");
    SingleInstanceGuard first { folder };
    juce::StringArray received;
};

// The first instance listens on a thread of its own; these run under ThreadSanitizer too.
TEST (SingleInstanceGuardThreads, ALaterInstanceHandsItsCommandLineToTheFirst)
{
    GuardFixture f;
    struct stat info {};
    ASSERT_EQ (::stat (f.folder.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ (info.st_mode & 0777, 0700u);

    const juce::String line = "\"/tmp/a b.kxs\" caf\xc3\xa9";
    SingleInstanceGuard second (f.folder);
    EXPECT_EQ (second.start (juce::String::fromUTF8 (line.toRawUTF8()), {}), SingleInstanceGuard::Role::handedOver);
    SingleInstanceGuard third (f.folder);
    EXPECT_EQ (third.start ({}, {}), SingleInstanceGuard::Role::handedOver);

    EXPECT_TRUE (test::pumpUntil ([&] { return f.received.size() == 2; }));
    EXPECT_EQ (f.received, juce::StringArray (juce::String::fromUTF8 (line.toRawUTF8()), ""));
}

// The socket is a file the framework takes for a folder (its type bits include the folder's):
// look at it with the system's own calls.
TEST (SingleInstanceGuardThreads, TheFirstInstanceRemovesItsSocketWhenItEnds)
{
    test::TempHome home;
    const auto folder = home.path().getChildFile ("run");
    const auto socket = folder.getChildFile ("instance.sock").getFullPathName();
    struct stat info {};
    {
        SingleInstanceGuard first (folder);
        ASSERT_EQ (first.start ({}, {}), SingleInstanceGuard::Role::first);
        {
            SingleInstanceGuard second (folder);
            EXPECT_EQ (second.start ({}, {}), SingleInstanceGuard::Role::handedOver);
        }
        ASSERT_EQ (::lstat (socket.toRawUTF8(), &info), 0) << "a later instance took the socket away";
        EXPECT_TRUE (S_ISSOCK (info.st_mode));
    }
    EXPECT_NE (::lstat (socket.toRawUTF8(), &info), 0) << "instance.sock left behind";
}

// An instance that holds the lock but takes no hand-over: one that hangs, or one that is ending
// and listens no more.
TEST (SingleInstanceGuardThreads, AStartTheLockHolderNeverTakesIsNotReportedAsHandedOver)
{
    test::TempHome home;
    const auto folder = home.path().getChildFile ("run");
    ASSERT_EQ (::mkdir (folder.getFullPathName().toRawUTF8(), 0700), 0);
    const int holder = ::open (folder.getChildFile ("instance.lock").getFullPathName().toRawUTF8(), O_RDWR | O_CREAT, 0600);
    ASSERT_EQ (::flock (holder, LOCK_EX), 0);

    SingleInstanceGuard unheard (folder);
    EXPECT_EQ (unheard.start ("\"/tmp/a.kxs\"", {}), SingleInstanceGuard::Role::unanswered);

    // One that takes the message in and never answers gets it once: it may act on it still.
    const int listening = ::socket (AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
    const auto address = addressOf (folder.getChildFile ("instance.sock"));
    ASSERT_EQ (::bind (listening, reinterpret_cast<const sockaddr*> (&address), sizeof (address)), 0);
    ASSERT_EQ (::listen (listening, 32), 0);
    SingleInstanceGuard unanswered (folder);
    EXPECT_EQ (unanswered.start ("\"/tmp/a.kxs\"", {}), SingleInstanceGuard::Role::unanswered);
    int connections = 0;
    for (int peer; (peer = ::accept (listening, nullptr, nullptr)) >= 0; ++connections)
        ::close (peer);
    EXPECT_EQ (connections, 1);
    ::close (listening);

    // The holder ends while a start waits for it: that start runs in its place.
    std::thread ending ([holder] { juce::Thread::sleep (300); ::close (holder); });
    SingleInstanceGuard next (folder);
    EXPECT_EQ (next.start ({}, {}), SingleInstanceGuard::Role::first);
    ending.join();
}

TEST (SingleInstanceGuardThreads, MessagesOverTheLimitOrMalformedAreDropped)
{
    GuardFixture f;
    const auto socket = f.folder.getChildFile ("instance.sock");
    using Delivery = SingleInstanceGuard::Delivery;
    EXPECT_EQ (SingleInstanceGuard::sendToRunningInstance (
                   socket, juce::String::repeatedString ("x", (int) SingleInstanceGuard::maxMessageBytes + 1)),
               Delivery::unanswered);
    EXPECT_EQ (SingleInstanceGuard::sendToRunningInstance (
                   socket, juce::String::repeatedString ("y", (int) SingleInstanceGuard::maxMessageBytes)),
               Delivery::acknowledged);

    // A length that promises more than arrives, and bytes that are not UTF-8.
    for (std::string raw : { std::string ("\x10\x00\x00\x00" "abc", 7), std::string ("\x02\x00\x00\x00\xff\xfe", 6) })
    {
        const int fd = ::socket (AF_UNIX, SOCK_STREAM, 0);
        const auto address = addressOf (socket);
        ASSERT_EQ (::connect (fd, reinterpret_cast<const sockaddr*> (&address), sizeof (address)), 0);
        ASSERT_EQ (::send (fd, raw.data(), raw.size(), 0), (ssize_t) raw.size());
        ::shutdown (fd, SHUT_WR);
        char reply = 0;
        EXPECT_LE (::recv (fd, &reply, 1, 0), 0); // closed without an acknowledgement
        ::close (fd);
    }

    test::pumpMessages (100);
    ASSERT_EQ (f.received.size(), 1);
    EXPECT_EQ (f.received[0].length(), (int) SingleInstanceGuard::maxMessageBytes);
}

TEST (SingleInstanceGuard, AFolderOthersCanEnterIsNotTrusted)
{
    test::TempHome home;
    const auto open = home.path().getChildFile ("open");
    ASSERT_TRUE (open.createDirectory());
    ::chmod (open.getFullPathName().toRawUTF8(), 0755);
    SingleInstanceGuard guard (open);
    EXPECT_EQ (guard.start ({}, {}), SingleInstanceGuard::Role::unguarded);
    EXPECT_FALSE (open.getChildFile ("instance.sock").exists());
}
} // namespace
} // namespace kx
