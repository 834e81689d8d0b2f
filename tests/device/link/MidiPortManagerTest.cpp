/*
 * Tests MidiPortManager against a fake MIDI backend and a pseudo-terminal. Ports are chosen by
 * name from the input and output lists set on the manager, frames go out through send, and
 * received frames are collected by polling takeReceived. A serial entry serves both directions
 * through one port, whose opening runs in the background and is read back through getSerialStatus.
 */
#include "device/ports/MidiPortManager.h"
#include "tests/device/emulator/FakeMidiBackend.h"
#include "tests/device/emulator/PtyPair.h"

#include <gtest/gtest.h>

using namespace kx;
using test::FakeMidiBackend;

namespace
{
const juce::uint8 versionBytes[] = { 0xF0, 0x00, 0x01, 0x74, 0x10, 0x08, 0x1D, 0xF7 };
const juce::MidiMessage versionRequest (versionBytes, (int) sizeof (versionBytes));

// A MIDI entry uses its name as both its name fields and carries the backend's identifier. A
// serial entry carries a path and a friendly name but no identifier.
MidiPortInfo midiEntry (const juce::String& name)
{
    return { name, name, FakeMidiBackend::identifierFor (name), MidiPortInfo::midiPort };
}

MidiPortInfo serialEntry (const juce::String& path, const juce::String& friendly)
{
    return { path, friendly, "", MidiPortInfo::serialPort };
}

// Polls up to 500 times at 2 ms apart and stops early once expected frames have come in. It
// returns whatever arrived, so the caller must check the count.
std::vector<juce::MidiMessage> takeAll (MidiPortManager& manager, int expected)
{
    std::vector<juce::MidiMessage> all;
    for (int i = 0; i < 500 && (int) all.size() < expected; ++i)
    {
        juce::MidiBuffer buffer;
        manager.takeReceived (buffer);
        for (const auto m : buffer)
            all.push_back (m.getMessage());
        juce::Thread::sleep (2);
    }
    return all;
}

// Returns false if the wanted status is not seen within about 500 polls. error holds the last text
// the manager gave.
bool waitForSerialStatus (MidiPortManager& manager, CommPortThread::Status wanted, juce::String& error)
{
    CommPortThread::Status status {};
    for (int i = 0; i < 500; ++i)
    {
        if (manager.getSerialStatus (status, error) && status == wanted)
            return true;
        juce::Thread::sleep (2);
    }
    return false;
}

struct PortManagerTest : ::testing::Test
{
    FakeMidiBackend backend;
    MidiPortManager manager { backend };
};
} // namespace

TEST_F (PortManagerTest, OpeningByNameTakesTheFirstListedMatch)
{
    for (const auto* name : { "Device A 2", "Device A", "Other" })
        backend.addPort (name);
    // "Device A 2" is listed before "Device A", so the search for "Device A" shows that list order
    // wins over an exact name.
    manager.setInputList ({ midiEntry ("Device A 2"), midiEntry ("Device A"), midiEntry ("Other") });
    manager.setOutputList ({ midiEntry ("Other"), midiEntry ("Device A") });

    juce::String name;
    ASSERT_TRUE (manager.openInputByName ("Device A"));
    ASSERT_TRUE (manager.getInputPortName (name));
    EXPECT_EQ (name, "Device A 2");

    ASSERT_TRUE (manager.openOutputByName (""));
    ASSERT_TRUE (manager.getOutputPortName (name));
    EXPECT_EQ (name, "Other") << "an empty text opens the first port that opens";

    // A failed search does not close the output opened before it.
    EXPECT_FALSE (manager.openOutputByName ("Missing"));
    EXPECT_TRUE (manager.getOutputPortName (name)) << "a failed search leaves the open port alone";
}

TEST_F (PortManagerTest, MidiFramesGoOutThroughTheOutputAndComeInThroughTheInput)
{
    std::vector<juce::MidiMessage> atPeer;
    backend.addPort ("Trel3 MIDI", [&] (const juce::MidiMessage& m) { atPeer.push_back (m); });
    manager.setInputList ({ midiEntry ("Trel3 MIDI") });
    manager.setOutputList ({ midiEntry ("Trel3 MIDI") });
    ASSERT_TRUE (manager.openInputByName ("Trel3"));
    ASSERT_TRUE (manager.openOutputByName ("Trel3"));

    manager.send (versionRequest);
    // The fake backend hands a sent frame to the port's callback before send returns, so it can be
    // checked at once. Input has to be polled.
    ASSERT_EQ (atPeer.size(), 1u);
    EXPECT_EQ (atPeer[0].getRawDataSize(), 8);

    backend.deliver ("Trel3 MIDI", versionRequest);
    EXPECT_EQ (takeAll (manager, 1).size(), 1u);

    int type = -1;
    EXPECT_TRUE (manager.getOpenInputType (type));
    EXPECT_EQ (type, MidiPortInfo::midiPort);
    EXPECT_TRUE (manager.isOpenInputPresent());
    // Removing the port from the list marks it as not present but does not close it. The first
    // closeInput still succeeds and the second finds nothing to close.
    manager.setInputList ({});
    EXPECT_FALSE (manager.isOpenInputPresent());

    EXPECT_TRUE (manager.closeInput());
    EXPECT_FALSE (manager.closeInput());
}

TEST_F (PortManagerTest, OneSerialPortServesBothDirections)
{
    test::PtyPair pty;
    ASSERT_TRUE (pty.isValid());
    const auto entry = serialEntry (pty.getSlavePath(), "Trel3");
    manager.setInputList ({ entry });
    manager.setOutputList ({ entry });

    ASSERT_TRUE (manager.openOutputByName ("Trel3"));
    ASSERT_TRUE (manager.openInputByName ("Trel3"));
    juce::String in, out, error;
    ASSERT_TRUE (manager.getInputPortName (in) && manager.getOutputPortName (out));
    EXPECT_EQ (in, pty.getSlavePath());
    EXPECT_EQ (out, in);
    // Sending is held back until the background open reports open.
    ASSERT_TRUE (waitForSerialStatus (manager, CommPortThread::Status::open, error));

    manager.send (versionRequest);
    juce::uint8 atMaster[8] {};
    size_t got = 0;
    // A read on the pty may return fewer bytes than asked for, so the loop gathers all eight.
    while (got < 8)
    {
        const auto n = ::read (pty.getMaster(), atMaster + got, 8 - got);
        ASSERT_GT (n, 0);
        got += (size_t) n;
    }
    EXPECT_EQ (0, std::memcmp (atMaster, versionBytes, 8));

    // A reply split over two writes arrives as one frame.
    ASSERT_EQ (::write (pty.getMaster(), versionBytes, 3), 3);
    juce::Thread::sleep (5);
    ASSERT_EQ (::write (pty.getMaster(), versionBytes + 3, 5), 5);
    // The three bytes and then five bytes written 5 ms apart come back as one eight-byte frame.
    const auto received = takeAll (manager, 1);
    ASSERT_EQ (received.size(), 1u);
    EXPECT_EQ (received[0].getRawDataSize(), 8);

    pty.closeMaster();
    EXPECT_TRUE (waitForSerialStatus (manager, CommPortThread::Status::lost, error));
    EXPECT_TRUE (manager.getOutputPortName (out)) << "a lost port stays open until it is closed";
}

// Opening a serial entry succeeds even for a missing path. The failure shows up later as
// openFailed, with the path in the error text, and once the output is closed there is no serial
// status to read.
TEST_F (PortManagerTest, SerialPortThatCannotBeOpenedCountsAsOpenedButSaysWhy)
{
    const auto entry = serialEntry ("/dev/kx-missing-tty", "Trel9");
    manager.setOutputList ({ entry });
    EXPECT_TRUE (manager.openOutputByName ("Trel9"));

    juce::String error;
    ASSERT_TRUE (waitForSerialStatus (manager, CommPortThread::Status::openFailed, error));
    EXPECT_TRUE (error.contains ("/dev/kx-missing-tty")) << error;
    EXPECT_TRUE (manager.closeOutput());
    CommPortThread::Status status {};
    EXPECT_FALSE (manager.getSerialStatus (status, error));
}
