/*
 * Builds the Voxset microphone panel from a skin element and registers it with the FluxaCapture
 * manager of the app context for as long as it exists. setSession binds or unbinds a session and
 * recentres the marker. setPosition stores the normalised position and counts a request only when
 * asked to and when a session is bound. paint draws the owners' warning, or the help text when no
 * session is bound.
 */
#include "dynamic_cabinets/FluxaCaptureCtrl.h"

#include "engine/context/AppContext.h"
#include "skin/core/SkinAttributes.h"

namespace kx
{
namespace
{
FluxaCapture::Manager* managerOf (AppContext* context)
{
    // A null context gives no manager, so both the constructor and the destructor then skip the
    // listener calls.
    return context != nullptr ? context->fluxaManager.get() : nullptr;
}
} // namespace

FluxaCaptureCtrl::FluxaCaptureCtrl (int slot, AppContext* context, const juce::XmlElement* element)
    : SessonControlHandler (context), slotIndex (slot)
{
    if (element != nullptr)
    {
        juce::Rectangle<int> bounds;
        readSkinRectangle (*element, "bounds", bounds);
        setBounds (bounds);
    }
    setWantsKeyboardFocus (true);
    if (auto* manager = managerOf (appContext))
        manager->addListener (this);
    // The panel starts centred at distance 0 and makes no request.
    setPosition (0.5, 0.5, 0.0, false);
}

FluxaCaptureCtrl::~FluxaCaptureCtrl()
{
    if (auto* manager = managerOf (appContext))
        manager->removeListener (this);
}

void FluxaCaptureCtrl::setSession (int index)
{
    // Unbinding also turns off the angle guides and snapping; binding leaves them as they are.
    if (index < 0)
    {
        setShowAngleGuides (false);
        setAngleSnap (false);
    }
    sessionIndex = index;
    setPosition (0.5, 0.5, 0.0, false);
    warningText.clear();
    repaint();
}

void FluxaCaptureCtrl::setPosition (double x, double y, double z, bool request)
{
    posX = x;
    posY = y;
    distance = z;
    // With no session bound, the call only moves the stored position.
    if (request && sessionIndex >= 0)
        ++requestCount;
}

void FluxaCaptureCtrl::setWarningText (const juce::String& text)
{
    if (text != warningText)
    {
        warningText = text;
        repaint();
    }
}

void FluxaCaptureCtrl::setShowAngleGuides (bool show)
{
    if (show == showAngleGuides)
        return;
    showAngleGuides = show;
    repaint();
}

void FluxaCaptureCtrl::refresh() {}

void FluxaCaptureCtrl::managerJobChanged (const int&, bool) {}

void FluxaCaptureCtrl::unitsChanged()
{
    // The same position is set again without a request, so a change of units never asks for a new
    // IR.
    setPosition (posX, posY, distance, false);
}

void FluxaCaptureCtrl::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds().reduced (16);
    g.setFont (15.0f);
    // The warning takes precedence over the help text. With a session bound and no warning,
    // nothing is drawn here.
    if (warningText.isNotEmpty())
    {
        g.setColour (juce::Colour (0xFFFFBC00));
        g.drawFittedText (warningText, area, juce::Justification::centred, 6);
    }
    else if (sessionIndex < 0)
    {
        g.setColour (juce::Colour (0xFF888888));
        g.drawFittedText ("Mic Positioning controls\nare only available for\nFluxaCapture"
                              + juce::String::charToString (0x2122) + " Voxsets.\n\nYou can drag and drop an IR file\n"
                              "here to use Single IR Mode.",
                          area, juce::Justification::centred, 8);
    }
}
} // namespace kx
