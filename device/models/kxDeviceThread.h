#pragma once

#include "device/gen3/Gen3Codec.h"
#include "device/link/MidiProcessing.h"
#include "device/models/DeviceModelInfo.h"

#include <atomic>
#include <functional>

namespace kx
{
/** The base of the per-model threads that read names from a device. One object runs one task
    and stops: 1 the user cabinet and scratchpad slot names, 2 the four bank-name lists, 3 the
    preset names. Each step of a task is one request and its reply, queued on the transport and
    awaited here; the message thread polls the progress text and, once the thread has stopped,
    copies the results and deletes the thread.

    Every model thread's destructor must call stopTask() first, so that the task never runs on
    a half-destroyed object.
*/
class kxDeviceThread : public juce::Thread
{
public:
    enum Task
    {
        noTask = 0,
        cabinetNamesTask = 1,
        bankNamesTask = 2,
        presetNamesTask = 3
    };

    static constexpr int stopTimeOutMs = 5000;
    static constexpr juce::uint32 stepTimeOutMs = 3000;
    /** Counts and indices from the device are clamped to this before any loop. */
    static constexpr int maxCount = 1024;

    kxDeviceThread (MidiProcessing* transport, const DeviceVersionInfo& version, const DeviceStatusInfo& status,
                    juce::uint8 codecModel = sysex::modelZentorIII);
    ~kxDeviceThread() override;

    /** Starts the task (1, 2 or 3) when the thread is not running; false while it runs. */
    bool startTask (int task);
    int getTask() const noexcept { return task; }

    /** The progress text while the thread runs; empty once it has stopped. */
    void getStatusText (juce::String& text) const;

    /** Copies of the results, only once the thread has stopped (false / untouched while it runs). */
    bool getCabinetNames (juce::Array<DeviceCabinetEntry>& user, juce::Array<DeviceCabinetEntry>& scratchpad) const;
    bool getBankNames (juce::StringArray& bank0, juce::StringArray& bank1, juce::StringArray& bank2,
                       juce::StringArray& bank3) const;
    void getPresetNames (juce::StringArray& names) const;

    /** Waits for a queued transaction: its final state, or 0 once the thread is told to stop (or
        without a transaction). A time-out while the link is down stops the whole task. */
    int sendAndWait (SysExTransaction* transaction);

    /** The IR class of a slot status value from the device. */
    virtual int mapSlotStatus (juce::uint32 slotStatus) const = 0;

    /** Stores the name of a completed command-42 transaction of readPresetNames. */
    virtual void handleReply (const SysExTransaction& transaction);

protected:
    void run() override;

    virtual void readUserCabinetNames() = 0;
    virtual void readBankNames() = 0;
    /** Reads one name per preset with command 42 (the third-generation models). */
    virtual void readPresetNames();

    /** Stops the thread, waiting at most 5000 ms; model destructors call it first. */
    void stopTask();

    void setProgress (const juce::String& text);

    /** Under the list lock: replaces the preset name at the index, or appends it to a shorter list. */
    void storePresetName (int index, const juce::String& name);

    /** One request step: queues a copy of the request in `message`, waits, and on completion
        replaces `message` by the first reply (when there is one) and calls onComplete with the
        transaction. The transaction is released without ever leaving the transport pointing to
        freed memory. Returns the final state (0 when stopped or without a transport). */
    int requestStep (juce::MidiMessage& message, const std::function<void (const SysExTransaction&)>& onComplete = {});

    MidiProcessing* const transport;
    const DeviceVersionInfo version;
    const DeviceStatusInfo status;
    Gen3Codec codec;

    juce::CriticalSection listLock;
    juce::Array<DeviceCabinetEntry> userCabinets, scratchpadCabinets;
    juce::StringArray bankNames[4];
    juce::StringArray presetNames;

private:
    void release (SysExTransaction* transaction);

    std::atomic<int> task { noTask };
    juce::CriticalSection statusLock;
    juce::String progress;

    JUCE_DECLARE_NON_COPYABLE (kxDeviceThread)
};
} // namespace kx
