#pragma once

#include "device/sysex/DeviceReplyCodec.h"

namespace kx::test
{
/** Version and status records as a device of the model would report them. */
inline DeviceVersionInfo versionOf (int model, int major, int minor = 0, float version = 0.0f)
{
    DeviceVersionInfo v;
    v.model = (juce::uint8) model;
    v.major = major;
    v.minor = minor;
    v.version = version;
    return v;
}

/** status2 is the first user slot's offset, status3 the user cabinet count, status5 the presets. */
inline DeviceStatusInfo statusOf (int userCabinets, int presets, int offset = 0)
{
    DeviceStatusInfo s;
    s.status2 = (juce::uint16) offset;
    s.status3 = (juce::uint16) userCabinets;
    s.status5 = (juce::uint16) presets;
    return s;
}
} // namespace kx::test
