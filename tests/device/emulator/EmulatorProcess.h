#pragma once

#include "device/ports/SerialPortList.h"

#include <juce_core/juce_core.h>

namespace kx::test
{
/** Runs the device emulator program on a pseudo-terminal of its own and lists its slave
    side as a serial port under a friendly name, for as long as this object lives. */
class EmulatorProcess
{
public:
    EmulatorProcess (const juce::String& friendlyName, juce::StringArray arguments)
    {
        arguments.insert (0, KX_DEVICE_EMULATOR_PATH);
        if (! process.start (arguments, juce::ChildProcess::wantStdOut))
            return;

        // The first line of its output is the slave path.
        juce::String line;
        char c = 0;
        while (process.readProcessOutput (&c, 1) == 1 && c != '\n')
            line << c;
        portPath = line.trim();
        if (portPath.isNotEmpty())
            SerialPortList::registerPort ({ portPath, friendlyName, "" });
    }

    ~EmulatorProcess()
    {
        unlist();
        process.kill();
        process.waitForProcessToFinish (2000);
    }

    bool isValid() const { return portPath.startsWith ("/dev/"); }
    const juce::String& getPortPath() const noexcept { return portPath; }

    void unlist() { SerialPortList::unregisterPort (portPath); }
    void relist (const juce::String& friendlyName) { SerialPortList::registerPort ({ portPath, friendlyName, "" }); }

private:
    juce::ChildProcess process;
    juce::String portPath;
};
} // namespace kx::test
