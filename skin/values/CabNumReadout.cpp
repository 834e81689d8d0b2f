/*
 * Implements a cabinet number control made of a caption label and a digit-only readout, which
 * together forward user actions as control events. Arrow keys and the wheel post step events, and
 * Return opens the readout's editor. The readout's selected and typed events, and every event code
 * from the label, reach the owner through changeListenerCallback. The readout's text holds the
 * shown number, and getValue16 and getFloatValue subtract numberOffset from it.
 * readCabNumReadoutProperties fills the properties from skin XML, and buildCabNumReadout sizes the
 * control before creating its children.
 */
#include "skin/values/CabNumReadout.h"

#include "skin/shapes/BVSLabelComponent.h"
#include "skin/core/SkinAttributes.h"
#include "skin/values/ZentorReadout.h"

namespace kx
{
CabNumReadout::CabNumReadout()
{
    setWantsKeyboardFocus (true);
}

CabNumReadout::~CabNumReadout()
{
    // Both children stop sending change and mouse callbacks to this control before either is
    // destroyed.
    removeLabel();
    removeReadout();
}

void CabNumReadout::removeReadout()
{
    if (readout == nullptr)
        return;

    readout->removeChangeListener (this);
    removeChildComponent (readout.get());
    readout.reset();
}

void CabNumReadout::removeLabel()
{
    if (label == nullptr)
        return;

    label->removeChangeListener (this);
    label->removeMouseListener (this);
    removeChildComponent (label.get());
    label.reset();
}

void CabNumReadout::createReadout (const ReadoutProperties& properties)
{
    removeReadout();
    readout = buildReadout (properties);
    // When buildReadout returns null, the control is left without a readout, and every
    // readout-dependent method then falls back to doing nothing or returning 0.
    if (readout == nullptr)
        return;

    readout->setAlwaysOnTop (true);
    // Input is limited to four digits, with no minus sign or point, and the readout is kept above
    // its siblings.
    readout->setInputRestrictions (4, "0123456789");
    readout->addChangeListener (this);
    addAndMakeVisible (*readout);
}

void CabNumReadout::setLabel (const LabelProperties& properties)
{
    removeLabel();
    label = createLabelComponent (properties);
    label->addChangeListener (this);
    label->addMouseListener (this, true);
    addAndMakeVisible (*label);
}

void CabNumReadout::setValueText (const juce::String& text)
{
    if (readout != nullptr)
        readout->setValueText (text);
}

void CabNumReadout::mouseDown (const juce::MouseEvent& e)
{
    // Left clicks are left to the children. Only the right button posts an event here.
    if (! isEnabled() || ! e.mods.isRightButtonDown())
        return;

    postControlEvent (hasModifier && rightClickTogglesModifier ? ControlEvent::toggleModifier
                                                               : ControlEvent::contextClick,
                      false, 0);
}

void CabNumReadout::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (isEnabled() && wheelEnabled)
        postControlEvent (wheelStepEventCode (wheel), false, 0);

    juce::Component::mouseWheelMove (e, wheel);
}

bool CabNumReadout::keyPressed (const juce::KeyPress& key)
{
    if (! isEnabled())
        return false;

    const auto code = key.getKeyCode();
    if (code == juce::KeyPress::returnKey)
    {
        if (readout != nullptr)
            readout->showEditor();
        // Returning false after opening the editor lets the parent handle Return too.
        return false; // the key goes on to the parent as well
    }

    // Holding Ctrl makes each arrow step fine. Right behaves as up and left as down.
    const bool fine = key.getModifiers().isCtrlDown();
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey)
    {
        postControlEvent (fine ? ControlEvent::stepUpFine : ControlEvent::stepUpCoarse, false, 0);
        return true;
    }
    if (code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey)
    {
        postControlEvent (fine ? ControlEvent::stepDownFine : ControlEvent::stepDownCoarse, false, 0);
        return true;
    }
    return false;
}

void CabNumReadout::focusGained (FocusChangeType cause)
{
    if (cause == focusChangedByMouseClick || cause == focusChangedByTabKey)
        postControlEvent (ControlEvent::selected, false, 0);
}

void CabNumReadout::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (readout != nullptr && source == static_cast<juce::ChangeBroadcaster*> (readout.get()))
    {
        const auto code = readout->getLastEventCode();
        if (code == ControlEvent::selected || code == ControlEvent::valueTyped)
            postControlEvent (code, false, 0);
    }
    else if (label != nullptr && source == static_cast<juce::ChangeBroadcaster*> (label.get()))
        postControlEvent (label->getLastEventCode(), false, 0);
}

void CabNumReadout::applyScale (bool apply)
{
    applyScaleTo (*this, apply);

    if (label != nullptr)
        label->setScale (scale, apply);
    if (readout != nullptr)
        readout->setScale (scale, apply);
}

bool CabNumReadout::isBeingEdited()
{
    return readout != nullptr && readout->isEditorOpen();
}

juce::uint16 CabNumReadout::getValue16()
{
    if (readout == nullptr)
        return 0;
    // With the default offset of 1, text "5" reports 4.
    return (juce::uint16) (readout->getText().getIntValue() - numberOffset);
}

float CabNumReadout::getFloatValue()
{
    if (readout == nullptr)
        return 0.0f;
    return readout->getTextAsFloat() - (float) numberOffset;
}

void readCabNumReadoutProperties (const SkinManager* skin, const juce::XmlElement* widget, CabNumReadoutProperties& p)
{
    p = CabNumReadoutProperties();
    if (skin == nullptr || widget == nullptr)
        return;

    readSkinRectangle (*widget, "bounds", p.bounds);
    // Only children named "label" and "readout" are read; any other child is ignored.
    forEachWidget (widget, [&] (const juce::String& name, const juce::XmlElement& child)
    {
        if (name == "label")
            readLabelProperties (skin, &child, p.label);
        else if (name == "readout")
            readReadoutProperties (skin, &child, p.readout);
    });
}

std::unique_ptr<CabNumReadout> buildCabNumReadout (const CabNumReadoutProperties& p)
{
    auto control = std::make_unique<CabNumReadout>();
    // Bounds are set before the children are created. Both children are then added as children of
    // this control.
    control->setBounds (p.bounds);
    control->createReadout (p.readout);
    control->setLabel (p.label);
    return control;
}
} // namespace kx
