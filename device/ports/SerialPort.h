#pragma once

#include <juce_core/juce_core.h>

namespace kx
{
/** A serial port opened in raw mode: 8 data bits, no parity, 1 stop bit, no flow control.

    Reads and writes wait at most their time-out; every failure returns false (or -1) and
    leaves its reason in `getLastError`. A port whose other end went away (a USB device
    unplugged, the master side of a pseudo-terminal closed) reports a failure on the next
    call rather than looking idle forever.
*/
class SerialPort
{
public:
    struct Settings
    {
        int baudRate = 9600;
        int readTimeoutMs = 100;
        int writeTimeoutMs = 100;
    };

    SerialPort() = default;
    ~SerialPort();

    bool open (const juce::String& path, const Settings& settings);
    bool isOpen() const noexcept { return fd >= 0; }
    void close();

    /** Bytes that can be read at once; -1 on failure (also when the other end has gone). */
    int bytesWaiting();

    /** Reads up to maxBytes, waiting at most the read time-out for the first one.
        Returns the number read (0 on time-out), or -1 on failure. */
    int read (juce::uint8* buffer, int maxBytes);

    /** Writes every byte, waiting at most the write time-out for room; false on failure
        or when the time-out passes before everything is written. */
    bool write (const juce::uint8* data, int numBytes);

    /** Waits until the written bytes have left the output queue, at most the write
        time-out plus their transmission time at the baud rate. */
    bool flush();

    const juce::String& getLastError() const noexcept { return lastError; }
    const juce::String& getPath() const noexcept { return portPath; }

private:
    bool fail (const juce::String& what);
    bool failOpen (const juce::String& what);
    int failed (const juce::String& what);
    juce::String withErrno (const juce::String& what) const;
    /** Waits for the given poll events; 1 ready, 0 time-out, -1 failure or hang-up. */
    int waitFor (short events, int timeoutMs);

    int fd = -1;
    Settings settings;
    juce::String portPath, lastError;

    JUCE_DECLARE_NON_COPYABLE (SerialPort)
};
} // namespace kx
