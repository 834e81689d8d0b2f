// Saving the mix: into a user slot of the connected device ("Save to HW" through the picker),
// into its audition slot ("Send"), and to disk ("Save to PC": a device .syx dump, plus an .ir
// file for the Maxgrain format). All three shape the same mix into the device's IR record.
#include "editor/dialog/KestrixDialog.h"

#include "device/link/MidiProcessing.h"
#include "device/link/SysExMultiMsgTimer.h"
#include "editor/windows/PickerWindowV2.h"
#include "editor/controls/TextEditorEx.h"
#include "engine/PromptService.h"
#include "engine/context/AppContext.h"
#include "engine/irformats/ExportFiles.h"
#include "engine/irformats/IrFile.h"
#include "engine/irformats/SysExIrDump.h"
#include "engine/irformats/TextUtilities.h"
#include "engine/mix/IRMixThread.h"
#include "engine/session/SessionModel.h"
#include "engine/settings/GlobalSettings.h"

namespace kx
{
namespace
{
    constexpr int maxgrainFormat = 2;
    constexpr int pickerCancel = PickerResult::cancelled, pickerSave = PickerResult::committed,
                  pickerRefresh = PickerResult::refreshRequested;
    /** The model byte of the .syx dumps saved to disk, which every model reads. */
    constexpr juce::uint8 fileDumpModel = 7;

    void warn (const juce::String& error)
    {
        if (error.isNotEmpty())
            PromptService::get().showAlert (PromptService::Icon::warning, "Kestrix 4", error);
    }
} // namespace

juce::String KestrixDialog::getIrName() const
{
    return editIRName != nullptr ? editIRName->getText().trim() : juce::String();
}

int KestrixDialog::getOutputFormat() const
{
    return appContext->sessionModel != nullptr ? appContext->sessionModel->getOutputFormat() : 1;
}

bool KestrixDialog::refuseEmptyIrName()
{
    if (getIrName().isNotEmpty())
        return false;
    PromptService::get().showAlert (PromptService::Icon::info, "Kestrix 4", "Please enter an IR Name.");
    if (editIRName != nullptr && editIRName->isShowing())
        editIRName->grabKeyboardFocus();
    return true;
}

void KestrixDialog::sendMixedIrToDevice (const juce::String& name, juce::uint16 bankKind, juce::uint16 slot)
{
    const bool maxgrain = getOutputFormat() == maxgrainFormat;
    auto* transfer = appContext->midiProcessing != nullptr ? &appContext->midiProcessing->getMultiMsgSender() : nullptr;
    if (mixThread == nullptr)
        return;

    juce::MemoryBlock mix, samples, record;
    if (! mixThread->exportMix (maxgrain, name, mix, samples, record) || selectedDevice == nullptr)
        return;

    juce::MemoryBlock dump;
    if (! selectedDevice->buildIrSysEx (record, bankKind, slot, dump) || dump.isEmpty() || transfer == nullptr)
        return;

    transfer->clearFunctionTimeOuts();
    transfer->resetTimeOut();
    const int state = transfer->getState();
    if (state != SysExMultiMsgTimer::running && state != SysExMultiMsgTimer::suspended)
        transfer->setNoAck (! selectedDevice->needsInput());
    if (transfer->setData (dump.getData(), dump.getSize(), portEntry.model))
        transfer->start();
}

void KestrixDialog::showSaveToDevicePicker()
{
    if (refuseEmptyIrName())
        return;

    // The picker forgets its owner's texts whenever it closes: set them for every showing.
    if (picker != nullptr)
    {
        picker->setNowSaving ("Now Saving: ", getIrName());
        picker->setJumpList ({ { "1", 0 }, { "256", 255 }, { "512", 511 }, { "768", 767 }, { "1024", 1023 } });
        picker->setDescription ("Select a User Cab memory location above and then click the SAVE button");
        picker->setListLayout (0, 1); // as many rows as fit, whatever grid the audition page left
    }

    if (pickerLastIndex == -1 && ! deviceCabList.items.empty())
        pickerLastIndex = deviceCabList.items.front()->id;
    if (picker == nullptr)
        return;

    // The picker shows plain list records; the cabinet list keeps its items with their icons.
    const auto items = deviceCabList.pickerRecords();
    std::vector<PickerBank> banks;
    for (const auto& group : deviceCabList.bankGroups)
        banks.push_back ({ group.name, group.slotCount });
    picker->show (this, items, banks, pickerLastIndex, {});
}

void KestrixDialog::pickerFinished()
{
    if (picker == nullptr)
        return;
    int itemId = 0;
    const bool committed = picker->getResult (itemId);
    const int result = picker->getResultKind();
    // Without a chosen item the id reads 0, which is a real slot: never save to it then.
    if (result == pickerSave && ! committed)
        return;
    applyPickerResult (result, itemId);
}

void KestrixDialog::applyPickerResult (int result, int itemId)
{
    if (result == pickerCancel)
    {
        if (picker != nullptr)
            picker->close();
    }
    else if (result == pickerSave)
    {
        if (picker != nullptr)
            picker->close();
        pickerLastIndex = itemId;
        const auto name = getIrName();
        const int kind = itemId >> 16, slot = itemId & 0xFFFF;
        sendMixedIrToDevice (name, (juce::uint16) kind, (juce::uint16) slot);
        recordLocalSave (kind, slot, name, getOutputFormat() == maxgrainFormat, false);
    }
    else if (result == pickerRefresh)
    {
        tickState.userCabsRead = false;
        tickState.saveToHwPending = true;
        if (picker != nullptr)
            picker->close();
    }
}

/** Shows a save in the picker list at once, before the device's names are read again. */
void KestrixDialog::recordLocalSave (int bankKind, int slot, const juce::String& name, bool maxgrain, bool auditionOnly)
{
    auto matches = [&] (const DeviceCabinetEntry& e) { return e.bankKind == bankKind && e.slotIndex == slot; };
    DeviceCabinetEntry* target = nullptr;
    if (auditionOnly)
    {
        // Audition sends go to an index of the audition bank's list.
        if (juce::isPositiveAndBelow (slot, auditionBankList.size()))
            target = &auditionBankList.getReference (slot);
    }
    else
    {
        for (auto* list : { &userCabList, &auditionBankList })
            for (auto& entry : *list)
                if (target == nullptr && matches (entry))
                    target = &entry;
    }

    if (target != nullptr)
    {
        target->name = name;
        target->irClass = maxgrain ? irClass::maxgrain : irClass::standard;
    }
    rebuildDeviceCabList();
}

void KestrixDialog::sendToAuditionSlot()
{
    if (refuseEmptyIrName() || selectedDevice == nullptr)
        return;

    const int kind = selectedDevice->getScratchpadBankKind();
    if (kind < 0)
        return;
    const auto name = getIrName();
    sendMixedIrToDevice (name, (juce::uint16) kind, (juce::uint16) auditionSlotIndex);
    recordLocalSave (kind, auditionSlotIndex, name, getOutputFormat() == maxgrainFormat, true);
}

void KestrixDialog::saveCabFiles()
{
    if (refuseEmptyIrName())
        return;

    const auto name = getIrName();
    auto* session = appContext->sessionModel.get();
    const bool minimumPhase = session != nullptr && session->isSingleMinimumPhaseSlot();
    const bool maxgrain = getOutputFormat() == maxgrainFormat;

    auto* settings = appContext->settings.get();
    const juce::File folder = settings != nullptr ? juce::File (settings->MRU_DIR_EXPORT) : juce::File();
    PromptService::FileRequest request;
    request.kind = PromptService::FileRequest::Kind::saveFile;
    request.title = "Save Cab Files";
    request.filters = "*.syx";
    request.askBeforeReplacing = false; // asked below, together with the .ir beside it
    const auto fileName = juce::File::createLegalFileName (name) + ".syx";
    request.initial = folder != juce::File() ? folder.getChildFile (fileName) : juce::File();
    const auto chosen = PromptService::get().chooseFiles (request);
    if (chosen.isEmpty())
        return;
    const auto files = ExportFiles::forChosenName (chosen.getFirst());
    if (settings != nullptr)
        settings->MRU_DIR_EXPORT = files.dump.getParentDirectory().getFullPathName();

    // Both answers come before anything is written: a No leaves no pair of files from two mixes.
    if (! PromptService::confirmReplacing (maxgrain ? juce::Array<juce::File> { files.dump, files.ir }
                                                    : juce::Array<juce::File> { files.dump }))
        return;

    if (mixThread == nullptr)
        return;
    juce::MemoryBlock mix, samples, record, dump;
    if (! mixThread->exportMix (maxgrain, name, mix, samples, record))
        return;

    DeviceVersionInfo fileModel;
    fileModel.model = fileDumpModel;
    if (buildSysExIrDump7A (record, 0, 0, fileModel, nullptr, dump))
        warn (writeMemoryToFile (files.dump, dump));
    else
        warn ("Unable to build the IR dump for:\n" + files.dump.getFullPathName());

    if (! maxgrain)
        return;

    juce::MemoryBlock image;
    if (writeIrFile (minimumPhase ? 1 : 0, name, mix, image))
        warn (writeMemoryToFile (files.ir, image));
}
} // namespace kx
