// How the user hears the mix: through the program itself ("SW Live Mode", with its bypass, the
// master level and the input mute) or on the device ("HW Manual", with "Send").
#include "editor/dialog/KestrixDialog.h"

#include "engine/PromptService.h"
#include "engine/context/AppContext.h"
#include "engine/mix/IRMixThread.h"
#include "engine/processor/Kestrix4AudioProcessor.h"
#include "skin/buttons/RectTextButton.h"
#include "skin/core/BVSEffectParam.h"
#include "skin/values/Z3RotaryKnob.h"

namespace kx
{
namespace
{
    // Shows a normalised level on a 0 to 10 scale with one decimal: 0.5 gives "5.0", and 0.123
    // gives "1.2".
    juce::String levelText (double value) { return juce::String::formatted ("%.1f", value * 10.0); }
} // namespace

// The device description is read only so that the refusal alert can name the model; it stays unset
// until a version reply has arrived.
void KestrixDialog::chooseAuditionMode()
{
    juce::String modelName, versionText;
    if (hasDeviceVersion)
        describeDevice (deviceVersion, modelName, versionText);

    juce::PopupMenu menu;
    menu.addItem (1, "Off");
    menu.addItem (2, "HW Manual");
    menu.addItem (3, "SW Live Mode");
    // showMenu returns the chosen item id, or 0 when the menu is dismissed, which leaves the
    // current mode and caption as they were.
    const int result = PromptService::get().showMenu (menu, juce::PopupMenu::Options().withTargetComponent (ddAudition.get()));
    if (result == 0)
        return;

    juce::String caption = "Off";
    bool live = false;
    // Every choice starts from Off, so a refused HW Manual choice ends with mode 0 and the caption
    // "Off", not the previous mode.
    auditionMode = 0;
    if (result == 2 && (deviceVersion.model == 20 || deviceVersion.model == 21))
    {
        PromptService::get().showAlert (PromptService::Icon::info, "Kestrix 4",
                                        "Hardware Audition Mode is not supported by the " + modelName + ".\n\n"
                                            + "To audition an IR, send it to an unused memory slot or use Software Audition Mode instead.");
    }
    else if (result == 2)
    {
        auditionMode = 1;
        caption = "HW Manual";
    }
    else if (result == 3)
    {
        auditionMode = 2;
        caption = "SW Live Mode";
        live = true;
    }

    // Choosing a mode always clears the bypass.
    if (mixThread != nullptr)
        mixThread->setAuditionState ({ live, false });
    // The device is put in live mode 1 only when SW Live Mode was chosen and a mix thread exists
    // to play it; every other outcome sends 0.
    sendLiveModeToDevice (mixThread != nullptr && live ? 1 : 0);
    if (ddAudition != nullptr)
        ddAudition->setText (caption);
}

// Without a selected device nothing is sent. The device builds its own slot-select frame for the
// flag, and sendToDevice drops it unless it is a real SysEx frame.
void KestrixDialog::sendLiveModeToDevice (int live)
{
    if (selectedDevice == nullptr)
        return;
    juce::MidiMessage message;
    selectedDevice->buildSlotSelectMessage (live, message);
    sendToDevice (message);
}

// Without a mix thread the device is told live mode 0 whatever was asked, since no software
// audition can run.
void KestrixDialog::setSoftwareLive (bool live)
{
    if (mixThread == nullptr)
    {
        sendLiveModeToDevice (0);
        return;
    }
    // Setting the state this way also clears the cabinet bypass.
    mixThread->setAuditionState ({ live, false });
    sendLiveModeToDevice (live ? 1 : 0);
}

// The bypass is flipped only while auditioning; otherwise the current value is only re-read.
// Either way "Cabinet Enable" becomes the opposite of the bypass, so with no mix thread it is set
// to 1.
void KestrixDialog::toggleAuditionBypass()
{
    bool bypassed = false;
    if (mixThread != nullptr)
    {
        auto state = mixThread->getAuditionState();
        if (state.auditionOn)
        {
            state.cabinetBypass = ! state.cabinetBypass;
            mixThread->setAuditionState (state);
        }
        bypassed = state.cabinetBypass;
    }
    if (processor != nullptr)
        processor->setParameterByName ("Cabinet Enable", bypassed ? 0.0f : 1.0f);
}

void KestrixDialog::toggleInputMute()
{
    // Assigning to the juce::Value notifies any listeners attached to inputMuteValue.
    inputMuteValue = ! (bool) inputMuteValue.getValue();
}

void KestrixDialog::refreshMasterLevel()
{
    if (knobMasterLevel == nullptr)
        return;
    // Without a processor the knob shows 0 and "0.0".
    const double value = processor != nullptr ? (double) processor->getParameterByName ("Volume Level") : 0.0;
    knobMasterLevel->setNormalisedValueAndText ((float) value, levelText (value));
}

void KestrixDialog::masterLevelChanged()
{
    if (knobMasterLevel == nullptr)
        return;

    const double d = knobMasterLevel->getNormalisedValue();
    double value = 0.0;
    // The knob's last event decides the new value: a drag takes the knob's value, codes 5 to 8
    // step it by +0.01, +0.05, -0.01 or -0.05, a reset gives 0.5, and a typed entry on the 0 to 10
    // scale is divided by 10. Any other event changes nothing.
    switch (knobMasterLevel->getLastEventCode())
    {
        case ControlEvent::valueChanged: value = d; break;
        case 5: value = d + 0.01; break;
        case 6: value = d + 0.05; break;
        case 7: value = d - 0.01; break;
        case 8: value = d - 0.05; break;
        case ControlEvent::resetToDefault: value = 0.5; break;
        case ControlEvent::valueTyped: value = knobMasterLevel->getFloatValue() / 10.0; break;
        default: return;
    }
    // Clamping keeps steps and typed entries in range: a typed 12 gives 1.2, which is clamped to
    // 1.0 and shown as "10.0".
    value = juce::jlimit (0.0, 1.0, value);
    knobMasterLevel->setNormalisedValueAndText ((float) value, levelText (value));
    if (processor != nullptr)
        processor->setParameterByName ("Volume Level", (float) value);
}
} // namespace kx
