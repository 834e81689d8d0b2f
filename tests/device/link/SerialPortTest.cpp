/*
 * Opens a SerialPort on the slave side of a pseudo-terminal pair and drives the master side with
 * raw read and write calls. The tests check that bytes pass through unchanged in both directions.
 * They also check that read, write and bytesWaiting report timeouts, a vanished peer and a failed
 * open.
 */
#include "device/ports/SerialPort.h"
#include "tests/device/emulator/PtyPair.h"

#include <gtest/gtest.h>

using kx::SerialPort;
using kx::test::PtyPair;

namespace
{
struct SerialPortOverPty : ::testing::Test
{
    void SetUp() override
    {
        ASSERT_TRUE (pty.isValid());
        ASSERT_TRUE (port.open (pty.getSlavePath(), {})) << port.getLastError();
    }

    PtyPair pty;
    SerialPort port;
};
} // namespace

TEST_F (SerialPortOverPty, PassesEveryByteValueBothWays)
{
    // All 256 byte values, including control characters, must cross without any translation.
    std::vector<juce::uint8> all (256);
    for (int i = 0; i < 256; ++i)
        all[(size_t) i] = (juce::uint8) i;

    ASSERT_TRUE (port.write (all.data(), 256));
    ASSERT_TRUE (port.flush()) << "a flush must not hang on a pseudo-terminal";
    std::vector<juce::uint8> atMaster (256);
    size_t got = 0;
    // A read on the master may return fewer bytes than asked for, so the loop runs until all 256
    // have arrived.
    while (got < 256)
    {
        const auto n = ::read (pty.getMaster(), atMaster.data() + got, 256 - got);
        ASSERT_GT (n, 0);
        got += (size_t) n;
    }
    EXPECT_EQ (atMaster, all);

    ASSERT_EQ (::write (pty.getMaster(), all.data(), 256), 256);
    std::vector<juce::uint8> atPort;
    juce::uint8 buffer[300];
    // Each port read returns what is waiting, or 0 after its timeout, so up to 50 reads collect
    // the data.
    for (int tries = 0; tries < 50 && atPort.size() < 256; ++tries)
    {
        const auto n = port.read (buffer, (int) sizeof (buffer));
        ASSERT_GE (n, 0) << port.getLastError();
        atPort.insert (atPort.end(), buffer, buffer + n);
    }
    EXPECT_EQ (atPort, all);
}

TEST_F (SerialPortOverPty, ReadWaitsItsTimeOutThenReturnsNothing)
{
    EXPECT_EQ (port.bytesWaiting(), 0);
    juce::uint8 b;
    const auto before = juce::Time::getMillisecondCounterHiRes();
    EXPECT_EQ (port.read (&b, 1), 0);
    // With nothing to read, the call blocks for at least 90 ms before it returns 0.
    EXPECT_GE (juce::Time::getMillisecondCounterHiRes() - before, 90.0);
}

TEST_F (SerialPortOverPty, WriteGivesUpAfterItsTimeOutWhenNobodyReads)
{
    // One MiB is more than a pseudo-terminal buffers, so with no reader the write cannot finish
    // and must fail within a second.
    const std::vector<juce::uint8> lots (1 << 20, 0x55);
    const auto before = juce::Time::getMillisecondCounterHiRes();
    EXPECT_FALSE (port.write (lots.data(), (int) lots.size()));
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - before, 1000.0);
    EXPECT_TRUE (port.getLastError().contains ("timed out")) << port.getLastError();
}

TEST_F (SerialPortOverPty, AVanishedOtherEndIsAFailureNotSilence)
{
    // Closing the master is the other end vanishing: bytesWaiting and read both return -1, and the
    // error text names the slave path.
    pty.closeMaster();
    EXPECT_EQ (port.bytesWaiting(), -1);
    EXPECT_TRUE (port.getLastError().contains (pty.getSlavePath())) << port.getLastError();
    juce::uint8 b = 0;
    EXPECT_EQ (port.read (&b, 1), -1);
}

TEST (SerialPort, OpenFailureTellsWhy)
{
    SerialPort port;
    EXPECT_FALSE (port.open ("/dev/kx-no-such-port", {}));
    EXPECT_FALSE (port.isOpen());
    EXPECT_TRUE (port.getLastError().contains ("/dev/kx-no-such-port"));
    EXPECT_TRUE (port.getLastError().contains ("No such file")) << port.getLastError();

    EXPECT_FALSE (port.write ((const juce::uint8*) "x", 1));
    EXPECT_EQ (port.bytesWaiting(), -1);
}
