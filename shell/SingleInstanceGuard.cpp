/*
 * Implements the one-instance guard with a lock file and a local stream socket in a private
 * per-user folder. start makes the folder and takes an exclusive non-blocking lock; while another
 * process holds the lock, it sends that process the command line. Once the lock is won, it binds
 * the socket and starts a listener thread. A message is a four-byte little-endian length followed
 * by that many UTF-8 bytes, answered by one acknowledgement byte. Sender and listener each hold
 * one two-second deadline for the whole exchange, and received command lines reach the handler
 * through the message thread.
 */
#include "shell/SingleInstanceGuard.h"

#include "engine/irformats/LittleEndian.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace kx
{
namespace
{
constexpr const char* lockName = "instance.lock";
constexpr const char* socketName = "instance.sock";
constexpr char acknowledgement = 1;

/** Makes the folder if needed and accepts it only when it is a real folder of this user that
    no one else may enter. */
bool preparePrivateFolder (const juce::File& folder)
{
    const auto path = folder.getFullPathName();
    // An existing folder is accepted here and then checked below just like a new one.
    if (::mkdir (path.toRawUTF8(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info {};
    // lstat does not follow links, so a symbolic link in the folder's place fails the directory
    // test.
    if (::lstat (path.toRawUTF8(), &info) != 0 || ! S_ISDIR (info.st_mode) || info.st_uid != ::getuid())
        return false;
    // Any group or other permission bit rejects the folder: 0750 leaves 050, which is not zero.
    return (info.st_mode & 077) == 0;
}

bool fillAddress (const juce::File& socketFile, sockaddr_un& address)
{
    const auto path = socketFile.getFullPathName();
    std::memset (&address, 0, sizeof (address));
    address.sun_family = AF_UNIX;
    // The path must leave room for the terminating zero that the memset already put in place.
    if ((size_t) path.getNumBytesAsUTF8() >= sizeof (address.sun_path))
        return false;
    std::memcpy (address.sun_path, path.toRawUTF8(), (size_t) path.getNumBytesAsUTF8());
    return true;
}

/** Reads or writes exactly `size` bytes, waiting at most until the deadline. */
bool transfer (int fd, void* data, size_t size, bool reading, juce::uint32 deadline)
{
    auto* bytes = static_cast<char*> (data);
    while (size > 0)
    {
        const auto now = juce::Time::getMillisecondCounter();
        // The deadline is checked before each poll, and poll waits only for what is left of it. A
        // peer that trickles bytes therefore cannot stretch the exchange past the deadline.
        if (now >= deadline)
            return false;
        pollfd p { fd, (short) (reading ? POLLIN : POLLOUT), 0 };
        if (::poll (&p, 1, (int) (deadline - now)) <= 0)
            return false;
        // MSG_NOSIGNAL makes a send to a closed peer fail instead of raising SIGPIPE. A recv of
        // zero means the peer closed, and it counts as failure.
        const auto done = reading ? ::recv (fd, bytes, size, 0) : ::send (fd, bytes, size, MSG_NOSIGNAL);
        if (done <= 0)
            return false;
        bytes += done;
        size -= (size_t) done;
    }
    return true;
}
} // namespace

//==============================================================================
class SingleInstanceGuard::Listener : private juce::Thread
{
public:
    Listener (int socketFd, Handler h)
        : juce::Thread ("Kestrix instance listener"), fd (socketFd), receiver (std::make_shared<Handler> (std::move (h)))
    {
        startThread();
    }

    ~Listener() override
    {
        // run polls with a 100 ms timeout, so it notices the stop request well within this wait.
        // The socket is closed only after the thread has ended.
        stopThread (3000);
        ::close (fd);
        // Hand-overs already posted to the message thread find no receiver any more.
        receiver.reset();
    }

private:
    void run() override
    {
        while (! threadShouldExit())
        {
            pollfd p { fd, POLLIN, 0 };
            if (::poll (&p, 1, 100) <= 0)
                continue;
            // Peers are served one after another on this thread, so a slow one can delay the next
            // by up to the two-second deadline.
            const int peer = ::accept4 (fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (peer < 0)
                continue;
            serve (peer);
            ::close (peer);
        }
    }

    void serve (int peer)
    {
        ucred credentials {};
        socklen_t length = sizeof (credentials);
        // SO_PEERCRED gives the connecting process's user id; a peer of any other user is dropped
        // without a reply.
        if (::getsockopt (peer, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 || credentials.uid != ::getuid())
            return;

        // This one deadline covers the length, the text and the acknowledgement.
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) acknowledgeTimeoutMs;
        uint8_t header[4] {};
        if (! transfer (peer, header, sizeof (header), true, deadline))
            return;
        const auto size = (size_t) readLittleEndian32 (header);
        // A length above 64 KiB is refused before any memory is taken.
        if (size > maxMessageBytes)
            return;

        // One extra zeroed byte keeps the buffer terminated.
        juce::HeapBlock<char> text (size + 1, true);
        if (! transfer (peer, text.get(), size, true, deadline)
            || ! juce::CharPointer_UTF8::isValidString (text.get(), (int) size))
            return;

        const auto commandLine = juce::String::fromUTF8 (text.get(), (int) size);
        std::weak_ptr<Handler> weak = receiver;
        // The command line is posted before the acknowledgement goes out, so a sender that sees
        // the acknowledgement knows its message is queued. A failed acknowledgement does not
        // withdraw the message.
        juce::MessageManager::callAsync ([weak, commandLine]
        {
            if (auto handler = weak.lock(); handler != nullptr && *handler)
                (*handler) (commandLine);
        });
        transfer (peer, const_cast<char*> (&acknowledgement), 1, false, deadline);
    }

    int fd;
    std::shared_ptr<Handler> receiver;
};

//==============================================================================
SingleInstanceGuard::SingleInstanceGuard (juce::File f) : folder (std::move (f)) {}

SingleInstanceGuard::~SingleInstanceGuard()
{
    if (listener != nullptr)
    {
        // The listener goes first, so its thread stops and the socket is closed before the file is
        // removed. Only an instance that bound the socket removes it.
        listener = nullptr;
        // Not through the framework's file deletion: it takes a socket for a folder (their type
        // bits overlap) and tries to remove it as one, which fails and leaves the socket behind.
        ::unlink (folder.getChildFile (socketName).getFullPathName().toRawUTF8());
    }
    if (lockFd >= 0)
        ::close (lockFd); // releases the lock
}

juce::File SingleInstanceGuard::defaultFolder()
{
    const auto runtime = juce::SystemStats::getEnvironmentVariable ("XDG_RUNTIME_DIR", {});
    if (juce::File::isAbsolutePath (runtime))
        return juce::File (runtime).getChildFile ("kestrix-4");
    // Without a runtime folder, the user id keeps different users' folders apart, e.g. uid 1000
    // gives a name ending in -1000.
    return juce::File ("/tmp").getChildFile ("kestrix-4-" + juce::String ((int) ::getuid()));
}

SingleInstanceGuard::Role SingleInstanceGuard::start (const juce::String& commandLine, Handler handler)
{
    if (! preparePrivateFolder (folder))
        return Role::unguarded;

    const auto lockPath = folder.getChildFile (lockName).getFullPathName();
    // O_NOFOLLOW refuses a symbolic link in the lock file's place.
    lockFd = ::open (lockPath.toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lockFd < 0)
        return Role::unguarded;

    const auto socketFile = folder.getChildFile (socketName);
    // Closes the lock file for the roles that end here, so the destructor finds no descriptor.
    const auto without = [this] (Role role)
    {
        ::close (lockFd);
        lockFd = -1;
        return role;
    };
    // The running instance may still be starting, or be ending: try for a little while, and take
    // its place once it is gone. A message that went out unacknowledged is never sent again, as
    // the running instance may act on it still.
    bool sentUnanswered = false;
    // Each pass retries the non-blocking lock. Twenty failed passes with 100 ms sleeps give the
    // other process about two seconds, plus the time spent sending, to answer or exit.
    for (int attempt = 0; ::flock (lockFd, LOCK_EX | LOCK_NB) != 0; ++attempt)
    {
        if (errno != EWOULDBLOCK)
            return without (Role::unguarded);
        if (attempt == 20)
            return without (Role::unanswered);
        if (! sentUnanswered)
        {
            const auto delivery = sendToRunningInstance (socketFile, commandLine);
            if (delivery == Delivery::acknowledged)
                return without (Role::handedOver);
            // notHeard leaves sending open for the next pass, e.g. when the other instance has not
            // bound its socket yet; unanswered stops all further sending.
            sentUnanswered = delivery == Delivery::unanswered;
        }
        juce::Thread::sleep (100);
    }

    sockaddr_un address;
    // From here on this process holds the lock for the guard's lifetime. Any failure below still
    // makes it the first instance, only without a listener.
    if (! fillAddress (socketFile, address))
        return Role::first; // runs alone, without hearing later instances
    ::unlink (address.sun_path); // left by a run that ended without tidying up
    const int fd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return Role::first;
    if (::bind (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0 || ::listen (fd, 4) != 0)
    {
        ::close (fd);
        return Role::first;
    }
    listener = std::make_unique<Listener> (fd, std::move (handler));
    return Role::first;
}

SingleInstanceGuard::Delivery SingleInstanceGuard::sendToRunningInstance (const juce::File& socketFile,
                                                                          const juce::String& commandLine)
{
    sockaddr_un address;
    // A path that is too long, a socket that cannot be made, or a refused connection (no file,
    // nothing listening) all mean that nothing was sent.
    if (! fillAddress (socketFile, address))
        return Delivery::notHeard;
    const int fd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return Delivery::notHeard;

    auto delivery = Delivery::notHeard;
    if (::connect (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address)) == 0)
    {
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) acknowledgeTimeoutMs;
        const auto size = (juce::uint32) commandLine.getNumBytesAsUTF8();
        uint8_t header[4];
        writeLittleEndian32 (size, header);
        char reply = 0;
        // Once connected, any failure counts as unanswered, since part or all of the message may
        // have reached the peer. Only the matching reply byte counts as acknowledged.
        delivery = transfer (fd, header, sizeof (header), false, deadline)
                           && transfer (fd, const_cast<char*> (commandLine.toRawUTF8()), size, false, deadline)
                           && transfer (fd, &reply, 1, true, deadline) && reply == acknowledgement
                       ? Delivery::acknowledged
                       : Delivery::unanswered;
    }
    ::close (fd);
    return delivery;
}
} // namespace kx
