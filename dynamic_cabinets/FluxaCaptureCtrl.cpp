#include "dynamic_cabinets/FluxaCaptureCtrl.h"

#include "dynamic_cabinets/FluxaSlider.h"
#include "dynamic_cabinets/MicControl.h"
#include "engine/context/AppContext.h"
#include "engine/session/SessionModel.h"
#include "engine/settings/GlobalSettings.h"
#include "skin/shapes/BVSControlField.h"
#include "skin/shapes/BVSLabelComponent.h"
#include "skin/values/ZentorReadout.h"

namespace kx
{
using namespace FluxaCapture::MicPositionGeometry;

namespace
{
constexpr juce::uint32 warningColour = 0xFFFFBC00;
constexpr juce::uint32 helpColour = 0xFF888888;
constexpr juce::uint32 brandColour = 0xFF46AEE1;

juce::String withTrademark (const char* text)
{
    return juce::String (text) + juce::String::charToString ((juce::juce_wchar) 0x2122);
}

FluxaCapture::MicKey slotKey (const SessionModel& session, int slot)
{
    uint8_t ids[32] {};
    session.getSlotVoxsetIds (slot, ids);
    FluxaCapture::MicKey key;
    std::memcpy (key.voxsetId.data(), ids, 16);
    std::memcpy (key.micId.data(), ids + 16, 16);
    return key;
}
} // namespace

FluxaCaptureCtrl::FluxaCaptureCtrl (int slotIndex, AppContext* contextToUse, const juce::XmlElement* skinElement)
    : SessonControlHandler (contextToUse), brandText (withTrademark ("FluxaCapture")), slot (slotIndex)
{
    buildFromSkin (skinElement);
    setWantsKeyboardFocus (true);
    if (auto* m = manager())
        m->addListener (this);
    setPosition (0.5, 0.5, 0.0, false);
}

FluxaCaptureCtrl::~FluxaCaptureCtrl()
{
    // First: it waits out a result hand-over that is still running on the worker.
    if (auto* m = manager())
        m->removeListener (this);
}

FluxaCapture::Manager* FluxaCaptureCtrl::manager() const
{
    return appContext != nullptr ? appContext->fluxaManager.get() : nullptr;
}

Units FluxaCaptureCtrl::displayUnits() const
{
    const auto* settings = appContext != nullptr ? appContext->settings.get() : nullptr;
    return unitsFromSetting (settings != nullptr, settings != nullptr ? settings->UNITS : 0);
}

//==============================================================================
std::pair<int, int> FluxaCaptureCtrl::getAngleLayout() const
{
    auto* m = manager();
    if (m == nullptr || appContext->sessionModel == nullptr)
        return { 0, 0 };

    const auto index = m->findMicSession (slotKey (*appContext->sessionModel, slot));
    int preset = 0;
    if (index < 0 || ! m->getSessionPreset (index, preset))
        return { 0, 0 };

    switch (preset)
    {
        case 16: return { 90, 4 };
        case 17: return { 45, 8 };
        case 18: return { 180, 2 };
        case 19: return { 0, 1 };
        default: return { 0, 0 };
    }
}

void FluxaCaptureCtrl::setSession (int index)
{
    if (index < 0)
    {
        setShowAngleGuides (false);
        setAngleSnap (false);
    }

    sessionIndex = index;
    capture = {};
    distanceList.clear();
    distanceMin = distanceMax = 0.0;
    setPosition (0.5, 0.5, 0.0, false);

    {
        const juce::ScopedLock sl (requestLock);
        requestInFlight = requestPending = false;
        loadFailed = false;
        warningText.clear();
    }
    ownersWarning.clear();

    if (index < 0)
    {
        showHelpText();
        showSpeakerView (false);
    }
    else if (auto* m = manager())
    {
        double lower = 0.0, upper = 0.0;
        if (m->getSessionPositionRange (index, lower, upper))
            capture = CaptureCircle::fromRange (lower, upper);

        if (m->getSessionDistances (index, distanceList) && ! distanceList.isEmpty())
        {
            distanceMin = 2147483647.0;
            for (auto d : distanceList)
            {
                distanceMin = juce::jmin (distanceMin, d);
                distanceMax = juce::jmax (distanceMax, d);
            }
        }
        showSpeakerView (true);
    }
    else
        showSpeakerView (true);

    updateControlsEnabled();
}

void FluxaCaptureCtrl::updateControlsEnabled()
{
    const bool hasSession = sessionIndex >= 0;
    const bool hasDistances = hasSession && distanceList.size() >= 2;
    const auto enable = [] (juce::Component* component, bool enabled)
    {
        if (component != nullptr)
            component->setEnabled (enabled);
    };

    auto& c = children;
    for (juce::Component* component : { (juce::Component*) c.labelPositionHeader.get(), (juce::Component*) c.editAngle.get(),
                                        (juce::Component*) c.labelEditAngle.get(), (juce::Component*) c.editPosition.get(),
                                        (juce::Component*) c.labelEditPosition.get(), (juce::Component*) c.sliderAngle.get(),
                                        (juce::Component*) c.sliderPosition.get() })
        enable (component, hasSession);
    for (juce::Component* component : { (juce::Component*) c.editZ.get(), (juce::Component*) c.labelEditZ.get(),
                                        (juce::Component*) c.sliderZ.get(), (juce::Component*) c.labelZ.get(),
                                        (juce::Component*) c.labelZClose.get(), (juce::Component*) c.labelZFar.get(),
                                        (juce::Component*) c.labelWedgeImgZ.get() })
        enable (component, hasDistances);
}

//==============================================================================
void FluxaCaptureCtrl::showHelpText()
{
    auto* editor = children.editWarningMsg.get();
    if (editor == nullptr)
        return;

    editor->clear();
    editor->setJustification (juce::Justification::centred);
    const std::pair<juce::String, juce::uint32> pieces[] = {
        { "Mic Positioning controls\n", helpColour },
        { "are only available for\n", helpColour },
        { brandText + " Voxsets.", brandColour },
        { "\n\nYou can drag and drop an IR file\n", helpColour },
        { "here to use Single IR Mode.", helpColour },
    };
    for (const auto& [text, colour] : pieces)
    {
        editor->setColour (juce::TextEditor::textColourId, juce::Colour (colour));
        editor->insertTextAtCaret (text);
    }
}

void FluxaCaptureCtrl::showWarning (const juce::String& text)
{
    auto* editor = children.editWarningMsg.get();
    if (editor == nullptr)
        return;

    editor->clear();
    editor->setJustification (juce::Justification::centred);
    editor->setColour (juce::TextEditor::textColourId, juce::Colour (warningColour));
    editor->insertTextAtCaret (text);
}

void FluxaCaptureCtrl::showSpeakerView (bool speaker)
{
    const auto show = [] (juce::Component* component, bool visible)
    {
        if (component != nullptr)
            component->setVisible (visible);
    };
    show (children.labelSpeakerImage.get(), speaker);
    show (children.labelShortcuts.get(), speaker);
    show (children.micControl.get(), speaker);
    show (children.editWarningMsg.get(), ! speaker);
    show (children.labelSpeakerImageDisabled.get(), ! speaker);
}

void FluxaCaptureCtrl::setWarningText (const juce::String& text)
{
    ownersWarning = text;
    if (text.isNotEmpty())
        showWarning (text);
    showSpeakerView (text.isEmpty());
}

void FluxaCaptureCtrl::setAngleSnap (bool snap)
{
    angleSnap = snap;
    if (children.sliderAngle != nullptr)
        children.sliderAngle->setAllowedProportions (snap ? juce::Array<double> { 0.0, 0.5 } : juce::Array<double>());
}

void FluxaCaptureCtrl::setShowAngleGuides (bool show)
{
    if (show == showAngleGuides)
        return;
    showAngleGuides = show;
    repaint();
}

//==============================================================================
void FluxaCaptureCtrl::showLength (ZentorReadout* readout, double millimetres)
{
    if (readout == nullptr)
        return;
    const auto units = displayUnits();
    readout->setUnitsText (unitSuffix (units));
    readout->setValueText (juce::String::formatted ("%0.2f", toDisplayUnit (millimetres, units)));
}

void FluxaCaptureCtrl::setPosition (double newX, double newY, double newDistance, bool request)
{
    Polar polar;
    if (sessionIndex >= 0)
        polar = panelToPolar (capture, newX, newY, angle);

    auto& c = children;
    if (c.micControl != nullptr)
        c.micControl->setCentrePosition (
            juce::roundToInt (circleRect.getX() + circleDiameter * (float) juce::jlimit (0.0, 1.0, newX)),
            juce::roundToInt (circleRect.getY() + circleDiameter * (float) juce::jlimit (0.0, 1.0, newY)));

    // A capture circle of radius 0 (a busy lock, or a session without a radius) keeps every
    // position at the centre instead of dividing by zero.
    const auto fraction = capture.radius > 0.0f ? polar.radialDistance / capture.radius : 0.0;

    if (c.sliderAngle != nullptr)
        c.sliderAngle->setProportion (polar.angle / 360.0);
    if (c.editAngle != nullptr)
        c.editAngle->setValueText (juce::String (polar.angle));
    if (c.sliderPosition != nullptr)
        c.sliderPosition->setProportion (fraction);
    showLength (c.editPosition.get(), polar.radialDistance);
    if (c.sliderZ != nullptr)
        c.sliderZ->setProportion (newDistance);
    if (c.micControl != nullptr)
        c.micControl->setDistance (newDistance);
    showLength (c.editZ.get(), distanceMillimetres (newDistance, distanceMin, distanceMax));

    angle = polar.angle;
    radialDistance = polar.radialDistance;
    position = fraction;
    x = newX;
    y = newY;
    distance = newDistance;

    if (request && manager() != nullptr && sessionIndex >= 0)
    {
        FluxaCapture::PositionRequest r;
        r.slot = slot;
        r.sessionIndex = sessionIndex;
        r.angle = angle;
        r.position = position;
        r.x = x;
        r.y = y;
        r.distance = distance;
        sendRequest (r);
    }
}

void FluxaCaptureCtrl::setAngle (int degrees)
{
    degrees = juce::jlimit (0, 359, degrees);
    if (radialDistance > 0.0)
    {
        const auto point = polarToPanel (capture, degrees, radialDistance);
        setPosition (point.x, point.y, distance, true);
        return;
    }

    // Every angle of the centre is the same capture: nothing to ask for.
    if (children.sliderAngle != nullptr)
        children.sliderAngle->setProportion (degrees / 360.0);
    if (children.editAngle != nullptr)
        children.editAngle->setValueText (juce::String (degrees));
    angle = degrees;
}

void FluxaCaptureCtrl::unitsChanged()
{
    setPosition (x, y, distance, false);
}

//==============================================================================
void FluxaCaptureCtrl::sendRequest (const FluxaCapture::PositionRequest& request)
{
    ++requestCount;
    auto* m = manager();
    {
        const juce::ScopedLock sl (requestLock);
        pendingRequest = request;
        requestPending = true;
        if (m->isThreadRunning() || requestInFlight)
            return;
        requestInFlight = true;
        requestPending = false;
    }
    launch (*m, request);
}

void FluxaCaptureCtrl::launch (FluxaCapture::Manager& m, const FluxaCapture::PositionRequest& request)
{
    // The caller marked it in flight before the job starts: a quick job may end before
    // requestPosition returns. A refused request waits again.
    if (m.requestPosition (request))
        return;
    const juce::ScopedLock sl (requestLock);
    requestInFlight = false;
    requestPending = true;
}

FluxaCaptureCtrl::RequestState FluxaCaptureCtrl::getRequestState() const
{
    const juce::ScopedLock sl (requestLock);
    return { requestInFlight, requestPending, pendingRequest };
}

juce::String FluxaCaptureCtrl::getWarningText() const
{
    const auto own = resultWarning();
    return own.isNotEmpty() ? own : ownersWarning;
}

juce::String FluxaCaptureCtrl::resultWarning() const
{
    const juce::ScopedLock sl (requestLock);
    return warningText;
}

void FluxaCaptureCtrl::refresh()
{
    auto* session = appContext != nullptr ? appContext->sessionModel.get() : nullptr;
    if (isVisible() && sessionIndex >= 0)
    {
        const auto warning = resultWarning();
        showSpeakerView (warning.isEmpty());
        if (warning.isNotEmpty() && children.editWarningMsg != nullptr
            && warning != children.editWarningMsg->getText())
            showWarning (warning);
    }

    if (isVisible() && session != nullptr)
    {
        const bool dimmed = session->isSlotMuted (slot) || (session->isAnySlotSoloed() && ! session->isSlotSoloed (slot));
        for (juce::Component* component : { (juce::Component*) children.labelSpeakerImage.get(),
                                            (juce::Component*) children.labelSpeakerImageDisabled.get(),
                                            (juce::Component*) children.micControl.get() })
            if (component != nullptr)
                component->setAlpha (dimmed ? 0.6f : 1.0f);
    }

    if (isVisible())
    {
        bool repaintNow = false;
        {
            const juce::ScopedLock sl (requestLock);
            std::swap (repaintNow, needsRepaint);
        }
        if (repaintNow)
            repaint();
    }

    auto* m = manager();
    if (m == nullptr || m->isThreadRunning())
        return;

    FluxaCapture::PositionRequest request;
    {
        const juce::ScopedLock sl (requestLock);
        if (requestInFlight || ! requestPending)
            return;
        request = pendingRequest;
        requestInFlight = true;
        requestPending = false;
    }
    launch (*m, request);
}

//==============================================================================
void FluxaCaptureCtrl::managerJobChanged (const int& job, bool started)
{
    if (started)
        return;

    if (job == FluxaCapture::Manager::loadJob)
    {
        const juce::ScopedLock sl (requestLock);
        needsRepaint = true;
    }
    else if (job == FluxaCapture::Manager::positionJob)
    {
        bool inFlight = false;
        {
            const juce::ScopedLock sl (requestLock);
            inFlight = requestInFlight;
        }
        if (! inFlight)
            return;

        loadSlotIrs();
        const juce::ScopedLock sl (requestLock);
        requestInFlight = false;
    }
}

void FluxaCaptureCtrl::loadSlotIrs()
{
    auto* m = manager();
    auto* session = appContext->sessionModel.get();
    const int ownSlot = slot;

    FluxaCapture::PositionResult result;
    if (! m->takePositionResult (ownSlot, result) || result.request.sessionIndex != sessionIndex)
        return;
    if (session == nullptr || ownSlot < 0 || ownSlot >= SessionModel::numMixSlots)
        return;

    // Only this panel's slot: the others, the reference included, belong to other panels.
    session->setSlotSamples (ownSlot, result.ir);
    session->setSlotPosition (ownSlot, result.request.x, result.request.y, result.request.distance);

    juce::String sourceName;
    session->getSlotSourceName (ownSlot, sourceName);

    juce::String message;
    const bool failed = m->getSessionVoxsetMessage (result.request.sessionIndex, message);

    juce::String warning;
    if (failed)
        warning = "Unable to load " + sourceName + ":\n" + message;
    else if (! session->isSlotLoaded (ownSlot))
        warning = "Unable to locate " + brandText + " Voxset" + "\n" + sourceName;

    const juce::ScopedLock sl (requestLock);
    loadFailed = failed;
    warningText = warning;
}
} // namespace kx
