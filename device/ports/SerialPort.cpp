/*
 * Drives a POSIX serial device in raw 8N1 mode with no flow control, so that no call blocks past
 * its time-out. The descriptor is opened non-blocking, and every wait on it goes through waitFor,
 * which wraps poll() and turns error and hang-up flags into failures. Each failing path ends in
 * fail, failOpen or failed, which store the reason in lastError and return false, false after
 * closing, or -1. open must succeed first; until then the other calls report "port not open".
 */
#include "device/ports/SerialPort.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace kx
{
namespace
{
    // Maps the supported rates to termios speed constants; any other rate yields B0, which open
    // takes as a rejection.
    speed_t toSpeed (int baudRate)
    {
        switch (baudRate)
        {
            case 1200: return B1200;
            case 2400: return B2400;
            case 4800: return B4800;
            case 9600: return B9600;
            case 19200: return B19200;
            case 38400: return B38400;
            case 57600: return B57600;
            case 115200: return B115200;
            case 230400: return B230400;
            default: return B0;
        }
    }
} // namespace

SerialPort::~SerialPort()
{
    close();
}

bool SerialPort::open (const juce::String& path, const Settings& newSettings)
{
    // Any earlier descriptor is released first, so reopening with new settings does not leave one
    // open.
    close();
    // Path and settings are stored before any check, so error messages and getPath name the port
    // that was tried even when open fails.
    portPath = path;
    settings = newSettings;

    const auto speed = toSpeed (settings.baudRate);
    if (speed == B0)
        return fail ("unsupported baud rate " + juce::String (settings.baudRate));

    // Non-blocking, so that neither the open (waiting for carrier) nor a read or write can
    // hang: every wait goes through poll() with its time-out.
    fd = ::open (path.toRawUTF8(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return failOpen (withErrno ("cannot open"));

    termios tio {};
    if (::tcgetattr (fd, &tio) != 0)
        return failOpen (withErrno ("cannot read the settings of"));

    ::cfmakeraw (&tio);
    // Clears the data size, parity, two-stop-bit and hardware flow-control bits and then sets
    // eight data bits; CLOCAL ignores the modem lines and CREAD enables the receiver.
    tio.c_cflag &= ~(tcflag_t) (CSIZE | PARENB | CSTOPB | CRTSCTS);
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    // Software flow control off, so the XON and XOFF bytes pass through as data.
    tio.c_iflag &= ~(tcflag_t) (IXON | IXOFF | IXANY);
    // With VMIN and VTIME at zero, read() returns at once with whatever has arrived; all waiting
    // is left to poll().
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    ::cfsetispeed (&tio, speed);
    ::cfsetospeed (&tio, speed);

    if (::tcsetattr (fd, TCSANOW, &tio) != 0)
        return failOpen (withErrno ("cannot configure"));

    ::tcflush (fd, TCIOFLUSH);
    // Bytes left over from before the configuration have just been discarded; a successful open
    // also clears the error of an earlier failure.
    lastError.clear();
    return true;
}

void SerialPort::close()
{
    // -1 marks the port closed, so the destructor and open may call close on a port that is
    // already closed.
    if (fd >= 0)
        ::close (fd);
    fd = -1;
}

int SerialPort::bytesWaiting()
{
    if (fd < 0)
        return failed ("port not open");

    // FIONREAD alone reads 0 on a port whose other end has gone; poll() tells the hang-up.
    if (waitFor (POLLIN, 0) < 0)
        return -1;

    // Reached both when poll saw data and when its zero time-out passed; FIONREAD then gives the
    // count, 0 on an idle port.
    int count = 0;
    if (::ioctl (fd, FIONREAD, &count) != 0)
        return failed (withErrno ("cannot query"));
    return count;
}

int SerialPort::read (juce::uint8* buffer, int maxBytes)
{
    if (fd < 0)
        return failed ("port not open");
    // A request of zero or fewer bytes returns 0 without waiting, the same result as a time-out.
    if (maxBytes <= 0)
        return 0;

    const auto ready = waitFor (POLLIN, settings.readTimeoutMs);
    // 0 (time-out) and -1 (failure, already recorded) go straight back to the caller.
    if (ready <= 0)
        return ready;

    const auto got = ::read (fd, buffer, (size_t) maxBytes);
    if (got < 0)
    {
        // Either can follow a poll that reported readiness; both count as a time-out rather than a
        // failure.
        if (errno == EAGAIN || errno == EINTR)
            return 0;
        return failed (withErrno ("cannot read from"));
    }
    // End of file after poll reported readable: the hang-up that waitFor let through so that
    // pending bytes could be drained first.
    if (got == 0)
        return failed ("the other end has gone on");
    return (int) got;
}

bool SerialPort::write (const juce::uint8* data, int numBytes)
{
    if (fd < 0)
        return fail ("port not open");

    // One deadline covers the whole write, not each chunk; the millisecond counter is unsigned and
    // may wrap.
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) settings.writeTimeoutMs;
    int done = 0;
    while (done < numBytes)
    {
        const auto now = juce::Time::getMillisecondCounter();
        // The signed difference stays right across a wrap: with a deadline of 50 and now at
        // 4294967290, left is 56.
        const auto left = (int) (deadline - now);
        if (left < 0)
            return fail ("write timed out on");

        const auto ready = waitFor (POLLOUT, left);
        if (ready < 0)
            return false;
        // poll waited the rest of the time without the output becoming writable.
        if (ready == 0)
            return fail ("write timed out on");

        const auto put = ::write (fd, data + done, (size_t) (numBytes - done));
        if (put < 0)
        {
            // The loop goes round again, re-checking the deadline before polling once more for
            // room.
            if (errno == EAGAIN || errno == EINTR)
                continue;
            return fail (withErrno ("cannot write to"));
        }
        // Partial writes advance the offset until every byte is out; a numBytes of zero or less
        // returns true at once.
        done += (int) put;
    }
    return true;
}

bool SerialPort::flush()
{
    if (fd < 0)
        return fail ("port not open");

    // tcdrain() may wait forever on a pseudo-terminal nobody reads; poll the output queue
    // with a deadline instead.
    int queued = 0;
    if (::ioctl (fd, TIOCOUTQ, &queued) != 0)
        return true; // a port without an output queue has nothing to drain

    // Ten bit times per byte (start, eight data, stop): 960 queued bytes at 9600 baud give 960 *
    // 10 * 1000 / 9600 = 1000 ms, added to the write time-out; jmax keeps a zero rate from
    // dividing by zero.
    const auto transmitMs = (juce::int64) queued * 10 * 1000 / juce::jmax (1, settings.baudRate);
    const auto deadline = juce::Time::getMillisecondCounter()
                          + (juce::uint32) (settings.writeTimeoutMs + transmitMs);
    while (queued > 0)
    {
        // The signed difference turns positive only once the counter has passed the deadline, also
        // across a wrap.
        if ((juce::int32) (juce::Time::getMillisecondCounter() - deadline) > 0)
            return fail ("flush timed out on");
        // Re-reads the queue length every millisecond until it reaches 0.
        juce::Thread::sleep (1);
        if (::ioctl (fd, TIOCOUTQ, &queued) != 0)
            return fail (withErrno ("cannot flush"));
    }
    return true;
}

int SerialPort::waitFor (short events, int timeoutMs)
{
    pollfd p { fd, events, 0 };
    int result;
    // A signal interrupting poll restarts it, each time with the full time-out.
    do
        result = ::poll (&p, 1, timeoutMs);
    while (result < 0 && errno == EINTR);

    if (result < 0)
        return failed (withErrno ("cannot wait on"));
    // POLLNVAL is set when fd is not an open descriptor.
    if ((p.revents & (POLLERR | POLLNVAL)) != 0)
        return failed ("error on");
    // A hang-up with bytes still waiting lets them be read first.
    if ((p.revents & POLLHUP) != 0 && (p.revents & POLLIN) == 0)
        return failed ("the other end has gone on");
    // With one pollfd the result is at most 1; a hang-up that still has POLLIN set returns 1 so
    // the caller can read the remaining bytes.
    return result > 0 ? 1 : 0;
}

bool SerialPort::fail (const juce::String& what)
{
    // withErrno messages already hold the path, so it is appended only to plain ones: "port not
    // open" becomes "port not open /dev/ttyACM0".
    lastError = what.contains (portPath) ? what : what + " " + portPath;
    return false;
}

bool SerialPort::failOpen (const juce::String& what)
{
    // Records the reason before closing, so isOpen is false after any failed open while
    // getLastError explains why.
    fail (what);
    close();
    return false;
}

// The form for calls that return a count: bytesWaiting, read and waitFor.
int SerialPort::failed (const juce::String& what)
{
    fail (what);
    return -1;
}

juce::String SerialPort::withErrno (const juce::String& what) const
{
    // strerror reads errno here, so this must be built right after the failing call, before
    // another call can change errno.
    return what + " " + portPath + ": " + juce::String (std::strerror (errno));
}
} // namespace kx
