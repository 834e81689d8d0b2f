/*
 * Gives the audio device selector's drop-downs and text buttons a hover colour. BvsComboBox and
 * BvsTextButton recolour themselves on mouse enter and exit, then hand the event on to the
 * framework's handler. Their static applyHoverColours methods also serve controls of other
 * classes. The selector registers hoverListener for itself and all nested children, so drop-downs
 * and buttons inside it get the same colours through HoverListener::update, and it removes the
 * listener again in its destructor.
 */
#include "shell/AudioDeviceSelectorComponent.h"

namespace BVS
{
void BvsComboBox::applyHoverColours (juce::ComboBox& box, bool hovered)
{
    box.setColour (juce::ComboBox::outlineColourId, juce::Colour (hovered ? hoverColour : outlineColour));
    box.setColour (juce::ComboBox::arrowColourId, juce::Colour (hovered ? hoverColour : arrowColour));
}

void BvsComboBox::mouseEnter (const juce::MouseEvent& e)
{
    applyHoverColours (*this, true);
    juce::ComboBox::mouseEnter (e);
}

void BvsComboBox::mouseExit (const juce::MouseEvent& e)
{
    applyHoverColours (*this, false);
    juce::ComboBox::mouseExit (e);
}

void BvsTextButton::applyHoverColours (juce::TextButton& button, bool hovered)
{
    if (hovered)
    {
        button.setColour (juce::TextButton::textColourOffId, juce::Colour (hoverColour));
        return;
    }
    // The look-and-feel's "on" colour is the hover blue; these buttons are never toggled on,
    // so once hovered both states go back to the plain text colour.
    button.setColour (juce::TextButton::textColourOffId, juce::Colour (textColour));
    button.setColour (juce::TextButton::textColourOnId, juce::Colour (textColour));
}

void BvsTextButton::mouseEnter (const juce::MouseEvent& e)
{
    applyHoverColours (*this, true);
    juce::TextButton::mouseEnter (e);
}

void BvsTextButton::mouseExit (const juce::MouseEvent& e)
{
    applyHoverColours (*this, false);
    juce::TextButton::mouseExit (e);
}

AudioDeviceSelectorComponent::AudioDeviceSelectorComponent (juce::AudioDeviceManager& manager, int minInputs,
                                                            int maxInputs, int minOutputs, int maxOutputs,
                                                            bool showMidiInputs, bool showMidiOutput,
                                                            bool stereoPairs, bool hideAdvancedOptions)
    : juce::AudioDeviceSelectorComponent (manager, minInputs, maxInputs, minOutputs, maxOutputs, showMidiInputs,
                                          showMidiOutput, stereoPairs, hideAdvancedOptions)
{
    // True asks for the events of every nested child too, including the controls the framework's
    // selector builds itself.
    addMouseListener (&hoverListener, true);
}

AudioDeviceSelectorComponent::~AudioDeviceSelectorComponent()
{
    // The listener is a member, so it leaves the component's listener list before it is destroyed.
    removeMouseListener (&hoverListener);
}

void AudioDeviceSelectorComponent::HoverListener::update (const juce::MouseEvent& e)
{
    // The event may come from a part of the control (a drop-down's label): find the control.
    for (auto* c = e.originalComponent; c != nullptr; c = c->getParentComponent())
    {
        // Hover follows the pointer's position, not the event kind: an exit from a drop-down's
        // label into the drop-down itself still leaves the drop-down hovered.
        const bool inside = c->getScreenBounds().contains (e.getScreenPosition());
        if (auto* box = dynamic_cast<juce::ComboBox*> (c))
            return BvsComboBox::applyHoverColours (*box, inside);
        if (auto* button = dynamic_cast<juce::TextButton*> (c))
            return BvsTextButton::applyHoverColours (*button, inside);
    }
}
} // namespace BVS
