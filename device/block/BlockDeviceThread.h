#pragma once

#include "device/models/kxDeviceThread.h"
#include "device/sysex/BlockMessageCodec.h"

namespace kx
{
/** The name-reading thread of the block-protocol processors (Pell4, Ostra4): the 256 user
    cabinet slots (up to three attempts each), two bank-name lists, and one preset name per
    preset. Every step is one block request of a codec made for the task run. */
class BlockDeviceThread : public kxDeviceThread
{
public:
    static constexpr int numCabinetSlots = 256;
    static constexpr int attemptsPerSlot = 3;

    BlockDeviceThread (BlockCodecFamily family, std::array<int, 2> bankListIds, MidiProcessing* transport,
                       const DeviceVersionInfo& version, const DeviceStatusInfo& status);
    ~BlockDeviceThread() override;

    /** 0, 1 and 2 stay (standard, Maxgrain, Widegrain); anything else is unknown (255). */
    int mapSlotStatus (juce::uint32 slotStatus) const override;
    /** Nothing: the preset reader handles its own replies. */
    void handleReply (const SysExTransaction&) override {}

    /** The entry indexes of a bank list from its information record (first and last index as
        single-precision numbers, truncated): none for non-finite numbers or a last index below
        the first, and at most maxCount entries. */
    struct EntryRange
    {
        int first = 0, count = 0;
    };
    static EntryRange bankEntryRange (float firstIndex, float lastIndex) noexcept;

protected:
    void readUserCabinetNames() override;
    void readBankNames() override;
    void readPresetNames() override;

private:
    /** Sends the request built in the message and waits; true when the device answered with
        status 0, the reply then decoded in the codec. */
    bool ask (BlockMessageCodec& codec, juce::MidiMessage& message);
    void readCabinetNames (BlockMessageCodec& codec);
    void readBankList (BlockMessageCodec& codec, int listId, juce::StringArray& names);

    const BlockCodecFamily family;
    const std::array<int, 2> bankListIds;
};
} // namespace kx
