#pragma once

#include "device/link/MidiProcessing.h"
#include "device/models/DeviceModelInfo.h"

#include <memory>

namespace kx
{
class AppContext;
class kxDeviceThread;

/** The base of the per-model device objects. The editor holds one object of each model and, on
    a connection, picks the one that knows the selected model byte. A device object says what
    the editor must do after connecting (ports, version and status queries), checks the
    firmware, lists the banks the user may write, builds the live-mode message and the IR dump
    for a bank slot, and creates the model's name-reading thread. Message thread only.
*/
class kxDevice
{
public:
    kxDevice() = default;
    virtual ~kxDevice() = default;

    void addModel (const DeviceModelInfo& info);
    bool hasModel (int model) const;
    bool findModel (int model, DeviceModelInfo& info) const;
    const juce::Array<DeviceModelInfo>& getModels() const noexcept { return models; }

    /** The application context, through whose transport the name-reading threads talk; the
        standalone editor sets it once after construction. */
    void setContext (AppContext* contextToUse) noexcept { context = contextToUse; }
    /** A transport of the caller's own, for a device without a context (tests, tools). */
    void setTransport (MidiProcessing* transportToUse) noexcept { transport = transportToUse; }
    /** The context's transport when there is a context, else the one given; may be null. */
    MidiProcessing* getTransport() const noexcept;

    virtual bool needsInput() const { return needsInputPort; }
    virtual bool needsOutput() const { return needsOutputPort; }
    virtual bool queriesVersion() const { return sendsVersionQuery; }
    virtual bool queriesStatus() const { return sendsStatusQuery; }
    virtual bool usesSerialPort() const { return serialPort; }

    /** The live-mode message (n = 1 while the software live audition is on); the empty frame
        F0 F7 when the model has none. */
    virtual void buildSlotSelectMessage (int n, juce::MidiMessage& message);
    /** The empty frame F0 F7: nothing is sent before disconnecting. */
    virtual void buildDisconnectMessage (juce::MidiMessage& message);
    virtual int getNumScratchpads() const { return 0; }

    /** Accepts a firmware at least as new as the model's required version (the beta bit 0x40 of
        the major is ignored) and keeps both records. A model the object does not know gives false
        with an empty text; a firmware too old gives false with a message for the user. */
    virtual bool checkFirmware (int model, const DeviceVersionInfo& version, const DeviceStatusInfo& status,
                                juce::String& error);

    /** Nothing: the editor hands over every transaction its message layer did not decode. */
    virtual void handleDeviceMessage (const SysExTransaction&) {}

    /** Appends copies of the user banks and of the scratchpad banks. */
    virtual void getBanks (juce::Array<DeviceBankInfo>& userBanks, juce::Array<DeviceBankInfo>& scratchpadBanks) const;
    /** The first bank of the kind, user banks before scratchpad banks. */
    virtual bool findBank (int kind, DeviceBankInfo& bank) const;

    /** The bank kind the mix is sent to for audition; -1 when the model has none. */
    virtual int getScratchpadBankKind() const = 0;
    /** The device IR dump of an IR record for one bank slot; false for a bank the model does
        not write or when the dump cannot be built. */
    virtual bool buildIrSysEx (const juce::MemoryBlock& irRecord, int bankKind, int slot, juce::MemoryBlock& out) = 0;
    /** A new name-reading thread for the stored records; not started. */
    virtual std::unique_ptr<kxDeviceThread> createThread() = 0;

    /** The model byte of the last accepted firmware; 254 before. */
    int getConnectedModel() const noexcept { return connectedModel; }
    const DeviceVersionInfo& getVersion() const noexcept { return version; }
    const DeviceStatusInfo& getStatus() const noexcept { return status; }

protected:
    /** Sets what every model shares: both ports, both queries; the serial flag as given. */
    void setCapabilities (bool input, bool output, bool serial, bool queryVersion, bool queryStatus) noexcept;

    juce::Array<DeviceBankInfo> userBanks, scratchpadBanks;
    DeviceVersionInfo version;
    DeviceStatusInfo status;
    int connectedModel = sysex::anyModel;

private:
    juce::Array<DeviceModelInfo> models;
    bool needsInputPort = false, needsOutputPort = false, serialPort = false;
    bool sendsVersionQuery = false, sendsStatusQuery = false;
    AppContext* context = nullptr;
    MidiProcessing* transport = nullptr;

    JUCE_DECLARE_NON_COPYABLE (kxDevice)
};

/** The empty frame F0 F7. */
juce::MidiMessage emptySysExFrame();
} // namespace kx
