/*
 * Runs one device job at a time on its own thread: a test or capture sweep, reading parameter
 * descriptions and value names into a string table, or reading the names of cabinet slots. A start
 * method records the job and its inputs and starts the thread, and run dispatches on that job;
 * every start refuses while the thread is running. Each step builds a SysExTransaction, hands it
 * to the transport, polls its state and passes a completed reply to handleReply, which files it as
 * cab dump, samples, a status acknowledgement or a graph buffer. The status, the graph buffers and
 * the capture data each have their own lock, and the getters for data, string table and cabinet
 * names return nothing while the thread runs.
 */
#include "tools/IrCaptureThread.h"

#include "device/comm/OrphanedTransactions.h"
#include "device/gen3/Gen3Lookups.h"
#include "device/models/DeviceModelInfo.h"
#include "device/sysex/IrReadCodec.h"
#include "engine/MillisecondClock.h"
#include "engine/irformats/IrNameField.h"
#include "engine/irformats/IrNameNormaliser.h"
#include "engine/irformats/IrPayloadCipher.h"
#include "engine/irformats/IrSampleConversions.h"
#include "engine/irformats/LittleEndian.h"

#include <bit>
#include <cmath>

namespace kx
{
namespace
{
    // Request numbers passed to buildIrReadRequest, also matched against the parsed result type in
    // handleReply.
    enum CaptureCommand
    {
        startTest = 1,
        startCapture = 2,
        readIrDump = 4,
        readSamples = 5,
        readStatus = 6,
        readLongSamples = 8,
        readIrDumpExtended = 10
    };

    constexpr int graphBlock = 36;       // field A of the graph-data request
    constexpr int maxValueNameBytes = 32;

    // Only parameters of these value types get their value names read in readStringTable.
    bool isNamedValueType (int type) noexcept { return type == 1 || type == 10 || type == 11 || type == 12; }
} // namespace

// The description words hold raw float bits, so bit_cast reinterprets the stored word rather than
// converting an integer.
float StringTableEntry::minimum() const noexcept { return std::bit_cast<float> (description[2]); }
float StringTableEntry::maximum() const noexcept { return std::bit_cast<float> (description[3]); }
float StringTableEntry::displayScale() const noexcept { return std::bit_cast<float> (description[5]); }

// A version reporting model 0 is treated as a Zentor III. The extended capture commands apply only
// to a Zentor III whose firmware major is 17 or more. The one Gen3Message in work is reused for
// every request and decoded reply.
IrCaptureThread::IrCaptureThread (MidiProcessing* transportToUse, const DeviceVersionInfo& versionInfo)
    : juce::Thread ("IrCaptureThread"),
      transport (transportToUse),
      version (versionInfo),
      model (versionInfo.model != 0 ? versionInfo.model : sysex::modelZentorIII),
      extendedCapture (versionInfo.model == sysex::modelZentorIII && firmwareMajor ((juce::uint32) versionInfo.major) >= 17),
      work (std::make_unique<Gen3Message>())
{
}

// Waits with no time limit; a wait in waitForReply notices the exit signal within about 1 ms, so
// this returns once run does.
IrCaptureThread::~IrCaptureThread()
{
    signalThreadShouldExit();
    waitForThreadToExit (-1);
}

// The name and long flag are set before startThread so run sees them; the long flag only counts
// when extendedCapture is set.
bool IrCaptureThread::startSweep (bool capture, bool longIr, const juce::String& irName)
{
    if (isThreadRunning())
        return false;
    name = irName;
    longIrRequested = longIr;
    job = capture ? captureJob : testJob;
    startThread();
    return true;
}

// The table is copied in and its entries are filled in place; getStringTable hands them back once
// the thread ends.
bool IrCaptureThread::startReadStringTable (const StringTable& table)
{
    if (isThreadRunning())
        return false;
    stringTable = table;
    name = {};
    job = stringTableJob;
    startThread();
    return true;
}

bool IrCaptureThread::startReadCabinetNames()
{
    if (isThreadRunning())
        return false;
    name = {};
    job = cabinetNamesJob;
    startThread();
    return true;
}

void IrCaptureThread::getStatus (CaptureStatus& out) const
{
    const juce::ScopedLock sl (statusLock);
    out = status;
}

// The observer is copied under the lock but called after it is released, on the worker thread, so
// a slow observer does not hold up getStatus callers.
void IrCaptureThread::setStatus (const CaptureStatus& newStatus)
{
    std::function<void (const CaptureStatus&)> observer;
    {
        const juce::ScopedLock sl (statusLock);
        status = newStatus;
        observer = statusObserver;
    }
    if (observer)
        observer (newStatus);
}

void IrCaptureThread::setStatusObserver (std::function<void (const CaptureStatus&)> observer)
{
    const juce::ScopedLock sl (statusLock);
    statusObserver = std::move (observer);
}

// Part 0 selects graph0 and part 1 graph1; the whole buffer is copied, so out512 must have room
// for all of it.
bool IrCaptureThread::getGraphData (int part, juce::uint8* out512) const
{
    if (out512 == nullptr || (part != 0 && part != 1))
        return false;
    const juce::ScopedLock sl (graphLock);
    const auto& source = part == 0 ? graph0 : graph1;
    std::copy (source.begin(), source.end(), out512);
    return true;
}

void IrCaptureThread::getCaptureData (juce::MemoryBlock& irOut, juce::MemoryBlock& cabOut) const
{
    if (isThreadRunning())
        return;
    // Assigned only when not empty: the framework's copy of an empty block passes memcpy a null pointer.
    const auto copy = [] (const juce::MemoryBlock& from, juce::MemoryBlock& to)
    {
        to.reset();
        if (! from.isEmpty())
            to = from;
    };
    const juce::ScopedLock sl (dataLock);
    copy (irData, irOut);
    copy (cabData, cabOut);
}

// Appends to whatever out already holds rather than replacing it.
void IrCaptureThread::getStringTable (StringTable& out) const
{
    if (isThreadRunning())
        return;
    out.insert (out.end(), stringTable.begin(), stringTable.end());
}

void IrCaptureThread::getCabinetNames (std::vector<CabinetName>& out) const
{
    if (! isThreadRunning())
        out = cabinetNames;
}

// Folded and trimmed, blank becomes "unnamed", then at most 31 characters are kept, each cut to
// its low byte, and the rest stay zero: "Cab" gives three letters followed by 28 zero bytes.
std::array<juce::uint8, 31> IrCaptureThread::nameBytes (const juce::String& text)
{
    auto trimmed = foldIrName (text).trim();
    if (trimmed.isEmpty())
        trimmed = "unnamed";
    std::array<juce::uint8, 31> bytes {};
    for (int i = 0; i < (int) bytes.size() && i < trimmed.length(); ++i)
        bytes[(size_t) i] = (juce::uint8) trimmed[i];
    return bytes;
}

//==============================================================================
void IrCaptureThread::run()
{
    switch (job)
    {
        case captureJob:     runSweep (true); break;
        case testJob:        runSweep (false); break;
        case stringTableJob: readStringTable(); break;
        case cabinetNamesJob: readCabinetNames(); break;
        default: break;
    }
}

// Models outside the gen3 family get command 0.
int IrCaptureThread::gen3Command (int command) const noexcept
{
    return gen3::isGen3Model (model) ? command : 0;
}

// With no transport or an exit requested, the unique_ptr still owns the transaction and deletes it
// here; a null result flows on harmlessly, since waitForReply reports it as pending and release
// ignores it.
SysExTransaction* IrCaptureThread::queueRequest (std::unique_ptr<SysExTransaction> transaction)
{
    if (transport == nullptr || threadShouldExit())
        return nullptr;
    auto* t = transaction.release();
    transport->queueTransaction (t);
    return t;
}

SysExTransaction* IrCaptureThread::sendCommand (int command)
{
    if (transport == nullptr)
        return nullptr;
    auto t = std::make_unique<SysExTransaction> (requestTimeOutMs);
    buildIrReadRequest (*t, command, 0, model);
    return queueRequest (std::move (t));
}

SysExTransaction* IrCaptureThread::setIrName (const juce::String& irName)
{
    if (transport == nullptr)
        return nullptr;
    const auto bytes = nameBytes (irName);
    juce::MidiMessage message;
    buildIrNameMessage (message, 0, bytes.data(), model);
    auto t = std::make_unique<SysExTransaction> (requestTimeOutMs);
    t->setRequest (message);
    return queueRequest (std::move (t));
}

// fieldC and payloadLength are cleared on every call, so no payload from an earlier request is
// sent again.
SysExTransaction* IrCaptureThread::sendGen3 (int command, int fieldA, int fieldB, juce::uint32 value)
{
    if (transport == nullptr)
        return nullptr;
    // The work record keeps what a request does not set (the description request's value).
    auto& request = work->request;
    request.command = gen3Command (command);
    request.fieldA = fieldA;
    request.fieldB = fieldB;
    if (command != gen3::command28)
        request.value = value;
    request.fieldC = 0;
    request.payloadLength = 0;

    juce::MidiMessage message;
    encodeGen3Request (message, request, model);
    auto t = std::make_unique<SysExTransaction> (requestTimeOutMs);
    t->setRequest (message);
    return queueRequest (std::move (t));
}

// Returns only when the transaction leaves the pending state or an exit is signalled, checking
// every millisecond; a null or abandoned wait reads as pending.
int IrCaptureThread::waitForReply (SysExTransaction* transaction)
{
    if (transaction == nullptr)
        return SysExTransaction::pending;
    for (;;)
    {
        const auto state = transaction->getState();
        if (state != SysExTransaction::pending)
            return state;
        wait (1);
        if (threadShouldExit())
            return SysExTransaction::pending;
    }
}

// A transaction still queued is cancelled first, so the transport does not finish it after the
// worker has moved on.
void IrCaptureThread::release (SysExTransaction* transaction)
{
    if (transaction == nullptr)
        return;
    if (transaction->isQueued() && transport != nullptr)
        transport->cancelTransactions ({ transaction });
    // Deleted at once when the transport has let go, else once it does.
    OrphanedTransactions::adopt (transaction);
}

// The reply is filed only for a completed transaction, but the transaction is released whatever
// its state.
int IrCaptureThread::complete (SysExTransaction* transaction)
{
    const auto state = waitForReply (transaction);
    if (state == SysExTransaction::complete)
        handleReply (*transaction);
    release (transaction);
    return state;
}

bool IrCaptureThread::decodeFirstReply (const SysExTransaction& transaction)
{
    juce::MidiMessage reply;
    return transaction.getReply (0, reply) && decodeGen3Reply (SysExFrameView (reply), work->reply);
}

// Replies are sorted by function byte: 0x40 for IR read transfers, gen3::function for graph data
// blocks.
void IrCaptureThread::handleReply (const SysExTransaction& transaction)
{
    if (transaction.getNumReplies() == 0)
        return;

    const auto function = transaction.getFunctionByte();
    if (function == 0x40)
    {
        IrReadResult result;
        if (! parseIrReadTransfer (transaction, result))
            return;

        switch (result.type)
        {
            case readIrDump:
            case readIrDumpExtended:
                transaction.appendRepliesTo (cabData);
                break;
            case readSamples:
            case readLongSamples:
            {
                // Samples are kept only when the word count matches the requested length exactly;
                // otherwise irData stays empty after the reset in runSweep.
                const auto expected = (size_t) (result.type == readSamples ? shortIrSamples : longIrSamples);
                auto& words = result.dump67.words;
                if (words.size() != expected)
                    break;
                const juce::ScopedLock sl (dataLock);
                // Decoded in place and converted under dataLock, so getCaptureData sees either
                // none of the samples or all of them.
                decipherIrSamples (words.data(), (int) words.size());
                floatSamplesToDoubles (words.data(), irData, (int) words.size());
                break;
            }
            case readStatus:
                // An acknowledged status poll sets state 2, which ends the polling loop in
                // runSweep.
                if (result.ackFunction == 0x40 && result.ackResult == 0)
                    captureState = 2;
                break;
            default:
                break;
        }
        return;
    }

    if (function == gen3::function)
    {
        juce::MidiMessage reply;
        if (! transaction.getReply (0, reply) || reply.getRawDataSize() <= 8)
            return;
        const SysExFrameView frame (reply);
        // Two 7-bit bytes form a 14-bit command: 0x05 then 0x01 give 5 + 128 = 133.
        const auto command = (int) (frame.at (6) & 0x7F) | ((int) (frame.at (7) & 0x7F) << 7);
        if (frame.at (0) != 0xF0 || frame.at (5) != gen3::function || command != gen3::dataBlock)
            return;

        const juce::ScopedLock sl (graphLock);
        if (! decodeGen3Reply (frame, work->reply) || work->reply.fieldC != 0)
            return;
        // The length is clamped to the buffer, and staging is zeroed first, so a short payload
        // leaves zeros at the end; fieldB 0 fills graph0 and any other value fills graph1.
        const auto length = (size_t) juce::jlimit (0, graphBytes, (int) work->reply.payloadLength);
        staging.fill (0);
        std::copy_n (work->reply.payload, length, staging.begin());
        (work->reply.fieldB == 0 ? graph0 : graph1) = staging;
    }
}

//==============================================================================
void IrCaptureThread::runSweep (bool capture)
{
    // Long samples are read only when the device supports extended capture and the caller asked
    // for them.
    const bool longIr = extendedCapture && longIrRequested;
    CaptureStatus current;
    // A fresh status goes out first, clearing the text and graphReady left by a previous run.
    setStatus (current);
    if (transport == nullptr)
        return;

    const auto step = [&] (const char* text)
    {
        current.text = text;
        setStatus (current);
    };

    captureState = 0;
    current.graphReady = false;
    step ("Seting IR name.");
    complete (setIrName (name));

    step ("Capturing the IR.");
    // captureState becomes 1 only when the start request was actually queued.
    if (auto* t = sendCommand (capture ? startCapture : startTest))
    {
        captureState = 1;
        complete (t);
    }

    const bool exitBeforePolling = threadShouldExit();
    step ("Waiting for IR to complete...");
    bool done = false;
    if (! exitBeforePolling)
    {
        const auto start = MillisecondClock::now();
        // Status is polled until the device acknowledges, an exit is signalled or statusDeadlineMs
        // has passed since polling began; each poll waits for its own reply.
        while (captureState != 2 && ! threadShouldExit() && MillisecondClock::since (start) < statusDeadlineMs)
            complete (sendCommand (readStatus));
        done = captureState == 2;
    }
    captureState = 0;

    // This exit check gates both graphs and samples, so they are read together or skipped
    // together; the dump checks again below.
    const bool exitBeforeGraphs = threadShouldExit();
    step ("Reading graph data.");
    if (done && ! exitBeforeGraphs)
    {
        complete (sendGen3 (gen3::dataBlock, graphBlock, 0, 0));
        complete (sendGen3 (gen3::dataBlock, graphBlock, 1, 0));
        // Set once both graph requests have ended, whatever their outcome.
        current.graphReady = true;
    }

    step ("Reading IR data.");
    if (done && ! exitBeforeGraphs)
    {
        {
            // Cleared before the read, so a read that fails leaves the buffer empty rather than
            // holding the previous capture.
            const juce::ScopedLock sl (dataLock);
            irData.reset();
        }
        complete (sendCommand (longIr ? readLongSamples : readSamples));
        captureState = 0;
    }

    const bool exitBeforeDump = threadShouldExit();
    step ("Reading Cab data.");
    if (done && ! exitBeforeDump)
    {
        {
            const juce::ScopedLock sl (dataLock);
            cabData.reset();
        }
        complete (sendCommand (extendedCapture ? readIrDumpExtended : readIrDump));
        captureState = 0;
    }

    // Reached on every path past the transport check, so observers always get a final text.
    step ("Capture complete.");
}

void IrCaptureThread::readStringTable()
{
    CaptureStatus current;
    setStatus (current);
    current.text = "Reading string table...";
    setStatus (current);

    for (auto& entry : stringTable)
    {
        if (threadShouldExit())
            break;
        entry.valueNames.clear();

        // The description request leaves the value field as it was, since sendGen3 does not set it
        // for command28.
        auto* t = sendGen3 (gen3::command28, entry.effectId, entry.parameterId, 0);
        if (waitForReply (t) == SysExTransaction::complete && decodeFirstReply (*t) && work->reply.fieldC == 0)
        {
            const auto& reply = work->reply;
            const auto word = [&reply] (int i) { return readLittleEndian32 (reply.payload + 4 * i); };
            auto& d = entry.description;
            // A 36-byte payload fills all nine words directly. A 32-byte payload has seven words:
            // words 0 to 3 go to 0 to 3, word 4 is set to zero, and words 4 to 6 go to 5 to 7. Any
            // other length leaves the description unchanged.
            if (reply.payloadLength == 36)
            {
                for (int i = 0; i < 9; ++i)
                    d[(size_t) i] = word (i);
            }
            else if (reply.payloadLength == 32)
            {
                for (int i = 0; i < 4; ++i)
                    d[(size_t) i] = word (i);
                d[4] = 0;
                for (int i = 4; i < 7; ++i)
                    d[(size_t) i + 1] = word (i);
            }
        }
        release (t);

        // Value names are read only for named types whose description word 7 is nonzero.
        if (threadShouldExit() || ! isNamedValueType (entry.valueType()) || entry.description[7] == 0)
            continue;

        // The device's range bounds what is asked: a range that is not finite, or wider than any
        // list of names the panel shows, asks nothing.
        const auto low = entry.minimum(), high = entry.maximum();
        if (! std::isfinite (low) || ! std::isfinite (high) || std::trunc (high) - std::trunc (low) >= maxValueNames)
            continue;

        // For a range of 0.0 to 7.9, the bounds truncate to 0 and 7, so names 0 to 7 are
        // requested, eight in all.
        for (auto i = (int) std::trunc (low); i <= (int) std::trunc (high) && ! threadShouldExit(); ++i)
        {
            auto* v = sendGen3 (gen3::listEntryName, entry.effectId, entry.parameterId, (juce::uint32) i);
            if (waitForReply (v) == SysExTransaction::complete && decodeFirstReply (*v) && work->reply.fieldC == 0)
            {
                // An oversized name becomes an empty entry, so it still takes its place in the
                // list; a failed request adds nothing.
                auto valueName = work->reply.payloadLength > maxValueNameBytes
                                   ? juce::String() : gen3PayloadText (work->reply, maxValueNameBytes, true);
                normaliseIrName (valueName);
                entry.valueNames.add (valueName);
            }
            release (v);
        }
    }
}

void IrCaptureThread::readCabinetNames()
{
    // Cleared first, so a read that is stopped early leaves a partial list.
    cabinetNames.clear();
    Gen3Codec codec (model);
    CaptureStatus current;
    setStatus (current);

    for (const int kind : cabinetBankKinds)
    {
        // Checked for each slot: after an exit the remaining kinds run through without sending
        // anything.
        for (int slot = 0; slot < cabinetSlotsPerBank && ! threadShouldExit(); ++slot)
        {
            juce::String label;
            formatIrSlotLabel (kind, slot, label);
            current.text = "Reading cabinet names (" + label + ")...";
            setStatus (current);

            // The reply's value carries the slot's status bits, not its number: the number
            // kept is the one asked for.
            const auto number = gen3::slotNumber (kind, slot);
            auto* t = sendGen3 (gen3::slotName, 0, 0, number);
            juce::MidiMessage reply;
            juce::String name;
            juce::uint32 status = 0;
            // Only slots whose name decodes with result 0 are kept, so the list can be shorter
            // than the number of slots.
            if (waitForReply (t) == SysExTransaction::complete && t->getReply (0, reply)
                && codec.decodeGen3String (SysExFrameView (reply), name, status) == 0)
                cabinetNames.push_back ({ name, number });
            release (t);
        }
    }
}
} // namespace kx
