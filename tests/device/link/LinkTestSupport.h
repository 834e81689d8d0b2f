#pragma once

#include "device/sysex/SysExFrame.h"
#include "engine/MillisecondClock.h"
#include "tests/device/SysExTestBytes.h"
#include "tests/device/emulator/LinkPeers.h"
#include "tests/device/emulator/TestDumps.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

namespace kx::test
{
/** Waits (without pumping messages) until the condition holds or the deadline passes. */
inline bool waitUntil (const std::function<bool()>& condition, int timeoutMs = 5000)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (! condition())
    {
        if ((juce::int32) (juce::Time::getMillisecondCounter() - deadline) > 0)
            return condition();
        juce::Thread::sleep (1);
    }
    return true;
}

inline juce::MidiMessage requestFrame (int function, juce::uint8 model)
{
    juce::MidiMessage m;
    buildSysExFrame (m, function, nullptr, 0, model);
    return m;
}

/** A transport talking to an emulator, in-process or over a pseudo-terminal. The link goes
    before the peer, so no emulator callback outlives the transport's ports. */
struct LinkFixture
{
    void start (bool serial, juce::uint8 model = 17, const DeviceEmulator::Faults& faults = {})
    {
        peer = LinkPeer::create (serial, backend, model, faults);
        ASSERT_TRUE (peer->isValid());
        link = std::make_unique<MidiProcessing> (backend);
        ASSERT_TRUE (peer->connect (*link));
    }

    ~LinkFixture()
    {
        link.reset();
        peer.reset();
        MillisecondClock::useSystem();
    }

    static DeviceEmulator::Faults silentDevice()
    {
        DeviceEmulator::Faults faults;
        faults.silent = true;
        return faults;
    }

    /** Queues the transaction and waits until its owner sees a final state. */
    int runToEnd (SysExTransaction& t, int timeoutMs = 5000)
    {
        link->queueTransaction (&t);
        waitUntil ([&] { return t.getState() != SysExTransaction::pending; }, timeoutMs);
        return t.getState();
    }

    FakeMidiBackend backend;
    std::unique_ptr<LinkPeer> peer;
    std::unique_ptr<MidiProcessing> link;
};
} // namespace kx::test
