#pragma once

#include "device/comm/kxDeviceComm.h"
#include "device/models/DeviceModelInfo.h"
#include "editor/panels/KestrixPanel.h"
#include "editor/windows/PickerWindowV2.h"
#include "editor/controls/SessonControlHandler.h"
#include "tools/IrCaptureThread.h"

#include <array>
#include <memory>
#include <vector>

namespace kx
{
class AppContext;
class BVSCircle;
class BVSControlField;
class BVSDrawableButton;
class BVSEffectParam;
class BVSLabelComponent;
class Gen3DeviceComm;
struct ExportFiles;
class RectTextButton;
class TextEditorEx;
class Z3GraphCtrl;
class Z3RotaryKnob;

/** The "IR Capture Utility" overlay: drives a connected Zentor III (model 16) through a test
    sweep or a capture on an IrCaptureThread, shows its progress and graphs, edits the capture
    parameters stored in the device through its own message layer, and saves the capture into
    a device slot or as a ".syx" dump beside an ".ir" file.

    Everything runs on the message thread: the editor's 50 ms tick calls refresh, which
    collects the worker's status, graphs and results and pumps the message layer's replies.
*/
class IrCaptureDialog : public KestrixPanel,
                        public juce::Button::Listener,
                        public juce::ChangeListener,
                        public juce::TextEditor::Listener,
                        public SessonControlHandler,
                        public kxDeviceComm::Listener
{
public:
    /** Receives the capture's status text, to show it in the editor's status line. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** Returns whether the text is not empty. */
        virtual bool captureStatusChanged (const juce::String& text) = 0;
    };

    /** The model that captures (a Zentor III); the panel talks to no other. */
    static constexpr juce::uint8 flagshipModel = 16;

    /** The parameters of block 1 the panel edits, in the order their descriptions are read. */
    static constexpr int methodParameter = 38, typeParameter = 37, processingParameter = 127,
                         deconvolutionParameter = 129, delayParameter = 128;

    explicit IrCaptureDialog (AppContext& context);
    ~IrCaptureDialog() override;

    void showPanel (const DeviceVersionInfo& version, const DeviceStatusInfo& status, PickerWindowV2* picker) override;
    void hidePanel (bool returnToMainView) override;
    void setBackgroundImage (const juce::Image& image) override;
    void refresh() override;

    /** Adds a listener once; a second add of the same one changes nothing. */
    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

    /** Test (false) or Capture (true) with the name field's text; a blank name shows the
        IR NAME help instead. Nothing while a worker exists. */
    void startSweep (bool capture);
    /** Sends the name and store messages that make the device keep its last capture in the
        slot of a user bank kind (2, 3 or 6). */
    void saveCabToDevice (int bankKind, int slotIndex);
    /** Asks for a ".syx" file and writes the capture's dump there and its samples beside it. */
    void saveToFiles();

    /** Takes the device's user-cab banks (kinds 2, 3 and 6) and the items of those banks from
        the editor's cabinet list. While the picker is open for the panel, or a refresh the
        panel asked for is pending, the picker opens again with the new list. */
    void updateUserCabList (const juce::Array<DeviceBankInfo>& banks, const std::vector<ListItemRecord>& items);
    /** Opens the picker on the user-cab slots, to store the capture in the one chosen. */
    void chooseUserCabSlot();
    /** Asks a running worker to stop; the panel collects it once it has ended. */
    void stopWorker();

    bool hasWorker() const noexcept { return worker != nullptr; }
    bool hasCapture() const noexcept { return irData.getSize() > 0; }
    bool isLongIr() const noexcept { return longIr; }
    const std::vector<ListItemRecord>& getUserCabItems() const noexcept { return userCabItems; }
    const std::vector<PickerBank>& getUserCabBanks() const noexcept { return userCabBanks; }
    /** The parameter control that last reported a user action, or null. */
    juce::Component* getFocusedControl() const noexcept { return focusedControl; }

    /** The unit table id of the first unit name found in a parameter label (0 for none). */
    static int unitIdOfLabel (const juce::String& label);
    /** The slot number of the device's name message for a slot of a user bank kind. */
    static juce::uint32 deviceSlotNumber (bool extendedCapture, int bankKind, int slotIndex);
    /** The ".ir" image of captured samples: all of them (not capped at 8192), flag word 0. */
    static bool buildCaptureIrFile (const juce::String& name, const juce::MemoryBlock& samples, juce::MemoryBlock& out);

    // Framework and control callbacks.
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void buttonClicked (juce::Button* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void textEditorReturnKeyPressed (juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed (juce::TextEditor& editor) override;
    void collectControls (juce::Array<BVSRotaryKnob*>& controls) override;
    void paramTextReceived (const DeviceParamValue& value) override { paramReplyReceived (value, false); }
    void paramValueReceived (const DeviceParamValue& value) override { paramReplyReceived (value, true); }
    void paramLabelReceived (const DeviceParamValue& value) override { paramReplyReceived (value, false); }

private:
    /** Tells the listeners the worker's status text, empty once it stopped running; false when
        a listener deleted the panel. */
    bool reportWorkerStatus (bool running);
    /** A device parameter's control (the knob or a drop-down face) with its value names. */
    struct ParamControl
    {
        BVSEffectParam* param = nullptr;
        juce::Component* component = nullptr;
        Z3RotaryKnob* knob = nullptr;
        RectTextButton* dropDown = nullptr;
        juce::StringArray valueNames;
        float displayScale = 1.0f;
    };

    void buildFromSkin();
    void buildParamDropDown (const juce::XmlElement& element, juce::Point<int> offset);
    void readDeviceStrings();
    void applyStringTable();
    void pollParameters (juce::uint32 now);
    void updateGraphs (juce::uint32 now);
    void updateEnables (bool running);
    void paramReplyReceived (const DeviceParamValue& value, bool valueReply);
    void applyIrType (bool longIrNow);
    void sendControlValue (ParamControl& control);
    void sendParamRequest (const ParamControl& control, int command, float value, bool atOnce);
    void showHelp (juce::Button* button);
    bool anyControlBeingEdited();
    ParamControl* findControl (int block, int parameter);
    ParamControl* findControl (const juce::Button* button);
    ParamControl* findControl (const juce::ChangeBroadcaster* source);
    bool writeFiles (const ExportFiles& files, const juce::String& name);
    void handlePickerResult();
    void focusControl (ParamControl& control);

    AppContext& context;
    MidiProcessing* transport = nullptr;
    juce::ListenerList<Listener> listeners;

    std::unique_ptr<IrCaptureThread> worker;
    int workerJob = IrCaptureThread::noJob;
    std::unique_ptr<Gen3DeviceComm> messageLayer;
    juce::MemoryBlock irData, cabData;
    CaptureStatus status;
    std::array<juce::uint8, IrCaptureThread::graphBytes> graphBuffer {};
    juce::uint32 lastGraphUpdate = 0, lastParameterPoll = 0;
    bool longIr = false;
    bool stringTableLoaded = false;

    std::vector<ListItemRecord> userCabItems;
    std::vector<PickerBank> userCabBanks;
    int chosenBankKind = 0, chosenSlot = 0;
    bool pickerWanted = false; // the picker is open for the panel, or reopens after a refresh
    juce::Component::SafePointer<juce::Component> focusedControl;

    std::unique_ptr<BVSControlField> fieldBackground, configField, captureField, saveField;
    std::unique_ptr<BVSLabelComponent> labelHelp, labelName, imageMethod0, imageMethod1;
    std::array<std::unique_ptr<BVSCircle>, 3> circles;
    std::array<std::unique_ptr<BVSLabelComponent>, 3> circleLabels;
    std::unique_ptr<juce::HyperlinkButton> urlHelp;
    std::unique_ptr<BVSDrawableButton> btnClose;
    std::unique_ptr<TextEditorEx> editName;
    std::unique_ptr<RectTextButton> btnTest, btnCapture, btnSave, btnExport;
    std::unique_ptr<Z3GraphCtrl> graphFreq, graphTime, graphTimeWidegrain;
    std::vector<std::pair<std::unique_ptr<BVSDrawableButton>, juce::String>> helpButtons; // with their texts
    BVSDrawableButton* btnHelpName = nullptr;
    BVSDrawableButton* btnHelpDiagram = nullptr;

    std::unique_ptr<Z3RotaryKnob> knobDelay;
    std::vector<std::unique_ptr<RectTextButton>> paramDropDowns;
    std::vector<std::unique_ptr<BVSLabelComponent>> dropDownLabels;
    std::vector<ParamControl> paramControls; // the knob, then the drop-downs in skin order

    JUCE_DECLARE_NON_COPYABLE (IrCaptureDialog)
};
} // namespace kx
