#pragma once

#include "editor/panels/KestrixPanel.h"
#include "editor/controls/SessonControlHandler.h"

#include <array>
#include <memory>
#include <vector>

namespace kx
{
class AppContext;
class BVSControlField;
class BVSDrawableButton;
class BVSLabelComponent;
class BVSLine;
class DrawableImageEx;
class FluxaCaptureCtrl;
class LevelSlider;
class RectTextButton;
class Z3GraphCtrl;
class Z3RotaryKnob;

/** The enlarged frequency view: one slot's frequency response in a large graph, under it a
    compact control column per mixing slot (slot button, mute, solo, phase, level, low cut and
    high cut with their slopes) and, on the right, the chosen slot's microphone-position panel
    with its Voxset, cabinet and microphone names and pictures. Built from the skin section
    "PanelFreqGraph". Message thread only; the Voxset manager's locks are only tried. */
class PanelFreqGraph : public KestrixPanel,
                       public juce::Button::Listener,
                       public juce::ChangeListener,
                       public juce::Slider::Listener,
                       public SessonControlHandler
{
public:
    static constexpr int numSlots = 4;

    /** The controls of one slot's column; any may be missing from the skin. */
    struct SlotColumn
    {
        std::unique_ptr<RectTextButton> btnSlot, btnSolo, btnMute, btnPhase;
        std::unique_ptr<LevelSlider> sliderLevel;
        std::unique_ptr<Z3RotaryKnob> knobHPF, knobLPF;
        std::unique_ptr<RectTextButton> ddLowSlope, ddHighSlope;
    };

    explicit PanelFreqGraph (AppContext& context);
    ~PanelFreqGraph() override;

    void showPanel (const DeviceVersionInfo& version, const DeviceStatusInfo& status, PickerWindowV2* picker) override;
    void hidePanel (bool returnToMainView) override;
    void setBackgroundImage (const juce::Image& image) override;
    /** While shown: every column shows its slot's session values and is enabled only when
        the slot holds an IR. The microphone panel refreshes on every call. */
    void refresh() override;

    /** Keeps a copy of slot 0-3's frequency trace (numPoints 0: the slot is empty) and redraws
        it when that slot is the one shown. The editor hands over all four on each new mix. */
    void setFrequencyTrace (int slot, const float* trace, int numPoints);
    /** Re-reads the selected slot's microphone and pack names after a Voxset job. */
    void refreshSelection();

    /** Shows slot 0-3: its button lit, its trace drawn, its names, pictures and microphone
        position; a single-IR or empty slot says so. */
    void selectSlot (int slot);
    int getSelectedSlot() const noexcept { return selectedSlot; }
    /** Draws the stored trace of the slot in the graph; an empty trace clears it. */
    void drawSelectedSlot (int slot);

    void collectControls (juce::Array<BVSRotaryKnob*>& controls) override;
    void applyMouseWheelMode (int mode) override;
    void unitsChanged() override;

    void buttonClicked (juce::Button* button) override;
    void sliderValueChanged (juce::Slider* slider) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    // The controls, for the editor's tests and screenshots; null when the skin has none.
    const SlotColumn& getColumn (int slot) const { return columns[(size_t) juce::jlimit (0, numSlots - 1, slot)]; }
    Z3GraphCtrl* getGraph() const noexcept { return graphFreq.get(); }
    FluxaCaptureCtrl* getMicPanel() const noexcept { return fluxaMicCtrl.get(); }
    BVSLabelComponent* getNameLabel (int line) const noexcept;
    juce::ImageComponent* getPicture (bool microphone) const noexcept;
    BVSDrawableButton* getInfoButton() const noexcept { return btnInfoLevel.get(); }

private:
    void buildFromSkin();
    void buildWidget (const juce::String& name, const juce::XmlElement& widget);
    void buildPerSlot (const juce::String& name, const juce::XmlElement& widget);
    int columnOf (const juce::Component* component) const;

    int selectedSlot = 0;
    int spacing = 0;
    std::array<std::vector<float>, numSlots> traces;

    std::unique_ptr<BVSControlField> fieldBackground;
    std::unique_ptr<DrawableImageEx> background;
    std::unique_ptr<BVSLabelComponent> labelImgFreq;
    std::unique_ptr<Z3GraphCtrl> graphFreq;
    std::unique_ptr<BVSDrawableButton> btnInfoLevel;
    std::unique_ptr<BVSLine> lineVertical1, lineVertical2;
    std::array<SlotColumn, numSlots> columns;
    std::unique_ptr<RectTextButton> rectMicCtrl;
    std::unique_ptr<FluxaCaptureCtrl> fluxaMicCtrl;
    std::unique_ptr<BVSLabelComponent> labelVoxset, labelCab, labelMic;
    std::unique_ptr<RectTextButton> imageSpeaker, imageMicrophone;
    std::unique_ptr<juce::ImageComponent> pictureSpeaker, pictureMicrophone;

    JUCE_DECLARE_NON_COPYABLE (PanelFreqGraph)
};
} // namespace kx
