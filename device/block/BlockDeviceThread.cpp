/*
 * Reads a block-protocol device's name lists on a worker thread: user cabinet names slot by slot,
 * each bank-name list through an information record followed by one request per entry, and one
 * name per preset. Each reader makes its own codec for the family, builds a request into a message
 * and passes it through ask, which waits for the transaction and decodes the reply into the codec;
 * a failed ask only skips that item. Cabinet and bank lists are cleared and refilled while
 * listLock is held. Every loop checks threadShouldExit, so stopping the task ends a read early.
 */
#include "device/block/BlockDeviceThread.h"

#include "device/sysex/DeviceText.h"

#include <bit>
#include <cmath>

namespace kx
{
BlockDeviceThread::BlockDeviceThread (BlockCodecFamily familyToUse, std::array<int, 2> listIds, MidiProcessing* transport,
                                      const DeviceVersionInfo& version, const DeviceStatusInfo& status)
    : kxDeviceThread (transport, version, status, familyModel (familyToUse)),
      family (familyToUse), bankListIds (listIds)
{
}

BlockDeviceThread::~BlockDeviceThread()
{
    // The task is stopped here, while this object's overriding readers and its members still
    // exist; by the time the base destructor runs they would be gone.
    stopTask();
}

int BlockDeviceThread::mapSlotStatus (juce::uint32 slotStatus) const
{
    // Values 0, 1 and 2 pass through unchanged; for example, 7 becomes irClass::unknown.
    return slotStatus <= 2 ? (int) slotStatus : irClass::unknown;
}

BlockDeviceThread::EntryRange BlockDeviceThread::bankEntryRange (float firstIndex, float lastIndex) noexcept
{
    // NaN or infinity yields the empty range (count 0), so no entry is requested.
    if (! std::isfinite (firstIndex) || ! std::isfinite (lastIndex))
        return {};
    // Limited before the conversion, which is undefined for numbers outside the integer range.
    const auto limit = [] (float v) { return (int) juce::jlimit (-1.0e6f, 1.0e6f, v); };
    const int first = limit (firstIndex), last = limit (lastIndex);
    if (last < first)
        return {};
    // Example: first 3.0 and last 7.9 truncate to 3 and 7, giving count 5; a last index of 1e9 is
    // first limited to 1e6, and the count is then capped at maxCount.
    return { first, juce::jmin (last - first + 1, maxCount) };
}

bool BlockDeviceThread::ask (BlockMessageCodec& codec, juce::MidiMessage& message)
{
    bool answered = false;
    // The callback records whether any reply arrived. ask succeeds only when the transaction
    // completed, at least one reply came back, that reply decodes into codec.reply, and its status
    // is 0.
    const auto state = requestStep (message, [&] (const SysExTransaction& t) { answered = t.getNumReplies() > 0; });
    return state == SysExTransaction::complete && answered && decodeBlockReply (message, codec.reply)
           && codec.reply.status == 0;
}

void BlockDeviceThread::readUserCabinetNames()
{
    BlockMessageCodec codec (family);
    // Both lists are cleared and refilled under one lock. Only userCabinets is refilled;
    // scratchpadCabinets stays empty.
    const juce::ScopedLock sl (listLock);
    userCabinets.clear();
    scratchpadCabinets.clear();
    readCabinetNames (codec);
}

void BlockDeviceThread::readCabinetNames (BlockMessageCodec& codec)
{
    for (int slot = 0; slot < numCabinetSlots && ! threadShouldExit(); ++slot)
    {
        setProgress ("Reading cabinet names (User, slot " + juce::String (slot + 1) + ")...");
        // A slot whose attempts all fail gets no entry, so userCabinets can hold fewer than
        // numCabinetSlots entries, and slotIndex rather than list position identifies the slot.
        for (int attempt = 0; attempt < attemptsPerSlot && ! threadShouldExit(); ++attempt)
        {
            juce::MidiMessage message;
            buildCabinetNameRequest (codec, message, slot);
            if (! ask (codec, message))
                continue;

            DeviceCabinetEntry entry;
            int slotStatus = 0;
            readCabinetName (codec.reply, entry.name, slotStatus);
            entry.bankKind = 0;
            entry.slotIndex = (juce::int16) slot;
            entry.irClass = mapSlotStatus ((juce::uint32) slotStatus);
            userCabinets.add (entry);
            break;
        }
    }
}

void BlockDeviceThread::readBankNames()
{
    BlockMessageCodec codec (family);
    const juce::ScopedLock sl (listLock);
    for (auto& names : bankNames)
        names.clear();
    // The names of list bankListIds[i] go into bankNames[i].
    for (size_t list = 0; list < bankListIds.size() && ! threadShouldExit(); ++list)
        readBankList (codec, bankListIds[list], bankNames[list]);
}

void BlockDeviceThread::readBankList (BlockMessageCodec& codec, int listId, juce::StringArray& names)
{
    juce::MidiMessage message;
    buildBankInfoRequest (codec, message, listId);
    // The record is accepted only when the reply is exactly BlockValueText::size long. Otherwise
    // the word at offset 32 reads 0 and the list stays empty.
    BlockMessage info; // all zero unless the device sent the whole record
    if (ask (codec, message) && codec.reply.length == (juce::uint32) BlockValueText::size)
        info = codec.reply;
    if (readPayloadWord (info, 32) == 0)
        return;

    // The words at payload offsets 12 and 16 are reinterpreted bit for bit as floats; no numeric
    // conversion takes place.
    const auto range = bankEntryRange (std::bit_cast<float> (readPayloadWord (info, 12)),
                                       std::bit_cast<float> (readPayloadWord (info, 16)));
    for (int i = 0; i < range.count && ! threadShouldExit(); ++i)
    {
        // The same message is rebuilt for each entry index.
        buildBankEntryRequest (codec, message, listId, range.first + i);
        if (ask (codec, message))
            names.add (BlockValueText::fromPayload (codec.reply).getText());
    }
}

void BlockDeviceThread::readPresetNames()
{
    {
        // The lock is held only while the list is cleared; the names are stored afterwards through
        // storePresetName.
        const juce::ScopedLock sl (listLock);
        presetNames.clear();
    }
    BlockMessageCodec codec (family);
    // The device's preset count is capped at maxCount.
    const int count = juce::jmin (getPresetCount (version, &status), (int) maxCount);
    for (int preset = 0; preset < count && ! threadShouldExit(); ++preset)
    {
        setProgress ("Reading preset name " + juce::String (preset + 1) + " of " + juce::String (count) + "...");
        juce::MidiMessage message;
        buildPresetNameRequest (codec, message, preset);
        // A failed request leaves that preset's name unstored, and the loop moves on to the next
        // preset.
        if (ask (codec, message))
            storePresetName (preset, readNameText (codec.reply));
    }
}
} // namespace kx
