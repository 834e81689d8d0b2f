/*
 * Builds the rename dialog from its skin section, turns button presses into choosing a folder or
 * starting and stopping one CopyFileNameToIRThread, and mirrors that worker every 100 ms. The
 * chosen folder is kept both in sourceFolder and in the settings' most recent conversion folder.
 * Each Rename click with no worker creates a fresh worker, shows it to the observer, and starts
 * it. The timer passes worker and progress to tooldlg::followWorker and uses the flag it returns
 * to set the progress bar, status text, the button caption and which controls are enabled.
 */
#include "tools/CopyFileNameToIRDlg.h"

#include "engine/PromptService.h"
#include "engine/context/AppContext.h"
#include "engine/settings/GlobalSettings.h"
#include "skin/buttons/BVSPaintedButton.h"
#include "skin/core/SkinAttributes.h"
#include "skin/overlays/BVSProgressBar.h"
#include "skin/shapes/BVSLabelComponent.h"
#include "tools/CopyFileNameToIRThread.h"
#include "tools/ToolDialogParts.h"

namespace kx
{
CopyFileNameToIRDlg::CopyFileNameToIRDlg (AppContext& contextToUse)
    : context (contextToUse)
{
    setName ("CopyFileNameToIRDlg");
    setSize (700, 225);
    // buildFromSkin ends with one timerCallback, so the controls show their state before the first
    // tick.
    buildFromSkin();
    startTimer (100);
}

CopyFileNameToIRDlg::~CopyFileNameToIRDlg()
{
    // The timer stops before the worker is released, so no tick runs while members are being torn
    // down.
    stopTimer();
    worker.reset(); // asks the run to stop after the file in hand
}

void CopyFileNameToIRDlg::setWorkerObserver (std::function<void (CopyFileNameToIRThread&)> observer)
{
    workerObserver = std::move (observer);
}

void CopyFileNameToIRDlg::buildFromSkin()
{
    const auto* skin = context.skinManager.get();
    // With no skin section, no controls are built and the first status update is skipped.
    const auto* section = tooldlg::readSection (*this, skin, "CopyFileNameToIRDlg", background);
    if (section == nullptr)
        return;

    // Each widget element is matched by its name to one member; any other name leaves control
    // null.
    forEachWidget (section, [this, skin] (const juce::String& name, const juce::XmlElement& w) {
        juce::Component* control = nullptr;
        if (name == "labelMode") control = tooldlg::place (labelMode, tooldlg::makeLabel (skin, w));
        else if (name == "labelSource") control = tooldlg::place (labelSource, tooldlg::makeLabel (skin, w));
        else if (name == "labelStatus") control = tooldlg::place (labelStatus, tooldlg::makeLabel (skin, w));
        else if (name == "btnBrowseSource") control = tooldlg::place (btnBrowseSource, tooldlg::makeButton (skin, w, *this));
        else if (name == "btnConvert") control = tooldlg::place (btnConvert, tooldlg::makeButton (skin, w, *this));
        else if (name == "btnClose") control = tooldlg::place (btnClose, tooldlg::makeButton (skin, w, *this));
        else if (name == "editSource") control = tooldlg::place (editSource, tooldlg::makeTextEditor (skin, w, name));
        else if (name == "progressBar") control = tooldlg::place (progressBar, tooldlg::makeProgressBar (w));

        tooldlg::addNamed (*this, control, name);
    });

    // The editor is filled with the kept folder without a change message, because this is not a
    // user edit.
    if (editSource != nullptr)
        editSource->setText (sourceFolder, false);
    timerCallback();
}

void CopyFileNameToIRDlg::paint (juce::Graphics& g)
{
    g.fillAll (background);
}

void CopyFileNameToIRDlg::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // Only a BVSEffectParam whose last event was a button press acts; value changes and other
    // events are ignored.
    auto* param = dynamic_cast<BVSEffectParam*> (source);
    if (param == nullptr || param->getLastEventCode() != ControlEvent::buttonPressed)
        return;

    // Each button is checked for null first, so a control the skin did not build can never match.
    if (btnClose != nullptr && param == btnClose.get())
        tooldlg::closeEnclosingWindow (*this);
    else if (btnBrowseSource != nullptr && param == btnBrowseSource.get())
        chooseSourceFolder();
    else if (btnConvert != nullptr && param == btnConvert.get())
        startThread();
}

void CopyFileNameToIRDlg::chooseSourceFolder()
{
    PromptService::FileRequest request;
    request.kind = PromptService::FileRequest::Kind::chooseFolder;
    request.title = "Select the Source Folder";
    // The chooser opens at the last folder used, as stored in the global settings.
    request.initial = tooldlg::fileOrNone (context.settings->MRU_DIR_CONVERSION_SRC);
    const auto chosen = PromptService::get().chooseFiles (request);
    // A cancelled chooser returns nothing and leaves the folder, the settings and the editor
    // unchanged.
    if (chosen.isEmpty())
        return;

    sourceFolder = chosen.getFirst().getFullPathName();
    // Stored back so the next folder choice opens here.
    context.settings->MRU_DIR_CONVERSION_SRC = sourceFolder;
    if (editSource != nullptr)
        editSource->setText (sourceFolder, true);
    timerCallback();
}

void CopyFileNameToIRDlg::startThread()
{
    // Convert doubles as Stop: with a worker present, a click can only ask it to exit, and never
    // replaces it.
    if (worker != nullptr)
    {
        // One that already ended waits for the timer; a click then does nothing.
        if (worker->isThreadRunning())
            worker->signalThreadShouldExit();
        return;
    }
    // Without a folder nothing starts; timerCallback also keeps Convert disabled in that case.
    if (sourceFolder.isEmpty())
        return;

    worker = std::make_unique<CopyFileNameToIRThread>();
    worker->setSourceFolder (tooldlg::fileOrNone (sourceFolder));
    // The observer runs before the start, so it can still change the worker's settings, such as
    // its byte writer.
    if (workerObserver)
        workerObserver (*worker);
    worker->startThread();
    // This immediate update flips the caption to "Stop" without waiting for the next tick.
    timerCallback();
}

void CopyFileNameToIRDlg::timerCallback()
{
    const bool running = tooldlg::followWorker (worker, progress);

    // The bar shows the fraction only during a run. The status label keeps showing the text for
    // the last progress.
    if (progressBar != nullptr)
        progressBar->progress = running ? progress.fraction : 0.0;
    if (labelStatus != nullptr)
        labelStatus->setText (tooldlg::statusText (progress), juce::dontSendNotification);
    if (btnConvert != nullptr)
    {
        tooldlg::setCaption (*btnConvert, running ? "Stop" : "Rename");
        // While running, Convert stays enabled so it can stop the run. When idle, it needs a
        // folder.
        btnConvert->setEnabled (running || sourceFolder.isNotEmpty());
    }
    // The folder cannot change during a run, because the worker only takes it before it starts.
    if (btnBrowseSource != nullptr)
        btnBrowseSource->setEnabled (! running);
}
} // namespace kx
