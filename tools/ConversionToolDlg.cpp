/*
 * Builds the conversion window's widgets from the skin and routes their change events: the
 * drop-downs step the job's choices, and the browse buttons fill the folders or load a reference
 * IR into the job. Convert copies the job into a new ConversionToolThread, or, while a worker
 * exists, only asks it to stop. The 100 ms timer, also run straight after every event and mode
 * change, polls the worker for progress and sets the bar, the status text, the Convert caption and
 * which controls stay usable. setMode resets the job and progress and shows only the controls its
 * mode needs.
 */
#include "tools/ConversionToolDlg.h"

#include "engine/PromptService.h"
#include "engine/context/AppContext.h"
#include "engine/loader/IRFileLoader.h"
#include "engine/settings/GlobalSettings.h"
#include "skin/buttons/BVSPaintedButton.h"
#include "skin/core/SimpleSkinFactories.h"
#include "skin/core/SkinAttributes.h"
#include "skin/lists/DropDownCtrl.h"
#include "skin/overlays/BVSProgressBar.h"
#include "skin/properties/PaintedButtonProperties.h"
#include "skin/shapes/BVSLabelComponent.h"
#include "tools/ConversionToolThread.h"
#include "tools/ToolDialogParts.h"

namespace kx
{
namespace
{
    // One row per conversion mode: the caption, and whether the IR-format drop-down, the
    // processing drop-down and the reference controls are shown.
    struct ModeRow
    {
        const char* caption;
        bool irFormat, processingMode, reference;
    };

    // Indexed by mode number, so the rows must stay in the order of ConversionJob::Mode, 0 to 5.
    constexpr ModeRow modeRows[] = {
        { "Convert WAV IRs to Zentor III Sysex IRs:", true, true, false },
        { "Convert .ir IRs to Zentor III .syx IRs:", true, true, false },
        { "Invert Phase of .ir IRs:", false, false, false },
        { "Convert .ir IRs to Raw Floating-point Data Files:", true, true, false },
        { "Convert Zentor III Raw .syx IRs to .ir IRs:", false, true, false },
        { "Apply Reference IR Compensation to Zentor III IRs:", true, false, true },
    };

    // A mode outside the table gets an empty caption and hides every optional control instead of
    // reading past the array.
    ModeRow rowOf (int mode)
    {
        if (mode >= 0 && mode < (int) std::size (modeRows))
            return modeRows[mode];
        return { "", false, false, false };
    }

    // Items get ids from 1 upwards; setMode selects id 1 while the reset job holds standardFormat
    // and noTrim, both 1, so the shown item and the job agree.
    const juce::StringArray irFormatItems { "Standard", "Maxgrain" };
    const juce::StringArray processingItems { "No Trim", "Auto Trim", "Min Phase" };
} // namespace

ConversionToolDlg::ConversionToolDlg (AppContext& contextToUse)
    : context (contextToUse)
{
    setName ("ConversionToolDlg");
    setSize (700, 345);
    // The widgets must exist before setMode, which captions, hides and resets them and also runs a
    // first timer update before the timer starts.
    buildFromSkin();
    setMode (job.mode);
    startTimer (100);
}

ConversionToolDlg::~ConversionToolDlg()
{
    // Stopping the timer first means no tick polls the worker after it is gone.
    stopTimer();
    // The worker's own destructor asks the run to stop and lets the file in hand finish.
    worker.reset();
}

void ConversionToolDlg::setWorkerObserver (std::function<void (ConversionToolThread&)> observer)
{
    workerObserver = std::move (observer);
}

//==============================================================================
void ConversionToolDlg::buildFromSkin()
{
    const auto* skin = context.skinManager.get();
    // readSection also sets the background colour; without a section the dialog stays empty and
    // every widget pointer null, which the other methods check before use.
    const auto* section = tooldlg::readSection (*this, skin, "ConversionToolDlg", background);
    if (section == nullptr)
        return;

    // Each widget element is matched by name to its member; a name not listed here leaves control
    // null when it reaches addNamed.
    forEachWidget (section, [this, skin] (const juce::String& name, const juce::XmlElement& w) {
        juce::Component* control = nullptr;
        if (name == "labelMode") control = tooldlg::place (labelMode, tooldlg::makeLabel (skin, w));
        else if (name == "labelSource") control = tooldlg::place (labelSource, tooldlg::makeLabel (skin, w));
        else if (name == "labelDestination") control = tooldlg::place (labelDestination, tooldlg::makeLabel (skin, w));
        else if (name == "labelRef") control = tooldlg::place (labelRef, tooldlg::makeLabel (skin, w));
        else if (name == "labelStatus") control = tooldlg::place (labelStatus, tooldlg::makeLabel (skin, w));
        else if (name == "ddIRFormat") control = tooldlg::place (ddIRFormat, tooldlg::makeDropDown (skin, w, irFormatItems, *this));
        else if (name == "ddProcessingMode")
            control = tooldlg::place (ddProcessingMode, tooldlg::makeDropDown (skin, w, processingItems, *this));
        else if (name == "btnBrowseSource") control = tooldlg::place (btnBrowseSource, tooldlg::makeButton (skin, w, *this));
        else if (name == "btnBrowseDst") control = tooldlg::place (btnBrowseDst, tooldlg::makeButton (skin, w, *this));
        else if (name == "btnBrowseRef") control = tooldlg::place (btnBrowseRef, tooldlg::makeButton (skin, w, *this));
        else if (name == "btnConvert") control = tooldlg::place (btnConvert, tooldlg::makeButton (skin, w, *this));
        else if (name == "btnClose") control = tooldlg::place (btnClose, tooldlg::makeButton (skin, w, *this));
        else if (name == "editSource") control = tooldlg::place (editSource, tooldlg::makeTextEditor (skin, w, name));
        else if (name == "editDestination") control = tooldlg::place (editDestination, tooldlg::makeTextEditor (skin, w, name));
        else if (name == "editRef") control = tooldlg::place (editRef, tooldlg::makeTextEditor (skin, w, name));
        else if (name == "progressBar") control = tooldlg::place (progressBar, tooldlg::makeProgressBar (w));

        tooldlg::addNamed (*this, control, name);
    });
}

//==============================================================================
void ConversionToolDlg::setMode (int mode)
{
    // The whole job is replaced, so the folders, reference samples and choices of the previous
    // mode are dropped; a running worker keeps its own copy.
    job = ConversionJob();
    job.mode = mode;
    progress = BatchProgress();

    const auto row = rowOf (mode);
    if (labelMode != nullptr)
        labelMode->setText (row.caption, juce::dontSendNotification);

    // Each drop-down is shown or hidden by the mode's row and set back to its first item, matching
    // the reset job.
    for (auto [dropDown, shown] : { std::pair { ddIRFormat.get(), row.irFormat },
                                    std::pair { ddProcessingMode.get(), row.processingMode } })
        if (dropDown != nullptr)
        {
            dropDown->setVisible (shown);
            dropDown->setSelectedId (1);
        }

    // The reference label, button and field are shown only for reference compensation, the one row
    // with reference set.
    for (auto* c : { static_cast<juce::Component*> (labelRef.get()), static_cast<juce::Component*> (btnBrowseRef.get()),
                     static_cast<juce::Component*> (editRef.get()) })
        if (c != nullptr)
            c->setVisible (row.reference);

    // showJob empties the fields from the fresh job, and the timer update at once re-captions
    // Convert and disables it until both folders are chosen again.
    showJob();
    timerCallback();
}

void ConversionToolDlg::showJob()
{
    // Folder texts go back without notifications; the reference field is emptied because a reset
    // job holds no reference samples.
    if (editSource != nullptr)
        editSource->setText (job.sourceFolder, false);
    if (editDestination != nullptr)
        editDestination->setText (job.destinationFolder, false);
    if (editRef != nullptr)
        editRef->clear();
}

void ConversionToolDlg::paint (juce::Graphics& g)
{
    g.fillAll (background);
}

//==============================================================================
void ConversionToolDlg::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // Only BVSEffectParam broadcasters are handled; their last event code tells a drop-down step
    // from a button press.
    auto* param = dynamic_cast<BVSEffectParam*> (source);
    if (param == nullptr)
        return;
    const int code = param->getLastEventCode();

    // A drop-down event steps the job's value by the event code and updates the control's
    // selection.
    if (ddProcessingMode != nullptr && param == ddProcessingMode.get())
        tooldlg::stepDropDownId (*ddProcessingMode, code, job.processingMode, (int) processingItems.size(), true);
    else if (ddIRFormat != nullptr && param == ddIRFormat.get())
        tooldlg::stepDropDownId (*ddIRFormat, code, job.irFormat, (int) irFormatItems.size(), false);
    else if (code != ControlEvent::buttonPressed)
        return;
    else if (btnClose != nullptr && param == btnClose.get())
        tooldlg::closeEnclosingWindow (*this);
    else if (btnBrowseSource != nullptr && param == btnBrowseSource.get())
    {
        // The remembered setting is passed by reference and updated by browseForFolder; the field
        // and the job take the folder only when one was chosen.
        const auto folder = browseForFolder ("Select the Source Folder", context.settings->MRU_DIR_CONVERSION_SRC);
        if (folder.isNotEmpty() && editSource != nullptr)
            editSource->setText (job.sourceFolder = folder, false);
    }
    else if (btnBrowseDst != nullptr && param == btnBrowseDst.get())
    {
        const auto folder = browseForFolder ("Select the Destination Folder", context.settings->MRU_DIR_CONVERSION_DST);
        if (folder.isNotEmpty() && editDestination != nullptr)
            editDestination->setText (job.destinationFolder = folder, false);
    }
    else if (btnBrowseRef != nullptr && param == btnBrowseRef.get())
        chooseReferenceIr();
    else if (btnConvert != nullptr && param == btnConvert.get())
        startConversion();

    timerCallback(); // a choice shows at once, not at the next tick
}

juce::String ConversionToolDlg::browseForFolder (const juce::String& title, juce::String& remembered)
{
    PromptService::FileRequest request;
    request.kind = PromptService::FileRequest::Kind::chooseFolder;
    request.title = title;
    // The chooser opens at the remembered folder; on cancel the remembered value is left untouched
    // and an empty string comes back.
    request.initial = tooldlg::fileOrNone (remembered);
    const auto chosen = PromptService::get().chooseFiles (request);
    if (chosen.isEmpty())
        return {};
    remembered = chosen.getFirst().getFullPathName();
    return remembered;
}

void ConversionToolDlg::chooseReferenceIr()
{
    PromptService::FileRequest request;
    request.kind = PromptService::FileRequest::Kind::openFile;
    request.title = "Select the Reference IR";
    request.initial = tooldlg::fileOrNone (context.settings->MRU_DIR_CONVERSION_REFIR);
    request.filters = "*.syx;*.ir";
    const auto chosen = PromptService::get().chooseFiles (request);
    if (chosen.isEmpty())
        return;

    const auto file = chosen.getFirst();
    // The folder is remembered even when the chosen file then fails to load.
    context.settings->MRU_DIR_CONVERSION_REFIR = file.getParentDirectory().getFullPathName();
    // The old reference is dropped before loading, so a failed load leaves none and mode 5 cannot
    // start until a valid one is chosen.
    job.referenceSamples.clear();
    job.referenceCount = 0;

    IRFileLoader loader;
    loader.setFile (file.getFullPathName());
    LoadedIR entry;
    // Only a loaded mono entry is accepted; a stereo file counts as invalid.
    const bool loaded = loader.loadEntry (entry) && entry.loaded && ! entry.stereo;
    // An entry that stands for the second channel carries its samples in samples2.
    const auto& samples = entry.channel == LoadedIR::channelSecond ? entry.samples2 : entry.samples;
    const int available = (int) (samples.getSize() / sizeof (double));
    // The count is held to the entry's sample count, the doubles actually in the block and 8192,
    // e.g. 10000 reported over an 80000-byte block gives 8192.
    const int count = juce::jmin (entry.sampleCount, available, ConversionJob::maxReferenceSamples);

    if (loaded && count > 0)
    {
        const auto* first = static_cast<const double*> (samples.getData());
        job.referenceSamples.assign (first, first + count);
        job.referenceCount = count;
    }
    else
    {
        PromptService::get().showAlert (PromptService::Icon::info, "Kestrix 4", "The selected file is not a valid IR.");
    }

    // The field shows the file's path only when a reference was taken, and is emptied otherwise.
    if (editRef != nullptr)
        editRef->setText (job.referenceCount > 0 ? file.getFullPathName() : juce::String(), false);
}

void ConversionToolDlg::startConversion()
{
    // While a worker object exists, Convert acts as Stop: it only signals a running thread and
    // returns without waiting or starting another.
    if (worker != nullptr)
    {
        // A worker that already stopped is left for the timer to collect.
        if (worker->isThreadRunning())
            worker->signalThreadShouldExit();
        return;
    }

    // setJob copies the job, so later changes in the dialog never reach the run that starts here.
    worker = std::make_unique<ConversionToolThread>();
    worker->setJob (job);
    // The observer runs before startThread, while the worker still accepts setters such as
    // setFileObserver.
    if (workerObserver)
        workerObserver (*worker);
    worker->startThread();
}

//==============================================================================
void ConversionToolDlg::timerCallback()
{
    // The copied progress and the running flag from followWorker drive the bar, the caption and
    // which controls are locked.
    workerRunning = tooldlg::followWorker (worker, progress);

    if (progressBar != nullptr)
        progressBar->progress = workerRunning ? progress.fraction : 0.0;

    if (labelStatus != nullptr)
        labelStatus->setText (tooldlg::statusText (progress), juce::dontSendNotification);

    // Starting needs both folders and, for reference compensation, a loaded reference.
    const bool ready = job.sourceFolder.isNotEmpty() && job.destinationFolder.isNotEmpty()
                       && (job.mode != ConversionJob::referenceCompensation || job.referenceCount > 0);
    if (btnConvert != nullptr)
    {
        tooldlg::setCaption (*btnConvert, workerRunning ? "Stop Conversion" : "Start Conversion");
        // A running worker can always be stopped, also after the window was reopened.
        btnConvert->setEnabled (workerRunning || ready);
    }

    // The choices and browse buttons are locked during a run, since the worker already holds its
    // copy of the job.
    for (auto* c : { static_cast<juce::Component*> (ddIRFormat.get()), static_cast<juce::Component*> (ddProcessingMode.get()),
                     static_cast<juce::Component*> (btnBrowseSource.get()), static_cast<juce::Component*> (btnBrowseDst.get()),
                     static_cast<juce::Component*> (btnBrowseRef.get()) })
        if (c != nullptr)
            c->setEnabled (! workerRunning);
}
} // namespace kx
