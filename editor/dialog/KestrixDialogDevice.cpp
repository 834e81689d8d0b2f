// Connecting to one processor at a time: the Connect menu, the tick's watch over the ports, the
// cross-process device lock, the version and status queries, the firmware check and the name
// tasks; and the list of the device's cabinet slots that "Save to HW" offers.
#include "editor/dialog/KestrixDialog.h"

#include "device/block/Ostra4DeviceComm.h"
#include "device/block/Pell4DeviceComm.h"
#include "device/gen3/Gen3DeviceComm.h"
#include "device/link/MidiProcessing.h"
#include "device/link/SysExMultiMsgTimer.h"
#include "device/sysex/SysExFrame.h"
#include "editor/panels/PanelAudition.h"
#include "engine/MillisecondClock.h"
#include "engine/PromptService.h"
#include "engine/context/AppContext.h"
#include "engine/mix/IRMixThread.h"
#include "shell/KXCommandTarget.h"
#include "skin/buttons/RectTextButton.h"
#include "tools/IrCaptureDialog.h"

#include <cmath>

namespace kx
{
namespace
{
    // The placeholder port name; passing it to openMidiPort closes that port without opening
    // another.
    constexpr const char* noPort = "<< none >>";
    // How long connectToDevice waits for the old device's pending requests before it gives up.
    constexpr juce::uint32 drainTimeOutMs = 1000;
    // The minimum gap between attempts to reopen lost ports.
    constexpr juce::uint32 portReopenIntervalMs = 1000;
    constexpr juce::uint32 emptyDimmedColour = 0x99000000;
    const juce::String emptySlotName = "<EMPTY>";

    // Any non-empty name other than the placeholder counts as a port.
    bool namesAPort (const juce::String& name) { return name.isNotEmpty() && name != noPort; }

    /** A message worth sending: a SysEx frame longer than the empty frame F0 F7. */
    bool isRealFrame (const juce::MidiMessage& message)
    {
        // Only the size and the leading F0 are checked; the last byte is not.
        return message.getRawDataSize() > 2 && message.getRawData()[0] == 0xF0;
    }

    /** Slot numbers padded to the width of the bank's slot count ("01".."16", "0001".."1024"). */
    juce::String slotNumberText (int slot, int slotCount)
    {
        // A bank without a known size has no width; log10 of it would be undefined.
        const int digits = slotCount > 0 ? (int) std::log10 ((double) slotCount) : 0;
        switch (digits)
        {
            case 1: return juce::String::formatted ("%02d", slot + 1);
            case 2: return juce::String::formatted ("%03d", slot + 1);
            case 3: return juce::String::formatted ("%04d", slot + 1);
            default: return juce::String (slot + 1);
        }
    }
} // namespace

bool KestrixDialog::isDeviceThreadRunning() const
{
    // True only while a task thread object exists and is running.
    return deviceThread != nullptr && deviceThread->isThreadRunning();
}

// The index of the first entry for the model, or -1.
int KestrixDialog::findPortEntry (int model) const
{
    for (int i = 0; i < portEntries.size(); ++i)
        if (portEntries.getReference (i).model == model)
            return i;
    return -1;
}

// The first device that claims the model, or null.
kxDevice* KestrixDialog::findDevice (int model) const
{
    for (auto* device : devices)
        if (device->hasModel (model))
            return device;
    return nullptr;
}

// Every outgoing frame passes here: nothing is sent without a comm object, or when the message is
// not a real SysEx frame.
void KestrixDialog::sendToDevice (const juce::MidiMessage& message)
{
    if (deviceComm != nullptr && isRealFrame (message))
        deviceComm->sendMessage (message, true);
}

// Order: hide the capture dialog, send the old device live mode 0 and a goodbye, drain its
// replies, close the ports and drop the comm, then open the new ports and create a comm for the
// model. Passing 254, as the lock and firmware failures do, skips the port lookup, so it only
// disconnects.
void KestrixDialog::connectToDevice (int model)
{
    if (irCaptureDialog != nullptr && irCaptureDialog->isVisible())
        irCaptureDialog->hidePanel (true);

    // Goodbye to the old device.
    if (selectedDevice != nullptr)
    {
        sendLiveModeToDevice (0);
        juce::MidiMessage goodbye;
        selectedDevice->buildDisconnectMessage (goodbye);
        sendToDevice (goodbye);
    }

    if (deviceComm != nullptr)
    {
        const auto started = MillisecondClock::now();
        // Replies are pumped here directly, with a 1 ms sleep only while work remains; after
        // drainTimeOutMs it moves on even if requests are still pending.
        while (deviceComm->getNumPending() > 0 && MillisecondClock::since (started) < drainTimeOutMs)
        {
            deviceComm->processReplies();
            if (deviceComm->getNumPending() > 0)
                juce::Thread::sleep (1);
        }
    }

    closeDevicePorts();
    // The listener is removed before the reset, so the dialog is no longer registered with the
    // object being destroyed.
    if (deviceComm != nullptr)
        deviceComm->removeListener (this);
    deviceComm.reset();

    const int entryIndex = model != 254 ? findPortEntry (model) : -1;
    if (entryIndex >= 0)
    {
        // portEntry and selectedDevice are set before the ports are opened, because openMidiPort
        // reads which ports the selected device needs.
        portEntry = portEntries.getReference (entryIndex);
        selectedDevice = findDevice (model);
        // Both ports are always attempted, so a failed input still tries the output.
        const bool inputOpened = openMidiPort (true, portEntry.inputPortName);
        const bool outputOpened = openMidiPort (false, portEntry.outputPortName);
        if (inputOpened && outputOpened)
        {
            currentSysExModel = (juce::uint8) model;
        }
        else
        {
            const auto name = portEntry.displayName;
            PromptService::get().showAlert (PromptService::Icon::info, "Kestrix 4",
                                            "Unable to connect to the " + name + ".\n"
                                                + "Please check that the device is connected and powered on.");
            // closeDevicePorts also clears selectedDevice and portEntry, so the button below falls
            // back to "Save to HW".
            closeDevicePorts();
        }
    }

    // The comm class depends on the model alone: 16 to 18 share one class that is given the model,
    // 20 and 21 each have their own, and any other model, 254 included, gets no comm.
    switch (model)
    {
        case 16: case 17: case 18: deviceComm = std::make_unique<Gen3DeviceComm> (nullptr, (juce::uint8) model); break;
        case 20: deviceComm = std::make_unique<Pell4DeviceComm>(); break;
        case 21: deviceComm = std::make_unique<Ostra4DeviceComm>(); break;
        default: break;
    }
    if (deviceComm != nullptr)
    {
        deviceComm->setModel ((juce::uint8) model);
        deviceComm->setTransport (appContext->midiProcessing);
        deviceComm->addListener (this);
    }

    pickerLastIndex = -1;

    // A software audition that is running carries over: the new device is put in live mode 1.
    if (selectedDevice != nullptr && mixThread != nullptr && mixThread->getAuditionState().auditionOn)
        sendLiveModeToDevice (1);

    if (btnSendFiles != nullptr)
        btnSendFiles->setAllStateTexts (portEntry.displayName.isNotEmpty() ? "Save to " + portEntry.displayName
                                                                           : juce::String ("Save to HW"));
}

void KestrixDialog::pollDeviceConnection()
{
    // Step by step: while the link is down, reset and retry the ports at most once per interval;
    // once it is up, take the device lock, query version and status, check the firmware once, then
    // start one name task at a time, cabinets first, then banks, then presets if wanted.
    auto* transport = appContext->midiProcessing;
    if (transport == nullptr || selectedDevice == nullptr)
        return;

    const bool paused = isCommunicationPaused();
    // The link counts as up only when the transport runs and each port the device needs is open.
    const bool linkUp = transport->isRunning()
                        && (transport->isInputOpen() || ! selectedDevice->needsInput())
                        && (transport->isOutputOpen() || ! selectedDevice->needsOutput());
    if (! linkUp)
    {
        // A model-254 entry never retries its ports.
        if (portEntry.model != 254)
        {
            resetDeviceState();
            if (MillisecondClock::since (lastPortReopenTime) > portReopenIntervalMs)
                reopenDevicePorts();
        }
        return;
    }

    // The lock is taken only while it is not held and communication is not paused; on failure the
    // link is dropped through 254 and the alert is deferred by postAlert.
    if (deviceLock != nullptr && ! isDeviceLockHeld (*deviceLock) && ! paused)
    {
        juce::String input, output;
        transport->getInputPortName (input);
        transport->getOutputPortName (output);
        if (! acquireDeviceLock (*deviceLock, portEntry.model, input, output, false))
        {
            connectToDevice (254);
            postAlert (juce::String ("The device you selected is in use by another Brelvin Audio application.\n\n")
                       + "Please quit that application before connecting with " + "Kestrix 4" + ".");
            return;
        }
    }

    if (deviceComm != nullptr)
    {
        // Each hold stops a query from being sent again while it is waiting; versionReceived and
        // statusReceived clear it when a reply arrives.
        if (selectedDevice->queriesVersion() && ! hasDeviceVersion && ! versionQueryHold.isHolding())
        {
            deviceComm->requestVersion();
            versionQueryHold.start();
        }
        if (selectedDevice->queriesStatus() && ! hasDeviceStatus && ! statusQueryHold.isHolding())
        {
            deviceComm->requestStatus();
            statusQueryHold.start();
        }
    }

    // The banks the firmware check sets up are sized by the status reply: wait for it too.
    if (! deviceIdentified || (selectedDevice->queriesStatus() && ! hasDeviceStatus))
        return;

    if (! firmwareChecked)
    {
        juce::String error;
        // firmwareChecked becomes true only on a pass; a failure disconnects and shows the
        // device's error text.
        firmwareChecked = selectedDevice->checkFirmware (portEntry.model, deviceVersion, deviceStatus, error);
        if (! firmwareChecked)
        {
            connectToDevice (254);
            postAlert (error);
            return;
        }
    }

    // While deviceThread is set no new task starts, so the three name tasks run one after another.
    if (deviceThread != nullptr)
        return;
    if (! tickState.userCabsRead)
        startDeviceTask (kxDeviceThread::cabinetNamesTask);
    else if (! banksRead)
        startDeviceTask (kxDeviceThread::bankNamesTask);
    else if (tickState.presetNamesWanted)
        startDeviceTask (kxDeviceThread::presetNamesTask);
}

void KestrixDialog::startDeviceTask (int task)
{
    // deviceTask is recorded only when the task starts, but deviceThread keeps the created thread
    // even when startTask fails.
    deviceThread = selectedDevice->createThread();
    if (deviceThread != nullptr && deviceThread->startTask (task))
        deviceTask = task;
}

void KestrixDialog::versionReceived (const DeviceVersionInfo& version, bool ok)
{
    // The reply is stored even when it failed. The device counts as identified only when its model
    // matches the port entry; otherwise the status text is set to an empty string.
    deviceVersion = version;
    hasDeviceVersion = ok;
    versionQueryHold.active = false;

    juce::String text;
    if (ok && version.model == portEntry.model)
    {
        deviceIdentified = true;
        juce::String name;
        describeDevice (version, name, deviceFirmwareText);
        text = "Connected: " + name + " FW: " + deviceFirmwareText;
    }
    appContext->commandTarget->setConnectedStatusText (text);
}

void KestrixDialog::statusReceived (const DeviceStatusInfo& status, bool ok)
{
    deviceStatus = status;
    hasDeviceStatus = ok;
    statusQueryHold.active = false;
    // The audition panel is told only once a good version and a good status are both held.
    if (hasDeviceVersion && ok && auditionPanel != nullptr)
        auditionPanel->deviceChanged (deviceVersion, deviceStatus);
}

void KestrixDialog::messageReceived (const SysExTransaction& transaction)
{
    if (selectedDevice != nullptr)
        selectedDevice->handleDeviceMessage (transaction);
}

bool KestrixDialog::suspendDeviceLink (bool pause)
{
    // Nothing happens until the version is known and a lock object exists. Pausing releases the
    // lock; resuming takes it again under the current port names and reports whether that worked.
    if (! hasDeviceVersion || deviceLock == nullptr)
        return false;
    if (pause)
    {
        releaseDeviceLock (*deviceLock);
        return true;
    }

    juce::String input, output;
    if (auto* transport = appContext->midiProcessing)
    {
        transport->getInputPortName (input);
        transport->getOutputPortName (output);
    }
    return acquireDeviceLock (*deviceLock, deviceVersion.model, input, output, true);
}

void KestrixDialog::resetDeviceState()
{
    hasDeviceVersion = false;
    deviceVersion = {};
    // Model 254 after a reset keeps the stale version from matching a real port entry.
    deviceVersion.model = 254;
    hasDeviceStatus = false;
    deviceStatus = {};
    deviceIdentified = firmwareChecked = banksRead = false;
    tickState.userCabsRead = false;
    versionQueryHold.active = false;
    statusQueryHold.active = false;

    // A transfer is left as it is: the tick reports how it ended and resets it then, whereas a
    // reset here would hide a failure that the lost device caused.
    if (auditionPanel != nullptr)
        auditionPanel->deviceChanged (deviceVersion, deviceStatus);
    if (irCaptureDialog != nullptr)
        irCaptureDialog->stopWorker();
}

// The device's port needs are read before the reset. The requested name is recorded even if
// opening fails, and an empty name or the placeholder leaves the port closed and returns false.
bool KestrixDialog::openMidiPort (bool input, const juce::String& name)
{
    const bool needsInput = selectedDevice == nullptr || selectedDevice->needsInput();
    const bool needsOutput = selectedDevice == nullptr || selectedDevice->needsOutput();
    resetDeviceState();
    (input ? inputPortName : outputPortName) = name;

    auto* transport = appContext->midiProcessing;
    if (transport == nullptr)
        return false;
    // The link is stopped before a port is closed or opened.
    if (transport->isRunning())
        transport->stopLink();
    if (input)
        transport->closeInput();
    else
        transport->closeOutput();
    if (! namesAPort (name))
        return false;

    const bool opened = input ? transport->openInputByName (name) : transport->openOutputByName (name);
    return opened && transport->portsOpened (needsInput, needsOutput);
}

void KestrixDialog::closeDevicePorts()
{
    // The placeholder names recorded by these calls are cleared again below.
    openMidiPort (true, noPort);
    openMidiPort (false, noPort);
    resetDeviceState();
    selectedDevice = nullptr;
    portEntry = {};
    auditionSlotIndex = 0;
    inputPortName.clear();
    outputPortName.clear();
    if (deviceLock != nullptr && isDeviceLockHeld (*deviceLock))
        releaseDeviceLock (*deviceLock);
}

void KestrixDialog::reopenDevicePorts()
{
    auto* transport = appContext->midiProcessing;
    if (transport == nullptr)
        return;

    bool opened = false;
    // Only ports that have a real name and are closed are retried. The time is stamped even when
    // nothing opened, so the next try waits a full interval.
    if (namesAPort (inputPortName) && ! transport->isInputOpen())
        opened = transport->openInputByName (inputPortName) || opened;
    if (namesAPort (outputPortName) && ! transport->isOutputOpen())
        opened = transport->openOutputByName (outputPortName) || opened;
    if (opened)
        transport->portsOpened (true, true);
    lastPortReopenTime = MillisecondClock::now();
}

//==============================================================================
void KestrixDialog::setDeviceCabinetNames (const juce::Array<DeviceCabinetEntry>& user,
                                           const juce::Array<DeviceCabinetEntry>& audition)
{
    userCabList = user;
    auditionBankList = audition;
    tickState.userCabsRead = true;
    rebuildDeviceCabList();
}

void KestrixDialog::rebuildDeviceCabList()
{
    // The list is rebuilt from scratch each time, with user banks first, then scratchpad banks.
    deviceCabList.clear();

    if (selectedDevice != nullptr)
    {
        juce::Array<DeviceBankInfo> userBanks, scratchpadBanks;
        selectedDevice->getBanks (userBanks, scratchpadBanks);
        for (const auto& bank : userBanks)
            deviceCabList.bankGroups.push_back ({ bank.name, bank.slotCount });
        for (const auto& bank : scratchpadBanks)
            deviceCabList.bankGroups.push_back ({ bank.name, bank.slotCount });

        DeviceBankInfo bank;
        bool found = false;
        juce::Array<DeviceCabinetEntry> entries (userCabList);
        entries.addArray (auditionBankList);
        for (const auto& entry : entries)
        {
            // The bank lookup is reused while consecutive entries share a bank kind, so a run of
            // 100 slots in one bank is looked up once.
            if (! (found && bank.kind == (juce::uint16) entry.bankKind))
            {
                DeviceBankInfo next;
                found = selectedDevice->findBank (entry.bankKind, next);
                if (found)
                    bank = next;
            }

            auto item = std::make_unique<DeviceCabList::Item>();
            item->name = entry.name.trimEnd();
            // The id packs the bank kind into the upper 16 bits and the slot into the lower: kind
            // 2 with slot 5 gives 0x20005.
            item->id = ((int) entry.bankKind << 16) | (entry.slotIndex & 0xFFFF);
            item->slotLabel = bank.slotLabelPrefix + slotNumberText (entry.slotIndex, bank.slotCount) + "  ";
            // The name is compared after trimEnd, so trailing spaces from the device still mark an
            // empty slot, which is shown dimmed and has no icon.
            if (item->name != emptySlotName)
            {
                assignPickerIcon (*item, entry.irClass);
            }
            else
            {
                item->dimmed = true;
                item->dimmedTextColour = juce::Colour (emptyDimmedColour);
                item->standardClass = false;
            }
            deviceCabList.items.push_back (std::move (item));
        }
    }

    if (irCaptureDialog != nullptr)
    {
        juce::Array<DeviceBankInfo> userBanks, scratchpadBanks;
        if (selectedDevice != nullptr)
            selectedDevice->getBanks (userBanks, scratchpadBanks);
        // The capture dialog is updated even with no device selected, and then gets empty bank
        // lists.
        irCaptureDialog->updateUserCabList (userBanks, deviceCabList.pickerRecords());
    }
}

void KestrixDialog::assignPickerIcon (DeviceCabList::Item& item, int irClass)
{
    // A class with no icon gives no icon, a width of 0 and a non-standard flag; each item holds
    // its own copy of the drawable.
    const juce::Drawable* icon = nullptr;
    switch (irClass)
    {
        case irClass::standard: icon = deviceCabList.iconStandard.get(); break;
        case irClass::maxgrain: icon = deviceCabList.iconMaxgrain.get(); break;
        case irClass::widegrain: icon = deviceCabList.iconWidegrain.get(); break;
        default: break;
    }
    item.standardClass = irClass == irClass::standard;
    item.hasIcon = icon != nullptr;
    item.icon = icon != nullptr ? icon->createCopy() : nullptr;
    item.iconWidth = icon != nullptr ? deviceCabList.iconWidth : 0;
}
} // namespace kx
