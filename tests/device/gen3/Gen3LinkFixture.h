#pragma once

#include "tests/device/link/LinkTestSupport.h"

namespace kx::test
{
/** A transport talking to an emulator of a third-generation model, with the
    process-wide current model set to it for the test's lifetime. */
struct Gen3LinkFixture : LinkFixture
{
    explicit Gen3LinkFixture (juce::uint8 model = 16, const DeviceEmulator::Faults& faults = {}, bool serial = false)
    {
        currentSysExModel = model;
        start (serial, model, faults);
    }

    ~Gen3LinkFixture() { currentSysExModel = 0; }

    /** The in-process emulator (not for a serial link, whose emulator runs in its own process). */
    DeviceEmulator& emulator() { return static_cast<InProcessPeer&> (*peer).emulator; }
};
} // namespace kx::test
