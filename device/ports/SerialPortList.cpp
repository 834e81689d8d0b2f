/*
 * Builds the list of serial ports from sysfs and from a registry kept in this file. listUsbPorts
 * walks the entries of a tty class folder, keeps those whose device link resolves below a USB
 * device folder, and reads that folder's product and id attributes; list runs it on /sys/class/tty
 * and appends the registered entries. The registry is shared by all callers, and every access to
 * it holds registeredLock.
 */
#include "device/ports/SerialPortList.h"

#include <filesystem>
#include <mutex>

namespace kx
{
namespace
{
    // Guards registered; listUsbPorts reads only the file system and takes no lock.
    std::mutex registeredLock;
    std::vector<SerialPortEntry> registered;

    // Empty when the attribute file is missing or unreadable.
    juce::String readAttribute (const juce::File& folder, const char* name)
    {
        return folder.getChildFile (name).loadFileAsString().trim();
    }

    /** The USB device folder above a tty's device link: the first parent that carries a
        vendor id. Empty when the tty does not sit on a USB device. */
    juce::File findUsbDevice (const juce::File& ttyFolder)
    {
        // The error_code form of canonical reports a tty without a device link, or a broken one,
        // by setting error instead of throwing.
        std::error_code error;
        const auto resolved = std::filesystem::canonical (
            ttyFolder.getChildFile ("device").getFullPathName().toStdString(), error);
        if (error)
            return {};

        // Climbs from the resolved device folder towards the root; the loop stops once the path is
        // down to "/", one character long.
        for (auto folder = juce::File (juce::String (resolved.string()));
             folder.getFullPathName().length() > 1; folder = folder.getParentDirectory())
        {
            // The first folder up the chain that has an idVendor file is the USB device; folders
            // below it are interfaces and carry none.
            if (folder.getChildFile ("idVendor").existsAsFile())
                return folder;
        }
        return {};
    }
} // namespace

std::vector<SerialPortEntry> SerialPortList::listUsbPorts (const juce::File& ttyClassFolder)
{
    std::vector<SerialPortEntry> ports;
    // Not recursive; directories and files are both accepted, because sysfs tty entries are
    // usually symbolic links.
    for (const auto& entry : juce::RangedDirectoryIterator (ttyClassFolder, false, "*",
                                                            juce::File::findDirectories
                                                                | juce::File::findFiles))
    {
        const auto ttyFolder = entry.getFile();
        const auto usb = findUsbDevice (ttyFolder);
        // A default-constructed File stands for "not on a USB device"; such ttys are left out.
        if (usb == juce::File())
            continue;

        SerialPortEntry port;
        port.portName = "/dev/" + ttyFolder.getFileName();
        port.friendlyName = readAttribute (usb, "product");
        if (port.friendlyName.isEmpty())
            port.friendlyName = "n/a";
        // Example: vendor "abcd" and product "12ef" give "USB\VID_ABCD&PID_12EF"; a missing
        // attribute leaves its part empty.
        port.hardwareId = "USB\\VID_" + readAttribute (usb, "idVendor").toUpperCase()
                          + "&PID_" + readAttribute (usb, "idProduct").toUpperCase();
        ports.push_back (port);
    }

    // Natural order puts ttyACM2 before ttyACM10.
    std::sort (ports.begin(), ports.end(), [] (const auto& a, const auto& b)
               { return a.portName.compareNatural (b.portName) < 0; });
    return ports;
}

std::vector<SerialPortEntry> SerialPortList::list()
{
    auto ports = listUsbPorts (juce::File ("/sys/class/tty"));

    const std::lock_guard<std::mutex> lock (registeredLock);
    // Registered entries follow the sorted USB ports, in the order they were registered, and are
    // not sorted among them.
    ports.insert (ports.end(), registered.begin(), registered.end());
    return ports;
}

void SerialPortList::registerPort (const SerialPortEntry& entry)
{
    // An entry with the same port name is removed first, so each name is listed once and a
    // re-registered port moves to the end.
    unregisterPort (entry.portName);
    const std::lock_guard<std::mutex> lock (registeredLock);
    registered.push_back (entry);
}

void SerialPortList::unregisterPort (const juce::String& portName)
{
    const std::lock_guard<std::mutex> lock (registeredLock);
    // Removes every entry with that name; a name that is not registered changes nothing.
    registered.erase (std::remove_if (registered.begin(), registered.end(),
                                      [&] (const auto& e) { return e.portName == portName; }),
                      registered.end());
}
} // namespace kx
