#pragma once

#include "dynamic_cabinets/Manager.h"
#include "editor/controls/SessonControlHandler.h"
#include "engine/session/SessionRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>

namespace kx
{
class BVSDrawableButton;
class BVSLabelComponent;
class BVSLine;
class FluxaCaptureCtrl;
class LevelSlider;
class RectTextButton;
class Z3RotaryKnob;

/** The vertical strip through which the user fills and shapes one mixing slot (0..3): it
    holds either an IR file (file mode: Browse, drag and drop, Remove) or a Voxset pack's
    microphone (Voxset mode: pack, speaker and microphone drop-downs and the
    microphone-position panel), and shows the slot's level, cut-offs and slopes, smoothing,
    mute, solo and phase.

    The session is the only store: every control writes into the SessionModel and the
    editor's 50 ms tick (refreshNow) copies the session back into the controls that
    changed. The controls are built from the skin section the creator names. Message thread
    only, except managerJobChanged, which the Voxset manager's thread calls. */
class IRSlotComponent : public juce::Component,
                        public juce::ChangeListener,
                        public juce::Button::Listener,
                        public juce::Slider::Listener,
                        public juce::FileDragAndDropTarget,
                        public FluxaCapture::Manager::Listener,
                        public SessonControlHandler
{
public:
    /** The source choice kept in the pack drop-down's 16-bit value (0: a pack). */
    static constexpr juce::uint16 sourceNone = 0xFFFE;
    static constexpr juce::uint16 sourceSingleIr = 0xFFFF;
    static constexpr int stripWidth = 308, stripHeight = 838;

    /** The strip's controls, in the order the skin section lists them. Any may be missing
        when the skin lacks its widget; btnInfoLevel exists on the first strip only. */
    struct Controls
    {
        std::unique_ptr<BVSLabelComponent> labelImgTabNumber;
        std::unique_ptr<RectTextButton> ddVoxset;
        std::unique_ptr<BVSLabelComponent> labelIR;
        std::unique_ptr<juce::TextEditor> editIR;
        std::unique_ptr<RectTextButton> btnBrowse, btnRemove;
        std::unique_ptr<BVSLabelComponent> labelSpeaker;
        std::unique_ptr<RectTextButton> ddSpeaker;
        std::unique_ptr<BVSLabelComponent> labelMicrophone;
        std::unique_ptr<RectTextButton> ddMicrophone;
        std::unique_ptr<RectTextButton> imageSpeaker, imageMicrophone;
        std::unique_ptr<juce::ImageComponent> pictureSpeaker, pictureMicrophone; // inside the frames
        std::unique_ptr<FluxaCaptureCtrl> fluxaMicCtrl;
        std::unique_ptr<BVSLine> lineControls;
        std::unique_ptr<BVSDrawableButton> btnInfoLevel;
        std::unique_ptr<LevelSlider> sliderLevel;
        std::unique_ptr<RectTextButton> ddLowSlope;
        std::unique_ptr<Z3RotaryKnob> knobHPF;
        std::unique_ptr<RectTextButton> ddHighSlope;
        std::unique_ptr<Z3RotaryKnob> knobLPF, knobSmooth;
        std::unique_ptr<RectTextButton> btnMute, btnSolo, btnPhase, btnMore;
    };

    /** The Voxset choice of the strip, cleared by rebuildPackMenus. */
    struct VoxsetSelection
    {
        juce::StringArray packNames, speakerNames, micNames;
        juce::Array<FluxaCapture::MicKey> micKeys;
        int packIndex = -1, speakerIndex = -1, micIndex = -1;
        FluxaCapture::MicKey selectedKey;
        int sessionIndex = -1;
    };

    IRSlotComponent (int slotIndex, AppContext* context, const juce::String& sectionName);
    ~IRSlotComponent() override;

    int getSlotIndex() const noexcept { return slot; }
    const Controls& getControls() const noexcept { return controls; }
    const VoxsetSelection& getSelection() const noexcept { return selection; }
    bool isVoxsetMode() const noexcept { return voxsetMode; }
    bool isDragOver() const noexcept { return dragOver; }
    bool isRestorePending() const noexcept { return restorePending; }
    /** 0xFFFE "None", 0xFFFF "Single IR Mode" or 0 (a pack). */
    juce::uint16 getSourceChoice() const;

    /** The editor's tick, while the strip is on screen: copies the session into the controls
        whose value changed (all of them after a restore), enables them by the slot's state and
        the manager's, retries a restore that met a busy manager. */
    void refreshNow();

    /** Loads one IR file into the slot; a failure is one alert, with the slot unchanged. */
    void loadIrFile (const juce::String& path);
    /** The file chooser, then loadIrFile; remembers the chosen file's folder. */
    void browseForIr();
    /** Switches between the filter controls and the smoothing knob. */
    void toggleMoreControls();
    /** Shows the controls of Voxset mode or of file mode. */
    void updateModeLabels (bool voxsetMode);
    /** The drop-downs follow the manager's busy state, and so do the slot controls while a
        microphone session is selected. */
    void refreshEnabledState();

    // Voxset selection (IRSlotVoxsetSelection.cpp).
    void showPackMenu();
    void showSpeakerMenu();
    void showMicMenu();
    void selectPack (int menuId);
    void selectSpeaker (int index);
    void selectMic (int index);
    /** Clears the selection and reads the pack names again. */
    void rebuildPackMenus();
    /** Finds the slot's stored pack, speaker and microphone again (after a session was
        opened, reset or the packs re-read). */
    void restoreFromSession();

    // Listeners.
    void buttonClicked (juce::Button* button) override;
    void sliderValueChanged (juce::Slider* slider) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void managerJobChanged (const int& job, bool started) override;
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragMove (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    // SessonControlHandler.
    void collectControls (juce::Array<BVSRotaryKnob*>& knobs) override;
    void applyMouseWheelMode (int mode) override;
    void unitsChanged() override;

    /** Paints the dashed drop highlight while a file is dragged over the strip. */
    void paint (juce::Graphics& g) override;

private:
    void buildControls (const juce::String& sectionName);
    void buildControl (const juce::String& name, const juce::XmlElement& widget);
    void removeIr();
    void switchToSingleIr();
    void setSourceChoice (juce::uint16 value);
    void showSourceCaption();
    void clearPictures();
    void resetSlotAndMarkModified();
    FluxaCapture::Manager* getManager() const;
    /** Finds the pack, speaker and microphone of the found session by name, shows them and
        their pictures and asks the position panel for the slot's IR; restricted tells
        whether the capture layout limits the angle. */
    void restoreVoxset (const FluxaCapture::MicKey& key, bool& restricted);
    static void setCaption (RectTextButton* face, const juce::String& text);

    const int slot;
    Controls controls;
    VoxsetSelection selection;
    bool voxsetMode = false;
    std::atomic<bool> managerBusy { false };
    std::atomic<bool> sessionsLoadedPending { false };
    bool forceRefresh = false;
    bool restorePending = false;
    bool dragOver = false;
    IRSlotSettings shownSettings;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IRSlotComponent)
};
} // namespace kx
