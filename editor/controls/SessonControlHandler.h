#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kx
{
class AppContext;
class BVSRotaryKnob;
class LevelSlider;
class RectTextButton;
class SessionModel;

/** Show or enable a control the skin may not have built. */
inline void showIf (juce::Component* component, bool visible)
{
    if (component != nullptr)
        component->setVisible (visible);
}

inline void enableIf (juce::Component* component, bool enabled)
{
    if (component != nullptr)
        component->setEnabled (enabled);
}

/** The mix-in of every component that shows per-slot session controls. It shows one session
    value on one control and turns one control event into one session edit, so that a
    quantity looks and behaves the same on every panel (a slot's low cut in its strip and in
    the frequency panel).

    Slot index: 0..3 the mixing slots, 4 the reference slot, -1 the session's global EQ (only
    the cut-off and slope operations take it). The handler keeps no control; every operation
    gets the one it acts on and does nothing with a null one (the toggles store false).
    Without a context or session the refreshes show 0, edits still move the control and the
    slope choices do nothing. Message thread only. */
class SessonControlHandler
{
public:
    struct SlopeRow
    {
        int id;
        const char* name;
    };
    /** The slopes a user can choose; the session also keeps 4 and 5, which no row names. */
    static constexpr SlopeRow slopeTable[] = { { 0, "6 dB" }, { 1, "12 dB" }, { 2, "18 dB" }, { 3, "24 dB" } };

    explicit SessonControlHandler (AppContext* context) : appContext (context) {}
    virtual ~SessonControlHandler() = default;

    /** Appends the knobs the drag and wheel modes act on; the default has none. */
    virtual void collectControls (juce::Array<BVSRotaryKnob*>& controls);
    /** KNOB_TRACKING: 2 circular, anything else linear. */
    virtual void applyKnobMode (int mode);
    /** MOUSE_SCROLLING: 1 wheel on (not reversed), 3 wheel off. */
    virtual void applyMouseWheelMode (int mode);
    /** The UNITS setting changed. */
    virtual void unitsChanged() {}

    // Session value -> control.
    void refreshLevel (int slot, LevelSlider* slider);
    void refreshDephase (int slot, BVSRotaryKnob* knob);
    void refreshDelay (int slot, BVSRotaryKnob* knob, bool showMm);
    void refreshLowCut (int slot, BVSRotaryKnob* knob);
    void refreshHighCut (int slot, BVSRotaryKnob* knob);
    void refreshLowSlope (int slot, RectTextButton* face);
    void refreshHighSlope (int slot, RectTextButton* face);
    void refreshMuteButton (int slot, juce::Button* button);
    void refreshSoloButton (int slot, juce::Button* button);
    void refreshPhaseButton (int slot, juce::Button* button);

    // Control event -> session.
    void levelSliderChanged (int slot, LevelSlider* slider);
    void editDephase (int slot, BVSRotaryKnob* knob);
    void editDelay (int slot, BVSRotaryKnob* knob, bool showMm);
    void editLowCut (int slot, BVSRotaryKnob* knob);
    void editHighCut (int slot, BVSRotaryKnob* knob);
    void chooseLowSlope (int slot, RectTextButton* face);
    void chooseHighSlope (int slot, RectTextButton* face);
    void toggleMute (int slot, juce::Button* button);
    void toggleSolo (int slot, juce::Button* button);
    void togglePhase (int slot, juce::Button* button);

    /** The slope pop-up, attached to the control: the chosen row (whose name the control then
        shows), or current when the menu was dismissed. */
    int showSlopeMenu (RectTextButton* control, int current);

    /** Adds " [key]" per key bound to the command to the client's tooltip. */
    void appendShortcutToTooltip (juce::SettableTooltipClient* client, int commandId);

    AppContext* getAppContext() const noexcept { return appContext; }

    /** The name of the slope row with that id; empty for 4, 5 or any other index. */
    static juce::String slopeName (int slope);

protected:
    SessionModel* getSession() const;

    AppContext* appContext;

private:
    JUCE_DECLARE_NON_COPYABLE (SessonControlHandler)
};
} // namespace kx
