#pragma once

#include "editor/panels/KestrixPanel.h"
#include "editor/controls/SessonControlHandler.h"

#include <array>
#include <memory>

namespace kx
{
class AppContext;
class BVSControlField;
class BVSDrawableButton;
class BVSLabelComponent;
class BVSLine;
class DrawableImageEx;
class RectTextButton;
class Z3GraphCtrl;
class Z3RotaryKnob;

/** The time-alignment view: the four slots' time traces in one graph and a delay knob per
    slot ("Align 1" .. "Align 4"), shown in ms or, by choice, in mm of microphone distance.
    A zoom button swaps in a graph of twice the time span. Empty slots have no trace and a
    disabled knob. Built from the skin section "PanelTimeGraph". Message thread only. */
class PanelTimeGraph : public KestrixPanel,
                       public juce::Button::Listener,
                       public juce::ChangeListener,
                       public SessonControlHandler
{
public:
    static constexpr int numSlots = 4;

    /** How one slot's trace is drawn. */
    struct TraceStyle
    {
        juce::uint32 colour = 0xFF00CCFF;
        float thickness = 1.0f;
    };

    explicit PanelTimeGraph (AppContext& context);
    ~PanelTimeGraph() override;

    void showPanel (const DeviceVersionInfo& version, const DeviceStatusInfo& status, PickerWindowV2* picker) override;
    void hidePanel (bool returnToMainView) override;
    void setBackgroundImage (const juce::Image& image) override;
    /** While shown: the knobs show the session's delays in the chosen unit, empty slots'
        knobs are disabled, the units caption and the zoom button follow the session. */
    void refresh() override;

    /** Applies the TIME_VIEW colour setting (1 standard, 2 monochrome) to the traces and
        the knob labels. */
    void applyTimeViewColours();
    /** Line `slot` (0-3) of both time graphs; numPoints 0 draws an empty line. */
    void setSlotTimeTrace (int slot, const float* trace, int numPoints);

    /** The units pop-up: "mm" or "ms". The choice (or, when dismissed, the current unit) is
        stored and the session marked modified. */
    void showUnitsMenu();

    void collectControls (juce::Array<BVSRotaryKnob*>& controls) override;

    void buttonClicked (juce::Button* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;

    // The controls, for the editor's tests and screenshots; null when the skin has none.
    Z3GraphCtrl* getGraph (bool zoomed) const noexcept { return zoomed ? graphTimeZoom.get() : graphTime.get(); }
    Z3RotaryKnob* getKnob (int slot) const noexcept;
    RectTextButton* getZoomButton() const noexcept { return btnZoom.get(); }
    RectTextButton* getUnitsDropDown() const noexcept { return ddUnits.get(); }
    BVSDrawableButton* getHelpButton() const noexcept { return btnHelp.get(); }

private:
    void buildFromSkin();
    void buildWidget (const juce::String& name, const juce::XmlElement& widget);
    int timeView() const;
    int knobIndex (const juce::Component* component) const;
    void highlightSlot (int slot, bool lit);

    std::array<TraceStyle, numSlots> standardStyles;
    TraceStyle monoNormal, monoFocused;
    juce::uint32 monoLabelColour = 0xFF00CCFF;
    int lineSpacing = 0;

    std::unique_ptr<BVSControlField> fieldBackground;
    std::unique_ptr<DrawableImageEx> background;
    std::unique_ptr<Z3GraphCtrl> graphTime, graphTimeZoom;
    std::array<std::unique_ptr<BVSLine>, 5> lines;
    std::unique_ptr<RectTextButton> btnZoom, ddUnits;
    std::unique_ptr<BVSLabelComponent> labelUnits, labelNote;
    std::array<std::unique_ptr<Z3RotaryKnob>, numSlots> knobs;
    std::unique_ptr<BVSDrawableButton> btnHelp;

    JUCE_DECLARE_NON_COPYABLE (PanelTimeGraph)
};
} // namespace kx
