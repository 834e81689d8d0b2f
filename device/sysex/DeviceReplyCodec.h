#pragma once

#include "device/sysex/SysExFrame.h"

namespace kx
{
/** The decoded version reply (function 0x08). */
struct DeviceVersionInfo
{
    juce::int32 major = 0;      // bit 6 marks a beta firmware
    juce::int32 minor = 0;
    juce::int32 info1 = 0, info2 = 0, info3 = 0, info4 = 0, info5 = 0;
    juce::uint8 text[31] {};    // raw bytes
    juce::uint8 flagByte = 0;
    float version = 0.0f;       // minor / 100 + major
    juce::uint8 model = 0;
};

/** The decoded status reply (function 0x47): status3 counts the user cabinets, status5 the presets. */
struct DeviceStatusInfo
{
    juce::uint16 status1 = 0, status2 = 0, status3 = 0, status4 = 0, status5 = 0;
};

/** An acknowledgement (function 0x64): the function it answers and the result, 0 = accepted. */
struct SysExAck
{
    juce::uint8 function = 0;
    juce::uint8 result = 0;
};

/** The small replies that tell the reply matchers how an answer goes on. */
struct Function74Header
{
    juce::uint16 value0 = 0, value1 = 0;
    juce::uint8 flags = 0;          // below model 16 only
    bool flag0 = false, flag1 = false, flag2 = false;
    juce::uint8 flagsByte = 0;      // (flags AND 8) OR (flags >> 4)
};

struct Function38PairList
{
    static constexpr int maxPairs = 16;
    juce::uint8 count = 0;
    juce::uint16 ids[maxPairs] {};
    juce::uint8 values[maxPairs] {};
};

/** Requests without a payload. */
bool buildVersionRequest (juce::MidiMessage& out, juce::uint8 model);
bool buildStatusRequest (juce::MidiMessage& out, juce::uint8 model);

/** Stores the frame's model byte before it tests the function byte; layouts by model. */
bool parseVersionReply (SysExFrameView frame, DeviceVersionInfo& info);

/** Clears the record first. An acknowledgement goes into the second record; the result is then false. */
bool parseStatusReply (SysExFrameView frame, DeviceStatusInfo& status, SysExAck& ack);

/** A 0x64 frame of at least 8 bytes. */
bool parseAck (SysExFrameView frame, SysExAck& ack);

/** The 21-bit size of a 0x61 (below model 16) or 0x51 (from 16) header. */
bool parseSizeHeader (SysExFrameView frame, juce::uint32& size);

bool parseFunction74Header (SysExFrameView frame, Function74Header& header);
/** Three 16-bit values; the 21-bit third field of model 16 and above is kept to 16 bits. */
bool parseFunction77Header (SysExFrameView frame, juce::uint16 (&values)[3]);
bool parseFunction46Reply (SysExFrameView frame, juce::uint8 (&bytes)[2]);
/** Byte 2 of the record = field 2; an accepted acknowledgement clears bytes 1-2 and counts too. */
bool parseFunction39Reply (SysExFrameView frame, juce::uint8 (&record)[3]);
/** Clears the record first. Pairs of 14-bit id and 7-bit value; an acknowledgement counts as
    success exactly when it was accepted. A frame of more than 16 pairs is refused. */
bool parseFunction38Reply (SysExFrameView frame, Function38PairList& pairs);
/** Two bytes from fields 1 and 2; an accepted acknowledgement clears both and counts too. */
bool parseFunction23Reply (SysExFrameView frame, juce::uint8 (&bytes)[2]);
bool parseFunction32Reply (SysExFrameView frame, juce::uint32 (&values)[2]);
bool parseFunction0DReply (SysExFrameView frame, juce::uint32 (&values)[3]);
bool parseFunction14Reply (SysExFrameView frame, juce::uint16 (&values)[2]);
} // namespace kx
