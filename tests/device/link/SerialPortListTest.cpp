/*
 * Builds a throwaway copy of the sysfs tty class tree in a temp folder and checks how
 * SerialPortList::listUsbPorts turns it into port entries. It also checks that ports registered by
 * hand stay in SerialPortList::list until they are unregistered. Each class/tty/<name>/device link
 * points at a device folder, so the lister has to walk from there up to the folder holding
 * idVendor and idProduct.
 */
#include "device/ports/SerialPortList.h"

#include <gtest/gtest.h>

using kx::SerialPortList;

namespace
{
/** A small copy of the kernel's tty class folder: one USB serial port with a product name,
    one without, and one port that sits on no USB device. */
struct FakeSysfs
{
    FakeSysfs()
    {
        // root has a default member initializer, so it already exists when this body runs, even
        // though it is declared last.
        root.createDirectory();
        addUsbDevice ("usb1/1-1", "1d6b", "abc1", "Trel3");
        addUsbDevice ("usb1/1-2", "1d6b", "0002", "");
        // ttyACM0 links one folder below its USB device and ttyUSB3 two folders below, so the walk
        // up is tested at two depths.
        addTty ("ttyACM0", "devices/usb1/1-1/1-1:1.0");
        addTty ("ttyUSB3", "devices/usb1/1-2/1-2:1.0/ttyUSB3");
        root.getChildFile ("devices/platform/serial8250").createDirectory();
        addTty ("ttyS0", "devices/platform/serial8250");
    }

    ~FakeSysfs() { root.deleteRecursively(); }

    void addUsbDevice (const char* path, const char* vendor, const char* product, const char* name)
    {
        const auto folder = root.getChildFile ("devices").getChildFile (path);
        folder.createDirectory();
        folder.getChildFile ("idVendor").replaceWithText (juce::String (vendor) + "\n");
        folder.getChildFile ("idProduct").replaceWithText (juce::String (product) + "\n");
        // An empty name writes no product file; the lister then reports the friendly name as n/a.
        if (*name != 0)
            folder.getChildFile ("product").replaceWithText (juce::String (name) + "\n");
    }

    void addTty (const char* name, const char* devicePath)
    {
        const auto target = root.getChildFile (devicePath);
        target.createDirectory();
        const auto tty = root.getChildFile ("class/tty").getChildFile (name);
        tty.createDirectory();
        target.createSymbolicLink (tty.getChildFile ("device"), true);
    }

    // The Uuid in the folder name keeps runs that happen at the same time from sharing one tree.
    juce::File root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getNonexistentChildFile ("kx-sysfs-" + juce::Uuid().toString(), "", false);
};
} // namespace

TEST (SerialPortList, ListsUsbPortsWithProductNameAndHardwareId)
{
    FakeSysfs sysfs;
    const auto ports = SerialPortList::listUsbPorts (sysfs.root.getChildFile ("class/tty"));
    ASSERT_EQ (ports.size(), 2u) << "the platform port is no USB device";
    EXPECT_EQ (ports[0].portName, "/dev/ttyACM0");
    EXPECT_EQ (ports[0].friendlyName, "Trel3");
    // The ids are written in lower case but appear in upper case in the hardware id.
    EXPECT_EQ (ports[0].hardwareId, "USB\\VID_1D6B&PID_ABC1");
    EXPECT_EQ (ports[1].portName, "/dev/ttyUSB3");
    EXPECT_EQ (ports[1].friendlyName, "n/a");
}

TEST (SerialPortList, RegisteredPortsAreListedUntilUnregistered)
{
    const auto isListed = [] (const juce::String& name)
    {
        for (const auto& p : SerialPortList::list())
            if (p.portName == name)
                return p.friendlyName == "Trel3";
        return false;
    };

    SerialPortList::registerPort ({ "/dev/pts/kx-test", "Trel3", "" });
    // After two identical registrations, a single unregister is enough to take the port off the
    // list.
    SerialPortList::registerPort ({ "/dev/pts/kx-test", "Trel3", "" });
    EXPECT_TRUE (isListed ("/dev/pts/kx-test"));
    SerialPortList::unregisterPort ("/dev/pts/kx-test");
    EXPECT_FALSE (isListed ("/dev/pts/kx-test"));
}
