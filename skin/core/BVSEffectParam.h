#pragma once

#include "skin/core/HoldTimer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace kx
{
/** A set of modifier keys that must be held exactly (mouse buttons are not compared). */
struct ModifierMask
{
    bool shift = false, ctrl = false, alt = false;

    bool matches (const juce::ModifierKeys& keys) const noexcept
    {
        return shift == keys.isShiftDown() && ctrl == keys.isCtrlDown() && alt == keys.isAltDown();
    }
};

/** The key that toggles a control's modifier: M in either case, without Ctrl. */
inline bool isModifierToggleKey (const juce::KeyPress& key)
{
    const auto code = key.getKeyCode();
    return (code == 'M' || code == 'm') && ! key.getModifiers().isCtrlDown();
}

/** Control-event codes that a binding reports to its panel. */
namespace ControlEvent
{
    enum Code
    {
        editingCancelled = 0,
        selected = 1,
        buttonPressed = 2,
        toggleModifier = 3,
        valueChanged = 4,
        stepUpCoarse = 5,
        stepUpFine = 6,
        stepDownCoarse = 7,
        stepDownFine = 8,
        resetToDefault = 9,
        valueTyped = 10,
        contextClick = 13,
    };
}

/** The binding of a control to a device parameter, and the channel through which the
    control reports what the user did.

    A control never calls its panel: it stores an event code and value here and sends a
    change message. The panel listens on the control's (single, virtually inherited)
    broadcaster, reads the last code and answers through the control's setters. Asynchronous
    posts coalesce, so a panel sees only the last code of a burst.
*/
class BVSEffectParam : public virtual juce::ChangeBroadcaster
{
public:
    /** The unit id that shows "Hz". */
    static constexpr juce::int32 unitsHz = 2;

    BVSEffectParam() = default;
    ~BVSEffectParam() override = default;

    virtual void getItemText (juce::String& out);
    virtual void cancelEditing() {}
    virtual bool isBeingEdited() { return false; }
    virtual void updateAccessibilityTitle();
    virtual void setRawValue (juce::uint16 value) = 0;
    virtual juce::uint16 getValue16() = 0;
    virtual void setSecondaryState (juce::uint16 state) = 0;
    virtual juce::uint16 getSecondaryState() = 0;
    virtual void getValueText (juce::String& out) = 0;
    virtual float getFloatValue() = 0;
    virtual void setValueFromDevice (juce::uint16 value, juce::uint16 position, const juce::String& text) = 0;
    virtual BVSEffectParam* getChildParam() = 0;
    virtual juce::Component* getAttachedComponent() = 0;
    virtual bool ownsMouseEvent (const juce::MouseEvent& event) = 0;
    virtual void stateChanged() = 0;
    virtual void unitsChanged() = 0;
    virtual void appearanceChanged() = 0;
    virtual void displayChanged() = 0;
    virtual void editableChanged() = 0;
    virtual void flagsChanged() = 0;
    virtual void valueChanged() = 0;
    virtual void labelTextChanged() = 0;

    /** Stores the event and notifies the listeners, now or on the message thread. */
    virtual void postControlEvent (int code, bool synchronous, int value);

    int getLastEventCode() const;
    int getLastEventValue() const;

    juce::uint16 getEffectId() const noexcept { return effectId; }
    void setEffectId (juce::uint16 id) noexcept { effectId = id; }
    juce::uint16 getParameterId() const noexcept { return parameterId; }
    void setParameterId (juce::uint16 id) noexcept { parameterId = id; }
    juce::int32 getValueKind() const noexcept { return valueKind; }
    void setValueKind (juce::int32 kind) noexcept { valueKind = kind; }
    juce::int32 getSlotIndex() const noexcept { return slotIndex; }
    void setSlotIndex (juce::int32 index) noexcept { slotIndex = index; }

    void setAlphaLevels (float enabled, float disabled) noexcept;
    float getAlphaEnabled() const noexcept { return alphaEnabled; }
    float getAlphaDisabled() const noexcept { return alphaDisabled; }

    void setLabelText (const juce::String& text);
    const juce::String& getLabelText() const noexcept { return labelText; }
    void setTooltipText (const juce::String& text);
    const juce::String& getTooltipText() const noexcept { return tooltipText; }
    void setAccessibleValueText (const juce::String& text);
    void setUnitsText (const juce::String& text);
    void setUnitsById (juce::int32 id);
    juce::int32 getUnitId() const noexcept { return unitId; }
    const juce::String& getUnitsText() const noexcept { return unitName; }
    void setEditable (bool shouldBeEditable);
    bool isEditable() const noexcept { return editable; }
    void setWheelEnabled (bool enabled);
    void setWheelReversed (bool reversed);
    bool isWheelEnabled() const noexcept { return wheelEnabled; }
    bool isWheelReversed() const noexcept { return wheelReversed; }

    /** Whether the control shows a modifier state, and that state; stateChanged on a change. */
    void setModifier (bool present, bool on);
    bool showsModifier() const noexcept { return hasModifier; }
    bool isModifierOn() const noexcept { return modifierOn; }
    void setRightClickTogglesModifier (bool toggles) noexcept { rightClickTogglesModifier = toggles; }

    /** The parameter's value range and whether typed values are clamped to it; then
        appearanceChanged. */
    void setRange (bool clamp, float minimum, float maximum);
    float getRangeMin() const noexcept { return rangeMin; }
    float getRangeMax() const noexcept { return rangeMax; }

    void setStepMode (juce::int32 mode) noexcept { stepMode = mode; }
    void setDisabledText (const juce::String& text) { disabledText = text; }

    /** The id of the unit table row with exactly that name (the empty name is id 0), or -1. */
    static juce::int32 findUnitIdByName (const juce::String& name);

    bool matchesDragModeMask() const;
    bool matchesFineMask() const;
    bool matchesResetMask() const;

    /** The step code for a step up or down: coarse or fine by the step mode, swapped while
        exactly the fine keys are held. */
    int stepEventCode (bool up) const;

    /** The step code of a wheel movement: up when the vertical delta is positive, unless the
        wheel is reversed. */
    int wheelStepEventCode (const juce::MouseWheelDetails& wheel) const
    {
        return stepEventCode ((wheel.deltaY > 0.0f) != wheelReversed);
    }

    std::array<HoldTimer, 3> holdTimers { HoldTimer (3000), HoldTimer (3000), HoldTimer (3000) };
    ModifierMask dragModeMask { false, false, true };
    ModifierMask fineMask { false, true, false };
    ModifierMask resetMask {};

protected:
    /** Keeps the text shown and its accessibility title in step; used by text controls. */
    void storeLabelText (const juce::String& text);

    juce::int32 lastEventCode = 0;
    juce::int32 lastEventValue = 0;
    juce::CriticalSection eventLock;

    juce::uint16 effectId = 0;
    juce::uint16 parameterId = 0xFFFF;
    juce::int32 valueKind = 0;
    juce::int32 slotIndex = -1;
    bool hasModifier = false;
    bool modifierOn = false;
    juce::int32 unitId = 0;
    juce::String unitName;
    bool clampToRange = false;
    float rangeMin = 0.0f, rangeMax = 0.0f;
    float alphaEnabled = 1.0f, alphaDisabled = 0.6f;
    bool wheelEnabled = true;
    bool wheelReversed = false;
    juce::int64 lastWheelTime = 0;
    bool editable = true;
    juce::int32 stepMode = 1;
    juce::String labelText;
    juce::String disabledText;
    bool rightClickTogglesModifier = true;
    juce::String tooltipText;
    juce::String accessibleValueText;

private:
    JUCE_DECLARE_NON_COPYABLE (BVSEffectParam)
};

/** The binding with a stored 16-bit value and secondary state, and a default for every
    hook a control may leave alone. */
class BVSEffectParam_Impl : public BVSEffectParam
{
public:
    void setRawValue (juce::uint16 v) override { value = v; }
    juce::uint16 getValue16() override { return value; }
    void setSecondaryState (juce::uint16 state) override { secondaryState = state; }
    juce::uint16 getSecondaryState() override { return secondaryState; }
    void getValueText (juce::String& out) override { out = {}; }
    float getFloatValue() override { return 0.0f; }
    void setValueFromDevice (juce::uint16, juce::uint16, const juce::String&) override {}
    BVSEffectParam* getChildParam() override { return nullptr; }
    juce::Component* getAttachedComponent() override { return nullptr; }
    bool ownsMouseEvent (const juce::MouseEvent& event) override;
    void stateChanged() override { updateAccessibilityTitle(); }
    void unitsChanged() override {}
    void appearanceChanged() override {}
    void displayChanged() override { updateAccessibilityTitle(); }
    void editableChanged() override {}
    void flagsChanged() override {}
    void valueChanged() override { updateAccessibilityTitle(); }

protected:
    juce::uint16 value = 0;
    juce::uint16 secondaryState = 0;
};
} // namespace kx
