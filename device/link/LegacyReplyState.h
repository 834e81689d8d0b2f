#pragma once

#include "device/sysex/DeviceReplyCodec.h"

#include <atomic>

namespace kx
{
/** What the reply matcher of older devices remembers of their unsolicited notifications:
    one "received" flag per notification, each with its lock, and the decoded content of
    some of them. Nothing else in the system reads it; it exists so that a notification never
    counts as the answer to a request. */
struct LegacyReplyState
{
    template <typename Content>
    struct Notification
    {
        juce::CriticalSection lock;
        bool received = false;
        Content content {};

        void set (const Content& value)
        {
            const juce::ScopedLock sl (lock);
            received = true;
            content = value;
        }

        bool isSet()
        {
            const juce::ScopedLock sl (lock);
            return received;
        }
    };

    struct Empty {};
    struct Values0D { juce::uint32 values[3] {}; };
    struct Values14 { juce::uint16 values[2] {}; };
    struct Values23 { juce::uint8 values[2] {}; };
    struct Status39 { juce::uint8 status = 0; };
    struct Time21 { juce::uint32 clockReading = 0; };

    Notification<Values0D> function0D;
    Notification<Empty> function0E;
    Notification<Empty> function10;
    Notification<Values14> function14;
    Notification<Time21> function21;
    Notification<Values23> function23;
    Notification<Function38PairList> function38;
    Notification<Status39> function39;
    Notification<Empty> ackOf42; // an acknowledgement of function 0x42 that answered nothing

    // Function 0x21: the next one is swallowed while skipNext21 is set; with recordTime21
    // the clock reading is stored with each one.
    std::atomic<bool> skipNext21 { false }, recordTime21 { false };
};
} // namespace kx
