/*
 * Keeps an on/off state and reports it, optionally inverted, to the device. Draws a background,
 * modifier and state images, and its labels. Mouse and key input become control events: 1 for
 * selection, 2 for a toggle, 3 for the modifier and 9 for a reset. flip changes the state and
 * posts event 2, whereas setToggleState only repaints. Hover and press flags drive the label state
 * colours; a repaint for them happens only if some label uses those colours.
 */
#include "skin/buttons/BVSToggleButton.h"

#include "skin/core/MouseButtonAcceptance.h"

namespace kx
{
namespace
{
constexpr int eventSelected = 1;
constexpr int eventToggled = 2;
constexpr int eventToggleModifier = 3;
constexpr int eventReset = 9;
} // namespace

void BVSToggleButton::setToggleState (bool on)
{
    if (on == isOn)
        return;
    isOn = on;
    repaint();
}

juce::uint16 BVSToggleButton::getValue16()
{
    // The inversion is an exclusive or: on and inverted report 0, off and inverted report 1.
    return (isOn != inverted) ? 1 : 0;
}

float BVSToggleButton::getFloatValue()
{
    return (float) getValue16();
}

void BVSToggleButton::setValueFromDevice (juce::uint16 newValue, juce::uint16, const juce::String&)
{
    // The inverse of getValue16: when inverted, a device value of 0 turns the button on; no event
    // is posted.
    setToggleState (inverted ? newValue == 0 : newValue != 0);
}

bool BVSToggleButton::ownsMouseEvent (const juce::MouseEvent& event)
{
    const auto position = event.getEventRelativeTo (this).getPosition();
    // Only the first two labels' rectangles count as owning the event.
    return labels[0].bounds.contains (position) || labels[1].bounds.contains (position);
}

void BVSToggleButton::labelTextChanged()
{
    // The label text goes to the first label only.
    labels[0].text = labelText;
    repaint();
}

bool BVSToggleButton::accepts (const juce::ModifierKeys& mods) const noexcept
{
    return acceptsMouseButtons (editable, leftClicks, rightClicks, mods);
}

void BVSToggleButton::repaintForStateColours()
{
    for (const auto& label : labels)
        if (label.useStateColours)
        {
            repaint();
            return;
        }
}

void BVSToggleButton::flip()
{
    isOn = ! isOn;
    repaint();
    postControlEvent (eventToggled, false, 0);
}

void BVSToggleButton::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaintForStateColours();
}

void BVSToggleButton::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaintForStateColours();
}

void BVSToggleButton::mouseDown (const juce::MouseEvent& e)
{
    // Rejected mouse buttons leave the press flag as it was; the flag is set even while disabled
    // or inactive, so the labels still show the pressed colour.
    if (! accepts (e.mods))
        return;

    pressed = true;
    repaintForStateColours();

    if (! isEnabled() || ! active)
        return;

    // A double click matching the reset mask posts a reset instead of a toggle. A right click only
    // posts the modifier event, and a left click flips only inside the button or modifier image.
    if (e.getNumberOfClicks() >= 2 && matchesResetMask())
        postControlEvent (eventReset, false, 0);
    else if (e.mods.isRightButtonDown())
    {
        if (hasModifier)
            postControlEvent (eventToggleModifier, false, 0);
    }
    else if (buttonBounds.contains (e.getPosition()) || modifierBounds.contains (e.getPosition()))
        flip();
}

void BVSToggleButton::mouseUp (const juce::MouseEvent& e)
{
    if (! accepts (e.mods))
        return;
    pressed = false;
    repaintForStateColours();
}

bool BVSToggleButton::keyPressed (const juce::KeyPress& key)
{
    if (! isEnabled())
        return false;

    const auto code = key.getKeyCode();
    bool consumed = false;
    bool shouldFlip = false;

    // Up can only switch the button on and Down only switch it off; Up while on is not consumed.
    if (code == juce::KeyPress::upKey)
        consumed = shouldFlip = arrowKeys && ! isOn;
    else if (code == juce::KeyPress::downKey)
        consumed = shouldFlip = arrowKeys && isOn;
    else if (isModifierToggleKey (key))
    {
        consumed = hasModifier;
        if (consumed && active)
            postControlEvent (eventToggleModifier, false, 0);
    }
    else if (code == juce::KeyPress::returnKey)
        consumed = shouldFlip = returnKey;
    else if (code == juce::KeyPress::spaceKey)
        consumed = shouldFlip = spaceKey;

    // When inactive, no key is consumed and nothing flips, though the checks above still ran.
    if (! active)
        return false;
    if (shouldFlip)
        flip();
    return consumed;
}

void BVSToggleButton::focusGained (juce::Component::FocusChangeType cause)
{
    if (cause == focusChangedByMouseClick || cause == focusChangedByTabKey)
        postControlEvent (eventSelected, false, 0);
}

void BVSToggleButton::enablementChanged()
{
    // Fades only when configured to; otherwise enablement leaves the alpha alone.
    if (fadeWhenDisabled)
        setAlpha (isEnabled() ? alphaEnabled : alphaDisabled);
}

void BVSToggleButton::paint (juce::Graphics& g)
{
    if (drawBackground)
    {
        g.setColour (juce::Colour (backgroundColour));
        g.fillRoundedRectangle (getLocalBounds().toFloat(), 8.0f);
    }

    if (active)
    {
        if (hasModifier)
        {
            // Images are drawn only while active, and the modifier image only for buttons that
            // have a modifier.
            const auto& modifierImage = modifierOn ? modifierOnImage : modifierOffImage;
            if (modifierImage.isValid())
                g.drawImage (modifierImage, modifierBounds.toFloat());
        }
        const auto& stateImage = isOn ? onImage : offImage;
        if (stateImage.isValid())
            g.drawImage (stateImage, buttonBounds.toFloat());
    }

    for (const auto& label : labels)
    {
        if (label.text.isEmpty())
            continue;

        auto colour = label.colour;
        // State colours take precedence in the order pressed, hovered, on, normal.
        if (label.useStateColours)
            colour = pressed ? label.colourDown
                   : hovered ? label.colourOver
                   : isOn        ? label.colourOn
                                 : label.colourNormal;

        auto font = label.font;
        font.setHeight (label.fontHeight);
        g.setFont (font);
        g.setColour (juce::Colour (colour));
        // Text uses up to two lines with no horizontal squeezing.
        g.drawFittedText (label.text, label.bounds, juce::Justification (label.justification), 2, 1.0f);
    }
}

void BVSToggleButton::applyScale (bool apply)
{
    applyScaleTo (*this, apply);
}
} // namespace kx
