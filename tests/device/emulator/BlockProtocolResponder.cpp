/*
 * Answers function-0x01 block requests of an emulated device from canned content that tests can
 * change. `respond` decodes a frame, logs it in `requests` and may swallow it through
 * `repliesToDrop`. It then asks `answer` for a payload and status; `refusedCommands` may override
 * that status, and any nonzero status empties the payload before `reply` re-encodes it with the
 * model byte. `answer` dispatches on command, block and parameter, handing cabinet names to
 * `cabinetNameRecord` and bank lists to `bankRecord`. One mutex guards all state and is taken by
 * each public method, so the private helpers rely on it already being held.
 */
#include "tests/device/emulator/BlockProtocolResponder.h"

#include "device/sysex/SysExFrame.h"
#include "engine/irformats/LittleEndian.h"
#include "tests/device/PayloadWriters.h"

#include <bit>
#include <cstring>

namespace kx::test
{
namespace
{
    using Payload = std::vector<juce::uint8>;

    // Copies at most maxBytes bytes of the UTF-8 text, stopping at its terminator, and writes no
    // terminator of its own. Callers pre-zero the record, so a shorter text leaves zero padding,
    // while a text of maxBytes or more fills the field with no zero.
    void putText (Payload& payload, size_t offset, const juce::String& text, size_t maxBytes)
    {
        const auto* raw = text.toRawUTF8();
        for (size_t i = 0; i < maxBytes && raw[i] != 0; ++i)
            payload[offset + i] = (juce::uint8) raw[i];
    }

    /** The 40-byte value/text record. */
    Payload valueText (juce::uint32 firstWord, juce::uint32 value, const juce::String& text)
    {
        // Layout: the first word at 0, the value word at 4, then a 32-byte text field from 8 to
        // 40.
        Payload record (40, 0);
        putWord (record, 0, firstWord);
        putWord (record, 4, value);
        putText (record, 8, text, 32);
        return record;
    }
} // namespace

BlockProtocolResponder::BlockProtocolResponder (juce::uint8 modelByte) : model (modelByte)
{
    // Slot statuses cycle 0, 1, 2, so slot 0 is "Cab 1" with status 0 and slot 4 is "Cab 5" with
    // status 1.
    for (int slot = 0; slot < numCabinetSlots; ++slot)
        cabinets.push_back ({ "Cab " + juce::String (slot + 1), slot % 3 });
    for (int i = 0; i < 8; ++i)
        presetNames.add ("Preset " + juce::String (i + 1));
}

void BlockProtocolResponder::setCabinet (int slot, const Cabinet& cabinet)
{
    const std::lock_guard<std::mutex> guard (lock);
    // An out-of-range slot is clamped rather than rejected: -5 writes slot 0 and 300 writes slot
    // 255.
    cabinets[(size_t) juce::jlimit (0, numCabinetSlots - 1, slot)] = cabinet;
}

BlockProtocolResponder::Cabinet BlockProtocolResponder::getCabinet (int slot) const
{
    const std::lock_guard<std::mutex> guard (lock);
    return cabinets[(size_t) juce::jlimit (0, numCabinetSlots - 1, slot)];
}

void BlockProtocolResponder::setBankList (int listId, const juce::StringArray& names, int firstIndex)
{
    const std::lock_guard<std::mutex> guard (lock);
    // Replacing a list keeps any override set by setBankInfo for the same id.
    bankLists[listId] = names;
    bankFirstIndex[listId] = firstIndex;
}

void BlockProtocolResponder::setBankInfo (int listId, const BankInfo& info)
{
    const std::lock_guard<std::mutex> guard (lock);
    bankInfoOverrides[listId] = info;
}

void BlockProtocolResponder::setPresetNames (const juce::StringArray& names)
{
    const std::lock_guard<std::mutex> guard (lock);
    presetNames = names;
}

void BlockProtocolResponder::dropNextReplies (int count)
{
    const std::lock_guard<std::mutex> guard (lock);
    repliesToDrop = count;
}

void BlockProtocolResponder::refuseCommand (int command, int status)
{
    const std::lock_guard<std::mutex> guard (lock);
    refusedCommands[command] = status;
}

std::vector<BlockMessage> BlockProtocolResponder::getRequests() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return requests;
}

int BlockProtocolResponder::countRequests (juce::uint32 command, juce::uint32 paramId) const
{
    const std::lock_guard<std::mutex> guard (lock);
    int count = 0;
    for (const auto& r : requests)
        count += r.command == command && r.paramId == paramId ? 1 : 0;
    return count;
}

juce::MidiMessage BlockProtocolResponder::reply (const BlockMessage& request, int status, const Payload& payload) const
{
    BlockMessageCodec codec (BlockCodecFamily::ostra4);
    codec.model = model;
    auto& r = codec.request;
    r.blockId = request.blockId;
    r.paramId = request.paramId;
    r.command = request.command;
    r.status = (juce::uint32) status;
    // A payload longer than the codec's buffer is cut to fit rather than refused.
    r.length = (juce::uint32) juce::jmin (payload.size(), r.payload.size());
    if (r.length > 0)
        std::memcpy (r.payload.data(), payload.data(), r.length);
    juce::MidiMessage out;
    encodeBlockRequest (codec, out);
    return out;
}

std::vector<juce::MidiMessage> BlockProtocolResponder::respond (const juce::MidiMessage& message)
{
    const SysExFrameView frame (message);
    const std::lock_guard<std::mutex> guard (lock);

    BlockMessage request;
    // Decoding is tried before anything is logged, so a garbled frame never enters `requests`.
    if (! decodeBlockReply (frame, request))
    {
        // Too garbled to read: still say so, echoing what can be echoed.
        if (frame.size < 10)
            return {};
        // Only the block id is salvaged, from the two septets at bytes 6 and 7; parameter and
        // command keep their defaults.
        request.blockId = readSeptetField (frame, 6, 2);
        return { reply (request, unknownRequestStatus, {}) };
    }
    // Logged before the drop check, so dropped requests still show in getRequests and
    // countRequests.
    requests.push_back (request);
    if (repliesToDrop > 0)
    {
        --repliesToDrop;
        return {};
    }

    int status = 0;
    auto payload = answer (request, status);
    // A refusal overrides whatever status answer chose, even 0; answer's payload is discarded
    // below only when the resulting status is nonzero.
    if (const auto refused = refusedCommands.find ((int) request.command); refused != refusedCommands.end())
        status = refused->second;
    if (status != 0)
        payload.clear();
    return { reply (request, status, payload) };
}

Payload BlockProtocolResponder::cabinetNameRecord (int slot) const
{
    Payload record (40, 0);
    const auto& cabinet = cabinets[(size_t) juce::jlimit (0, numCabinetSlots - 1, slot)];
    putText (record, 0, cabinet.name, 32);
    record[32] = (juce::uint8) cabinet.status;
    return record;
}

Payload BlockProtocolResponder::bankRecord (const BlockMessage& request, int& status) const
{
    const int listId = (int) readPayloadWord (request, 0);
    const auto list = bankLists.find (listId);
    // An unknown list id reads as an empty list numbered from 0.
    const int first = list != bankLists.end() ? bankFirstIndex.at (listId) : 0;
    const int count = list != bankLists.end() ? list->second.size() : 0;

    if (request.paramId == 2012)
    {
        // The default record for a list of 3 names from index 10 is first 10.0, last 12.0,
        // hasEntries 3; an empty or unknown list gives 0.0, -1.0 and 0.
        BankInfo info { (float) first, (float) (first + count - 1), (juce::uint32) count };
        if (const auto o = bankInfoOverrides.find (listId); o != bankInfoOverrides.end())
            info = o->second;
        Payload record (40, 0);
        putFloat (record, 12, info.firstIndex);
        putFloat (record, 16, info.lastIndex);
        putWord (record, 32, info.hasEntries);
        return record;
    }

    // The requested entry number is the payload word at 4, made relative to the list's first
    // index: word 11 with first index 10 picks names[1].
    const int index = (int) readPayloadWord (request, 4) - first;
    // Besides the range check, the request must carry exactly 8 payload bytes. An empty or unknown
    // list has count 0 and always fails here, so `list` is only dereferenced below when it was
    // found.
    if (request.length != 8 || index < 0 || index >= count)
    {
        status = unknownRequestStatus;
        return {};
    }
    return valueText (0, 0, list->second[index]);
}

Payload BlockProtocolResponder::answer (const BlockMessage& request, int& status) const
{
    const auto block = request.blockId, param = request.paramId;
    // Cabinet names sit at a different block and parameter on the two models; the choice is made
    // below.
    const bool pell4 = model == sysex::modelPell4;
    const auto word0 = readPayloadWord (request, 0);

    switch (request.command)
    {
        case 18:
            if (block == (pell4 ? 195u : 62u) && param == (pell4 ? 11u : 12u))
                return cabinetNameRecord ((int) word0);
            // Preset names come back as a bare 32-byte text field; an index outside presetNames
            // falls through to the unknown-request status.
            if (block == 206 && param == 11 && (int) word0 >= 0 && (int) word0 < presetNames.size())
            {
                Payload name (32, 0);
                putText (name, 0, presetNames[(int) word0], 32);
                return name;
            }
            break;

        case 13:
            if (block == 195 && (param == 2012 || param == 2027))
                return bankRecord (request, status);
            if (param == 2013)
            {
                Payload state (54, 0);
                putWord (state, 0, block);
                putWord (state, 48, 1u | (2u << 16)); // present, channel C
                return state;
            }
            if (param >= 2014 && param <= 2017)
            {
                Payload data (512);
                // Byte i is (i + param) mod 256, so parameter 2014 starts 222, 223 and parameter
                // 2015 runs one higher, giving each of the four parameters a different pattern.
                for (size_t i = 0; i < data.size(); ++i)
                    data[i] = (juce::uint8) (i + param);
                return data;
            }
            if (param >= 2018 && param <= 2022)
                return valueText (0, block * 100 + param, {});
            // Any other parameter of this command is answered, never refused: block 5, parameter
            // 2030 gives first word 2030 and text "Label 5.2030".
            return valueText (param, 0, "Label " + juce::String (block) + "." + juce::String (param));

        case 14:
        {
            Payload value (4);
            // A 4-byte value of block * 1000 + param, e.g. block 3, parameter 7 gives 3007.
            putWord (value, 0, block * 1000 + param);
            return value;
        }

        case 31:
        {
            Payload preset (192, 0);
            putWord (preset, 0, 3);            // preset number
            putWord (preset, 4, 0);            // not modified
            putWord (preset, 8, 1);            // scene index
            putFloat (preset, 12, 0.5f);
            // Always reports presetNames[3] as the current name, matching the preset number 3
            // written at offset 0.
            putText (preset, 16, presetNames[3], 32);
            for (size_t scene = 0; scene < 4; ++scene)
                putText (preset, 48 + 32 * scene, "Scene " + juce::String ((int) scene + 1), 32);
            return preset;
        }

        case 1:
        case 7:
            // Writes are acknowledged by echoing the first payload word as the value, with text
            // "Set".
            return valueText (0, word0, "Set");

        case 27:
            // Accepted with status 0 and an empty payload.
            return {};

        default:
            break;
    }
    // Reached by unknown commands and by known commands whose block or parameter matched no case.
    status = unknownRequestStatus;
    return {};
}
} // namespace kx::test
