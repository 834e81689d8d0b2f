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

} // namespace kx
