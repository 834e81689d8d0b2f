/*
 * Implements a rotary knob whose state is a pointer angle between two stops, where normalised 0 is
 * the lower stop and 1 the upper one. Mouse drags change the angle directly and post valueChanged,
 * while wheel, key, click and readout edits post control events for the owner to act on. The owner
 * writes the parameter back through setNormalisedValueAndText or setValueFromDevice, and
 * getValue16 converts the angle back into a 16-bit value. The readout and label are owned
 * children, and each is unregistered as a listener before it is destroyed.
 */
#include "skin/values/BVSRotaryKnob.h"

#include "skin/shapes/BVSLabelComponent.h"
#include "skin/values/ZentorReadout.h"

#include <cmath>

namespace kx
{
namespace
{
constexpr float pi = juce::MathConstants<float>::pi;
constexpr float twoPi = juce::MathConstants<float>::twoPi;

// Radians per pixel of a linear drag, coarse and fine: about half a degree, and a fifteenth of that.
constexpr float coarseDragFactor = 1.5f / 180.0f;
// Coarse is 1.5 / 180 rad, about 0.48 degrees per pixel, and fine is 0.1 / 180 rad, one fifteenth
// of that.
constexpr float fineDragFactor = 0.1f / 180.0f;

// A circular drag this close to the centre (squared pixels) has no usable direction.
constexpr int circularDeadZone = 25;
} // namespace

BVSRotaryKnob::BVSRotaryKnob()
{
    setWantsKeyboardFocus (true);
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);
}

BVSRotaryKnob::~BVSRotaryKnob()
{
    // Both children are unhooked here, while the knob is still a complete object, so neither can
    // call back into a knob that is part way through destruction.
    removeReadout();
    removeLabel();
}

void BVSRotaryKnob::removeReadout()
{
    if (readout == nullptr)
        return;

    // Closing the editor before the readout is released keeps an open editor from outliving the
    // readout it belongs to.
    cancelEditing();
    readout->removeChangeListener (this);
    removeChildComponent (readout.get());
    readout.reset();
}

void BVSRotaryKnob::removeLabel()
{
    if (label == nullptr)
        return;

    label->removeMouseListener (this);
    removeChildComponent (label.get());
    label.reset();
}

void BVSRotaryKnob::createValueReadout (const KnobPartProperties& p)
{
    removeReadout();

    readout = std::make_unique<ZentorReadout> (p.bounds.getX(), p.bounds.getY(), p.bounds.getWidth(),
                                               p.bounds.getHeight(), juce::String(), p.image, &p.font, p.fontSize,
                                               p.fontColour, p.justification, p.textRect);
    readout->addChangeListener (this);
    readout->setMinHorizontalScale (p.minHorizontalScale);
    readout->setAutoHide (p.hidden);
    readout->setBackgroundColour (p.backgroundColour);
    // Typed input is limited to 100 characters of digits, a point and a minus sign.
    readout->setInputRestrictions (100, "0123456789.-");

    // A hidden readout is still added as a child but stays invisible until showValueEditor makes
    // it visible.
    if (! p.hidden)
        readout->setVisible (true);
    addChildComponent (*readout);
}

void BVSRotaryKnob::setValueReadout (juce::Rectangle<int> bounds, const juce::Image& image, const juce::Font* font,
                                     float fontSize, juce::uint32 fontColour, int justification,
                                     juce::Rectangle<int> textRect, float minHorizontalScale)
{
    KnobPartProperties p;
    p.bounds = bounds;
    p.image = image;
    if (font != nullptr)
        p.font = *font;
    p.fontSize = fontSize;
    p.fontColour = fontColour;
    p.justification = justification;
    p.textRect = textRect;
    p.minHorizontalScale = minHorizontalScale;
    createValueReadout (p);
}

void BVSRotaryKnob::setSweepAngle (float degrees)
{
    // Half the sweep becomes each stop: 270 degrees gives ±135 degrees, ±3π/4. A sweep of 0 makes
    // both stops equal, so getNormalisedValue then reports 0.
    maxAngle = juce::jlimit (0.0f, 360.0f, degrees) / 2.0f * pi / 180.0f;
    minAngle = -maxAngle;
}

void BVSRotaryKnob::setAngle (float radians)
{
    angle = radians;
}

float BVSRotaryKnob::getNormalisedValue() const
{
    if (maxAngle == minAngle)
        return 0.0f;
    // With the default ±3π/4 stops, an angle of 0 gives (0 + 3π/4) / (3π/2) = 0.5.
    return (angle - minAngle) / (maxAngle - minAngle);
}

void BVSRotaryKnob::setNormalisedValue (float x)
{
    const auto a = minAngle + (maxAngle - minAngle) * juce::jlimit (0.0f, 1.0f, x);
    // When the clamped angle equals the current one, nothing is repainted.
    if (a == angle)
        return;

    setAngle (a);
    repaint();
}

void BVSRotaryKnob::setNormalisedValueAndText (float x, const juce::String& text)
{
    // While the user drags without the modifier, an incoming position is dropped so it does not
    // pull the pointer away from the mouse. The text still updates.
    if (! dragging || modifierOn)
        setNormalisedValue (x);

    if (readout != nullptr)
        readout->setValueText (text);

    updateAccessibilityTitle();
}

void BVSRotaryKnob::setKnobDrawables (const juce::Drawable* base, juce::Rectangle<float> newBaseRect,
                                      const juce::Drawable* pointer, juce::Rectangle<float> newPointerRect)
{
    // The drawables are copied, so the caller keeps ownership of the ones it passed in.
    baseDrawable = base != nullptr ? base->createCopy() : nullptr;
    baseRect = newBaseRect;
    pointerDrawable = pointer != nullptr ? pointer->createCopy() : nullptr;
    pointerRect = newPointerRect;
    repaint();
}

void BVSRotaryKnob::setBackgroundImage (const juce::Image& image, juce::Rectangle<float> rect)
{
    backgroundImage = image;
    backgroundRect = rect;
}

void BVSRotaryKnob::setLabel (juce::Rectangle<int> rect, int justification, const juce::Font& font,
                              juce::uint32 colour, float size)
{
    // A zero width or height falls back to the knob's own size.
    if (rect.getWidth() == 0)
        rect.setWidth (getWidth());
    if (rect.getHeight() == 0)
        rect.setHeight (getHeight());

    removeLabel();

    label = std::make_unique<BVSLabelComponent> (rect.getX(), rect.getY(), rect.getWidth(), rect.getHeight(), "Label",
                                                 juce::String(), font, size, juce::Colour (colour),
                                                 juce::Justification (justification));
    // Listening to the label and all its children is what lets mouseDown see label clicks and tell
    // them apart through originalComponent.
    label->addMouseListener (this, true);
    label->setMinimumHorizontalScale (0.8f);
    if (label->getBorderSize() != juce::BorderSize<int> (0))
        label->setBorderSize (juce::BorderSize<int> (0));
    label->setMaxLineCount (2);
    addAndMakeVisible (*label);
}

bool BVSRotaryKnob::showValueEditor()
{
    if (readout == nullptr)
        return false;

    if (readout->getAutoHide())
        readout->setVisible (true);
    // For an auto-hiding readout, cancelEditing later hides it again.
    readout->showEditor();
    return true;
}

juce::AffineTransform BVSRotaryKnob::pointerTransform (juce::Rectangle<float> pointerBounds, float pointerAngle,
                                                       juce::Rectangle<float> target)
{
    const auto w = pointerBounds.getWidth();
    const auto h = pointerBounds.getHeight();
    if (w <= 0.0f || h <= 0.0f)
        return {};

    // The pointer is moved to its own origin, rotated about its centre, stretched to the target
    // size, and then placed at the target's corner. Zero-sized bounds return the identity
    // transform.
    return juce::AffineTransform::translation (-pointerBounds.getX(), -pointerBounds.getY())
        .rotated (pointerAngle, w / 2.0f, h / 2.0f)
        .scaled (target.getWidth() / w, target.getHeight() / h)
        .translated (target.getX(), target.getY());
}

void BVSRotaryKnob::mouseDown (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;

    // The right button is handled before any other case, so a right click never starts a drag or
    // opens the editor.
    if (e.mods.isRightButtonDown())
    {
        postControlEvent (rightClickTogglesModifier && hasModifier ? ControlEvent::toggleModifier
                                                                   : ControlEvent::contextClick,
                          false, 0);
        return;
    }

    const bool onLabel = label != nullptr && e.originalComponent != nullptr
                         && (e.originalComponent == label.get() || label->isParentOf (e.originalComponent));
    if (onLabel)
    {
        // A double click on the label resets the value, and a single click only selects the
        // control.
        postControlEvent (e.getNumberOfClicks() >= 2 ? ControlEvent::resetToDefault : ControlEvent::selected, false, 0);
        return;
    }

    if (e.getNumberOfClicks() < 2)
    {
        // A single click starts a drag only inside pointerRect, and records the position and angle
        // that later drag steps are measured from.
        if (pointerRect.contains ((float) e.x, (float) e.y))
        {
            dragging = true;
            lastX = e.x;
            lastY = e.y;
            lastAngle = angle;
        }
        return;
    }

    // A double click outside the label resets when the reset modifiers are held and opens the
    // value editor otherwise.
    if (matchesResetMask())
        postControlEvent (ControlEvent::resetToDefault, false, 0);
    else
        showValueEditor();
}

void BVSRotaryKnob::mouseUp (const juce::MouseEvent&)
{
    dragging = false;
}

bool BVSRotaryKnob::dragCandidate (const juce::MouseEvent& e, float& candidate) const
{
    auto mode = dragMode;
    // The mask only swaps modes 0 and 1. Any mode other than 0 takes the circular path below.
    if (matchesDragModeMask() && (mode == 0 || mode == 1))
        mode = 1 - mode;

    if (mode == 0)
    {
        const auto factor = matchesFineMask() ? fineDragFactor : coarseDragFactor;
        // Moving right or up increases the angle. For example, 20 px right and 10 px up give (20 +
        // 10) × 1.5 / 180 = 0.25 rad coarse.
        candidate = lastAngle + (float) ((e.x - lastX) - (e.y - lastY)) * factor;
        return true;
    }

    const auto dx = e.x - getWidth() / 2;
    const auto dy = e.y - getHeight() / 2;
    // 25 squared pixels is a 5 px radius around the knob's centre.
    if (dx * dx + dy * dy <= circularDeadZone)
        return false; // no direction to take: the knob stays where it is

    // The arguments (dx, -dy) measure 0 straight up and positive clockwise, because screen y grows
    // downward; the result is then moved into 0..2π.
    auto a = std::atan2 ((float) dx, (float) -dy);
    if (a < 0.0f)
        a += twoPi;
    // This keeps the new angle within π of the last one. For example, lastAngle -2 and a = 4.5
    // differ by 6.5, so a becomes 4.5 - 2π ≈ -1.78.
    if (std::abs (a - lastAngle) > pi)
        a += a >= lastAngle ? -twoPi : twoPi;
    candidate = a;
    return true;
}

void BVSRotaryKnob::mouseDrag (const juce::MouseEvent& e)
{
    if (! isEnabled() || ! editable || ! dragging)
        return;

    float candidate = 0.0f;
    if (! dragCandidate (e, candidate))
        return;

    // The candidate is clamped to the stops before it is compared with the current angle.
    candidate = juce::jlimit (minAngle, maxAngle, candidate);

    // Beyond a stop nothing moves, and the last position stays the reference: the pointer
    // has to come back to where the knob stopped before it turns again.
    if (candidate == angle)
        return;

    setAngle (candidate);
    // The reference moves only after a real change, so each later step is measured from the
    // position where the angle last changed.
    lastX = e.x;
    lastY = e.y;
    lastAngle = angle;
    postControlEvent (ControlEvent::valueChanged, false, 0);
    repaint();
}

void BVSRotaryKnob::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const auto time = e.eventTime.toMilliseconds();
    // Wheel events sharing one millisecond timestamp post a single step between them.
    if (time != lastWheelTime)
    {
        lastWheelTime = time;
        if (isEnabled() && wheelEnabled)
            postControlEvent (wheelStepEventCode (wheel), false, 0);
    }

    // The base implementation passes the wheel on to the parent component, which happens whether
    // or not a step was posted.
    juce::Component::mouseWheelMove (e, wheel);
}

bool BVSRotaryKnob::keyPressed (const juce::KeyPress& key)
{
    if (! isEnabled())
        return false;

    const auto code = key.getKeyCode();
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey)
    {
        postControlEvent (stepEventCode (code == juce::KeyPress::upKey), false, 0);
        return true;
    }

    if (isModifierToggleKey (key))
    {
        if (hasModifier)
            postControlEvent (ControlEvent::toggleModifier, false, 0);
        // Without a modifier the key is reported as not handled, so it can reach other handlers.
        return hasModifier;
    }

    if (code == juce::KeyPress::returnKey)
        return showValueEditor();

    return false;
}

void BVSRotaryKnob::focusGained (FocusChangeType cause)
{
    // Only focus from a click or the Tab key selects the control, so programmatic focus posts
    // nothing.
    if (cause == focusChangedByMouseClick || cause == focusChangedByTabKey)
        postControlEvent (ControlEvent::selected, false, 0);
}

void BVSRotaryKnob::enablementChanged()
{
    // A disabled knob's readout no longer opens its editor on click.
    if (readout != nullptr)
        readout->setEditOnClick (isEnabled());

    setAlpha (isEnabled() ? alphaEnabled : alphaDisabled);
}

std::unique_ptr<juce::AccessibilityHandler> BVSRotaryKnob::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::slider);
}

void BVSRotaryKnob::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (readout == nullptr || source != static_cast<juce::ChangeBroadcaster*> (readout.get()))
        return;

    const auto code = readout->getLastEventCode();
    // Only the selected and valueTyped events from the readout are passed on; anything else it
    // broadcasts is ignored.
    if (code == ControlEvent::selected || code == ControlEvent::valueTyped)
        postControlEvent (code, false, 0);
}

void BVSRotaryKnob::applyScale (bool apply)
{
    applyScaleTo (*this, apply);

    if (readout != nullptr)
        readout->setScale (scale, apply);
    if (label != nullptr)
        label->setScale (scale, apply);
}

void BVSRotaryKnob::cancelEditing()
{
    if (readout == nullptr)
        return;

    readout->hideEditor();
    if (readout->getAutoHide())
        readout->setVisible (false);
}

bool BVSRotaryKnob::isBeingEdited()
{
    return readout != nullptr && readout->isEditorOpen();
}

void BVSRotaryKnob::updateAccessibilityTitle()
{
    if (readout != nullptr)
        accessibleValueText = readout->getText();
    BVSEffectParam::updateAccessibilityTitle();
}

void BVSRotaryKnob::setRawValue (juce::uint16 v)
{
    // Raw values above 127 are clamped: 64 gives 64 / 127 ≈ 0.504, and 200 gives 1.
    setNormalisedValue ((float) juce::jmin<int> (v, 127) / 127.0f);
}

juce::uint16 BVSRotaryKnob::getValue16()
{
    const auto n = getNormalisedValue();

    // An integer range reports the integer under the pointer: rangeMin at the left stop and
    // rangeMax at the right one (a negative value in its 16-bit two's complement form).
    if (valueKind == 1 && (rangeMin != 0.0f || rangeMax != 0.0f))
        return (juce::uint16) (juce::roundToInt (rangeMin) + juce::roundToInt ((rangeMax - rangeMin) * n));

    // Otherwise the position is scaled to 0..65534: n = 1 gives 65534 and n = 0.5 gives 32767.
    return (juce::uint16) (n * 65534.0f);
}

float BVSRotaryKnob::getFloatValue()
{
    return readout != nullptr ? readout->getFloatValue() : 0.0f;
}

void BVSRotaryKnob::setValueFromDevice (juce::uint16, juce::uint16 position, const juce::String& text)
{
    // Only position and text are used, and the position is clamped to 127 as setRawValue does. The
    // value argument is ignored.
    setNormalisedValueAndText ((float) juce::jmin<int> (position, 127) / 127.0f, text);
}

juce::Component* BVSRotaryKnob::getAttachedComponent()
{
    return label.get();
}

void BVSRotaryKnob::unitsChanged()
{
    if (readout != nullptr)
    {
        readout->setUnitsFromName (unitName);
        // A non-empty unit name switches the readout to numeric mode, and an empty one switches it
        // off.
        readout->setNumericMode (unitName.isNotEmpty());
    }
    repaint();
}

void BVSRotaryKnob::appearanceChanged()
{
    if (readout != nullptr)
        readout->setInputRange (clampToRange, rangeMin, rangeMax);
}

void BVSRotaryKnob::editableChanged()
{
    if (readout != nullptr)
        readout->setEditable (editable);
}

void BVSRotaryKnob::labelTextChanged()
{
    if (label != nullptr)
        label->setText (labelText, juce::dontSendNotification);
}
} // namespace kx
