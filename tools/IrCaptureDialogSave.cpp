// Where a capture goes once the device has made it: into a user-cab slot of the device
// ("Save Cab to Zentor", chosen in the shared picker, whose Refresh has the editor read the
// slot names again), or to disk as a ".syx" dump beside an ".ir" file of its samples.
#include "tools/IrCaptureDialog.h"

#include "device/gen3/Gen3DeviceComm.h"
#include "device/link/SysExTransaction.h"
#include "device/sysex/IrReadCodec.h"
#include "editor/controls/TextEditorEx.h"
#include "engine/PromptService.h"
#include "engine/context/AppContext.h"
#include "engine/irformats/ExportFiles.h"
#include "engine/irformats/IrFile.h"
#include "engine/irformats/TextUtilities.h"
#include "engine/settings/GlobalSettings.h"
#include "shell/KXCommandTarget.h"
#include "skin/buttons/RectTextButton.h"

namespace kx
{
namespace
{
    constexpr int refreshUserCabsCommand = 46;

    bool isExtendedCapture (const DeviceVersionInfo& version)
    {
        return version.model == IrCaptureDialog::flagshipModel && (version.major & ~0x40) >= 17;
    }

    juce::String nameOrUnnamed (const juce::String& text)
    {
        const auto trimmed = text.trim();
        return trimmed.isEmpty() ? juce::String ("unnamed") : trimmed;
    }
} // namespace

juce::uint32 IrCaptureDialog::deviceSlotNumber (bool extendedCapture, int bankKind, int slotIndex)
{
    int bank = bankKind;
    if (extendedCapture)
        bank = bankKind == 3 ? 1 : bankKind == 6 ? 2 : 0;
    return (juce::uint32) (bank * 1024 + slotIndex);
}

void IrCaptureDialog::saveCabToDevice (int bankKind, int slotIndex)
{
    if (messageLayer == nullptr || transport == nullptr)
        return;

    const auto number = deviceSlotNumber (isExtendedCapture (deviceVersion), bankKind, slotIndex);
    const auto name = IrCaptureThread::nameBytes (editName != nullptr ? editName->getText() : juce::String());
    juce::MidiMessage nameMessage;
    if (buildIrNameMessage (nameMessage, number, name.data(), flagshipModel))
        messageLayer->sendMessage (nameMessage);

    auto store = std::make_unique<SysExTransaction> (IrCaptureThread::requestTimeOutMs);
    if (buildIrReadRequest (*store, 3, 0, flagshipModel))
        messageLayer->addPending (store.release());
}

void IrCaptureDialog::updateUserCabList (const juce::Array<DeviceBankInfo>& banks, const std::vector<ListItemRecord>& items)
{
    const auto isUserKind = [] (int kind) { return kind == 2 || kind == 3 || kind == 6; };
    userCabBanks.clear();
    userCabItems.clear();
    for (const auto& bank : banks)
        if (isUserKind (bank.kind))
            userCabBanks.push_back ({ bank.name, bank.slotCount });
    for (const auto& item : items)
        if (isUserKind (item.id / 65536))
            userCabItems.push_back (item);

    // Reopened only for the panel's own picker: a list read for another reason opens nothing.
    if (picker != nullptr && pickerWanted)
    {
        picker->close();
        pickerWanted = false;
        if (btnSave != nullptr)
            btnSave->triggerClick(); // a disabled Save ignores it
    }
}

void IrCaptureDialog::chooseUserCabSlot()
{
    if (picker == nullptr)
        return;
    const auto name = editName != nullptr ? editName->getText().trim() : juce::String();
    picker->setNowSaving ("Now Saving: IR Capture: ", name);
    picker->setDescription ("Select a User Cab memory location above and then click the SAVE button");
    picker->setListLayout (0, 1); // as many rows as fit, whatever grid the audition page left
    picker->show (this, userCabItems, userCabBanks, 0, {});
    pickerWanted = true;
}

void IrCaptureDialog::handlePickerResult()
{
    int code = 0;
    const bool committed = picker->getResult (code);
    const int kind = picker->getResultKind();
    if (kind == PickerResult::cancelled)
    {
        picker->close();
        pickerWanted = false;
    }
    else if (kind == PickerResult::committed && committed)
    {
        chosenBankKind = code / 65536;
        chosenSlot = code % 65536;
        picker->close();
        pickerWanted = false;
        saveCabToDevice (chosenBankKind, chosenSlot);
    }
    else if (kind == PickerResult::refreshRequested && context.commandTarget != nullptr)
    {
        // The editor reads the names again and hands them over; the picker then reopens.
        picker->close();
        context.commandTarget->invokeCommand (refreshUserCabsCommand);
    }
}

void IrCaptureDialog::stopWorker()
{
    if (worker != nullptr)
        worker->signalThreadShouldExit();
}

bool IrCaptureDialog::buildCaptureIrFile (const juce::String& name, const juce::MemoryBlock& samples, juce::MemoryBlock& out)
{
    return writeIrFile (0, name, samples, out, (int) (samples.getSize() / sizeof (double)));
}

void IrCaptureDialog::saveToFiles()
{
    auto folder = context.settings->MRU_DIR_EXPORT;
    if (folder.isNotEmpty())
        folder = juce::File::addTrailingSeparator (folder);
    const auto name = nameOrUnnamed (editName != nullptr ? editName->getText() : juce::String());

    PromptService::FileRequest request;
    request.kind = PromptService::FileRequest::Kind::saveFile;
    request.title = "Save";
    request.filters = "*.syx";
    request.askBeforeReplacing = false; // asked below, together with the .ir beside it
    const auto start = folder + juce::File::createLegalFileName (name + ".syx");
    request.initial = juce::File::isAbsolutePath (start) ? juce::File (start) : juce::File();
    const auto chosen = PromptService::get().chooseFiles (request);
    if (chosen.isEmpty())
        return;

    const auto files = ExportFiles::forChosenName (chosen.getFirst());
    context.settings->MRU_DIR_EXPORT = juce::File::addTrailingSeparator (files.dump.getParentDirectory().getFullPathName());
    // Both answers come before anything is written: a No leaves no pair of files from two captures.
    if (PromptService::confirmReplacing ({ files.dump, files.ir }))
        writeFiles (files, name);
}

bool IrCaptureDialog::writeFiles (const ExportFiles& files, const juce::String& name)
{
    auto error = writeMemoryToFile (files.dump, cabData);
    if (error.isNotEmpty())
    {
        PromptService::get().showAlert (PromptService::Icon::warning, "IR Capture", "Unable to write exported sysex file: " + error);
        return false;
    }
    juce::MemoryBlock image;
    buildCaptureIrFile (name, irData, image);
    error = writeMemoryToFile (files.ir, image);
    if (error.isNotEmpty())
    {
        PromptService::get().showAlert (PromptService::Icon::warning, "IR Capture", "Unable to write encrypted ir file: " + error);
        return false;
    }
    return true;
}
} // namespace kx
