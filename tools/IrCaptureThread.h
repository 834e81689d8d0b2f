#pragma once

#include "device/gen3/Gen3Codec.h"
#include "device/link/MidiProcessing.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace kx
{
/** What the capture worker publishes while it runs: the step's text and whether both graph
    parts of the current sweep have been read. */
struct CaptureStatus
{
    juce::String text;
    bool graphReady = false;
};

/** One device parameter of the capture panel: its description (command 28) and, for a
    parameter with named values, the names of its values (command 31). */
struct StringTableEntry
{
    explicit StringTableEntry (int parameter = 0) : parameterId ((juce::uint16) parameter) {}

    /** Bits 4 to 7 of d1. */
    int valueType() const noexcept { return (int) ((description[1] >> 4) & 0x0F); }
    float minimum() const noexcept;   // d2
    float maximum() const noexcept;   // d3
    float displayScale() const noexcept; // d5

    juce::uint16 effectId = 1;         // the global block
    juce::uint16 parameterId = 0;
    std::array<juce::uint32, 9> description {};  // d0 to d8
    juce::StringArray valueNames;
};

using StringTable = std::vector<StringTableEntry>;

/** Drives an IR capture on a connected processor (model 16): one job per start, on its own
    thread, each request a transaction on the transport that the thread waits for. The message
    thread polls getStatus and getGraphData while it runs and collects getCaptureData and
    getStringTable once it has stopped.

    Jobs: a capture or test sweep (name, start, status polls until the device reports 0 or
    statusDeadlineMs pass, the two graph parts, the IR samples, the device's own IR dump), or
    reading the string table. A stop request skips every request not yet sent and ends the wait
    of the current one within a millisecond; the texts still run to the end.
*/
class IrCaptureThread final : public juce::Thread
{
public:
    enum Job { noJob = 0, captureJob = 1, testJob = 2, stringTableJob = 3, cabinetNamesJob = 4 };

    /** One user cabinet slot's name as the device reports it. */
    struct CabinetName
    {
        juce::String name;
        juce::uint32 slotNumber = 0; // bank kind x 1024 + slot index
    };

    /** The user banks job 4 reads (U1 and U2), each of this many slots. */
    static constexpr int cabinetBankKinds[] = { 2, 3 };
    static constexpr int cabinetSlotsPerBank = 1024;

    static constexpr juce::uint32 requestTimeOutMs = 3000;
    /** Status polls give up after this long (MillisecondClock); the sweep then reads nothing. */
    static constexpr juce::uint32 statusDeadlineMs = 120000;
    static constexpr int graphBytes = 512;
    static constexpr int maxValueNames = 256;
    static constexpr int shortIrSamples = 8192;
    static constexpr int longIrSamples = 65536;

    /** The transport may be null: every job then sends nothing. */
    IrCaptureThread (MidiProcessing* transport, const DeviceVersionInfo& version);
    /** Signals, waits for the job to end and leaves a transaction the transport still holds
        to OrphanedTransactions. */
    ~IrCaptureThread() override;

    /** False, changing nothing, while the thread runs. */
    bool startSweep (bool capture, bool longIrRequested, const juce::String& name);
    bool startReadStringTable (const StringTable& table);
    bool startReadCabinetNames();

    void getStatus (CaptureStatus& out) const;
    /** Copies graph part 0 (frequency response) or 1 (time domain): 128 little-endian floats. */
    bool getGraphData (int part, juce::uint8* out512) const;
    /** The captured samples (doubles) and the device's IR dump; nothing while the thread runs. */
    void getCaptureData (juce::MemoryBlock& irData, juce::MemoryBlock& cabData) const;
    /** Appends copies of the table; nothing while the thread runs. */
    void getStringTable (StringTable& out) const;
    /** The names read by job 4, in slot order; nothing while the thread runs. */
    void getCabinetNames (std::vector<CabinetName>& out) const;

    bool hasExtendedCapture() const noexcept { return extendedCapture; }

    /** Called on the worker thread with every status it publishes (tests follow the texts). */
    void setStatusObserver (std::function<void (const CaptureStatus&)> observer);

    /** The 31 name bytes the device receives: folded to printable ASCII as every IR record
        name is (a SysEx data byte has no eighth bit), trimmed, "unnamed" when blank, zero after. */
    static std::array<juce::uint8, 31> nameBytes (const juce::String& name);

private:
    void run() override;
    void runSweep (bool capture);
    void readStringTable();
    void readCabinetNames();

    void setStatus (const CaptureStatus& status);
    /** Queues a request unless the thread is asked to exit (then returns null). */
    SysExTransaction* queueRequest (std::unique_ptr<SysExTransaction> transaction);
    SysExTransaction* sendCommand (int command);
    SysExTransaction* setIrName (const juce::String& name);
    SysExTransaction* sendGen3 (int command, int fieldA, int fieldB, juce::uint32 value);
    int waitForReply (SysExTransaction* transaction);
    void handleReply (const SysExTransaction& transaction);
    /** Waits, handles a completed reply and releases the transaction; the final state. */
    int complete (SysExTransaction* transaction);
    void release (SysExTransaction* transaction);
    int gen3Command (int command) const noexcept;
    bool decodeFirstReply (const SysExTransaction& transaction);

    MidiProcessing* const transport;
    const DeviceVersionInfo version;
    const juce::uint8 model;
    const bool extendedCapture;
    std::unique_ptr<Gen3Message> work;

    juce::String name;
    int job = noJob;
    bool longIrRequested = false;
    int captureState = 0;      // 0 idle, 1 started, 2 complete

    mutable juce::CriticalSection statusLock;
    CaptureStatus status;
    std::function<void (const CaptureStatus&)> statusObserver;

    mutable juce::CriticalSection graphLock;
    std::array<juce::uint8, graphBytes> staging {}, graph0 {}, graph1 {};

    mutable juce::CriticalSection dataLock;
    juce::MemoryBlock irData, cabData;

    StringTable stringTable;
    std::vector<CabinetName> cabinetNames;

    JUCE_DECLARE_NON_COPYABLE (IrCaptureThread)
};
} // namespace kx
