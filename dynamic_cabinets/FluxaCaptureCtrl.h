#pragma once

#include "dynamic_cabinets/Manager.h"
#include "dynamic_cabinets/MicPositionGeometry.h"
#include "editor/controls/SessonControlHandler.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>

namespace kx
{
class AppContext;
class BVSControlField;
class BVSLabelComponent;
class FluxaSlider;
class MicControl;
class ZentorReadout;

/** The microphone-position panel of one IR slot whose IR comes from a Voxset microphone: the
    speaker seen from the front with a draggable microphone marker, and a slider and a readout
    for each coordinate (angle, position from the centre to the edge, distance). Every move
    becomes a position request to the Voxset manager; when the blend is done, the panel writes
    the IR into its slot of the session, where the mix picks it up.

    The slot strips build a compact one per slot, the frequency panel a full one that follows
    the slot it shows. Everything runs on the message thread except managerJobChanged and the
    result hand-over it runs, which come on the manager's worker: they touch no component and
    share the request flags and the warning with the message thread under requestLock. */
class FluxaCaptureCtrl : public juce::Component,
                         public juce::ChangeListener,
                         public juce::Button::Listener,
                         public juce::Slider::Listener,
                         public FluxaCapture::Manager::Listener,
                         public SessonControlHandler
{
public:
    /** The children the skin element may give; any of them may be missing. */
    struct Children
    {
        std::unique_ptr<BVSControlField> fieldBackground;
        std::unique_ptr<juce::TextEditor> editWarningMsg;
        std::unique_ptr<BVSLabelComponent> labelSpeakerImage, labelSpeakerImageDisabled;
        std::unique_ptr<MicControl> micControl;
        std::unique_ptr<BVSLabelComponent> labelShortcuts, labelPositionHeader;
        std::unique_ptr<BVSLabelComponent> labelEditZ;
        std::unique_ptr<ZentorReadout> editZ;
        std::unique_ptr<BVSLabelComponent> labelEditAngle;
        std::unique_ptr<ZentorReadout> editAngle;
        std::unique_ptr<BVSLabelComponent> labelEditPosition;
        std::unique_ptr<ZentorReadout> editPosition;
        std::unique_ptr<BVSLabelComponent> labelZ, labelZClose, labelZFar;
        std::unique_ptr<BVSLabelComponent> labelWedgeImgZ;
        std::unique_ptr<FluxaSlider> sliderZ;
        std::unique_ptr<BVSLabelComponent> labelWedgeImgAngle;
        std::unique_ptr<FluxaSlider> sliderAngle;
        std::unique_ptr<BVSLabelComponent> labelWedgeImgDistance;
        std::unique_ptr<FluxaSlider> sliderPosition;
    };

    /** The request traffic as the message thread sees it. */
    struct RequestState
    {
        bool inFlight = false, pending = false;
        FluxaCapture::PositionRequest pendingRequest;
    };

    FluxaCaptureCtrl (int slot, AppContext* context, const juce::XmlElement* skinElement);
    ~FluxaCaptureCtrl() override;

    void setSlotIndex (int newSlot) { slot = newSlot; }
    int getSlotIndex() const noexcept { return slot; }

    /** Binds the panel to a microphone session of the manager, or to none (-1, the help text). */
    void setSession (int index);

    /** Shows a normalised position; with request true (and a session) asks for its IR. */
    void setPosition (double x, double y, double distance, bool request);

    /** Turns the microphone to the angle (clamped to 0..359) around the centre. */
    void setAngle (int degrees);

    /** The owners' warning: a non-empty text shows in the warning view; an empty one shows
        the speaker. */
    void setWarningText (const juce::String& text);

    void setAngleSnap (bool snap);
    void setShowAngleGuides (bool show);

    /** The periodic update, from every tick of the editor's timer. */
    void refresh();

    // SessonControlHandler
    /** The MOUSE_SCROLLING setting changed: the sliders take the wheel for modes 1 and 2. */
    void applyMouseWheelMode (int mode) override;
    /** The UNITS setting changed: the same position in the new units. */
    void unitsChanged() override;

    // FluxaCapture::Manager::Listener
    void managerJobChanged (const int& job, bool started) override;

    // Listeners of the children
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void buttonClicked (juce::Button*) override {}
    void sliderValueChanged (juce::Slider* slider) override;

    // juce::Component
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    void enablementChanged() override;
    void paintOverChildren (juce::Graphics& g) override;

    // State, for the owners and tests
    const Children& getChildren() const noexcept { return children; }
    int getSessionIndex() const noexcept { return sessionIndex; }
    double getPositionX() const noexcept { return x; }
    double getPositionY() const noexcept { return y; }
    double getDistance() const noexcept { return distance; }
    int getAngle() const noexcept { return angle; }
    double getRadialDistance() const noexcept { return radialDistance; }
    double getPositionFraction() const noexcept { return position; }
    const FluxaCapture::MicPositionGeometry::CaptureCircle& getCaptureCircle() const noexcept { return capture; }
    double getDistanceMin() const noexcept { return distanceMin; }
    double getDistanceMax() const noexcept { return distanceMax; }
    bool isShowingAngleGuides() const noexcept { return showAngleGuides; }
    bool isAngleSnapOn() const noexcept { return angleSnap; }
    /** Position requests made since construction, sent or left waiting. */
    int getRequestCount() const noexcept { return requestCount; }
    juce::Rectangle<float> getCircleRectangle() const noexcept { return circleRect; }
    RequestState getRequestState() const;
    /** The warning shown: the last result's, else the owners'; empty for none. */
    juce::String getWarningText() const;

    /** (angle step, number of capture angles) of the slot's session preset. */
    std::pair<int, int> getAngleLayout() const;

private:
    FluxaCapture::Manager* manager() const;
    FluxaCapture::MicPositionGeometry::Units displayUnits() const;

    // Built from the skin element (FluxaCaptureCtrlInput.cpp).
    void buildFromSkin (const juce::XmlElement* element);
    void setUpSlider (FluxaSlider& slider);
    void setUpSpeakerCircle (const juce::XmlElement& widget);
    bool ignoresMouseFrom (const juce::Component* component) const;

    void sendRequest (const FluxaCapture::PositionRequest& request);
    juce::String resultWarning() const;
    void launch (FluxaCapture::Manager& m, const FluxaCapture::PositionRequest& request);
    void loadSlotIrs();
    void showHelpText();
    void showWarning (const juce::String& text);
    void showSpeakerView (bool speaker);
    void updateControlsEnabled();
    void showLength (ZentorReadout* readout, double millimetres);

    const juce::String brandText;
    std::atomic<int> slot;
    bool showAngleGuides = false;
    bool angleSnap = false;
    std::atomic<int> sessionIndex { -1 };
    FluxaCapture::MicPositionGeometry::CaptureCircle capture;
    juce::Array<double> distanceList;
    double distanceMin = 0.0, distanceMax = 0.0;
    double x = 0.5, y = 0.5, distance = 0.0;
    int angle = 0;
    double radialDistance = 0.0, position = 0.0;
    int requestCount = 0;
    juce::String ownersWarning;

    // The speaker circle on screen, from the speaker picture's label.
    float speakerReduxFactor = 1.0f;
    float circleDiameter = 0.0f, circleRadius = 0.0f;
    juce::Rectangle<float> circleRect;
    juce::Point<int> circleCentre;

    juce::int64 lastWheelTime = 0;

    mutable juce::CriticalSection requestLock;
    bool requestInFlight = false, requestPending = false;
    FluxaCapture::PositionRequest pendingRequest;
    bool loadFailed = false;
    juce::String warningText;
    bool needsRepaint = false;

    Children children;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FluxaCaptureCtrl)
};
} // namespace kx
