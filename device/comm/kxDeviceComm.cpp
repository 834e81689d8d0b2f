/*
 * Implements the base message layer. Each request becomes a heap transaction, queued on the
 * transport and recorded in pending. processReplies walks pending oldest first, routes each
 * complete transaction by its function byte to the version, status or subclass handler, reports
 * time-outs, and then finishes it, which removes it from pending and deletes it. One parameter
 * query at a time is tracked as in flight; requestParam can defer an equal query into nextQuery,
 * and flushParamRequest sends that query once the pump has cleared the one in flight.
 */
#include "device/comm/kxDeviceComm.h"

#include "device/comm/OrphanedTransactions.h"
#include "device/sysex/DeviceText.h"
#include "engine/irformats/LittleEndian.h"
#include "engine/PromptService.h"

namespace kx
{
namespace
{
    constexpr int versionFunction = 0x08;
    constexpr int statusFunction = 0x47;
} // namespace

kxDeviceComm::~kxDeviceComm()
{
    cancelQueued();
    // Transactions carrying keepFlag are left to whoever set the flag; the rest may still be
    // referenced by the transport, so they go to the orphan store rather than being deleted.
    for (auto* t : pending)
        if ((t->callerFlags & SysExTransaction::keepFlag) == 0)
            OrphanedTransactions::adopt (t);
    pending.clear();
}

SysExTransaction* kxDeviceComm::sendMessage (const juce::MidiMessage& message, bool notCancellable)
{
    if (transport == nullptr)
        return nullptr;

    // The layer owns the transaction through pending until finish deletes it.
    auto* t = new SysExTransaction (requestTimeOutMs);
    t->setRequest (message);
    if (notCancellable)
        t->setNotCancellable();
    pending.add (t);
    transport->queueTransaction (t);
    return t;
}

void kxDeviceComm::addPending (SysExTransaction* transaction)
{
    if (transaction == nullptr)
        return;
    // Without a transport the transaction is deleted at once, so the caller must not use the
    // pointer after this call.
    if (transport == nullptr)
    {
        delete transaction;
        return;
    }
    pending.add (transaction);
    transport->queueTransaction (transaction);
}

void kxDeviceComm::requestVersion()
{
    juce::MidiMessage m;
    buildVersionRequest (m, currentSysExModel.load());
    sendMessage (m);
}

void kxDeviceComm::requestStatus()
{
    juce::MidiMessage m;
    buildStatusRequest (m, currentSysExModel.load());
    sendMessage (m);
}

//==============================================================================
SysExTransaction* kxDeviceComm::sendParamQuery (const DeviceParamValue& value)
{
    juce::MidiMessage m;
    buildRequest (m, value.blockId, value.paramId, value.command, value.requestValue);
    return sendMessage (m);
}

void kxDeviceComm::requestParam (const DeviceParamValue& value, bool coalesce)
{
    // Example: a query for block 5, parameter 2, command 1 is in flight, and two equal queries
    // arrive with values 0.3 and 0.7. Only 0.7 remains in nextQuery, because the value is not part
    // of the comparison.
    if (coalesce && queryInFlight != nullptr && value.isSameQueryAs (queryInFlightValue))
    {
        nextQuery = value;
        return;
    }

    auto* t = sendParamQuery (value);
    // Only a query sent while none is in flight becomes the tracked one.
    if (queryInFlight == nullptr && t != nullptr)
    {
        queryInFlight = t;
        queryInFlightValue = value;
    }
}

void kxDeviceComm::flushParamRequest()
{
    // A blockId of -1, the cleared default, means no query is deferred.
    if (nextQuery.blockId == -1 || queryInFlight != nullptr)
        return;

    // The query is copied before clear() resets nextQuery.
    const auto value = nextQuery;
    nextQuery.clear();
    if (auto* t = sendParamQuery (value))
    {
        queryInFlight = t;
        queryInFlightValue = value;
    }
}

void kxDeviceComm::cancelQueued()
{
    if (transport != nullptr)
        transport->cancelTransactions (pending);
}

//==============================================================================
juce::String kxDeviceComm::describeTimeOut (const SysExTransaction& transaction)
{
    return "kxDeviceComm: Message timed out for opCode: "
           + juce::String::toHexString ((int) transaction.getFunctionByte())
           + ". Recvd " + juce::String (transaction.getNumReplies())
           + ", expected " + juce::String (transaction.getExpectedReplies());
}

bool kxDeviceComm::handleVersionReply (const SysExTransaction& transaction)
{
    DeviceVersionInfo info;
    juce::MidiMessage reply;
    DeviceVersionInfo decoded;
    // On failure the listeners are still called, with a default-constructed info and ok set to
    // false.
    const bool ok = transaction.getReply (0, reply) && parseVersionReply (reply, decoded);
    if (ok)
        info = decoded;
    listeners.call ([&] (Listener& l) { l.versionReceived (info, ok); });
    return ok;
}

bool kxDeviceComm::handleStatusReply (const SysExTransaction& transaction)
{
    DeviceStatusInfo info;
    juce::MidiMessage reply;
    DeviceStatusInfo decoded;
    SysExAck ack;
    const bool ok = transaction.getReply (0, reply) && parseStatusReply (reply, decoded, ack);
    if (ok)
        info = decoded;
    listeners.call ([&] (Listener& l) { l.statusReceived (info, ok); });
    return ok;
}

DevicePresetInfo kxDeviceComm::readPresetRecord (const juce::uint8* record, int numScenes)
{
    constexpr int textField = 32;
    DevicePresetInfo info;
    // Layout: four words, the name at offset 16, then scene n at 48 + 32·n; scene 2, for example,
    // starts at 112. At most 8 scenes are read.
    info.presetNumber = (juce::int32) readLittleEndian32 (record);
    info.modified = (juce::int32) readLittleEndian32 (record + 4);
    info.sceneIndex = (juce::int32) readLittleEndian32 (record + 8);
    info.fourth = readLittleEndian32 (record + 12);
    info.presetName = readDeviceText (record + 16, textField, false);
    for (int scene = 0; scene < juce::jmin (numScenes, (int) std::size (info.sceneNames)); ++scene)
        info.sceneNames[scene] = readDeviceText (record + 48 + textField * scene, textField, false);
    return info;
}

void kxDeviceComm::finish (SysExTransaction* transaction)
{
    pending.removeFirstMatchingValue (transaction);
    // handledFlag is set before the possible delete, so a transaction kept by its caller shows
    // that it was handled.
    transaction->callerFlags |= SysExTransaction::handledFlag;
    if (transaction == queryInFlight)
        queryInFlight = nullptr;
    if ((transaction->callerFlags & SysExTransaction::keepFlag) == 0)
        delete transaction;
}

void kxDeviceComm::processReplies()
{
    // Orphans that the transport has released since the last pump are freed here.
    OrphanedTransactions::sweep();

    while (! pending.isEmpty())
    {
        auto* t = pending.getFirst();
        const auto state = t->getState();
        // Stopping at the first unfinished transaction keeps callbacks in request order, even when
        // later transactions have already finished.
        if (state == SysExTransaction::pending)
            break;

        if (state == SysExTransaction::complete)
        {
            const auto function = t->getFunctionByte();
            if (function == versionFunction)
                handleVersionReply (*t);
            else if (function == statusFunction)
                handleStatusReply (*t);
            else
                handleReply (*t);
        }
        else if (state == SysExTransaction::timedOut)
        {
            // A time-out is always logged; the alert appears only when the transaction carries
            // alertOnTimeOutFlag. Any other finished state gets no callback.
            const auto text = describeTimeOut (*t);
            DBG (text);
            if ((t->callerFlags & SysExTransaction::alertOnTimeOutFlag) != 0)
                PromptService::get().showAlert (PromptService::Icon::warning, "Kestrix 4", text);
        }

        // Every finished transaction leaves pending here, which lets the loop advance to the next
        // one.
        finish (t);
    }

    // finish may have cleared queryInFlight during the loop, so a deferred query can be sent now.
    flushParamRequest();
}
} // namespace kx
