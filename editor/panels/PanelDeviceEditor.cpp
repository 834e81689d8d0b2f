/*
 * Runs a device editor panel for two cab blocks: it polls a device whose model passes
 * gen3::isGen3Model through a message layer, shows the current preset and scene, and for each slot
 * shows its mute, solo, bank, IR number and IR name. showPanel builds or drops the message layer
 * and binds each slot control to a block and parameter id. refresh, called again and again,
 * rate-limits the system-value, preset-name and parameter requests and drains replies. The replies
 * come back through listener callbacks that update the controls and the per-block state, and the
 * bank and number replies feed a cursor that asks for IR names one slot at a time. Control events
 * arrive through changeListenerCallback and buttonClicked and become parameter writes or preset
 * and scene selections.
 */
#include "editor/panels/PanelDeviceEditor.h"

#include "device/gen3/Gen3DeviceComm.h"
#include "device/sysex/SysExFrame.h"
#include "engine/MillisecondClock.h"
#include "engine/PromptService.h"
#include "engine/context/AppContext.h"
#include "skin/buttons/BVSDrawableButton.h"
#include "skin/buttons/BVSLedComponent.h"
#include "skin/buttons/BVSPaintedButton.h"
#include "skin/lists/DropDownCtrl.h"
#include "skin/shapes/BVSLabelComponent.h"
#include "skin/values/ZentorReadout.h"

namespace kx
{
namespace
{
constexpr int sceneCount = 8;

/** The device command of a step event: up, up in the other step mode, down, down in the other. */
int stepCommandFor (int eventCode) noexcept
{
    switch (eventCode)
    {
        case ControlEvent::stepUpCoarse:   return 10;
        case ControlEvent::stepUpFine:     return 12;
        case ControlEvent::stepDownCoarse: return 11;
        case ControlEvent::stepDownFine:   return 13;
        default:                           return 0;
    }
}
} // namespace

PanelDeviceEditor::PanelDeviceEditor (AppContext& contextToUse)
    : context (contextToUse), transport (contextToUse.midiProcessing)
{
    setName ("PanelDeviceEditor");
    setBounds (0, 0, 1536, 923);
    buildFromSkin();
}

PanelDeviceEditor::~PanelDeviceEditor()
{
    // Queued requests are cancelled and the listener is removed before the layer is destroyed, so
    // no reply reaches a half-destroyed panel.
    if (comm != nullptr)
    {
        comm->cancelQueued();
        comm->removeListener (this);
    }
    comm.reset();
    registered.clear();
    controls.clear();
    ownedControls.clear();
}

//==============================================================================
void PanelDeviceEditor::showPanel (const DeviceVersionInfo& version, const DeviceStatusInfo& status, PickerWindowV2* pickerToUse)
{
    statusInfo = status;
    presetInfoValid = false;

    // A gen3 model always gets a new message layer, even if one already exists. Model 254 drops
    // the layer. Any other model keeps the current one.
    if (gen3::isGen3Model (version.model))
    {
        if (comm != nullptr)
            comm->removeListener (this);
        comm = std::make_unique<Gen3DeviceComm>();
        comm->setModel (version.model);
        comm->setTransport (transport);
        comm->addListener (this);
        // A new conversation reads the blocks afresh.
        for (auto& cab : blocks)
            cab.lastSeenValue = -1;
    }
    else if (version.model == 254)
    {
        if (comm != nullptr)
            comm->removeListener (this);
        comm.reset();
    }

    assignParameters();
    showWithFocus (version, pickerToUse);
}

void PanelDeviceEditor::assignParameters()
{
    registered.clear();
    // The model is loaded once, so every binding in this pass sees the same value.
    const int model = currentSysExModel.load();
    for (int block = 0; block < numBlocks; ++block)
        for (int slot = 0; slot < numSlots; ++slot)
        {
            const auto& c = blocks[(size_t) block].slots[(size_t) slot].controls;
            // Model 16 binds all slots, models 17 and 18 only slots 0 and 1, and other models
            // none. Slot 2 on model 16 gets mute 26, bank 2 and number 6, but on model 17 it gets
            // noParameter.
            const bool hasParameters = model == 16 || ((model == 17 || model == 18) && slot < 2);
            const auto id = [&] (int first) { return hasParameters ? (juce::uint16) (first + slot) : noParameter; };
            // The solo button has no parameter of its own: it acts on the mute's.
            const std::pair<BVSEffectParam*, std::pair<juce::uint16, Reading>> bindings[] = {
                { c.mute, { id (24), Reading::label } },
                { c.solo, { id (24), Reading::none } },
                { c.bank, { id (0), Reading::value } },
                { c.number, { id (4), Reading::label } },
            };
            for (const auto& [control, binding] : bindings)
            {
                if (control == nullptr)
                    continue;
                control->setEffectId ((juce::uint16) blockIds[block]);
                control->setParameterId (binding.first);
                control->setSlotIndex (slot);
                registered.push_back ({ control, binding.second });
            }
            // Bank lists are emptied so stale entries from an earlier device are not shown.
            if (c.bank != nullptr)
                c.bank->clear();
        }
}

void PanelDeviceEditor::hidePanel (bool returnToMainView)
{
    // Pending requests are dropped on hide, so a reopened panel does not first receive stale
    // replies.
    hideAndReleaseFocus (returnToMainView);
    if (comm != nullptr)
        comm->cancelQueued();
}

void PanelDeviceEditor::setBackgroundImage (const juce::Image&) {}

void PanelDeviceEditor::paint (juce::Graphics& g)
{
    // Half-transparent black over whatever lies behind the panel.
    g.fillAll (juce::Colour (0x7F000000));
}

bool PanelDeviceEditor::keyPressed (const juce::KeyPress& key)
{
    // Other keys return false so that parent components can still handle them.
    if (key != juce::KeyPress::escapeKey)
        return false;
    hidePanel (true);
    return true;
}

//==============================================================================
void PanelDeviceEditor::refresh()
{
    // Without a message layer there is nothing to poll or drain.
    if (comm == nullptr)
        return;

    if (isVisible())
    {
        const auto now = MillisecondClock::now();
        // Each request needs both the interval to have passed and its hold to be clear; the
        // matching reply clears the hold, and otherwise the hold lapses after its own time.
        if (MillisecondClock::elapsed (lastSystemRequestMs, now) > pollIntervalMs && ! systemValueHold.isHolding())
        {
            lastSystemRequestMs = now;
            systemValueHold.start();
            comm->requestSystemValue();
        }
        if (MillisecondClock::elapsed (lastPresetRequestMs, now) > pollIntervalMs && ! presetHold.isHolding())
        {
            lastPresetRequestMs = now;
            presetHold.start();
            comm->requestPresetNames();
        }
        if (MillisecondClock::elapsed (lastParameterPassMs, now) > parameterPassMs)
        {
            lastParameterPassMs = now;
            parameterPass();
        }
        // Asked on every refresh, but requestSlotName itself waits for bank, number and the slot's
        // hold.
        requestSlotName();
    }
    // Replies are drained even while hidden, so answers to requests sent before hiding don't pile
    // up.
    comm->processReplies();
}

void PanelDeviceEditor::parameterPass()
{
    // A change in either block's value since the last pass sets off a full re-read. showPanel sets
    // lastSeenValue to -1 to force one on a new layer.
    if (blocks[0].currentValue != blocks[0].lastSeenValue || blocks[1].currentValue != blocks[1].lastSeenValue)
    {
        // Both name cursors restart at slot 0, and bank and number go back to -1, so no name is
        // asked until fresh replies arrive.
        for (auto& cab : blocks)
        {
            cab.nameCursor = 0;
            for (auto& slot : cab.slots)
                slot.bank = slot.number = -1;
        }
        for (const auto id : blockIds)
            comm->requestBlockState (id);
        const auto now = MillisecondClock::now();
        for (auto& entry : registered)
        {
            const int parameter = entry.control->getParameterId();
            // Solo bindings use Reading::none because they share the mute's parameter, so only one
            // request is sent per slot.
            if (parameter == noParameter || entry.reading == Reading::none)
                continue;
            const int block = entry.control->getEffectId();
            if (entry.reading == Reading::value)
                comm->requestParamValue (block, parameter);
            else
                comm->requestParamLabel (block, parameter);
            // The hold's start is set to this pass's time so that every request sent in the pass
            // is timed alike.
            entry.control->holdTimers[0].start();
            entry.control->holdTimers[0].startMs = now;
        }
    }
    // Recorded before the new values are asked for, so the next pass compares against what this
    // pass saw.
    for (auto& cab : blocks)
        cab.lastSeenValue = cab.currentValue;
    for (const auto id : blockIds)
        comm->requestBlockValue (id);
}

bool PanelDeviceEditor::slotHasParameter (int block, int slot) const
{
    const auto* mute = blocks[(size_t) block].slots[(size_t) slot].controls.mute;
    return mute != nullptr && mute->getParameterId() != noParameter;
}

void PanelDeviceEditor::requestSlotName()
{
    // Block 0 is served while its cursor is active, then block 1; when both cursors are -1 nothing
    // is asked.
    const int block = blocks[0].nameCursor >= 0 ? 0 : 1;
    const int cursor = blocks[(size_t) block].nameCursor;
    if (cursor < 0)
        return;
    auto& slot = blocks[(size_t) block].slots[(size_t) cursor];
    if (! slotHasParameter (block, cursor))
    {
        // The device never reports an IR for such a slot; waiting for one would keep every
        // later slot, and the other block, without a name.
        advanceNameCursor();
        return;
    }
    if (slot.bank < 0 || slot.number < 0 || slot.nameHold.isHolding())
        return;
    if (slot.number == 0)
    {
        // IR numbers count from 1: number 0 would name the previous bank's last slot, or
        // wrap around before the first bank.
        advanceNameCursor();
        return;
    }
    // Bank and number give a flat index, for example bank 2 and number 5 give 2 × 1024 + 4 = 2052.
    comm->requestSlotName ((juce::uint32) (slot.bank * 1024 + slot.number - 1));
    slot.nameHold.start();
}

void PanelDeviceEditor::advanceNameCursor()
{
    // Only the first block with an active cursor moves one step. When block 0 runs past its last
    // slot, block 1's cursor starts at 0, and when block 1 runs past, naming ends.
    for (int block = 0; block < numBlocks; ++block)
    {
        auto& cab = blocks[(size_t) block];
        if (cab.nameCursor < 0)
            continue;
        if (++cab.nameCursor >= numSlots)
        {
            cab.nameCursor = -1;
            if (block == 0)
                blocks[1].nameCursor = 0;
        }
        return;
    }
}

//==============================================================================
void PanelDeviceEditor::systemValueReceived (const DeviceParamValue& value)
{
    systemValueHold.active = false;
    // The previous offset is kept before overwriting. The offset is added to shown preset numbers
    // and taken off typed ones.
    previousOffset = offset;
    offset = (int) value.replyValue;
    ++offsetCounter;
}

void PanelDeviceEditor::presetNamesReceived (const DevicePresetInfo& info)
{
    presetInfo = info;
    presetInfoValid = true;
    presetHold.active = false;
    showPresetInfo();
}

void PanelDeviceEditor::showPresetInfo()
{
    // Preset 0 with offset 1 shows "001". At 1000 or more (status5 is also the preset count used
    // by stepPreset), four digits are used.
    const auto number = juce::String::formatted (statusInfo.status5 < 1000 ? "%03d" : "%04d", presetInfo.presetNumber + offset);
    if (editPresetNumber != nullptr)
        editPresetNumber->setValueText (number);
    if (editPresetName != nullptr)
        editPresetName->setValueText (presetInfo.presetName);

    // A scene index outside the eight scenes names no scene (a negative one would read before the names).
    const bool hasScene = juce::isPositiveAndBelow (presetInfo.sceneIndex, sceneCount);
    if (editSceneName != nullptr)
        editSceneName->setValueText (hasScene ? presetInfo.sceneNames[presetInfo.sceneIndex] : juce::String());
    if (editSceneNumber != nullptr)
        editSceneNumber->setValueText (hasScene ? juce::String::formatted ("S%02d", presetInfo.sceneIndex + 1) : juce::String());

    // Save and its LED are enabled only while the device reports unsaved changes.
    const bool modified = presetInfo.modified != 0;
    if (btnSave != nullptr)
        btnSave->setEnabled (modified);
    if (ledSave != nullptr)
        ledSave->setEnabled (modified);
}

// Each block with a matching id shifts its current value to previous and counts the reply;
// parameterPass compares currentValue with lastSeenValue.
void PanelDeviceEditor::blockValueReceived (int blockId, juce::uint32 value)
{
    for (int block = 0; block < numBlocks; ++block)
        if (blockIds[block] == blockId)
        {
            auto& cab = blocks[(size_t) block];
            cab.previousValue = cab.currentValue;
            cab.currentValue = (int) value;
            ++cab.valueCounter;
        }
}

void PanelDeviceEditor::blockStateReceived (const DeviceBlockState& state)
{
    for (int block = 0; block < numBlocks; ++block)
        if (blockIds[block] == state.blockId)
        {
            auto& cab = blocks[(size_t) block];
            const bool present = state.present != 0;
            if (cab.bypass != nullptr)
            {
                cab.bypass->setToggleState (state.bypassed != 0, juce::dontSendNotification);
                // When the block is absent, its bypass and all four channel buttons are disabled,
                // and every channel is shown off.
                cab.bypass->setEnabled (present);
            }
            for (int channel = 0; channel < 4; ++channel)
                if (auto* button = cab.channels[(size_t) channel])
                {
                    button->setToggleState (present && channel == state.channel, juce::dontSendNotification);
                    button->setEnabled (present);
                }
            applyBlockPresence (block, present);
        }
}

void PanelDeviceEditor::applyBlockPresence (int block, bool present)
{
    for (auto& slot : blocks[(size_t) block].slots)
    {
        const auto& c = slot.controls;
        // Slot controls follow block presence, so nothing can be edited on a block the preset
        // lacks.
        for (juce::Component* control : std::initializer_list<juce::Component*> { c.picker, c.mute, c.solo, c.bank, c.number })
            if (control != nullptr)
                control->setEnabled (present);
    }
}

void PanelDeviceEditor::paramValueReceived (const DeviceParamValue& value)
{
    handleParamReply (value, false);
}

void PanelDeviceEditor::paramLabelReceived (const DeviceParamValue& value)
{
    handleParamReply (value, true);
}

void PanelDeviceEditor::handleParamReply (const DeviceParamValue& v, bool isLabel)
{
    for (auto& cab : blocks)
        for (auto& slot : cab.slots)
        {
            const auto& c = slot.controls;
            for (BVSEffectParam* control : std::initializer_list<BVSEffectParam*> { c.mute, c.solo, c.bank, c.number })
            {
                // The first control whose block and parameter ids match gets the reply. Mute comes
                // before solo in this list, so a reply for their shared parameter always lands on
                // the mute branch.
                if (control == nullptr || control->getEffectId() != v.blockId || control->getParameterId() != v.paramId
                    || control->getParameterId() == noParameter)
                    continue;

                control->holdTimers[0].active = false;
                if (control == c.mute)
                {
                    // A label reply carries the state in requestValue and a value reply in
                    // replyValue. State 1 means muted and 2 means soloed, so the two toggles come
                    // from one value.
                    const int state = isLabel ? juce::roundToInt (v.requestValue) : (int) v.replyValue;
                    c.mute->setToggleState (state == 1, juce::dontSendNotification);
                    if (c.solo != nullptr)
                        c.solo->setToggleState (state == 2, juce::dontSendNotification);
                }
                else if (control == c.number)
                {
                    // The number label is parsed as an integer for requestSlotName, and a
                    // non-numeric label gives 0, which skips the slot.
                    slot.number = v.label.getIntValue();
                    c.number->setValueText (v.label);
                }
                else if (control == c.bank)
                {
                    // The bank is stored for requestSlotName and also selects the list item whose
                    // id equals the reply value.
                    slot.bank = (int) v.replyValue;
                    c.bank->setSelectedId ((juce::int32) v.replyValue);
                }
                return;
            }
        }
}

void PanelDeviceEditor::slotNameReceived (const juce::String& name, juce::uint32)
{
    // The name is matched to the slot under the active cursor, not to the index the device sends
    // with it. A name arriving after both cursors have finished is dropped.
    const int block = blocks[0].nameCursor >= 0 ? 0 : (blocks[1].nameCursor >= 0 ? 1 : -1);
    if (block < 0)
        return;
    auto& slot = blocks[(size_t) block].slots[(size_t) blocks[(size_t) block].nameCursor];
    slot.nameHold.active = false;
    if (auto* label = slot.controls.name)
    {
        label->setColour (juce::Label::textColourId, juce::Colour (slotNameColour));
        label->setText (name, juce::dontSendNotification);
    }
    // Moving on here is what lets the next slot be asked on a later refresh.
    advanceNameCursor();
}

//==============================================================================
void PanelDeviceEditor::stepPreset (bool up)
{
    const int count = statusInfo.status5;
    if (! presetInfoValid || comm == nullptr || count < 1)
        return;
    const int index = presetInfo.presetNumber;
    // Wraps at both ends: with a count of 100, up from 99 goes to 0 and down from 0 goes to 99.
    const int next = up ? (index + 1 >= count ? 0 : index + 1) : (index <= 0 ? count - 1 : index - 1);
    comm->selectPreset (next);
}

void PanelDeviceEditor::stepScene (bool up)
{
    if (! presetInfoValid || comm == nullptr)
        return;
    const int index = presetInfo.sceneIndex;
    // The same wrap over the eight scenes: up from index 7 goes to 0.
    const int next = up ? (index + 1 >= sceneCount ? 0 : index + 1) : (index <= 0 ? sceneCount - 1 : index - 1);
    comm->selectScene (next);
}

void PanelDeviceEditor::showSceneMenu()
{
    if (! presetInfoValid)
        return;
    juce::PopupMenu menu;
    // Item ids run from 1 to 8 so that a result above zero maps back to scene id − 1; the current
    // scene is ticked.
    for (int item = 1; item <= sceneCount; ++item)
        menu.addItem (item, juce::String::formatted ("Scene %d: ", item) + presetInfo.sceneNames[item - 1].trim(), true,
                      item == presetInfo.sceneIndex + 1);
    const auto chosen = PromptService::get().showMenu (menu, juce::PopupMenu::Options().withTargetComponent (btnScenePicker));
    if (chosen > 0 && comm != nullptr)
        comm->selectScene (chosen - 1);
}

void PanelDeviceEditor::buttonClicked (juce::Button* button)
{
    if (button == btnClose)
        hidePanel (true);
    else if (button == btnScenePicker)
        showSceneMenu();
    else if (button == btnPresetUp || button == btnPresetDown)
        stepPreset (button == btnPresetUp);
    else if (button == btnSceneUp || button == btnSceneDown)
        stepScene (button == btnSceneUp);
}

void PanelDeviceEditor::sendParam (int block, int parameter, int command, float value)
{
    if (comm == nullptr || parameter == noParameter)
        return;
    comm->requestParam (DeviceParamValue::request (block, parameter, command, value), false);
}

void PanelDeviceEditor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* control = dynamic_cast<BVSEffectParam*> (source);
    if (control == nullptr)
        return;
    const int code = control->getLastEventCode();

    if (control == editPresetNumber || control == editSceneNumber)
    {
        if (code != ControlEvent::valueTyped || comm == nullptr)
            return;
        juce::String typed;
        control->getValueText (typed);
        if (control == editPresetNumber)
        {
            // The offset is taken off what was typed and the result clamped at 0, so typing "001"
            // with offset 1 selects preset 0.
            comm->selectPreset (juce::jmax (0, typed.getIntValue() - offset));
            return;
        }
        // Only digits count, so "S03" or "3" both select scene index 2; anything outside 1–8 puts
        // the shown values back.
        const int scene = typed.trim().retainCharacters ("0123456789").getIntValue();
        if (scene >= 1 && scene <= sceneCount)
            comm->selectScene (scene - 1);
        else if (presetInfoValid)
            showPresetInfo();
        return;
    }

    // Save, bypass and channel act on the preset shown, so only once it is known.
    const bool presetAction = code == ControlEvent::buttonPressed && presetInfoValid && comm != nullptr;
    if (control == btnSave)
    {
        if (presetAction)
            comm->savePreset (presetInfo.presetNumber);
        return;
    }
    // Every block and slot is tried, because each handler matches on the control's pointer; a
    // control that matches nothing sends nothing.
    for (int block = 0; block < numBlocks; ++block)
    {
        const auto& cab = blocks[(size_t) block];
        if (control == cab.bypass && presetAction)
            comm->toggleBlockBypass (blockIds[block]);
        for (int channel = 0; channel < 4; ++channel)
            if (control == cab.channels[(size_t) channel] && presetAction)
                comm->setBlockChannel (blockIds[block], channel);
        for (int slot = 0; slot < numSlots; ++slot)
            handleSlotEvent (block, slot, *control, code);
    }
}

void PanelDeviceEditor::handleSlotEvent (int block, int slot, BVSEffectParam& control, int code)
{
    const auto& c = blocks[(size_t) block].slots[(size_t) slot].controls;
    const int id = blockIds[block];
    const int parameter = control.getParameterId();

    // Mute and solo write the same parameter, mute as 1 or 0 and solo as 2 or 0, matching the
    // states read back in handleParamReply.
    if (code == ControlEvent::buttonPressed && &control == c.mute)
        sendParam (id, parameter, gen3::setParameter, c.mute->getValue16() != 0 ? 1.0f : 0.0f);
    else if (code == ControlEvent::buttonPressed && &control == c.solo)
        sendParam (id, parameter, gen3::setParameter, c.solo->getValue16() != 0 ? 2.0f : 0.0f);
    else if (code == ControlEvent::valueChanged && &control == c.bank)
        sendParam (id, parameter, gen3::setParameter, (float) c.bank->getSelectedItemId());
    else if (code == ControlEvent::valueTyped && &control == c.number)
        sendParam (id, parameter, gen3::setParameter, c.number->getFloatValue());
    else if (stepCommandFor (code) != 0 && (&control == c.mute || &control == c.solo || &control == c.bank || &control == c.number))
        sendParam (id, parameter, stepCommandFor (code), 0.0f);
}
} // namespace kx
