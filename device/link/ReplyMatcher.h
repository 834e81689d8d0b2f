#pragma once

#include "device/link/LegacyReplyState.h"
#include "device/link/SysExTransaction.h"

namespace kx
{
/** Decides whether a received frame of the current device generation (F0 00 01 74 and a
    model byte of 16 or more) answers the transaction in flight. The first frame of a
    multi-frame answer sets the transaction's expected reply count from the size it
    announces, so that the transaction completes with its last frame. */
bool matchGen3Reply (const juce::MidiMessage& frame, SysExTransaction* transaction);

/** The same for every other frame, with the larger table that older devices need; also
    records their unsolicited notifications in the state record. `transaction` may be null. */
bool matchLegacyReply (LegacyReplyState& state, SysExTransaction* transaction, const juce::MidiMessage& frame);

/** Frames of a function-0x46 answer of older devices, by model byte: the base count and the
    count added for each flag set in its header (-1 and 66 for an unknown model). */
int getFunction46ReplyCount (int model) noexcept;
int getFunction46ReplyCountPerFlag (int model) noexcept;
} // namespace kx
