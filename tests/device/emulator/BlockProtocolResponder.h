#pragma once

#include "device/sysex/BlockMessageCodec.h"

#include <map>
#include <mutex>
#include <vector>

namespace kx::test
{
/** The block-protocol side (function 0x01) of an emulated Pell4 or Ostra4: cabinet names of the
    256 user slots, the bank-name lists, preset names and the preset record, block state,
    parameter values and labels, and the writes. Every reply carries the device's model byte,
    echoes the request's block, parameter and command, and has result 0; a request it does not
    know gets result `unknownRequestStatus` instead of silence. Thread-safe. */
class BlockProtocolResponder
{
public:
    static constexpr int unknownRequestStatus = 0x11;
    static constexpr int numCabinetSlots = 256;

    struct Cabinet
    {
        juce::String name;
        int status = 0;     // the slot status byte: 0 standard, 1 Maxgrain, 2 Widegrain, other unknown
    };

    /** The raw list-information record of a bank-name list. */
    struct BankInfo
    {
        float firstIndex = 0.0f, lastIndex = -1.0f;
        juce::uint32 hasEntries = 0;
    };

    explicit BlockProtocolResponder (juce::uint8 model);

    /** The replies to one function-0x01 frame (none while replies are being dropped, or for a
        frame too short to echo). */
    std::vector<juce::MidiMessage> respond (const juce::MidiMessage& request);

    void setCabinet (int slot, const Cabinet& cabinet);
    Cabinet getCabinet (int slot) const;
    /** A list whose entries are numbered from firstIndex on. */
    void setBankList (int listId, const juce::StringArray& names, int firstIndex = 0);
    /** Overrides the list-information record the device gives for a list. */
    void setBankInfo (int listId, const BankInfo& info);
    void setPresetNames (const juce::StringArray& names);
    /** The next count block requests get no reply at all. */
    void dropNextReplies (int count);
    /** Requests for this command are answered with the given result code instead. */
    void refuseCommand (int command, int status);

    /** Every block request received, decoded, in order. */
    std::vector<BlockMessage> getRequests() const;
    int countRequests (juce::uint32 command, juce::uint32 paramId) const;

private:
    juce::MidiMessage reply (const BlockMessage& request, int status, const std::vector<juce::uint8>& payload) const;
    std::vector<juce::uint8> answer (const BlockMessage& request, int& status) const;
    std::vector<juce::uint8> cabinetNameRecord (int slot) const;
    std::vector<juce::uint8> bankRecord (const BlockMessage& request, int& status) const;

    const juce::uint8 model;
    mutable std::mutex lock;
    std::vector<Cabinet> cabinets;
    std::map<int, juce::StringArray> bankLists;
    std::map<int, int> bankFirstIndex;
    std::map<int, BankInfo> bankInfoOverrides;
    juce::StringArray presetNames;
    std::map<int, int> refusedCommands;
    int repliesToDrop = 0;
    std::vector<BlockMessage> requests;
};
} // namespace kx::test
