/*
 * Connects each slot's knobs, level slider, slope buttons and toggle buttons to the session model
 * held by the application context. Refresh methods read one slot's value from the session and show
 * it, showing 0, off or empty text when there is no session. Edit methods turn a knob's last event
 * into a value through a mapping quantity, clamp it, show it and store it. Toggles store the
 * opposite of what a button shows and leave the visible flip to the next refresh. Methods check
 * for a null control and a missing session before using them.
 */
#include "editor/controls/SessonControlHandler.h"

#include "engine/PromptService.h"
#include "engine/context/AppContext.h"
#include "engine/session/SessionModel.h"
#include "shell/KXCommandTarget.h"
#include "skin/buttons/RectTextButton.h"
#include "skin/values/BVSRotaryKnob.h"
#include "skin/values/LevelSlider.h"
#include "skin/values/SessionControlMappings.h"
#include "skin/values/ZentorReadout.h"

namespace kx
{
namespace
{
/** The new value a knob's last event asks for, before clamping; false for an event that
    changes nothing (a click, a cancelled edit ...). */
bool valueOfKnobEvent (BVSRotaryKnob& knob, const mapping::KnobQuantity& quantity, double& value)
{
    // The knob's current position mapped to a value; the step events start from it, so with a
    // coarse step of 1 and a knob showing 3, stepUpCoarse asks for 4 before clamping.
    const double v = quantity.valueOf ((double) knob.getNormalisedValue());
    switch (knob.getLastEventCode())
    {
        case ControlEvent::valueChanged:   value = v; return true;
        case ControlEvent::stepUpCoarse:   value = v + quantity.coarseStep; return true;
        case ControlEvent::stepUpFine:     value = v + quantity.fineStep; return true;
        case ControlEvent::stepDownCoarse: value = v - quantity.coarseStep; return true;
        case ControlEvent::stepDownFine:   value = v - quantity.fineStep; return true;
        // Reset ignores the knob's position and uses the quantity's reset value.
        case ControlEvent::resetToDefault: value = quantity.resetValue; return true;
        // A typed value comes from the knob's float value, not from its position.
        case ControlEvent::valueTyped:     value = (double) knob.getFloatValue(); return true;
        // Any other event code leaves value untouched and reports that nothing changed.
        default: return false;
    }
}

/** Applies the knob's last event: clamps the new value, shows it and returns its position;
    false when the event changes nothing. */
bool editKnob (BVSRotaryKnob* knob, const mapping::KnobQuantity& quantity, double& value, float& position)
{
    if (knob == nullptr || ! valueOfKnobEvent (*knob, quantity, value))
        return false;

    // Clamping happens before the position is computed, so a step past either end leaves the knob
    // at that end; value is returned already clamped.
    value = quantity.clamp (value);
    position = (float) quantity.positionOf (value);
    knob->setNormalisedValueAndText (position, quantity.text (value));
    return true;
}

/** Applies the knob's event and, with a session, stores the new value (given with the
    knob position it moved to). */
template <typename Store>
void editAndStore (SessionModel* session, BVSRotaryKnob* knob, const mapping::KnobQuantity& quantity, Store&& store)
{
    double value = 0.0;
    float position = 0.0f;
    // Nothing is stored when the event changes nothing; without a session the knob is still
    // redrawn but the value is lost.
    if (editKnob (knob, quantity, value, position) && session != nullptr)
        store (*session, value, position);
}

void showOnKnob (BVSRotaryKnob* knob, const mapping::KnobQuantity& quantity, double value)
{
    if (knob != nullptr)
        knob->setNormalisedValueAndText ((float) quantity.positionOf (value), quantity.text (value));
}
} // namespace

SessionModel* SessonControlHandler::getSession() const
{
    // A null context gives a null session, which every caller below treats as no data.
    return appContext != nullptr ? appContext->sessionModel.get() : nullptr;
}

juce::String SessonControlHandler::slopeName (int slope)
{
    // Linear search over the slope table; an id missing from it gives an empty name.
    for (const auto& row : slopeTable)
        if (row.id == slope)
            return row.name;
    return {};
}

//==============================================================================
void SessonControlHandler::collectControls (juce::Array<BVSRotaryKnob*>&) {}

void SessonControlHandler::applyKnobMode (int mode)
{
    juce::Array<BVSRotaryKnob*> knobs;
    collectControls (knobs);
    // Mode 2 sets drag mode 1; any other mode sets drag mode 0.
    for (auto* knob : knobs)
        if (knob != nullptr)
            knob->setDragMode (mode == 2 ? 1 : 0);
}

void SessonControlHandler::applyMouseWheelMode (int mode)
{
    juce::Array<BVSRotaryKnob*> knobs;
    collectControls (knobs);
    for (auto* knob : knobs)
    {
        if (knob == nullptr)
            continue;
        // Mode 1 enables the wheel in its normal direction and mode 3 disables it; any other mode
        // leaves each knob as it was.
        if (mode == 1)
        {
            knob->setWheelReversed (false);
            knob->setWheelEnabled (true);
        }
        else if (mode == 3)
        {
            knob->setWheelEnabled (false);
        }
    }
}

//==============================================================================
void SessonControlHandler::refreshLevel (int slot, LevelSlider* slider)
{
    auto* session = getSession();
    // A missing session shows level 0; the session is read before the slider check.
    const double level = session != nullptr ? session->getSlotLevel (slot) : 0.0;
    if (slider == nullptr)
        return;

    // The readout text is set only when the slider's readout is a ZentorReadout; any other readout
    // is left alone.
    if (auto* readout = dynamic_cast<ZentorReadout*> (slider->readout.get()))
        readout->setValueText (mapping::levelText (level));
    // The mapped position is scaled by the slider's maximum: a position of 0.5 on a slider with
    // maximum 200 sets 100, without notification so no change callback fires back.
    slider->setValue ((double) mapping::levelToPosition (level) * slider->getMaximum(), juce::dontSendNotification);
}

void SessonControlHandler::levelSliderChanged (int slot, LevelSlider* slider)
{
    if (slider == nullptr)
        return;
    if (auto* session = getSession())
        session->setSlotLevel (slot, mapping::positionToLevel ((double) slider->getNormalisedValue()));
    refreshLevel (slot, slider);
}

void SessonControlHandler::refreshDephase (int slot, BVSRotaryKnob* knob)
{
    auto* session = getSession();
    showOnKnob (knob, mapping::dephase, session != nullptr ? session->getSlotDephase (slot) : 0.0);
}

void SessonControlHandler::refreshDelay (int slot, BVSRotaryKnob* knob, bool showMm)
{
    auto* session = getSession();
    const double ms = session != nullptr ? session->getSlotDelay (slot) : 0.0;
    if (knob == nullptr)
        return;

    // The position always comes from milliseconds; in mm mode the text is the mm quantity's value
    // at that same position.
    const auto position = (float) mapping::delayMs.positionOf (ms);
    const auto text = showMm ? mapping::delayMm.text (mapping::delayMm.valueOf ((double) position))
                             : mapping::delayMs.text (ms);
    knob->setNormalisedValueAndText (position, text);
}

void SessonControlHandler::refreshLowCut (int slot, BVSRotaryKnob* knob)
{
    auto* session = getSession();
    showOnKnob (knob, mapping::lowCut, session != nullptr ? session->getLowCut (slot) : 0.0);
}

void SessonControlHandler::refreshHighCut (int slot, BVSRotaryKnob* knob)
{
    auto* session = getSession();
    showOnKnob (knob, mapping::highCut, session != nullptr ? session->getHighCut (slot) : 0.0);
}

void SessonControlHandler::editDephase (int slot, BVSRotaryKnob* knob)
{
    editAndStore (getSession(), knob, mapping::dephase,
                  [slot] (SessionModel& session, double value, float) { session.setSlotDephase (slot, value); });
}

// Either unit moves the same knob position; the session keeps milliseconds.
void SessonControlHandler::editDelay (int slot, BVSRotaryKnob* knob, bool showMm)
{
    // The lambda ignores the clamped value and stores delayOfPosition of the knob position,
    // whichever quantity handled the event.
    editAndStore (getSession(), knob, showMm ? mapping::delayMm : mapping::delayMs,
                  [slot] (SessionModel& session, double, float position)
                  { session.setSlotDelay (slot, mapping::delayOfPosition (position)); });
}

void SessonControlHandler::editLowCut (int slot, BVSRotaryKnob* knob)
{
    editAndStore (getSession(), knob, mapping::lowCut,
                  [slot] (SessionModel& session, double value, float) { session.setLowCut (slot, value); });
}

void SessonControlHandler::editHighCut (int slot, BVSRotaryKnob* knob)
{
    editAndStore (getSession(), knob, mapping::highCut,
                  [slot] (SessionModel& session, double value, float) { session.setHighCut (slot, value); });
}

//==============================================================================
void SessonControlHandler::refreshLowSlope (int slot, RectTextButton* face)
{
    auto* session = getSession();
    if (face != nullptr)
        face->setText (session != nullptr ? slopeName (session->getLowSlope (slot)) : juce::String());
}

void SessonControlHandler::refreshHighSlope (int slot, RectTextButton* face)
{
    auto* session = getSession();
    if (face != nullptr)
        face->setText (session != nullptr ? slopeName (session->getHighSlope (slot)) : juce::String());
}

int SessonControlHandler::showSlopeMenu (RectTextButton* control, int current)
{
    juce::PopupMenu menu;
    // Menu ids are table ids plus one because a popup result of 0 means dismissed; the current
    // slope is ticked.
    for (const auto& row : slopeTable)
        menu.addItem (row.id + 1, row.name, true, row.id == current);

    const int result = PromptService::get().showMenu (menu, juce::PopupMenu::Options().withTargetComponent (control));
    // A dismissed menu or an out-of-range result returns current unchanged. Otherwise result 3
    // shows the third row's name and returns 2.
    if (result <= 0 || result > (int) std::size (slopeTable))
        return current;

    if (control != nullptr)
        control->setText (slopeTable[result - 1].name);
    return result - 1;
}

// Even a dismissed menu writes the value back.
void SessonControlHandler::chooseLowSlope (int slot, RectTextButton* face)
{
    auto* session = getSession();
    if (face == nullptr || session == nullptr)
        return;
    const int chosen = showSlopeMenu (face, session->getLowSlope (slot));
    // The chosen value is limited to 0..3 before it is stored.
    session->setLowSlope (slot, juce::jlimit (0, 3, chosen));
}

void SessonControlHandler::chooseHighSlope (int slot, RectTextButton* face)
{
    auto* session = getSession();
    if (face == nullptr || session == nullptr)
        return;
    const int chosen = showSlopeMenu (face, session->getHighSlope (slot));
    session->setHighSlope (slot, juce::jlimit (0, 3, chosen));
}

//==============================================================================
void SessonControlHandler::refreshMuteButton (int slot, juce::Button* button)
{
    auto* session = getSession();
    if (button != nullptr)
        button->setToggleState (session != nullptr && session->isSlotMuted (slot), juce::dontSendNotification);
}

void SessonControlHandler::refreshSoloButton (int slot, juce::Button* button)
{
    auto* session = getSession();
    if (button != nullptr)
        button->setToggleState (session != nullptr && session->isSlotSoloed (slot), juce::dontSendNotification);
}

void SessonControlHandler::refreshPhaseButton (int slot, juce::Button* button)
{
    auto* session = getSession();
    if (button != nullptr)
        button->setToggleState (session != nullptr && session->isSlotPhaseInverted (slot), juce::dontSendNotification);
}

// The buttons never flip themselves: the click stores the opposite of what they show, and
// the next refresh shows it.
void SessonControlHandler::toggleMute (int slot, juce::Button* button)
{
    if (auto* session = getSession())
        session->setSlotMuted (slot, button != nullptr && ! button->getToggleState());
}

void SessonControlHandler::toggleSolo (int slot, juce::Button* button)
{
    if (auto* session = getSession())
        session->setSlotSoloed (slot, button != nullptr && ! button->getToggleState());
}

void SessonControlHandler::togglePhase (int slot, juce::Button* button)
{
    if (auto* session = getSession())
        session->setSlotPhaseInverted (slot, button != nullptr && ! button->getToggleState());
}

//==============================================================================
void SessonControlHandler::appendShortcutToTooltip (juce::SettableTooltipClient* client, int commandId)
{
    // Without a context or a command target the tooltip is left as it is.
    if (appContext == nullptr || appContext->commandTarget == nullptr)
        return;

    juce::String keys;
    // The command target writes the key text into keys; empty text or a null client leaves the
    // tooltip unchanged.
    appContext->commandTarget->getKeyPressText (commandId, keys);
    if (keys.isNotEmpty() && client != nullptr)
        client->setTooltip (client->getTooltip() + " " + keys);
}
} // namespace kx
