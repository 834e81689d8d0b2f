/*
 * Hosts a device emulator behind the "Trel3" name in one of two ways, both behind one interface.
 * InProcessPeer wires a DeviceEmulator to a port of the fake MIDI backend. PtyPeer runs the
 * emulator program, turns the fault settings into command-line options and reads the received dump
 * back from a temporary file. create chooses between them, and connect opens the chosen one on a
 * link in the same way for both.
 */
#pragma once

#include "device/link/MidiProcessing.h"
#include "tests/device/emulator/EmulatedMidiDevice.h"
#include "tests/device/emulator/EmulatorProcess.h"

namespace kx::test
{
/** A device emulator that a transport can reach, either in-process through the MIDI fake
    or as the emulator program behind a pseudo-terminal. Both are found under "Trel3". */
class LinkPeer
{
public:
    // Both peers' port names start with this text.
    static constexpr const char* portText = "Trel3";

    virtual ~LinkPeer() = default;
    virtual bool isValid() const = 0;
    virtual bool usesSerial() const = 0;
    virtual void unplug() = 0;
    virtual void plugIn() = 0;
    /** The bytes of the last IR dump the emulator received. */
    virtual juce::MemoryBlock receivedDump() const = 0;

    /** Lists the ports, opens the emulator's and starts the link on them. */
    bool connect (MidiProcessing& link) const
    {
        if (usesSerial())
            link.enableSerialPorts(); // the periodic list refresh keeps serial ports from now on
        link.refreshPortLists (usesSerial());
        // Evaluation stops at the first failure, so the output is not opened when the input fails.
        return link.openInputByName (portText) && link.openOutputByName (portText) && link.portsOpened (true, true);
    }

    static std::unique_ptr<LinkPeer> create (bool serial, FakeMidiBackend& backend, juce::uint8 model,
                                             const DeviceEmulator::Faults& faults);
};

class InProcessPeer final : public LinkPeer
{
public:
    InProcessPeer (FakeMidiBackend& backend, juce::uint8 model, const DeviceEmulator::Faults& faults)
        : emulator (model), device (backend, "Trel3 MIDI", emulator)
    {
        emulator.setFaults (faults);
    }

    bool isValid() const override { return true; }
    bool usesSerial() const override { return false; }
    void unplug() override { device.unplug(); }
    // Re-adding gives the port a new generation, so handles opened before unplug stay dead.
    void plugIn() override { device.plugIn(); }
    juce::MemoryBlock receivedDump() const override { return emulator.getDump().bytes; }

    DeviceEmulator emulator;

private:
    EmulatedMidiDevice device;
};

class PtyPeer final : public LinkPeer
{
public:
    PtyPeer (juce::uint8 model, const DeviceEmulator::Faults& faults) : process (portText, arguments (model, faults)) {}

    bool isValid() const override { return process.isValid(); }
    bool usesSerial() const override { return true; }
    // Only removes the listing; the process keeps running and its pseudo-terminal stays open.
    void unplug() override { process.unlist(); }
    void plugIn() override { process.relist (portText); }
    juce::MemoryBlock receivedDump() const override
    {
        juce::MemoryBlock bytes;
        // Loads the file the program writes after a dump's final frame; before that it is empty.
        dumpFile.getFile().loadFileAsData (bytes);
        return bytes;
    }

private:
    juce::StringArray arguments (juce::uint8 model, const DeviceEmulator::Faults& f) const
    {
        // Model and dump path are always passed. Each fault option is added only when set, and a
        // frame below 0 means off.
        juce::StringArray args { "--model", juce::String (model), "--dump", dumpFile.getFile().getFullPathName() };
        const auto add = [&] (const char* option, int frame) { if (frame >= 0) args.addArray ({ option, juce::String (frame) }); };
        if (f.silent)
            args.add ("--silent");
        if (f.delayMs > 0)
            args.addArray ({ "--delay", juce::String (f.delayMs) });
        if (f.nakFrame >= 0)
            args.addArray ({ "--nak", juce::String (f.nakFrame), juce::String (f.nakCode) });
        add ("--no-ack", f.noAckFrame);
        add ("--bad-checksum", f.badChecksumFrame);
        add ("--vanish", f.vanishFrame);
        return args;
    }

    // Declared before process, because process's initializer calls arguments(), which reads this
    // file's path.
    juce::TemporaryFile dumpFile { ".syx" };
    EmulatorProcess process;
};

inline std::unique_ptr<LinkPeer> LinkPeer::create (bool serial, FakeMidiBackend& backend, juce::uint8 model,
                                                   const DeviceEmulator::Faults& faults)
{
    if (serial)
        return std::make_unique<PtyPeer> (model, faults);
    return std::make_unique<InProcessPeer> (backend, model, faults);
}
} // namespace kx::test
