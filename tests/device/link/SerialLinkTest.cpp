/*
 * Starts a link over a serial port through LinkFixture and checks that pausing gives up the port
 * and resuming takes it back.
 */
#include "tests/device/link/LinkTestSupport.h"

using namespace kx;
using namespace kx::test;

TEST (SerialLinkThreads, PauseGivesUpTheSerialPortAndResumeTakesItBack)
{
    LinkFixture f;
    f.start (true);
    auto& ports = f.link->getPortManager();
    juce::String name;
    ASSERT_TRUE (ports.getInputPortName (name));
    const auto portPath = name;

    // While paused, the port is closed but the link stays ready and remembers the port's name. A
    // cancellable request made during the pause ends cancelled instead of waiting.
    f.link->setPaused (true);
    f.link->setPaused (true); // pausing twice changes nothing
    EXPECT_TRUE (f.link->isPaused());
    EXPECT_FALSE (ports.getInputPortName (name)) << "the port is closed for the pause";
    EXPECT_TRUE (f.link->getInputPortName (name));
    EXPECT_EQ (name, portPath) << "the paused port's name is remembered";
    EXPECT_TRUE (f.link->isLinkReady());

    SysExTransaction cancellable (requestFrame (0x08, 17));
    EXPECT_EQ (f.runToEnd (cancellable), SysExTransaction::cancelled);

    f.link->setPaused (false);
    f.link->setPaused (false); // resuming twice changes nothing
    EXPECT_FALSE (f.link->isPaused());
    ASSERT_TRUE (ports.getInputPortName (name));
    EXPECT_EQ (name, portPath);
    SysExTransaction afterwards (requestFrame (0x08, 17));
    EXPECT_EQ (f.runToEnd (afterwards), SysExTransaction::complete);
}

TEST (SerialLinkThreads, ResumeWithoutThePortStopsTheLinkInsteadOfHanging)
{
    LinkFixture f;
    f.start (true);
    f.link->setPaused (true);
    f.peer->unplug();
    // With the peer unplugged and the lists refreshed, the remembered port is gone, so resuming
    // stops the link. A later request then ends timed out.
    f.link->refreshPortLists (true);

    f.link->setPaused (false);
    EXPECT_FALSE (f.link->isRunning());
    EXPECT_FALSE (f.link->isPaused());
    EXPECT_FALSE (f.link->isLinkReady());

    SysExTransaction t (requestFrame (0x08, 17));
    EXPECT_EQ (f.runToEnd (t, 1000), SysExTransaction::timedOut);
}
