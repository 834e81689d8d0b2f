/*
 * Answers one function-0x01 request from the emulated state. The request is decoded with the reply
 * decoder, and the reply begins as a copy of its command, fields A and B and value. Each request
 * is logged, then a handler picked by command fills in the value or payload, or puts a result code
 * in fieldC. The reply is encoded with the request encoder for the model. The helpers write text,
 * fixed text fields and little-endian words into the payload.
 */
#include "tests/device/emulator/Gen3EmulatorState.h"

#include "device/gen3/Gen3Codec.h"

#include <bit>

namespace kx::test
{
namespace
{
    void putText (Gen3Fields& reply, const juce::String& text, int length)
    {
        // The payload is zeroed first, so everything past the text stays 0. The copy is bounded to
        // length bytes plus a terminator, so a longer text is cut to length bytes.
        reply.payloadLength = length;
        std::fill (std::begin (reply.payload), std::end (reply.payload), (juce::uint8) 0);
        text.copyToUTF8 (reinterpret_cast<char*> (reply.payload), (size_t) length + 1);
    }

    void putTextField (Gen3Fields& reply, int position, const juce::String& text)
    {
        auto* field = reinterpret_cast<char*> (reply.payload + position);
        // strncpy leaves no terminator when the text fills the field. The memset zeroes any bytes
        // the text does not cover.
        std::memset (field, 0, gen3::maxTextLength);
        std::strncpy (field, text.toRawUTF8(), gen3::maxTextLength);
    }

    void putWord (Gen3Fields& reply, int position, juce::uint32 value)
    {
        // Little-endian, low byte first: 0x01020304 is written as 04 03 02 01.
        for (int i = 0; i < 4; ++i)
            reply.payload[position + i] = (juce::uint8) (value >> (8 * i));
    }

    void putBytes (Gen3Fields& reply, const std::vector<juce::uint8>& bytes)
    {
        // Byte lists longer than maxPayload are cut to it.
        reply.payloadLength = (juce::int32) std::min (bytes.size(), (size_t) gen3::maxPayload);
        std::copy_n (bytes.begin(), reply.payloadLength, reply.payload);
    }

    /** The length of a text's bytes; longer than a name field may hold, so tests can send too-long names. */
    int nameLength (const juce::String& text)
    {
        // A name of three field lengths is sent as two.
        return juce::jmin ((int) text.getNumBytesAsUTF8(), 2 * gen3::maxTextLength);
    }
} // namespace

Gen3EmulatorState::Slot Gen3EmulatorState::slotAt (juce::uint32 slotNumber) const
{
    if (const auto it = slots.find (slotNumber); it != slots.end())
        return it->second;
    // Slot 1025 becomes "C1-2" (1025/1024 = 1, 1025%1024+1 = 2); slot 0 becomes "C0-1".
    return { "C" + juce::String (slotNumber / 1024) + "-" + juce::String (slotNumber % 1024 + 1), 0 };
}

juce::MidiMessage Gen3EmulatorState::answer (const juce::MidiMessage& request, juce::uint8 model)
{
    Gen3Fields in;
    auto reply = std::make_unique<Gen3Fields>();
    auto& out = *reply;
    decodeGen3Reply (request, in); // a request has the shape of a reply
    out.command = in.command;
    out.fieldA = in.fieldA;
    out.fieldB = in.fieldB;
    out.value = in.value;

    // Logged before dispatch, so failed and unknown commands appear in the log too.
    requests.push_back ({ in.command, in.fieldA, in.fieldB, in.value });
    const auto key = std::make_pair (in.fieldA, in.fieldB);
    const auto command = in.command;
    // Checked first, so a failing command overrides every handler below, the model's block-value
    // command included.
    if (std::find (failCommands.begin(), failCommands.end(), command) != failCommands.end())
    {
        out.fieldC = failedCommandCode;
    }
    else if (command == gen3::blockValueCommand (model))
    {
        // blocks[...] inserts a default Block (present 1, value 0) for a block never set. The
        // other block commands do the same.
        out.value = blocks[in.fieldA].value;
    }
    else switch (command)
    {
        case gen3::blockState:
        {
            const auto& b = blocks[in.fieldA];
            out.payloadLength = 80;
            putWord (out, 0, (juce::uint32) in.fieldA);
            putWord (out, 12, (juce::uint32) b.present);
            putWord (out, 16, (juce::uint32) b.channel);
            putWord (out, 20, (juce::uint32) b.bypassed);
            break;
        }
        case gen3::setParameter:
        {
            // The request's value word is read as float bits. The reply text has two decimals, so
            // 0.5f is sent back as "0.50".
            const auto value = std::bit_cast<float> (in.value);
            writes.push_back ({ in.fieldA, in.fieldB, value });
            paramValues[key] = value;
            const auto text = juce::String (value, 2);
            putText (out, text, nameLength (text));
            break;
        }
        case gen3::setBypass:    blocks[in.fieldA].bypassed = (int) in.value; break;
        // Flips bit 0 only, so 0 and 1 alternate.
        case gen3::toggleBypass: blocks[in.fieldA].bypassed ^= 1; break;
        case gen3::setChannel:   blocks[in.fieldA].channel = (int) in.value; break;
        case gen3::paramLabel:
        {
            // count avoids inserting a label, which defaults to "P" plus field B: parameter 7 is
            // "P7". paramValues[key] does insert, so an unknown parameter reads as 0.0f.
            const auto label = paramLabels.count (key) ? paramLabels[key] : juce::String ("P") + juce::String (in.fieldB);
            out.value = std::bit_cast<juce::uint32> (paramValues[key]);
            putText (out, label, nameLength (label));
            break;
        }
        case gen3::paramValue:   out.value = std::bit_cast<juce::uint32> (paramValues[key]); break;
        case gen3::listSize:
            // A field B outside 0–3 answers size 0, not an error.
            out.value = in.fieldB >= 0 && in.fieldB < 4 ? (juce::uint32) bankNames[(size_t) in.fieldB].size() : 0;
            break;
        case gen3::command28:
        {
            if (const auto it = descriptions.find (key); it != descriptions.end())
                putBytes (out, it->second);
            else
                out.fieldC = unknownCommandCode;
            break;
        }
        case gen3::listEntryName:
        {
            // Any block but the list owner reads valueNames, with the request value as the index
            // into that parameter's names.
            if (in.fieldA != gen3::listOwner)
            {
                const auto it = valueNames.find (key);
                if (it == valueNames.end() || in.value >= it->second.size())
                    out.fieldC = unknownCommandCode;
                else
                    putBytes (out, it->second[in.value]);
                break;
            }
            const auto b = (size_t) in.fieldB;
            // A negative field B wraps to a huge size_t and fails the b >= 4 test.
            if (b >= 4 || in.value >= bankNames[b].size())
            {
                out.fieldC = unknownCommandCode;
                break;
            }
            putText (out, bankNames[b][in.value], nameLength (bankNames[b][in.value]));
            break;
        }
        // Field A 3 and field B 4 give 7.
        case gen3::command34:    out.value = (juce::uint32) (in.fieldA + in.fieldB); break;
        case gen3::dataBlock:
            // Stored graph parts answer only for field A 36. Anything else gets 128 words of
            // fieldA*1000+i; field A 2 gives 2000 through 2127.
            if (const auto it = graphParts.find (in.fieldB); in.fieldA == 36 && it != graphParts.end())
            {
                putBytes (out, it->second);
                break;
            }
            out.payloadLength = 512;
            for (int i = 0; i < 128; ++i)
                putWord (out, 4 * i, (juce::uint32) (in.fieldA * 1000 + i));
            break;
        case gen3::selectScene:  currentScene = (int) in.value; break;
        case gen3::savePreset:   savedPresets.push_back ((int) in.value); presetModified = false; break;
        // Choosing a preset also resets the scene to 0.
        case gen3::selectPreset: currentPreset = (int) in.value; currentScene = 0; break;
        case gen3::presetName:
        {
            if (in.value >= presetNames.size())
            {
                out.fieldC = unknownCommandCode;
                break;
            }
            putText (out, presetNames[in.value], nameLength (presetNames[in.value]));
            break;
        }
        case gen3::presetNames:
        {
            // A 640-byte layout: current preset at 0, modified flag at 4, scene at 8, preset name
            // field at 16, then eight scene name fields every 32 bytes from 48.
            out.payloadLength = 640;
            putWord (out, 0, (juce::uint32) currentPreset);
            putWord (out, 4, presetModified ? 1u : 0u);
            putWord (out, 8, (juce::uint32) currentScene);
            // An index beyond the name list (a negative one included, after the cast) sends an
            // empty name.
            const auto preset = (size_t) currentPreset < presetNames.size() ? presetNames[(size_t) currentPreset] : juce::String();
            putTextField (out, 16, preset);
            // Reads eight scene names, as the default list holds.
            for (int i = 0; i < 8; ++i)
                putTextField (out, 48 + 32 * i, sceneNames[(size_t) i]);
            break;
        }
        case gen3::slotName:
        {
            const auto slot = slotAt (in.value);
            // The slot's status travels in the value word, its name in the payload.
            out.value = slot.status;
            putText (out, slot.name, nameLength (slot.name));
            break;
        }
        default:
            out.fieldC = unknownCommandCode;
            break;
    }

    juce::MidiMessage frame;
    encodeGen3Request (frame, out, model);
    return frame;
}
} // namespace kx::test
