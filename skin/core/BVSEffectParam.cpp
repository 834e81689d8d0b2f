/*
 * Gives every control binding its shared behaviour: control events are stored under a lock, then a
 * change message goes out. The text setters rebuild the accessibility title, and units are looked
 * up in a fixed id–name table. Setters call their matching hook only when the value changes,
 * except setRange, which always calls it. Step codes are chosen from the step mode and the live
 * modifier keys.
 */
#include "skin/core/BVSEffectParam.h"

#include "engine/irformats/TextUtilities.h"

namespace kx
{
namespace
{
// Pairs unit ids with the names that setUnitsById shows and findUnitIdByName looks up.
constexpr IdNameRow unitTable[] = {
    { 0, "" },   { 1, "dB" }, { 2, "Hz" },  { 3, "sec" }, { 4, "ms" },        { 5, "%" },
    { 6, "deg" }, { 7, "ct" }, { 8, "pF" }, { 10, "cm" }, { 14, "SAMPLES" },  { -1, "" },
};

juce::ModifierKeys currentModifiers()
{
    // Masks compare against the keys held at call time, not the modifiers stored in any event.
    return juce::ModifierKeys::getCurrentModifiers();
}
} // namespace

void BVSEffectParam::getItemText (juce::String& out)
{
    out = {};
}

void BVSEffectParam::updateAccessibilityTitle()
{
    // The tooltip is preferred over the label; each CR and LF becomes a space. Example: tooltip
    // "Gain\nLeft", value "3 dB", modifier on gives "Gain Left: 3 dB, Modifier Enabled".
    auto title = tooltipText.isNotEmpty() ? tooltipText : labelText;
    title = title.replaceCharacters ("\r\n", "  ");

    if (accessibleValueText.isNotEmpty())
        title << ": " << accessibleValueText;

    if (hasModifier)
        title << ", " << (modifierOn ? "Modifier Enabled" : "Modifier Disabled");

    // The binding is not itself a Component, so the title is set only when the concrete object is
    // one.
    if (auto* component = dynamic_cast<juce::Component*> (this))
        component->setTitle (title);
}

void BVSEffectParam::postControlEvent (int code, bool synchronous, int eventValue)
{
    {
        // Code and value are written under the same lock the getters take, before listeners are
        // told.
        const juce::ScopedLock lock (eventLock);
        lastEventCode = code;
        lastEventValue = eventValue;
    }

    if (synchronous)
        sendSynchronousChangeMessage();
    else
        sendChangeMessage();
}

int BVSEffectParam::getLastEventCode() const
{
    const juce::ScopedLock lock (eventLock);
    return lastEventCode;
}

int BVSEffectParam::getLastEventValue() const
{
    const juce::ScopedLock lock (eventLock);
    return lastEventValue;
}

void BVSEffectParam::setAlphaLevels (float enabled, float disabled) noexcept
{
    alphaEnabled = enabled;
    alphaDisabled = disabled;
}

void BVSEffectParam::storeLabelText (const juce::String& text)
{
    labelText = text;
    updateAccessibilityTitle();
}

void BVSEffectParam::setLabelText (const juce::String& text)
{
    if (text == labelText)
        return;

    storeLabelText (text);
    labelTextChanged();
}

void BVSEffectParam::setTooltipText (const juce::String& text)
{
    if (text == tooltipText)
        return;

    tooltipText = text;
    updateAccessibilityTitle();
}

void BVSEffectParam::setAccessibleValueText (const juce::String& text)
{
    if (text == accessibleValueText)
        return;

    accessibleValueText = text;
    updateAccessibilityTitle();
}

void BVSEffectParam::setUnitsText (const juce::String& text)
{
    if (text == unitName)
        return;

    unitName = text;
    unitsChanged();
}

void BVSEffectParam::setUnitsById (juce::int32 id)
{
    // The id is stored even if unknown, while unitsChanged runs only if the looked-up name
    // differs.
    unitId = id;
    setUnitsText (findNameById (unitTable, id));
}

juce::int32 BVSEffectParam::findUnitIdByName (const juce::String& name)
{
    return findIdByName (unitTable, name);
}

void BVSEffectParam::setModifier (bool present, bool on)
{
    // An unchanged pair skips stateChanged.
    if (present == hasModifier && on == modifierOn)
        return;

    hasModifier = present;
    modifierOn = on;
    stateChanged();
}

void BVSEffectParam::setRange (bool clamp, float minimum, float maximum)
{
    // No equality check here, so appearanceChanged runs on every call.
    clampToRange = clamp;
    rangeMin = minimum;
    rangeMax = maximum;
    appearanceChanged();
}

void BVSEffectParam::setEditable (bool shouldBeEditable)
{
    if (shouldBeEditable == editable)
        return;

    editable = shouldBeEditable;
    editableChanged();
}

void BVSEffectParam::setWheelEnabled (bool enabled)
{
    if (enabled == wheelEnabled)
        return;

    wheelEnabled = enabled;
    flagsChanged();
}

void BVSEffectParam::setWheelReversed (bool reversed)
{
    if (reversed == wheelReversed)
        return;

    wheelReversed = reversed;
    flagsChanged();
}

bool BVSEffectParam::matchesDragModeMask() const { return dragModeMask.matches (currentModifiers()); }
bool BVSEffectParam::matchesFineMask() const { return fineMask.matches (currentModifiers()); }
bool BVSEffectParam::matchesResetMask() const { return resetMask.matches (currentModifiers()); }

int BVSEffectParam::stepEventCode (bool up) const
{
    auto mode = stepMode;
    // Held fine keys swap coarse and fine; for example, mode 1 with only Ctrl held becomes 2,
    // giving stepUpFine. Modes other than 1 and 2 stay as they are and always give fine codes.
    if (matchesFineMask())
        mode = mode == 1 ? 2 : (mode == 2 ? 1 : mode);

    if (up)
        return mode == 1 ? ControlEvent::stepUpCoarse : ControlEvent::stepUpFine;

    return mode == 1 ? ControlEvent::stepDownCoarse : ControlEvent::stepDownFine;
}

bool BVSEffectParam_Impl::ownsMouseEvent (const juce::MouseEvent& event)
{
    // An attached component takes precedence; otherwise the binding itself must be the event's
    // source component, and a binding that is not a Component owns nothing.
    if (auto* attached = getAttachedComponent())
        return event.originalComponent == attached;

    auto* self = dynamic_cast<juce::Component*> (this);
    return self != nullptr && event.originalComponent == self;
}
} // namespace kx
