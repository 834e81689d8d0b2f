#pragma once

#include "device/block/Ostra4Device.h"
#include "device/block/Pell4Device.h"
#include "device/comm/kxDeviceComm.h"
#include "device/gen3/Trel3Device.h"
#include "device/gen3/Trel9Device.h"
#include "device/gen3/ZentorIIIDevice.h"
#include "device/link/DeviceInUseLock.h"
#include "device/models/DeviceModelInfo.h"
#include "device/models/kxDeviceThread.h"
#include "dynamic_cabinets/Manager.h"
#include "editor/dialog/DeviceCabList.h"
#include "editor/controls/SessonControlHandler.h"
#include "engine/mix/MixTraces.h"
#include "skin/core/HoldTimer.h"
#include "skin/core/QueuedWindowEvents.h"
#include "shell/KXDialogActions.h"
#include "tools/IrCaptureDialog.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <memory>

class Kestrix4AudioProcessor;

namespace kx
{
class AppContext;
struct AuditionState;
class IRMixThread;
class IRSlotComponent;
class KestrixPanel;
class KXAutoUpdate;
class KXAutoUpdateThread;
class KXMenuBarModel;
class BVSDrawableButton;
class BVSLabelComponent;
class BVSLine;
class BVSPaintedButton;
class BVSProgressBar;
class BVSRotaryKnob;
class ConversionToolDlg;
class CopyFileNameToIRDlg;
class ParamValueBubble;
class PanelAudition;
class PanelDeviceEditor;
class PanelFreqGraph;
class PanelTimeGraph;
class PausedCommContent;
class PickerWindowV2;
class PreferencesContent;
class RectTextButton;
class RenameIRDlg;
class TextEditorEx;
class WelcomeScreen;
class Z3BubbleMessage;
class Z3GraphCtrl;
class Z3RotaryKnob;

/** The main editor: one component of 1536 x 923 that carries the whole user interface,
    built once from the built-in skin. The audio processor creates and owns it; it lives as
    long as the processor, while the host's editor window (or the standalone window) only
    shows and scales it.

    It owns the overlay panels, the tool dialogs, the device objects, the mix thread and a
    50 ms timer that moves data between them. The main view and at most one overlay panel
    are on screen; every view change goes through requestPanel. Message thread only. */
class KestrixDialog : public juce::Component,
                      private juce::Timer,
                      public juce::ChangeListener,
                      public juce::Button::Listener,
                      public juce::TextEditor::Listener,
                      private juce::AsyncUpdater,
                      public kxDeviceComm::Listener,
                      public SessonControlHandler,
                      public FluxaCapture::Manager::Listener,
                      public IrCaptureDialog::Listener,
                      public KXDialogActions
{
public:
    /** The expected engine version of the built-in skin's layout. */
    static constexpr double skinEngineVersion = 4.0;
    /** The size the panels are laid out for; the editor window scales it. */
    static constexpr int designWidth = 1536;
    static constexpr int designHeight = 923;
    static constexpr int tickIntervalMs = 50;

    /** Panel ids of requestPanel. */
    enum PanelId
    {
        mainView = 0,
        frequencyView = 1,
        timeAlignmentView = 2,
        welcomePanel = 3,
        irCapturePanel = 4,
        auditionSetupPanel = 6,
    };

    /** Uses the standalone application's context when the application keeps one, otherwise
        (in a plug-in) makes a context of its own that lives as long as this dialog. */
    KestrixDialog();

    /** Borrows a context that its owner keeps alive for longer than this dialog. */
    explicit KestrixDialog (AppContext& sharedContext);

    /** Stops the timer and the threads before anything they read goes. */
    ~KestrixDialog() override;

    /** Loads the built-in skin into the context's skin store, once, before any panel is
        built; a skin the store already holds (the standalone program loads it first) is used
        as it is. On failure it warns the user and returns false; panels then find no layout. */
    bool loadApplicationResources();

    /** The same for a skin archive given as bytes. */
    bool loadApplicationResources (const void* archiveData, size_t archiveSize);

    AppContext* getAppContext() const noexcept { return appContext; }
    IRMixThread& getMixThread() noexcept { return *mixThread; }

    static constexpr int numSlotStrips = 4;
    /** The strip of mixing slot 0..3. */
    IRSlotComponent* getSlotStrip (int slot) const;

    /** The processor fed by the timer; set by the processor right after creating the dialog. */
    void setProcessor (Kestrix4AudioProcessor* owner) noexcept { processor = owner; }
    Kestrix4AudioProcessor* getProcessor() const noexcept { return processor; }

    /** Makes the input-mute value refer to the standalone window's one. */
    void referToInputMute (const juce::Value& value) { inputMuteValue.referTo (value); }
    bool isInputMuted() const { return (bool) inputMuteValue.getValue(); }

    /** Whether this runs in the standalone program rather than in a plug-in. */
    const bool isStandalone;

    /** One timer tick: the scheduled first panel once the dialog is on screen; a newly
        published mix goes to the processor, and the processor stays muted unless a mix exists
        and the user auditions it live. Never waits for the mix thread: while its locks are
        busy, the last answer holds. */
    void tick();

    //==============================================================================
    // Devices

    /** Registers a device object and its model records (null is ignored); a device on a
        serial port makes the transport list serial ports too. */
    void addDevice (kxDevice* device);
    const juce::Array<kxDevice*>& getDevices() const noexcept { return devices; }
    const juce::Array<DeviceModelInfo>& getPortEntries() const noexcept { return portEntries; }

    /** The Connect menu: 16 Zentor III, 17 Trel3, 18 Trel9, 20 Pell4, 21 Ostra4; 254 (and any
        model without a port entry) disconnects and selects nothing. Always a full disconnection
        from the old device first. */
    void connectToDevice (int modelByte) override;
    /** Every tick while a device is selected: ports, device lock, queries, firmware, name tasks. */
    void pollDeviceConnection();
    bool hasSelectedDevice() const noexcept { return selectedDevice != nullptr; }
    kxDevice* getSelectedDevice() const noexcept { return selectedDevice; }
    bool hasConnectedDevice() const override { return hasSelectedDevice(); }
    bool isDeviceThreadRunning() const override;
    bool isDeviceIdentified() const noexcept { return deviceIdentified; }
    int findPortEntry (int model) const;
    kxDevice* findDevice (int model) const;
    /** Hands the device lock over while communication is paused; false when that is refused. */
    bool suspendDeviceLink (bool pause);
    void resetDeviceState();
    kxDeviceComm* getDeviceComm() const noexcept { return deviceComm.get(); }

    void versionReceived (const DeviceVersionInfo& version, bool ok) override;
    void statusReceived (const DeviceStatusInfo& status, bool ok) override;
    void messageReceived (const SysExTransaction& transaction) override;

    /** Rebuilds the picker's list of the device's cabinets from the names last read. */
    void rebuildDeviceCabList();
    const DeviceCabList& getDeviceCabList() const noexcept { return deviceCabList; }
    /** The names the device thread read last: user banks, then the audition bank. */
    void setDeviceCabinetNames (const juce::Array<DeviceCabinetEntry>& user, const juce::Array<DeviceCabinetEntry>& audition);
    int getPickerLastIndex() const noexcept { return pickerLastIndex; }

    //==============================================================================
    // Saving the mix

    /** The trimmed text of the IR name editor. */
    juce::String getIrName() const;
    /** "Save to HW": opens the picker on the device's cabinet slots. */
    void showSaveToDevicePicker();
    /** The picker broadcast a result: saves only an item the user committed to. */
    void pickerFinished();
    /** What a picker result does: 1 cancel, 2 save into the item id, 3 read the names again. */
    void applyPickerResult (int result, int itemId);
    /** Shapes the mix into the device's IR record and sends it as a dump into the bank slot. */
    void sendMixedIrToDevice (const juce::String& name, juce::uint16 bankKind, juce::uint16 slot);
    /** "Send": the mix into the device's audition slot. */
    void sendToAuditionSlot();
    /** "Save to PC": a device .syx file, plus an .ir file in the Maxgrain format. */
    void saveCabFiles();

    //==============================================================================
    // Audition

    void chooseAuditionMode();
    int getAuditionMode() const noexcept { return auditionMode; }
    void sendLiveModeToDevice (int live);
    void setSoftwareLive (bool live);
    void toggleAuditionBypass();
    void toggleInputMute();
    void refreshMasterLevel();
    void masterLevelChanged();

    //==============================================================================
    // Session

    bool confirmDiscardChanges() override;
    void resetSession() override;
    void chooseAndOpenSession() override;
    void saveSession (bool saveAs) override { writeSession (saveAs); }
    void openSessionFile (const juce::File& file) override { openSession (file.getFullPathName()); }
    /** Save (asks for a file when untitled or saveAs) and write; false when cancelled or the
        file could not be written, which the user is told. */
    bool writeSession (bool saveAs);
    /** Opens a session file; false (silently) for an empty path, a folder or nothing, and false
        with an alert for a file that is not a session, which leaves the session untitled. */
    bool openSession (const juce::String& path);
    /** "Untitled" or the file's name without its extension; returns the modified flag (false,
        title untouched, without a session). */
    bool getSessionTitle (juce::String& title) const;
    const juce::String& getSessionFile() const noexcept { return sessionFile; }
    /** Every control that shows session state shows the session now in the model, which was
        replaced as a whole (new, open, a host's state). */
    void showReplacedSession();
    /** The processor replaced the session with a host's state; callable from any thread, the
        controls follow on the message thread. */
    void sessionStateRestored();
    void refreshSlotsAfterPackRead();
    /** Asks the Voxset manager to load the microphone sessions the slots use; a request the
        busy manager refuses is retried on later ticks. */
    void resolveSlotPacks();
    void restartFluxaScan() override;
    void requestPauseToggle() override { tickState.pauseToggleRequested = true; }
    juce::Component& getDialogComponent() override { return *this; }

    /** The text of the status line, and the text of the last message bubble. */
    juce::String getStatusText() const;
    const juce::String& getLastBubbleText() const noexcept { return lastBubbleText; }
    void showBubbleMessage (const juce::String& text);
    /** Sets the status line from the current jobs, first match wins. */
    void updateStatusText (bool deviceThreadRunning, const juce::String& deviceThreadStatus);

    //==============================================================================
    // Panels

    /** Prepares and carries out a change of view (see PanelId; other ids do nothing). */
    void requestPanel (int panelId);
    void showPendingPanel();
    void hideOverlayPanels();
    bool isOverlayPanelShowing() const;
    /** The audition set-up button: hides the visible audition panel, else shows it. */
    void toggleAuditionPanel();

    int getMainViewId() const noexcept { return mainViewId; }
    int getShownPanelId() const noexcept { return shownPanelId; }
    int getScheduledPanelId() const noexcept { return scheduledPanelId; }

    //==============================================================================
    // Commands and settings

    /** Resizes the editor window to the design size times the scale, clamped to 0..1. */
    void setEditorScale (double scale);
    void refuseFullScreen();
    void applyMouseWheelSetting();
    void applyKnobModeSetting();
    void applyUnitsSetting();
    void applyTimeViewSetting();
    /** 0 lighter, 1 medium, 2 medium cool, 3 darker; any other value shows as 1. */
    void setBackgroundShade (int index) override;
    juce::Image getBackgroundImage() const override { return backgroundImage; }

    void showCopyFileNameDialog();
    void showRenameIrDialog();
    void showConversionTool (int mode);
    void showPreferences();

    void refreshProcessingLabels();
    void chooseProcessingMode();
    void chooseOutputFormat();

    /** Shows the text in an alert on a later turn of the message loop. */
    void postAlert (const juce::String& text);
    void refreshUserCabs() { tickState.userCabsRead = false; }
    void refreshPresetNames() { tickState.presetNamesWanted = true; }

    /** The standalone quit: hides the overlays and the pause overlay, pauses the transport
        and, while its link stays ready, drives the timer until the transport's queue and the
        pending device requests are empty, at most 5000 ms. */
    void shutdownDeviceLink();
    static constexpr juce::uint32 shutdownWaitMs = 5000;

    //==============================================================================
    // Help

    /** Starts the background check for a newer version, once. */
    void startUpdateCheck();
    /** Command 34. Always false. */
    bool showUpdateCheckResult();
    void showAboutBox();
    void showReleaseNotes();

    /** What the end of an update download does, by the updater's download state: 1 (the
        updater verified the package and wrote it whole) opens the folder that holds it; the
        download itself is never run. 2 and 3, and a state 1 without its file, tell the user. */
    void finishUpdateDownload (int downloadState, const juce::File& downloadedFile);

    juce::Component* getAboutBox() const noexcept { return aboutBox.get(); }
    juce::TextEditor* getReleaseNotesEditor() const noexcept { return releaseNotesEditor.get(); }

    //==============================================================================
    /** The dialog's own knobs that knob tracking and the mouse wheel apply to. */
    void collectControls (juce::Array<BVSRotaryKnob*>& controls) override;

    //==============================================================================
    // Pointer

    /** Places the value bubble over the knob and shows it after 250 ms, or hides it then. */
    void showParamValueBubble (bool show, juce::Component* component);

    //==============================================================================
    // juce::Component
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics&) override {}
    void handleCommandMessage (int commandId) override;

    // Listeners
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void buttonClicked (juce::Button* button) override;
    void textEditorTextChanged (juce::TextEditor& editor) override;
    void textEditorReturnKeyPressed (juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed (juce::TextEditor& editor) override;
    bool captureStatusChanged (const juce::String& text) override;
    void managerJobChanged (const int& job, bool started) override;

private:
    void timerCallback() override { tick(); }
    void handleAsyncUpdate() override;
    void construct();
    void buildChildren();
    void buildLayoutFromSkin();
    void readBubbleMessageProps (const juce::XmlElement& section);
    void buildDialogWidget (const juce::String& name, const juce::XmlElement& widget);
    void buildAboutBox (const juce::XmlElement& section);
    void readCabPickerIcons (const juce::XmlElement& section);
    void resetSessionState();
    juce::Array<SessonControlHandler*> getControlSettingsHandlers();
    bool invokeCommand (int commandId);
    void launchToolWindow (juce::DialogWindow::LaunchOptions& options, juce::Component* content,
                           const juce::String& title, juce::Colour background, bool escapeCloses);
    void launchWindow (juce::DialogWindow::LaunchOptions& options);
    void closeLaunchedWindows();

    // The tick's steps
    void takeMixAndTraces (bool& newTraces, AuditionState& audition);
    void takeDeviceThreadResult (bool& running, juce::String& statusText);
    void showNewTraces();
    int refreshSessionControls (bool& paused);
    void refreshButtonStates (int usableSlots, AuditionState audition);
    void followTransferState();
    void carryOutPauseToggle();
    bool isCommunicationPaused() const;

    // Device connection
    void startDeviceTask (int task);
    void closeDevicePorts();
    void reopenDevicePorts();
    bool openMidiPort (bool input, const juce::String& name);
    void sendToDevice (const juce::MidiMessage& message);
    void assignPickerIcon (DeviceCabList::Item& item, int irClass);
    bool refuseEmptyIrName();
    void recordLocalSave (int bankKind, int slot, const juce::String& name, bool maxgrain, bool auditionOnly);
    int getOutputFormat() const;

    // Declared first so that it goes last: everything below may use the context.
    std::unique_ptr<AppContext> ownedContext; // only in a plug-in
    AppContext* appContext = nullptr;
    bool ownsAppContext = false;
    bool childrenBuilt = false;
    std::unique_ptr<DeviceInUseLock> deviceLock; // standalone only
    juce::String sessionFile;
    std::unique_ptr<IRMixThread> mixThread;
    Kestrix4AudioProcessor* processor = nullptr;
    int lastMixGeneration = 0xFFFF;
    juce::TooltipWindow tooltipWindow { nullptr, 700 };
    int mainViewId = mainView;
    int shownPanelId = welcomePanel;
    kxDevice* selectedDevice = nullptr;
    int auditionMode = 0;
    bool hasDeviceVersion = false;
    DeviceVersionInfo deviceVersion;
    bool hasDeviceStatus = false;
    DeviceStatusInfo deviceStatus;
    bool alertPending = false;
    juce::String alertText;
    std::atomic<bool> sessionRestorePending { false };
    std::array<juce::String, 4> backgroundImageNames;

    struct TickState
    {
        bool userCabsRead = false, presetNamesWanted = false;
        bool forceEqRefresh = true, pauseToggleRequested = false;
        bool sysexTransferActive = false; // the SysEx transfer runs or is suspended, as last read
        // The transport reports a pause only for a serial port, which it gives up; MIDI ports
        // stay open, so the pause the user asked for is remembered here.
        bool pausedByUser = false;
        bool saveToHwPending = false, slotPacksPending = false;
        // Written by the Voxset manager's thread: 0 idle, 1 running, 2 finished, not handled.
        std::atomic<int> fluxaScanState { 0 }, fluxaReadState { 0 };
        bool fluxaScanRequested = true;
        bool scheduledPanelPending = false;
        bool mixValid = false;
        bool captureStatusShown = false;
        juce::String captureStatusText;
    } tickState;
    juce::Value inputMuteValue;
    int scheduledPanelId = mainView;

    struct EqValues
    {
        double lowCut = 0.0, highCut = 0.0;
        int lowSlope = 0, highSlope = 0;
    } eqShown, eqCurrent;
    juce::MemoryBlock mixedIr;
    std::array<Trace, numSlotStrips + 1> timeTraces {}, freqTraces {}; // 0 the mix, 1..4 the slots
    juce::String lastBubbleText;

    DeviceModelInfo portEntry;
    juce::String inputPortName, outputPortName;
    juce::uint32 lastPortReopenTime = 0;
    juce::String deviceFirmwareText;
    HoldTimer versionQueryHold { 3000 }, statusQueryHold { 3000 };
    bool deviceIdentified = false, firmwareChecked = false, banksRead = false;
    std::unique_ptr<kxDeviceThread> deviceThread;
    int deviceTask = 0;
    int auditionSlotIndex = 0;
    int pickerLastIndex = -1;
    juce::Array<DeviceCabinetEntry> userCabList, auditionBankList;
    juce::StringArray deviceBankNames[4], devicePresetNames;

    KestrixPanel* pendingPanel = nullptr;
    juce::Array<KestrixPanel*> panelsToHide;
    int pendingMainViewId = mainView, previousPanelId = welcomePanel, requestedPanelId = welcomePanel;

    juce::Font bubbleFont;
    float bubbleFontSize = 0.0f;
    juce::Colour bubbleFontColour, bubbleBackgroundColour;
    int bubblePopTime = 0;

    juce::DialogWindow::LaunchOptions aboutOptions;
    std::unique_ptr<juce::Label> aboutBox;
    std::unique_ptr<BVSLabelComponent> aboutLogo, labelVersion, labelCopyright;
    std::unique_ptr<juce::HyperlinkButton> btnUrl;
    std::unique_ptr<BVSPaintedButton> btnClose;

    juce::DialogWindow::LaunchOptions releaseNotesOptions;
    std::unique_ptr<juce::Component> releaseNotesHolder;
    std::unique_ptr<juce::TextEditor> releaseNotesEditor;

    ZentorIIIDevice zentorIIIDevice;
    Trel3Device trel3Device;
    Trel9Device trel9Device;
    Pell4Device pell4Device;
    Ostra4Device ostra4Device;
    juce::Array<kxDevice*> devices;
    std::unique_ptr<kxDeviceComm> deviceComm;
    juce::Array<DeviceModelInfo> portEntries;
    DeviceCabList deviceCabList;

    juce::DialogWindow::LaunchOptions preferencesOptions;
    std::unique_ptr<PreferencesContent> preferencesContent;
    juce::DialogWindow::LaunchOptions conversionOptions;
    std::unique_ptr<ConversionToolDlg> conversionToolDlg;
    juce::DialogWindow::LaunchOptions renameOptions;
    std::unique_ptr<RenameIRDlg> renameIrDlg;
    juce::DialogWindow::LaunchOptions copyFileNameOptions;
    std::unique_ptr<CopyFileNameToIRDlg> copyFileNameDlg;
    juce::Array<juce::Component::SafePointer<juce::DialogWindow>> launchedWindows;
    std::unique_ptr<KXAutoUpdateThread> updateThread;
    std::unique_ptr<KXAutoUpdate> autoUpdate;
    juce::DialogWindow::LaunchOptions updateOptions;

    juce::Image backgroundImage;

    // Menus, choosers and dialogs that close leave their area to be painted again at once.
    juce::SharedResourcePointer<QueuedWindowEvents> queuedWindowEvents;

    // Widgets of the skin section "KestrixDialog", each named as its widget.
    std::unique_ptr<juce::Drawable> imgBackground, imgSwoosh, imgSaveBG;
    std::unique_ptr<BVSLine> lineMixerDivider, lineStatusTop, lineStatusBtm;
    std::array<std::unique_ptr<BVSLine>, 3> lineSlotL, lineSlotR;
    std::unique_ptr<BVSLabelComponent> labelLogo;
    std::unique_ptr<KXMenuBarModel> menuBarModel;
    std::unique_ptr<juce::MenuBarComponent> menuBar;
    std::unique_ptr<RectTextButton> btnViewMain, btnViewZoom, btnViewAlign;
    std::unique_ptr<Z3RotaryKnob> knobMasterLevel;
    std::unique_ptr<BVSProgressBar> progressBar;
    std::unique_ptr<TextEditorEx> editSessionName, editSessionNotes;
    std::unique_ptr<BVSDrawableButton> btnInfoSave;
    std::unique_ptr<BVSLabelComponent> labelSaveExport;
    std::unique_ptr<BVSDrawableButton> btnInfoSaveExport;
    std::unique_ptr<BVSLabelComponent> labelIRName;
    std::unique_ptr<TextEditorEx> editIRName;
    std::unique_ptr<BVSLabelComponent> labelProcess;
    std::unique_ptr<RectTextButton> ddProcessFormat, ddProcessMode;
    std::unique_ptr<BVSLabelComponent> labelAudition;
    std::unique_ptr<BVSLine> lineAuditionL, lineAuditionR;
    std::unique_ptr<RectTextButton> ddAudition, btnSetup, btnAuditionSend, btnAuditionBypass;
    std::unique_ptr<BVSLabelComponent> labelAuditionOff;
    std::unique_ptr<RectTextButton> btnInputMute;
    std::unique_ptr<BVSLabelComponent> labelSave;
    std::unique_ptr<BVSLine> lineSaveL, lineSaveR;
    std::unique_ptr<RectTextButton> btnSendFiles, btnSaveFiles;

    std::array<std::unique_ptr<IRSlotComponent>, numSlotStrips> slots;

    std::unique_ptr<BVSLabelComponent> labelImgTime;
    std::unique_ptr<Z3GraphCtrl> graphTime;
    std::unique_ptr<BVSLabelComponent> labelTimePlot, labelImgFreq;
    std::unique_ptr<Z3GraphCtrl> graphFreq;
    std::unique_ptr<BVSLabelComponent> labelFreqPlot;
    std::unique_ptr<BVSLine> lineGraph;
    std::unique_ptr<Z3RotaryKnob> knobHPF, knobLPF;
    std::unique_ptr<RectTextButton> ddLowSlope, ddHighSlope;
    std::unique_ptr<ParamValueBubble> paramValueBubble;

    std::unique_ptr<Z3BubbleMessage> bubbleMessage;
    std::unique_ptr<PickerWindowV2> picker;
    std::unique_ptr<PanelTimeGraph> timeGraphPanel;
    std::unique_ptr<PanelFreqGraph> freqGraphPanel;
    std::unique_ptr<PanelDeviceEditor> deviceEditorPanel;
    std::unique_ptr<PanelAudition> auditionPanel;
    std::unique_ptr<IrCaptureDialog> irCaptureDialog;
    std::unique_ptr<WelcomeScreen> welcomeScreen;
    std::unique_ptr<PausedCommContent> pauseOverlay;

    JUCE_DECLARE_NON_COPYABLE (KestrixDialog)
};
} // namespace kx
