#pragma once

#include "device/models/kxDeviceThread.h"

namespace kx
{
/** What the three third-generation name-reading threads share: cabinet names with command 75
    (one request per slot, with the model's number of attempts), the four bank-name lists with
    commands 30 and 31, and the preset names of the base. */
class Gen3DeviceThread : public kxDeviceThread
{
public:
    /** 0x10 or 0x20 set: Maxgrain; 0: standard; else unknown. */
    int mapSlotStatus (juce::uint32 slotStatus) const override;

protected:
    Gen3DeviceThread (MidiProcessing* transport, const DeviceVersionInfo& version, const DeviceStatusInfo& status,
                      juce::uint8 model, int attemptsPerSlot);

    /** A bank the cabinet reader knows: its slot count and its progress name. */
    struct CabinetBank
    {
        int count = 0;
        juce::String name;
    };
    /** The bank of a kind; a count of 0 when the model reads nothing for it. */
    virtual CabinetBank describeCabinetBank (int bankKind) const = 0;
    /** Trel3 and Trel9 ask up to three times for a slot's name. */
    static constexpr int trelAttempts = 3;
    /** The banks of Trel3 and Trel9, which differ only in the user bank's size. */
    static CabinetBank trelCabinetBank (int bankKind, int userCount);
    /** The bank kinds of the user cabinet list and of the scratchpad list. */
    virtual juce::Array<int> userCabinetKinds() const = 0;
    virtual int scratchpadCabinetKind() const = 0;

    void readUserCabinetNames() override;
    void readBankNames() override;

    /** Reads one bank's slot names into the list; the list lock is held by the caller. */
    void readCabinetNames (int bankKind, juce::Array<DeviceCabinetEntry>& list);

    /** The firmware major of the thread's version copy, beta bit cleared. */
    juce::uint32 getFirmwareMajor() const noexcept;

private:
    const int attempts;
    juce::uint32 lastSlotStatus = 0; // a name the device marks as absent carries no status of its own
};
} // namespace kx
