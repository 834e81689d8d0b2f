// The editor's 50 ms tick: the one place where the worker threads' results (the mix, the
// traces, the device names, the Voxset jobs, the SysEx transfer) reach the user interface and
// the audio processor. It never waits for the mixing thread: its long-held locks are only tried.
#include "editor/dialog/KestrixDialog.h"

#include "device/link/MidiProcessing.h"
#include "device/link/SysExMultiMsgTimer.h"
#include "editor/slots/IRSlotComponent.h"
#include "editor/panels/PanelAudition.h"
#include "editor/panels/PanelDeviceEditor.h"
#include "editor/panels/PanelFreqGraph.h"
#include "editor/panels/PanelTimeGraph.h"
#include "editor/windows/PreferencesContent.h"
#include "editor/controls/TextEditorEx.h"
#include "engine/PromptService.h"
#include "engine/context/AppContext.h"
#include "engine/mix/IRMixThread.h"
#include "engine/processor/Kestrix4AudioProcessor.h"
#include "engine/session/SessionModel.h"
#include "shell/KXCommandTarget.h"
#include "shell/update/KXAutoUpdateThread.h"
#include "skin/buttons/BVSDrawableButton.h"
#include "skin/buttons/RectTextButton.h"
#include "skin/graphs/Z3GraphCtrl.h"
#include "skin/lookandfeel/KXLookAndFeel.h"
#include "skin/overlays/BVSProgressBar.h"
#include "skin/overlays/PausedCommContent.h"
#include "skin/overlays/Z3BubbleMessage.h"
#include "skin/values/Z3RotaryKnob.h"

namespace kx
{
namespace
{
    /** A differing or unordered pair counts as changed. */
    bool differs (double a, double b) { return ! (a == b); }

    // Leaves alone the editor being typed in (focus in it or any child) and one already showing
    // the text; the change sends no notification.
    void setTextUnlessFocused (TextEditorEx* editor, const juce::String& text)
    {
        if (editor != nullptr && ! editor->hasKeyboardFocus (true) && editor->getText() != text)
            editor->setText (text, juce::dontSendNotification);
    }
} // namespace

// The order matters: the mix and traces are taken before they are drawn, the device thread's
// result before the status text that reports it, the session controls before the pause button that
// uses their paused flag, and a pause request is carried out last.
void KestrixDialog::tick()
{
    // 1. The background update check has finished: show what it found.
    if (updateThread != nullptr && ! updateThread->isThreadRunning())
    {
        int result = 0;
        // Destroying the finished thread makes this step run once; a result of 1 invokes command
        // 34.
        updateThread->getResult (result);
        updateThread.reset();
        if (result == 1)
            invokeCommand (34);
    }

    // 2.
    if (tickState.fluxaScanRequested)
    {
        // The flag is cleared before the scan starts; restartFluxaScan does nothing while the
        // manager's thread runs or settings are missing, and the request is then not kept.
        tickState.fluxaScanRequested = false;
        restartFluxaScan();
    }

    // 3. The first panel waits until the dialog is on screen, so it can take the focus.
    if (tickState.scheduledPanelPending && isShowing())
    {
        tickState.scheduledPanelPending = false;
        requestPanel (scheduledPanelId);
    }

    // With no mixing thread these stay false and default-constructed.
    bool newTraces = false;
    AuditionState audition;
    takeMixAndTraces (newTraces, audition);

    // The connection is polled only while a device is selected.
    if (selectedDevice != nullptr)
        pollDeviceConnection();

    bool threadRunning = false;
    juce::String threadStatus;
    takeDeviceThreadResult (threadRunning, threadStatus);

    // managerJobChanged sets 1 when a job starts and 2 when it ends; resetting to 0 means each
    // finished scan is handled by exactly one tick.
    if (tickState.fluxaScanState.load() == 2)
    {
        tickState.fluxaScanState = 0;
        resolveSlotPacks();
    }
    if (tickState.fluxaReadState.load() == 2)
    {
        tickState.fluxaReadState = 0;
        refreshSlotsAfterPackRead();
    }
    // A load the busy manager refused is asked for again once it is idle.
    if (tickState.slotPacksPending && appContext->fluxaManager != nullptr
        && ! appContext->fluxaManager->isThreadRunning() && tickState.fluxaScanState.load() == 0)
        resolveSlotPacks();

    // Uses the running flag and status text this tick collected from the device thread.
    updateStatusText (threadRunning, threadStatus);

    if (newTraces)
        showNewTraces();

    bool paused = false;
    // Also reports whether communication is paused, used below for the overlay and the pause
    // button.
    const int usableSlots = refreshSessionControls (paused);

    if (knobMasterLevel != nullptr)
    {
        // The master level knob exists on screen only while audition is on.
        knobMasterLevel->setVisible (audition.auditionOn);
        if (audition.auditionOn)
            refreshMasterLevel();
    }

    // Without an identified device the connected text is cleared and a pause shown by the overlay
    // is lifted, so no pause outlives the device.
    if (! deviceIdentified)
    {
        appContext->commandTarget->setConnectedStatusText ({});
        if (paused && pauseOverlay != nullptr && pauseOverlay->isVisible())
        {
            appContext->midiProcessing->setPaused (false);
            tickState.pausedByUser = false;
            paused = false;
            pauseOverlay->setOverlayVisible (false);
        }
    }
    // Mirrors the paused state without a notification, so the button's own click handling does not
    // run.
    if (appContext->lookAndFeel != nullptr)
        if (auto* pauseButton = appContext->lookAndFeel->getPauseButton())
            pauseButton->setToggleState (paused, juce::dontSendNotification);

    refreshButtonStates (usableSlots, audition);

    // 15.
    if (auto* window = findParentComponentOfClass<juce::DocumentWindow>())
    {
        // getSessionTitle leaves the title empty when there is no session model, and the window
        // name is then kept; a modified session gets a trailing "*".
        juce::String title;
        const bool modified = getSessionTitle (title);
        if (title.isNotEmpty())
            window->setName (title + (modified ? "*" : ""));
    }

    // 16.
    // Whether the window is showing is a question the window system answers only by a reply
    // to wait for: asked once for the four strips, which are the dialog's own children.
    const bool shown = isShowing();
    // Strips refresh only while the dialog is shown and the strip visible; the panels below
    // refresh every tick regardless.
    for (auto& strip : slots)
        if (strip != nullptr && shown && strip->isVisible())
            strip->refreshNow();
    for (KestrixPanel* panel : std::initializer_list<KestrixPanel*> { timeGraphPanel.get(), freqGraphPanel.get(),
                                                                      irCaptureDialog.get(), auditionPanel.get(),
                                                                      deviceEditorPanel.get() })
        if (panel != nullptr)
            panel->refresh();
    if (preferencesContent != nullptr)
        preferencesContent->showScanReport();

    // Runs after the refreshes so a finished transfer's alert and its userCabsRead reset take
    // effect before the next tick enables buttons.
    followTransferState();

    if (deviceComm != nullptr)
        deviceComm->processReplies();

    // The request stays set while the device thread runs, so carryOutPauseToggle is tried again
    // every tick.
    if (tickState.pauseToggleRequested)
        carryOutPauseToggle();
}

void KestrixDialog::takeMixAndTraces (bool& newTraces, AuditionState& audition)
{
    if (mixThread == nullptr)
        return;

    // The audition state is read first so it is known even when the mix is busy.
    audition = mixThread->getAuditionState();
    bool busy = false;
    // While the thread is busy, the last known validity is kept rather than overwritten.
    const bool valid = mixThread->isMixValid (busy);
    if (! busy)
        tickState.mixValid = valid;

    // The hand-over runs outside the mixing thread's locks; a busy output lock (or no
    // processor yet) leaves the new output flagged for a later tick.
    if (! busy && valid && processor != nullptr && mixThread->takeOutputIR (mixedIr))
        processor->loadMixedIR (static_cast<const double*> (mixedIr.getData()),
                                (int) (mixedIr.getSize() / sizeof (double)));

    // Output is muted unless the mix is valid and audition is on.
    if (processor != nullptr)
        processor->setMuted (! (tickState.mixValid && audition.auditionOn));

    // Other code decrements lastMixGeneration (opening a session, re-reading packs) to force a
    // re-read here. Trace 0 is the mix; traces 1 to 4 belong to the slot strips.
    const int generation = mixThread->getGeneration();
    if (generation != lastMixGeneration)
    {
        lastMixGeneration = generation;
        mixThread->getTimeTraces (timeTraces[0].data(), timeTraces[1].data(), timeTraces[2].data(),
                                  timeTraces[3].data(), timeTraces[4].data());
        mixThread->getFreqTraces (freqTraces[0].data(), freqTraces[1].data(), freqTraces[2].data(),
                                  freqTraces[3].data(), freqTraces[4].data());
        newTraces = true;
    }
}

// While the thread runs only its status is reported; once it has stopped, its result is collected
// according to deviceTask, then the thread is destroyed and the task reset to 0, so each result is
// taken once.
void KestrixDialog::takeDeviceThreadResult (bool& running, juce::String& statusText)
{
    if (deviceThread == nullptr)
        return;

    if (deviceThread->isThreadRunning())
    {
        running = true;
        deviceThread->getStatusText (statusText);
        return;
    }

    switch (deviceTask)
    {
        case kxDeviceThread::cabinetNamesTask:
            // userCabsRead follows the success of the read; saveToHwPending, set by the picker's
            // refresh, reopens the save picker by clicking the send button.
            tickState.userCabsRead = deviceThread->getCabinetNames (userCabList, auditionBankList);
            rebuildDeviceCabList();
            if (tickState.saveToHwPending)
            {
                tickState.saveToHwPending = false;
                if (btnSendFiles != nullptr)
                    btnSendFiles->triggerClick();
            }
            break;
        case kxDeviceThread::bankNamesTask:
            if (selectedDevice != nullptr)
            {
                deviceThread->getBankNames (deviceBankNames[0], deviceBankNames[1], deviceBankNames[2],
                                            deviceBankNames[3]);
            }
            // Set even with no selected device, so the read counts as done either way.
            banksRead = true;
            break;
        case kxDeviceThread::presetNamesTask:
            tickState.presetNamesWanted = false;
            if (selectedDevice != nullptr)
            {
                deviceThread->getPresetNames (devicePresetNames);
                if (auditionPanel != nullptr)
                    auditionPanel->setPresetNames (devicePresetNames);
            }
            break;
        default:
            break;
    }
    deviceThread.reset();
    deviceTask = 0;
}

// The main graphs show trace 0; each slot's panel gets trace slot + 1, passed with zero points
// when the slot holds nothing, so an empty slot draws no line.
void KestrixDialog::showNewTraces()
{
    auto* session = appContext->sessionModel.get();
    constexpr int points = tracePoints;

    if (graphFreq != nullptr)
        graphFreq->setLineData (0, freqTraces[0].data(), points);
    if (graphTime != nullptr)
        graphTime->setLineData (0, timeTraces[0].data(), points);

    for (int slot = 0; slot < numSlotStrips; ++slot)
    {
        const bool loaded = session != nullptr && session->isSlotLoaded (slot);
        if (timeGraphPanel != nullptr)
            timeGraphPanel->setSlotTimeTrace (slot, timeTraces[(size_t) slot + 1].data(), loaded ? points : 0);
        if (freqGraphPanel != nullptr)
            freqGraphPanel->setFrequencyTrace (slot, freqTraces[(size_t) slot + 1].data(), loaded ? points : 0);
    }
}

int KestrixDialog::refreshSessionControls (bool& paused)
{
    paused = isCommunicationPaused();

    auto* session = appContext->sessionModel.get();
    if (session == nullptr)
        return 0;

    int usable = 0;
    bool anyLoaded = false;
    {
        // The session lock is held only for the two counts, not for the reads that follow.
        const juce::ScopedLock hold (session->getLock());
        usable = session->countResolvedMixSlots();
        anyLoaded = session->isAnyMixSlotLoaded();
    }

    eqCurrent = { session->getLowCut (-1), session->getHighCut (-1), session->getLowSlope (-1), session->getHighSlope (-1) };

    setTextUnlessFocused (editIRName.get(), session->getIRName());
    setTextUnlessFocused (editSessionName.get(), session->getName());
    setTextUnlessFocused (editSessionNotes.get(), session->getDescription());

    // forceEqRefresh, set by refreshSlotsAfterPackRead, redraws all four EQ controls even when the
    // values match what was shown.
    const bool force = tickState.forceEqRefresh;
    if (force || differs (eqCurrent.highCut, eqShown.highCut))
        refreshHighCut (-1, knobLPF.get());
    if (force || differs (eqCurrent.lowCut, eqShown.lowCut))
        refreshLowCut (-1, knobHPF.get());
    if (force || eqCurrent.lowSlope != eqShown.lowSlope)
        refreshLowSlope (-1, ddLowSlope.get());
    if (force || eqCurrent.highSlope != eqShown.highSlope)
        refreshHighSlope (-1, ddHighSlope.get());
    // The EQ controls are usable only while some mix slot is loaded.
    for (juce::Component* control : std::initializer_list<juce::Component*> { knobLPF.get(), knobHPF.get(),
                                                                             ddLowSlope.get(), ddHighSlope.get() })
        if (control != nullptr)
            control->setEnabled (anyLoaded);

    // What was just compared becomes the shown state, so the next tick refreshes only real
    // changes.
    eqShown = eqCurrent;
    tickState.forceEqRefresh = false;
    return usable;
}

void KestrixDialog::refreshButtonStates (int usableSlots, AuditionState audition)
{
    // Sending to the device needs a usable slot and the device's cabinet names read; saving to
    // disk needs only a usable slot.
    const bool canSend = usableSlots > 0 && tickState.userCabsRead;
    if (ddAudition != nullptr)
        ddAudition->setEnabled (isStandalone);
    if (btnAuditionSend != nullptr)
    {
        // auditionMode picks the controls: 1 shows the send button, 2 bypass and input mute, 0
        // only the "off" label; setup appears in modes 1 and 2.
        btnAuditionSend->setVisible (auditionMode == 1);
        btnAuditionSend->setEnabled (canSend);
    }
    if (btnAuditionBypass != nullptr)
    {
        btnAuditionBypass->setVisible (auditionMode == 2);
        btnAuditionBypass->setToggleState (audition.auditionOn && audition.cabinetBypass, juce::dontSendNotification);
    }
    if (btnInputMute != nullptr)
    {
        btnInputMute->setVisible (auditionMode == 2);
        btnInputMute->setToggleState ((bool) inputMuteValue.getValue(), juce::dontSendNotification);
    }
    if (labelAuditionOff != nullptr)
        labelAuditionOff->setVisible (auditionMode == 0);
    if (btnSetup != nullptr)
    {
        btnSetup->setVisible (auditionMode != 0);
        btnSetup->setEnabled (isStandalone && ! isDeviceThreadRunning());
        btnSetup->setToggleState (shownPanelId == auditionSetupPanel, juce::dontSendNotification);
    }
    if (btnSendFiles != nullptr)
        btnSendFiles->setEnabled (canSend);
    if (btnSaveFiles != nullptr)
        btnSaveFiles->setEnabled (usableSlots > 0);
    if (btnViewMain != nullptr)
        btnViewMain->setToggleState (shownPanelId == mainView, juce::dontSendNotification);
    if (btnViewZoom != nullptr)
        btnViewZoom->setToggleState (shownPanelId == frequencyView, juce::dontSendNotification);
    if (btnViewAlign != nullptr)
        btnViewAlign->setToggleState (shownPanelId == timeAlignmentView, juce::dontSendNotification);
}

void KestrixDialog::followTransferState()
{
    auto* transport = appContext->midiProcessing;
    if (transport == nullptr)
        return;

    auto& transfer = transport->getMultiMsgSender();
    const int state = transfer.getState();
    // Running and suspended both count as active; only then is the progress bar fed the transfer's
    // progress.
    tickState.sysexTransferActive = state == SysExMultiMsgTimer::running || state == SysExMultiMsgTimer::suspended;
    if (tickState.sysexTransferActive)
    {
        if (progressBar != nullptr)
            progressBar->progress = transfer.getProgress();
        return;
    }

    // A transfer keeps the state it ended in until it is reset, even one that ended between
    // two ticks without a tick seeing it run: that state is its end, reported here once, as
    // the reset returns the transfer to idle.
    if (state == SysExMultiMsgTimer::idle)
        return;
    // The error code is read before the reset; an end state other than rejected, no
    // acknowledgement or output closed returns silently after the reset.
    const int errorCode = transfer.getErrorCode();
    transfer.reset();

    if (state == SysExMultiMsgTimer::rejected)
        PromptService::get().showAlert (PromptService::Icon::warning, "Kestrix 4",
                                        "The device did not accept the IR (error code " + juce::String (errorCode)
                                            + ").\nThe User Cab was not saved.");
    else if (state == SysExMultiMsgTimer::noAcknowledgement || state == SysExMultiMsgTimer::outputClosed)
        PromptService::get().showAlert (PromptService::Icon::info, "Kestrix 4",
                                        "No response received.\nPlease ensure the device is connected and powered on, then try again.");
    else
        return;
    // The cabinet list took the new name when the save began; read back what the device holds.
    tickState.userCabsRead = false;
}

void KestrixDialog::carryOutPauseToggle()
{
    // Without a device version or with an overlay panel showing, the request is dropped with a
    // bubble message instead of being retried.
    if (! hasDeviceVersion)
    {
        tickState.pauseToggleRequested = false;
        showBubbleMessage ("A device is not currently connected.\nUse the Connect menu to select a device.");
        return;
    }
    if (isOverlayPanelShowing())
    {
        tickState.pauseToggleRequested = false;
        showBubbleMessage ("Communications can only be paused from the Kestrix MAIN screen.");
        return;
    }
    if (isDeviceThreadRunning())
        return; // carried out once the names are read

    tickState.pauseToggleRequested = false;
    auto* transport = appContext->midiProcessing;
    if (transport == nullptr)
        return;
    // The toggle flips the current combined paused state; if suspending or resuming the device
    // link fails, the request is gone and nothing changes.
    const bool pause = ! isCommunicationPaused();
    if (! suspendDeviceLink (pause))
        return;
    transport->setPaused (pause);
    tickState.pausedByUser = pause;
    if (pauseOverlay != nullptr)
        pauseOverlay->setOverlayVisible (pause);
}

bool KestrixDialog::isCommunicationPaused() const
{
    auto* transport = appContext->midiProcessing;
    // Paused if the user paused or the transport reports itself paused.
    return tickState.pausedByUser || (transport != nullptr && transport->isPaused());
}

//==============================================================================
juce::String KestrixDialog::getStatusText() const
{
    // Empty when there is no progress bar.
    return progressBar != nullptr ? progressBar->getStatusText() : juce::String();
}

void KestrixDialog::updateStatusText (bool deviceThreadRunning, const juce::String& deviceThreadStatus)
{
    if (progressBar == nullptr)
        return;

    juce::String managerText;
    if (auto* manager = appContext->fluxaManager.get(); manager != nullptr && manager->isThreadRunning())
        managerText = manager->getStatusText();

    juce::String text;
    // Priority: a transfer, then a Voxset scan, a Voxset read, the version query, the status
    // query, capture status, and last the device thread's own text; the manager's text replaces
    // the generic scan or read text when it has any.
    if (tickState.sysexTransferActive)
    {
        text = "Transferring sysex...";
    }
    else
    {
        // Whenever no transfer runs, the bar's progress is set to -1.
        progressBar->progress = -1.0;
        if (tickState.fluxaScanState.load() == 1)
            text = managerText.isNotEmpty() ? managerText : "Scanning Voxsets...";
        else if (tickState.fluxaReadState.load() == 1)
            text = managerText.isNotEmpty() ? managerText : "Reading Voxset...";
        else if (versionQueryHold.isHolding())
            text = "Querying device version...";
        else if (statusQueryHold.isHolding())
            text = "Querying device information...";
        else if (tickState.captureStatusShown)
            text = tickState.captureStatusText;
        else
            text = deviceThreadStatus;
    }

    progressBar->setStatusText (text);
    // The bar stays visible while the device thread runs even with empty text.
    progressBar->setVisible (deviceThreadRunning || text.isNotEmpty());
}

void KestrixDialog::showBubbleMessage (const juce::String& text)
{
    // The text is kept even when there is no bubble component to show it.
    lastBubbleText = text;
    if (bubbleMessage == nullptr)
        return;

    juce::AttributedString attributed;
    auto font = bubbleFont;
    // A size of zero or less keeps the font's own height.
    if (bubbleFontSize > 0.0f)
        font.setHeight (bubbleFontSize);
    attributed.append (text, font, bubbleFontColour);
    attributed.setJustification (juce::Justification::centred);
    bubbleMessage->setAlwaysOnTop (true);
    bubbleMessage->setColour (juce::BubbleComponent::backgroundColourId, bubbleBackgroundColour);
    // Anchored to a 1 by 1 point at the top centre: an 800-wide dialog shows it at x 400, y 0.
    bubbleMessage->showAt ({ getWidth() / 2, 0, 1, 1 }, attributed, bubblePopTime);
}

void KestrixDialog::managerJobChanged (const int& job, bool started)
{
    // 1 marks a started job, 2 a finished one that the tick handles and resets to 0; jobs other
    // than scan and load are ignored.
    const int state = started ? 1 : 2;
    if (job == FluxaCapture::Manager::scanJob)
        tickState.fluxaScanState = state;
    else if (job == FluxaCapture::Manager::loadJob)
        tickState.fluxaReadState = state;
}
} // namespace kx
