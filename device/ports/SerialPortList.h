#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace kx
{
/** One serial port of the machine. */
struct SerialPortEntry
{
    juce::String portName;     // the device path, such as /dev/ttyACM0
    juce::String friendlyName; // the USB product name, or "n/a" when the device has none
    juce::String hardwareId;   // "USB\VID_xxxx&PID_yyyy", empty when unknown
};

/** Lists the USB serial ports of the machine (the processors appear as USB CDC or USB
    serial devices under /sys/class/tty), plus any port registered by hand.

    Registration exists for ports that the system cannot see as USB devices, such as a
    pseudo-terminal that stands in for a processor: it is listed under the friendly name it
    was registered with until it is unregistered.
*/
class SerialPortList
{
public:
    static std::vector<SerialPortEntry> list();

    /** Lists the USB serial ports found under the given class folder (tests point it at a
        folder of their own). */
    static std::vector<SerialPortEntry> listUsbPorts (const juce::File& ttyClassFolder);

    static void registerPort (const SerialPortEntry& entry);
    static void unregisterPort (const juce::String& portName);

private:
    SerialPortList() = delete;
};
} // namespace kx
