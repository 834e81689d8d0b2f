#pragma once

#include "dynamic_cabinets/Manager.h"
#include "editor/SessonControlHandler.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kx
{
class AppContext;

/** The microphone-position panel of one IR slot whose IR comes from a Voxset microphone.

    This first form keeps the state its owners drive (the slot, the bound microphone session,
    the normalised position, the angle guides and snap, the warning) and shows either the
    help text, while no session is bound, or the warning; the position controls and the
    traffic with the manager come with the full panel. */
class FluxaCaptureCtrl : public juce::Component,
                         public FluxaCapture::Manager::Listener,
                         public SessonControlHandler
{
public:
    FluxaCaptureCtrl (int slot, AppContext* context, const juce::XmlElement* element);
    ~FluxaCaptureCtrl() override;

    void setSlotIndex (int slot) noexcept { slotIndex = slot; }
    int getSlotIndex() const noexcept { return slotIndex; }

    /** Binds the panel to a microphone session of the manager; -1 unbinds it and resets it
        (centre position, no guides, no snap, no warning, help text shown). */
    void setSession (int sessionIndex);
    int getSessionIndex() const noexcept { return sessionIndex; }

    /** Shows a normalised position; with request, and a bound session, asks for its IR. */
    void setPosition (double x, double y, double distance, bool request);
    double getPositionX() const noexcept { return posX; }
    double getPositionY() const noexcept { return posY; }
    double getDistance() const noexcept { return distance; }
    int getRequestCount() const noexcept { return requestCount; }

    /** A non-empty text replaces the speaker view by the warning; empty brings it back. */
    void setWarningText (const juce::String& text);
    const juce::String& getWarningText() const noexcept { return warningText; }

    /** Restricts the angle to 0 and 180 degrees. */
    void setAngleSnap (bool snap) noexcept { angleSnap = snap; }
    bool isAngleSnapOn() const noexcept { return angleSnap; }

    /** Draws the capture angles over the speaker; repaints on a change. */
    void setShowAngleGuides (bool show);
    bool isShowingAngleGuides() const noexcept { return showAngleGuides; }

    /** The periodic update, from every editor tick. */
    void refresh();

    void managerJobChanged (const int& job, bool started) override;
    void unitsChanged() override;

    void paint (juce::Graphics& g) override;

private:
    int slotIndex = 0;
    int sessionIndex = -1;
    double posX = 0.5, posY = 0.5, distance = 0.0;
    int requestCount = 0;
    bool angleSnap = false;
    bool showAngleGuides = false;
    juce::String warningText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FluxaCaptureCtrl)
};
} // namespace kx
