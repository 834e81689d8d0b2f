/*
 * Builds and tears down the editor's main component. Either constructor settles on one AppContext
 * (the standalone program's, a new owned one, or a borrowed one) and then calls construct.
 * construct wires the command target and key mappings, starts the mix thread, registers the
 * hardware device objects in the standalone program, starts the tick timer and builds every child
 * from the skin. The skin is loaded into the context's skin manager before any widget reads its
 * layout. Button and change-broadcaster callbacks are routed by comparing the source against each
 * owned widget, and the destructor detaches listeners and stops threads before it resets the
 * children in a fixed order.
 */
#include "editor/dialog/KestrixDialog.h"

#include "KestrixSkinData.h"
#include "device/link/MidiProcessing.h"
#include "editor/slots/IRSlotComponent.h"
#include "editor/controls/TextEditorEx.h"
#include "editor/panels/PanelAudition.h"
#include "editor/panels/PanelDeviceEditor.h"
#include "editor/panels/PanelFreqGraph.h"
#include "editor/panels/PanelTimeGraph.h"
#include "editor/windows/PickerWindowV2.h"
#include "editor/windows/PreferencesContent.h"
#include "editor/windows/RenameIRDlg.h"
#include "editor/panels/WelcomeScreen.h"
#include "engine/PromptService.h"
#include "engine/context/AppContext.h"
#include "engine/mix/IRMixThread.h"
#include "engine/processor/Kestrix4AudioProcessor.h"
#include "engine/session/SessionModel.h"
#include "engine/settings/GlobalSettings.h"
#include "shell/KXCommandTarget.h"
#include "shell/KXMenuBarModel.h"
#include "shell/update/KXAutoUpdate.h"
#include "shell/update/KXAutoUpdateThread.h"
#include "skin/buttons/BVSDrawableButton.h"
#include "skin/buttons/BVSPaintedButton.h"
#include "skin/buttons/RectTextButton.h"
#include "skin/core/SkinManager.h"
#include "skin/graphs/Z3GraphCtrl.h"
#include "skin/lookandfeel/KXLookAndFeel.h"
#include "skin/overlays/BVSProgressBar.h"
#include "skin/overlays/ParamValueBubble.h"
#include "skin/overlays/PausedCommContent.h"
#include "skin/overlays/Z3BubbleMessage.h"
#include "skin/shapes/BVSLabelComponent.h"
#include "skin/shapes/BVSLine.h"
#include "skin/values/Z3RotaryKnob.h"
#include "tools/ConversionToolDlg.h"
#include "tools/CopyFileNameToIRDlg.h"

namespace kx
{
namespace
{
    // How long the destructor lets juce::Thread::stopThread wait for the mix thread to finish.
    constexpr int threadStopTimeOutMs = 5000;
    // Upper bound handed to the message bubble's setMaxWidth, converted to float there.
    constexpr int bubbleMessageMaxWidth = 768;
} // namespace

KestrixDialog::KestrixDialog()
    : SessonControlHandler (nullptr),
      isStandalone (juce::JUCEApplicationBase::isStandaloneApp())
{
    // Only the standalone program can hold an application-wide context; a plug-in always goes on
    // to make one below.
    if (isStandalone)
        appContext = AppContext::findApplicationContext();

    // A plug-in, or a standalone application that keeps no context of its own.
    if (appContext == nullptr)
    {
        // The owned context is told whether it runs standalone; ownedContext then keeps it alive
        // exactly as long as this dialog.
        ownedContext = std::make_unique<AppContext> (isStandalone);
        appContext = ownedContext.get();
        ownsAppContext = true;
    }
    // Both constructors end here, so everything after this point sees a non-null appContext.
    construct();
}

// ownedContext stays null on this path, so destroying the dialog never destroys the borrowed
// context.
KestrixDialog::KestrixDialog (AppContext& sharedContext)
    : SessonControlHandler (&sharedContext),
      isStandalone (sharedContext.isStandalone),
      appContext (&sharedContext)
{
    construct();
}

void KestrixDialog::construct()
{
    // 254 is the Connect menu's value for no device, so the stored version names no device until
    // one is read.
    deviceVersion.model = 254;
    // The default constructor passed nullptr to the base handler because the context was only
    // chosen in its body; both paths end with the base pointing at the same context as this
    // dialog.
    SessonControlHandler::appContext = appContext;

    auto& context = *appContext;
    // commandTarget is used without a null check here, so every context must come with one.
    context.commandTarget->setAppContext (appContext);
    context.commandTarget->setDialog (this);
    if (context.fluxaManager != nullptr)
        context.fluxaManager->addListener (this);

    // The command keys work while the dialog or one of its children has the focus.
    if (auto* keyMappings = context.commandManager.getKeyMappings())
    {
        // The key mappings start from their defaults each time a dialog is constructed on this
        // context.
        keyMappings->resetToDefaultMappings();
        addKeyListener (keyMappings);
    }

    // The mix thread works from the context's session model, which must already exist; it runs
    // until the destructor stops it.
    mixThread = std::make_unique<IRMixThread> (*context.sessionModel);
    mixThread->startThread();

    if (isStandalone)
    {
        deviceLock = std::make_unique<DeviceInUseLock>();
        // The five device objects are members, so the pointers kept in devices stay valid for the
        // dialog's whole life.
        for (kxDevice* device : std::initializer_list<kxDevice*> { &zentorIIIDevice, &trel3Device, &trel9Device,
                                                                   &pell4Device, &ostra4Device })
        {
            device->setContext (appContext);
            addDevice (device);
        }
    }
    else
    {
        // A plug-in has no hardware: the session is heard through the host at once.
        mixThread->setAuditionState ({ true, false });
    }

    // The first tick asks the Voxset manager for a scan.
    tickState.fluxaScanRequested = true;
    resetSessionState();

    // The timer fires on the message thread, so the first tick cannot come before construct and
    // buildChildren below have returned.
    startTimer (tickIntervalMs);
    buildChildren();

    if (isStandalone)
        startUpdateCheck();
}

KestrixDialog::~KestrixDialog()
{
    // The registration is cleared only while it still names this dialog, so a later dialog on a
    // shared context keeps its own.
    if (appContext != nullptr && appContext->commandTarget != nullptr && appContext->commandTarget->getDialog() == this)
        appContext->commandTarget->setDialog (nullptr);
    // The device thread goes first, then the transport loses this listener before it is destroyed,
    // so no device callback reaches a dialog that is partly gone.
    deviceThread.reset();
    if (deviceComm != nullptr)
        deviceComm->removeListener (this);
    deviceComm.reset();
    if (appContext != nullptr && appContext->fluxaManager != nullptr)
        appContext->fluxaManager->removeListener (this);

    // The mix thread is stopped while the session model it reads is still alive.
    mixThread->stopThread (threadStopTimeOutMs);

    // A device lock exists only in the standalone program.
    if (deviceLock != nullptr)
        releaseDeviceLock (*deviceLock);
    deviceLock.reset();

    deviceCabList.clear();
    stopTimer();
    closeLaunchedWindows();

    if (irCaptureDialog != nullptr)
        irCaptureDialog->removeListener (this);

    // A plug-in's look-and-feel dies with its context; nothing may keep pointing at it.
    if (! isStandalone)
        setLookAndFeel (nullptr);

    // Children go before the members they may reach; the panels before the widgets.
    pauseOverlay.reset();
    welcomeScreen.reset();
    irCaptureDialog.reset();
    auditionPanel.reset();
    deviceEditorPanel.reset();
    freqGraphPanel.reset();
    timeGraphPanel.reset();
    picker.reset();
    bubbleMessage.reset();
    for (auto& strip : slots)
        strip.reset(); // before the context whose Voxset manager they listen to
    menuBar.reset();
    menuBarModel.reset();
    autoUpdate.reset();
    updateThread.reset(); // waits for a check still running
    mixThread.reset();
}

void KestrixDialog::resetSessionState()
{
    // Without a session model there is nothing to reset, and the session file name is kept.
    if (appContext->sessionModel == nullptr)
        return;
    sessionFile.clear();
    appContext->sessionModel->reset (true);
    // Moves lastMixGeneration off its current value; the first call turns 0xFFFF into 0xFFFE.
    --lastMixGeneration;
}

void KestrixDialog::buildChildren()
{
    // A second call returns at once, so children are built once per dialog.
    if (childrenBuilt)
        return;
    childrenBuilt = true;

    auto& context = *appContext;
    // When the skin fails to load, no look-and-feel is applied, but the layout and children are
    // still built.
    if (loadApplicationResources() && context.lookAndFeel != nullptr && context.skinManager != nullptr)
    {
        context.lookAndFeel->applySkin (context.skinManager.get());
        // The standalone program has one look for every window. A plug-in's look lives only
        // as long as its instance, so it styles this dialog alone and never the desktop.
        if (isStandalone)
            juce::LookAndFeel::setDefaultLookAndFeel (context.lookAndFeel.get());
        else
            setLookAndFeel (context.lookAndFeel.get());
    }

    // Keeps the current position and takes the design size, 1536 by 923.
    setBounds (getX(), getY(), designWidth, designHeight);
    setWantsKeyboardFocus (true);

    buildLayoutFromSkin();

    menuBarModel = std::make_unique<KXMenuBarModel> (appContext);
    menuBar = std::make_unique<juce::MenuBarComponent> (menuBarModel.get());
    // Without a look-and-feel the menu bar gets empty bounds.
    menuBar->setBounds (context.lookAndFeel != nullptr ? context.lookAndFeel->getMenuBarBounds() : juce::Rectangle<int>());
    addAndMakeVisible (*menuBar);

    bubbleMessage = std::make_unique<Z3BubbleMessage>();
    bubbleMessage->setMaxWidth ((float) bubbleMessageMaxWidth);
    addChildComponent (*bubbleMessage);

    preferencesContent = std::make_unique<PreferencesContent> (context);
    conversionToolDlg = std::make_unique<ConversionToolDlg> (context);
    renameIrDlg = std::make_unique<RenameIRDlg> (context);
    copyFileNameDlg = std::make_unique<CopyFileNameToIRDlg> (context);

    // Strips sit side by side from x 309 at y 46; slot 2, for example, starts at 309 + 2 *
    // stripWidth.
    for (int i = 0; i < numSlotStrips; ++i)
    {
        auto& strip = slots[(size_t) i];
        strip = std::make_unique<IRSlotComponent> (i, appContext, "IRSlotComponent");
        strip->setBounds (309 + IRSlotComponent::stripWidth * i, 46, IRSlotComponent::stripWidth,
                          IRSlotComponent::stripHeight);
        addAndMakeVisible (*strip);
        strip->rebuildPackMenus();
        strip->restoreFromSession();
    }

    // Each overlay panel stays above its siblings and is added hidden; requestPanel decides when
    // one shows.
    auto addPanel = [this] (auto& panel) {
        panel->setAlwaysOnTop (true);
        addChildComponent (*panel);
    };
    timeGraphPanel = std::make_unique<PanelTimeGraph> (context);
    addPanel (timeGraphPanel);
    freqGraphPanel = std::make_unique<PanelFreqGraph> (context);
    addPanel (freqGraphPanel);
    welcomeScreen = std::make_unique<WelcomeScreen> (context);
    // The welcome screen takes the full design size before it builds itself from the skin.
    welcomeScreen->setBounds (welcomeScreen->getX(), welcomeScreen->getY(), designWidth, designHeight);
    welcomeScreen->buildFromSkin();
    addPanel (welcomeScreen);
    auditionPanel = std::make_unique<PanelAudition> (context);
    addPanel (auditionPanel);
    deviceEditorPanel = std::make_unique<PanelDeviceEditor> (context);
    addPanel (deviceEditorPanel);
    irCaptureDialog = std::make_unique<IrCaptureDialog> (context);
    // The dialog listens to the capture dialog, which reaches it through captureStatusChanged.
    irCaptureDialog->addListener (this);
    addPanel (irCaptureDialog);

    pauseOverlay = std::make_unique<PausedCommContent> (
        context.skinManager.get(), "Communications paused.\nClick to resume...",
        "The PAUSE function completely stops this editor from interacting with your connected Brelvin Audio product.");
    pauseOverlay->setAlwaysOnTop (true);
    pauseOverlay->setCommandManager (&context.commandManager);
    addChildComponent (*pauseOverlay);

    // The picker is added hidden; its result comes back through changeListenerCallback.
    picker = std::make_unique<PickerWindowV2> (nullptr, 0, context);
    picker->setAlwaysOnTop (true);
    addChildComponent (*picker);

    applyKnobModeSetting();
    applyMouseWheelSetting();

    // No panel is shown here; the tick shows scheduledPanelId once the dialog is on screen, and
    // the welcome panel replaces the main view when the getting-started setting is on.
    tickState.scheduledPanelPending = true;
    scheduledPanelId = mainView;
    if (context.settings != nullptr)
    {
        setBackgroundShade (context.settings->BACKGROUND_INDEX);
        if (context.settings->GETTING_STARTED)
            scheduledPanelId = welcomePanel;
    }
}

void KestrixDialog::addDevice (kxDevice* device)
{
    if (device == nullptr)
        return;
    // juce::Array::add does not check for duplicates, so adding a device twice lists it and its
    // models twice.
    devices.add (device);
    portEntries.addArray (device->getModels());
    // Serial ports are enabled only when the context has a MIDI processor.
    if (device->usesSerialPort() && appContext->midiProcessing != nullptr)
        appContext->midiProcessing->enableSerialPorts();
}

bool KestrixDialog::loadApplicationResources()
{
    // The standalone program loads the built-in skin into its context before the window that
    // holds this dialog exists; decoding it again would cost as long and hold every picture
    // and font twice.
    if (appContext->skinManager != nullptr && appContext->skinManager->getLayoutXml() != nullptr)
        return true;
    // Otherwise the embedded archive is decoded through the overload below.
    return loadApplicationResources (KestrixSkinData::KestrixSkin_zip, (size_t) KestrixSkinData::KestrixSkin_zipSize);
}

bool KestrixDialog::loadApplicationResources (const void* archiveData, size_t archiveSize)
{
    // Without a skin manager there is nothing to load into, which counts as success; buildChildren
    // then skips the look-and-feel because it also checks the skin manager.
    if (appContext->skinManager == nullptr)
        return true;

    // An empty message means the archive loaded; any text is the reason it did not.
    const auto message = loadSkinFromArchiveData (*appContext->skinManager, archiveData, archiveSize, skinEngineVersion);
    if (message.isEmpty())
        return true;

    // The reason stays in the log; the user only needs to know the look is missing.
    DBG ("Built-in skin: " << message);
    PromptService::get().showAlert (PromptService::Icon::warning, "Kestrix 4", "Unable to load application resources.");
    return false;
}

IRSlotComponent* KestrixDialog::getSlotStrip (int slot) const
{
    // Indices outside 0..3, such as -1 or 4, give null.
    return juce::isPositiveAndBelow (slot, numSlotStrips) ? slots[(size_t) slot].get() : nullptr;
}

bool KestrixDialog::invokeCommand (int commandId)
{
    // False when the context has no command target or the target does not carry out the command.
    return appContext->commandTarget != nullptr && appContext->commandTarget->invokeCommand (commandId);
}

void KestrixDialog::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // Each source is compared through its ChangeBroadcaster base; the first match handles the
    // change and returns.
    if (autoUpdate != nullptr && source == static_cast<juce::ChangeBroadcaster*> (autoUpdate.get()))
    {
        finishUpdateDownload (autoUpdate->getDownloadResult(), autoUpdate->getDownloadedFile());
        return;
    }
    if (btnClose != nullptr && source == static_cast<juce::ChangeBroadcaster*> (btnClose.get()))
    {
        // Only a press closes the window, and it ends the enclosing DialogWindow's modal state
        // with result 0.
        if (btnClose->getLastEventCode() == ControlEvent::buttonPressed)
            if (auto* window = btnClose->findParentComponentOfClass<juce::DialogWindow>())
                window->exitModalState (0);
        return;
    }
    // The picker is matched through a dynamic_cast, so a picker that is not a broadcaster never
    // matches.
    if (auto* pickerBroadcaster = dynamic_cast<juce::ChangeBroadcaster*> (picker.get());
        pickerBroadcaster != nullptr && source == pickerBroadcaster)
    {
        pickerFinished();
        return;
    }
    if (labelLogo != nullptr && source == static_cast<juce::ChangeBroadcaster*> (labelLogo.get()))
    {
        if (labelLogo->getLastEventCode() == ControlEvent::selected)
            invokeCommand (37);
        return;
    }
    // The EQ knobs pass slot -1, which lies outside the 0..3 strip range.
    if (knobMasterLevel != nullptr && source == static_cast<juce::ChangeBroadcaster*> (knobMasterLevel.get()))
        masterLevelChanged();
    else if (knobHPF != nullptr && source == static_cast<juce::ChangeBroadcaster*> (knobHPF.get()))
        editLowCut (-1, knobHPF.get());
    else if (knobLPF != nullptr && source == static_cast<juce::ChangeBroadcaster*> (knobLPF.get()))
        editHighCut (-1, knobLPF.get());
}

void KestrixDialog::buttonClicked (juce::Button* button)
{
    // A null button is ignored; because the button is non-null, a widget whose pointer is still
    // null never matches below.
    if (button == nullptr)
        return;
    // The first matching widget wins, and a button that matches none does nothing.
    if (button == ddProcessMode.get())
        chooseProcessingMode();
    else if (button == ddProcessFormat.get())
        chooseOutputFormat();
    else if (button == btnViewMain.get())
        requestPanel (mainView);
    else if (button == btnViewZoom.get())
        requestPanel (frequencyView);
    else if (button == btnViewAlign.get())
        requestPanel (timeAlignmentView);
    else if (button == btnSetup.get())
        toggleAuditionPanel();
    else if (button == btnAuditionSend.get())
        sendToAuditionSlot();
    else if (button == btnAuditionBypass.get())
        toggleAuditionBypass();
    else if (button == btnSendFiles.get())
        showSaveToDevicePicker();
    else if (button == btnSaveFiles.get())
        saveCabFiles();
    else if (button == ddAudition.get())
        chooseAuditionMode();
    else if (button == btnInputMute.get())
        toggleInputMute();
    else if (button == ddLowSlope.get())
        chooseLowSlope (-1, ddLowSlope.get());
    else if (button == ddHighSlope.get())
        chooseHighSlope (-1, ddHighSlope.get());
    else if (button == btnInfoSave.get())
        appContext->commandTarget->showHelp (KXCommandTarget::helpSession);
    else if (button == btnInfoSaveExport.get())
        appContext->commandTarget->showHelp (KXCommandTarget::helpSaveAndExport);
}
} // namespace kx
