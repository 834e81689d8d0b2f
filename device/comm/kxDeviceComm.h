#pragma once

#include "device/comm/DeviceParamValue.h"
#include "device/link/MidiProcessing.h"
#include "device/sysex/DeviceReplyCodec.h"

namespace kx
{
/** The base of the per-model message layers. A layer turns the panels' requests into frames,
    queues them as transactions on the shared transport, keeps the ones it queued in a pending
    list (oldest first) and, when its owner pumps it with `processReplies` on the message thread,
    hands the finished ones to its listeners in request order. Several layers may share one
    transport; each sees only its own transactions.

    The base serves the version (0x08) and status (0x47) requests, the coalescing parameter
    query, cancellation and the time-out report; subclasses build and decode everything else.
*/
class kxDeviceComm
{
public:
    /** Decoded device replies. Every callback runs on the thread that calls `processReplies`. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void versionReceived (const DeviceVersionInfo&, bool /*ok*/) {}
        virtual void statusReceived (const DeviceStatusInfo&, bool /*ok*/) {}
        virtual void systemValueReceived (const DeviceParamValue&) {}
        virtual void paramTextReceived (const DeviceParamValue&) {}
        virtual void paramValueReceived (const DeviceParamValue&) {}
        virtual void paramLabelReceived (const DeviceParamValue&) {}
        virtual void blockValueReceived (int /*blockId*/, juce::uint32 /*value*/) {}
        virtual void blockStateReceived (const DeviceBlockState&) {}
        virtual void command34Received (int /*a*/, int /*b*/, juce::uint32 /*value*/) {}
        virtual void slotNameReceived (const juce::String& /*name*/, juce::uint32 /*number*/) {}
        /** The block holds `numWords` 32-bit words (512 bytes). */
        virtual void dataBlockReceived (int /*blockId*/, int /*type*/, const juce::uint8* /*block*/, int /*numWords*/) {}
        virtual void presetNamesReceived (const DevicePresetInfo&) {}
        /** A complete transaction that the layer did not decode. */
        virtual void messageReceived (const SysExTransaction&) {}
    };

    static constexpr juce::uint32 requestTimeOutMs = SysExTransaction::defaultTimeOutMs;

    kxDeviceComm() = default;
    /** Cancels what the transport has not sent yet and hands what it still holds to the
        orphan store, which frees it once the transport lets go. */
    virtual ~kxDeviceComm();

    void setTransport (MidiProcessing* transportToUse) noexcept { transport = transportToUse; }
    MidiProcessing* getTransport() const noexcept { return transport; }

    virtual void setModel (juce::uint8 modelByte) { model = modelByte; }
    juce::uint8 getModel() const noexcept { return model; }

    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

    /** Queues a copy of the message as a new transaction (time-out 3000 ms); null without a
        transport. The layer keeps the transaction until it has been handled. */
    SysExTransaction* sendMessage (const juce::MidiMessage& message, bool notCancellable = false);

    /** Queues a transaction that the caller built and configured; the layer takes it over
        (it is deleted without a transport). */
    void addPending (SysExTransaction* transaction);

    void requestVersion();
    void requestStatus();

    /** Sends a parameter query. With coalesce set, a query equal (block, parameter, command) to
        the one in flight is deferred instead: only the newest deferred one goes out, once the
        one in flight has been handled. */
    void requestParam (const DeviceParamValue& value, bool coalesce);
    void flushParamRequest();

    /** Marks every pending transaction that the transport has not yet sent as cancelled. */
    void cancelQueued();

    /** The pump: hands finished transactions to the listeners in request order and stops at the
        first unfinished one; then sends a deferred parameter query. */
    void processReplies();

    bool handleVersionReply (const SysExTransaction& transaction);
    bool handleStatusReply (const SysExTransaction& transaction);

    /** "kxDeviceComm: Message timed out for opCode: 47. Recvd 0, expected 1" */
    static juce::String describeTimeOut (const SysExTransaction& transaction);

    int getNumPending() const noexcept { return pending.size(); }

    // The model's requests; answers arrive through the listeners.
    virtual void requestSystemValue() = 0;
    virtual void requestParamValue (int block, int parameter) = 0;
    virtual void requestParamLabel (int block, int parameter) = 0;
    virtual void requestSlotName (juce::uint32 slotNumber) = 0;
    virtual void requestCommand34 (int block, int type) = 0;
    virtual void requestDataBlock (int block, int type) = 0;
    virtual void requestPresetNames() = 0;
    virtual void requestBlockState (int block) = 0;
    virtual void selectPreset (int number) = 0;
    virtual void savePreset (int number) = 0;
    virtual void selectScene (int number) = 0;
    virtual void setBlockBypass (int block, int value) = 0;
    virtual void toggleBlockBypass (int block) = 0;
    virtual void setBlockChannel (int block, int value) = 0;
    virtual void requestBlockValue (int block) = 0;
    /** Fills a request frame into the message without sending it. */
    virtual void buildRequest (juce::MidiMessage& message, int block, int parameter, int command, float value) = 0;

    /** Decodes a complete transaction of any function but 0x08 and 0x47 and calls the
        listeners; one it does not decode goes to `messageReceived`. */
    virtual void handleReply (SysExTransaction& transaction) = 0;

protected:
    /** The preset record both device generations send: preset number, modified flag, scene index
        and a fourth word (little-endian), then 32-byte fields for the preset name and numScenes
        (at most 8) scene names, taken as the device sends them, high bytes included. */
    static DevicePresetInfo readPresetRecord (const juce::uint8* record, int numScenes);

    /** Sends the frame that a builder writes into a fresh message, when the builder succeeds. */
    template <typename Builder>
    void send (Builder&& build)
    {
        juce::MidiMessage m;
        if (build (m))
            sendMessage (m);
    }

    juce::ListenerList<Listener> listeners;

private:
    SysExTransaction* sendParamQuery (const DeviceParamValue& value);
    void finish (SysExTransaction* transaction);

    MidiProcessing* transport = nullptr;
    juce::uint8 model = 0;
    juce::Array<SysExTransaction*> pending;
    DeviceParamValue nextQuery;
    SysExTransaction* queryInFlight = nullptr;
    DeviceParamValue queryInFlightValue;

    JUCE_DECLARE_NON_COPYABLE (kxDeviceComm)
};
} // namespace kx
