// The microphone-position panel's construction from its skin element and its answers to the
// mouse, the wheel, the sliders and typed values.
#include "dynamic_cabinets/FluxaCaptureCtrl.h"

#include "dynamic_cabinets/FluxaSlider.h"
#include "dynamic_cabinets/MicControl.h"
#include "engine/context/AppContext.h"
#include "engine/settings/GlobalSettings.h"
#include "skin/core/BVSEffectParam.h"
#include "skin/core/SimpleSkinFactories.h"
#include "skin/core/SkinAttributes.h"
#include "skin/properties/LabelProperties.h"
#include "skin/properties/ReadoutProperties.h"
#include "skin/shapes/BVSControlField.h"
#include "skin/shapes/BVSLabelComponent.h"
#include "skin/values/ZentorReadout.h"

#include <cmath>

namespace kx
{
using namespace FluxaCapture::MicPositionGeometry;

namespace
{
// Each readout accepts only these characters and at most typedLength of them, so a typed value has
// no sign and no exponent.
constexpr const char* typedCharacters = "0123456789.";
constexpr int typedLength = 8;

// Builds one of the three edit readouts from the widget's skin properties and switches it to
// numeric entry with the input limits above.
std::unique_ptr<ZentorReadout> makeReadout (const SkinManager* skin, const juce::XmlElement& widget)
{
    ReadoutProperties properties;
    readReadoutProperties (skin, &widget, properties);
    auto readout = buildReadout (properties);
    readout->setNumericMode (true);
    readout->setInputRestrictions (typedLength, typedCharacters);
    return readout;
}

/** Replaces the held child by a new one, deleting the earlier one. */
template <typename T>
T& replaceChild (juce::Component& parent, std::unique_ptr<T>& held, std::unique_ptr<T> child)
{
    // The old child is detached from the parent before the unique_ptr drops it, so the parent
    // never keeps a pointer to a deleted component. The new child is added hidden and dereferenced
    // at once, so callers pass a non-null one and choose its visibility themselves.
    if (held != nullptr)
        parent.removeChildComponent (held.get());
    held = std::move (child);
    parent.addChildComponent (*held);
    return *held;
}
} // namespace

// Does nothing unless an app context with a skin manager and a non-null element are both present.
// Each "Widget" child is matched by its name attribute. A name that appears twice replaces the
// earlier component with a new one, and a name matching nothing is ignored.
void FluxaCaptureCtrl::buildFromSkin (const juce::XmlElement* element)
{
    const auto* skin = appContext != nullptr ? appContext->skinManager.get() : nullptr;
    if (skin == nullptr || element == nullptr)
        return;

    // Without a "bounds" attribute the panel keeps whatever bounds it already has.
    if (element->getStringAttribute ("bounds").isNotEmpty())
        setBounds (readSkinBoundsWithFallback (*element));

    // One row per plain label widget. The wedge images are drawn at 0.3 alpha, and only the three
    // edit labels get a double-click reset in mouseDown.
    struct LabelKind
    {
        const char* name;
        std::unique_ptr<BVSLabelComponent> Children::*member;
        bool clickable;   // a double-click on it resets its coordinate
        float alpha;
    };
    static const LabelKind labels[] = {
        { "labelSpeakerImageDisabled", &Children::labelSpeakerImageDisabled, false, 1.0f },
        { "labelShortcuts", &Children::labelShortcuts, false, 1.0f },
        { "labelPositionHeader", &Children::labelPositionHeader, false, 1.0f },
        { "labelEditAngle", &Children::labelEditAngle, true, 1.0f },
        { "labelEditPosition", &Children::labelEditPosition, true, 1.0f },
        { "labelEditZ", &Children::labelEditZ, true, 1.0f },
        { "labelZ", &Children::labelZ, false, 1.0f },
        { "labelZClose", &Children::labelZClose, false, 1.0f },
        { "labelZFar", &Children::labelZFar, false, 1.0f },
        { "labelWedgeImgZ", &Children::labelWedgeImgZ, false, 0.3f },
        { "labelWedgeImgAngle", &Children::labelWedgeImgAngle, false, 0.3f },
        { "labelWedgeImgDistance", &Children::labelWedgeImgDistance, false, 0.3f },
    };
    // Member pointers let a single loop fill any of the three readouts or three sliders by widget
    // name.
    static const std::pair<const char*, std::unique_ptr<ZentorReadout> Children::*> readouts[] = {
        { "editAngle", &Children::editAngle }, { "editPosition", &Children::editPosition }, { "editZ", &Children::editZ },
    };
    static const std::pair<const char*, std::unique_ptr<FluxaSlider> Children::*> sliders[] = {
        { "sliderAngle", &Children::sliderAngle }, { "sliderPosition", &Children::sliderPosition },
        { "sliderZ", &Children::sliderZ },
    };

    auto& c = children;
    for (auto* widget : element->getChildWithTagNameIterator ("Widget"))
    {
        const auto name = widget->getStringAttribute ("name");
        if (name == "fieldBackground")
        {
            FieldProperties properties;
            readFieldProperties (skin, widget, properties);
            replaceChild (*this, c.fieldBackground, createControlField (properties)).setVisible (true);
        }
        else if (name == "editWarningMsg")
        {
            // The warning box is read-only, stays above its siblings and shows the parent's
            // cursor. It is added but not made visible here.
            auto& editor = replaceChild (*this, c.editWarningMsg,
                                         std::unique_ptr<juce::TextEditor> (createTextEditorFromSkin (skin, widget, name)));
            editor.setAlwaysOnTop (true);
            editor.setMouseCursor (juce::MouseCursor::ParentCursor);
            editor.setReadOnly (true);
        }
        else if (name == "labelSpeakerImage")
        {
            // setUpSpeakerCircle reads children.labelSpeakerImage's bounds, so it must run after
            // that label is stored.
            replaceChild (*this, c.labelSpeakerImage, buildLabelFromSkin (skin, *widget));
            setUpSpeakerCircle (*widget);
        }
        else if (name == "micControl")
        {
            // Only the centre of the widget's bounds is used, not its size. Listening with nested
            // events on is what routes the marker's clicks, drags and wheel moves to this panel's
            // handlers.
            auto& mic = replaceChild (*this, c.micControl, std::make_unique<MicControl>());
            mic.setCentrePosition (readSkinBoundsWithFallback (*widget).getCentre());
            mic.addMouseListener (this, true);
        }

        for (const auto& kind : labels)
            if (name == kind.name)
            {
                // Clickable labels report their double-clicks to the panel, where mouseDown resets
                // the matching coordinate.
                auto& label = replaceChild (*this, c.*kind.member, buildLabelFromSkin (skin, *widget));
                label.setAlpha (kind.alpha);
                label.setVisible (true);
                if (kind.clickable)
                    label.addMouseListener (this, true);
            }
        for (const auto& [readoutName, member] : readouts)
            if (name == readoutName)
            {
                auto& readout = replaceChild (*this, c.*member, makeReadout (skin, *widget));
                // Only the angle readout gets units here; the distance readouts are read through
                // displayUnits() when a value is typed.
                if (member == &Children::editAngle)
                    readout.setUnitsFromName ("deg");
                readout.addChangeListener (this);
                readout.setVisible (true);
            }
        for (const auto& [sliderName, member] : sliders)
            if (name == sliderName)
                if (auto built = createFluxaSliderFromSkin (skin, widget))
                {
                    // The slider is configured before it becomes a child. A null result from the
                    // factory leaves any earlier slider in place.
                    setUpSlider (*built);
                    replaceChild (*this, c.*member, std::move (built)).setVisible (true);
                }
    }
}

void FluxaCaptureCtrl::setUpSlider (FluxaSlider& slider)
{
    // Horizontal with no text box and no popup. Alt plus double-click returns it to 0, and the
    // panel listens through sliderValueChanged.
    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    slider.setDoubleClickReturnValue (true, 0.0, juce::ModifierKeys::altModifier);
    slider.setPopupMenuEnabled (false);
    slider.setAlwaysOnTop (true);
    slider.addListener (this);
}

// Fits the circle inside the speaker label, scaled by speakerReduxFactor (default 1). For a
// 200×160 label at (10,20) with factor 0.9: diameter 144, radius 72, circleRect (38,28,144,144).
void FluxaCaptureCtrl::setUpSpeakerCircle (const juce::XmlElement& widget)
{
    speakerReduxFactor = (float) widget.getDoubleAttribute ("speakerReduxFactor", 1.0);
    const auto bounds = children.labelSpeakerImage->getBounds();
    const auto w = bounds.getWidth(), h = bounds.getHeight();
    circleDiameter = speakerReduxFactor * (float) juce::jmin (w, h);
    circleRadius = circleDiameter / 2.0f;
    circleRect = { (float) bounds.getX() + ((float) w - circleDiameter) / 2.0f,
                   (float) bounds.getY() + ((float) h - circleDiameter) / 2.0f, circleDiameter, circleDiameter };
    // circleCentre is in the label's own coordinates, with integer halves (201 wide gives 100).
    // circleRect is in panel coordinates.
    circleCentre = { w / 2, h / 2 };
}

//==============================================================================
bool FluxaCaptureCtrl::ignoresMouseFrom (const juce::Component* component) const
{
    // Mouse input is ignored from a missing or disabled component, or one whose direct parent is
    // disabled.
    if (component == nullptr || ! component->isEnabled())
        return true;
    const auto* parent = component->getParentComponent();
    return parent != nullptr && ! parent->isEnabled();
}

// Only double-clicks act. The marker returns to angle 0 at (0.5, 0.5), the Z label zeroes
// distance, the angle label zeroes the angle, and the position label moves to radius 0 on the
// current angle.
void FluxaCaptureCtrl::mouseDown (const juce::MouseEvent& event)
{
    const auto* source = event.eventComponent;
    if (ignoresMouseFrom (source) || event.getNumberOfClicks() < 2)
        return;

    auto& c = children;
    if (source == c.micControl.get())
    {
        // The angle is assigned directly, and the following setPosition keeps the current
        // distance.
        angle = 0;
        setPosition (0.5, 0.5, distance, true);
    }
    else if (source == c.labelEditZ.get())
        setPosition (x, y, 0.0, true);
    else if (source == c.labelEditAngle.get())
        setAngle (0);
    else if (source == c.labelEditPosition.get())
    {
        const auto centre = polarToPanel (capture, angle, 0.0);
        setPosition (centre.x, centre.y, distance, true);
    }
}

// Acts only on real drags of the marker, and only while the speaker label exists.
void FluxaCaptureCtrl::mouseDrag (const juce::MouseEvent& event)
{
    auto& c = children;
    if (ignoresMouseFrom (event.eventComponent) || event.eventComponent != c.micControl.get()
        || ! event.mouseWasDraggedSinceMouseDown() || c.labelSpeakerImage == nullptr)
        return;

    // Converting the mouse position into the speaker label's space matches circleCentre, which is
    // local to that label.
    const auto mouse = event.getEventRelativeTo (c.labelSpeakerImage.get()).position;
    const ScreenCircle circle { circleCentre.toFloat(), circleRadius, circleDiameter };
    const auto mouseAt = mouseAngle (mouse, circle.centre);

    juce::Point<double> point;
    // Angle snap wins over Shift. Shift keeps radialDistance and follows only the mouse angle, and
    // otherwise the point follows the mouse freely. Every case keeps the current distance.
    if (angleSnap)
        point = snappedDragPoint (circle, mouse, snapAngle (mouseAt, getAngleLayout().first));
    else if (event.mods.isShiftDown())
        point = polarToPanel (capture, mouseAt, radialDistance);
    else
        point = freeDragPoint (circle, mouse);

    setPosition (point.x, point.y, distance, true);
}

void FluxaCaptureCtrl::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    const auto* settings = appContext != nullptr ? appContext->settings.get() : nullptr;
    // Wheel mode 3 turns wheel handling off here, just as applyMouseWheelMode turns it off for the
    // sliders.
    if (settings != nullptr && settings->MOUSE_SCROLLING == 3)
        return;
    if (ignoresMouseFrom (event.eventComponent) || event.eventComponent != children.micControl.get())
        return;

    // The marker's wheel event also reaches the panel as its parent: handle it once.
    const auto time = event.eventTime.toMilliseconds();
    if (time == lastWheelTime)
        return;
    lastWheelTime = time;

    // The larger axis decides, with horizontal movement negated. Only the sign matters: deltaX 0.2
    // with deltaY 0.05 gives -0.2, so distance falls by 0.05, or by 0.01 with Ctrl. A zero delta
    // counts as positive, and 0.98 + 0.05 clamps to 1.0.
    const auto delta = std::abs (wheel.deltaX) > std::abs (wheel.deltaY) ? -wheel.deltaX : wheel.deltaY;
    const auto direction = (wheel.isReversed ? -1.0f : 1.0f) * delta;
    const auto step = event.mods.isCtrlDown() ? 0.01 : 0.05;
    const auto newDistance = juce::jlimit (0.0, 1.0, distance + (direction < 0.0f ? -step : step));
    setPosition (x, y, newDistance, true);
}

void FluxaCaptureCtrl::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto& c = children;
    auto* readout = dynamic_cast<ZentorReadout*> (source);
    // Reacts only to values typed into the three edit readouts, not to other change broadcasts.
    if (readout == nullptr || (readout != c.editZ.get() && readout != c.editAngle.get() && readout != c.editPosition.get())
        || readout->getLastEventCode() != ControlEvent::valueTyped)
        return;

    juce::String typed;
    readout->getValueText (typed);
    // Text that does not parse as a number reads as 0.
    const auto value = typed.getDoubleValue();

    if (readout == c.editAngle.get())
    {
        // Typed degrees are clamped to 0..359. With allowed proportions they snap, so 100 with
        // quarters allowed gives 100/360 ≈ 0.278, then 0.25, then 90°.
        auto degrees = juce::jlimit (0.0, 359.0, value);
        if (c.sliderAngle != nullptr && ! c.sliderAngle->getAllowedProportions().isEmpty())
            degrees = 360.0 * c.sliderAngle->nearestAllowed (degrees / 360.0);
        setAngle (juce::roundToInt (degrees));
        return;
    }

    // Z and position values are typed in display units and handled as millimetres.
    const auto millimetres = toMillimetres (value, displayUnits());
    if (readout == c.editZ.get())
    {
        // The upper bound is never below distanceMin. With min 10 and max 110, a typed 60 mm gives
        // 0.5, and equal ends give 0.
        const auto clamped = juce::jlimit (distanceMin, juce::jmax (distanceMin, distanceMax), millimetres);
        const auto proportion = distanceMax != distanceMin ? (clamped - distanceMin) / (distanceMax - distanceMin) : 0.0;
        setPosition (x, y, proportion, true);
    }
    else
    {
        // The radius is clamped to 0..capture.radius and placed along the current angle, keeping
        // the distance.
        const auto r = juce::jlimit (0.0, juce::jmax (0.0, (double) capture.radius), millimetres);
        const auto point = polarToPanel (capture, angle, r);
        setPosition (point.x, point.y, distance, true);
    }
}

void FluxaCaptureCtrl::sliderValueChanged (juce::Slider* slider)
{
    auto& c = children;
    // The Z proportion becomes the distance directly. The angle proportion is scaled by 360 and
    // rounded, so 0.5 gives 180. The position proportion times capture.radius is placed along the
    // current angle.
    if (slider == c.sliderZ.get())
        setPosition (x, y, c.sliderZ->getProportion(), true);
    else if (slider == c.sliderAngle.get())
        setAngle (juce::roundToInt (c.sliderAngle->getProportion() * 360.0));
    else if (slider == c.sliderPosition.get())
    {
        const auto point = polarToPanel (capture, angle, c.sliderPosition->getProportion() * capture.radius);
        setPosition (point.x, point.y, distance, true);
    }
}

void FluxaCaptureCtrl::enablementChanged()
{
    const auto* parent = getParentComponent();
    // The listed children dim to 0.6 when the panel or its direct parent is disabled. Alpha is
    // only set when it differs.
    const auto alpha = isEnabled() && (parent == nullptr || parent->isEnabled()) ? 1.0f : 0.6f;
    auto& c = children;
    for (juce::Component* component : { (juce::Component*) c.sliderZ.get(), (juce::Component*) c.sliderAngle.get(),
                                        (juce::Component*) c.sliderPosition.get(), (juce::Component*) c.editZ.get(),
                                        (juce::Component*) c.editAngle.get(), (juce::Component*) c.editPosition.get(),
                                        (juce::Component*) c.labelSpeakerImage.get(), (juce::Component*) c.micControl.get() })
        if (component != nullptr && component->getAlpha() != alpha)
            component->setAlpha (alpha);
}

void FluxaCaptureCtrl::applyMouseWheelMode (int mode)
{
    // The base handler runs first. Modes 1 and 2 enable the sliders' wheel, mode 3 disables it,
    // and other modes leave it as it was.
    SessonControlHandler::applyMouseWheelMode (mode);
    for (auto* slider : { children.sliderZ.get(), children.sliderAngle.get(), children.sliderPosition.get() })
        if (slider != nullptr)
        {
            if (mode == 1 || mode == 2)
                slider->setScrollWheelEnabled (true);
            else if (mode == 3)
                slider->setScrollWheelEnabled (false);
        }
}

void FluxaCaptureCtrl::paintOverChildren (juce::Graphics& g)
{
    const auto* speaker = children.labelSpeakerImage.get();
    if (! showAngleGuides || speaker == nullptr || ! speaker->isVisible())
        return;

    // Draws count dashed radii from the circle's centre, step degrees apart, starting at the right
    // and turning anticlockwise because sine is subtracted from y. A step of 45 with count 8 gives
    // lines at 0, 45, … 315.
    const auto [step, count] = getAngleLayout();
    g.setColour (juce::Colours::white.withAlpha (0.25f));
    const auto centre = circleRect.getCentre();
    const auto r = circleRect.getHeight() / 2.0f;
    const float dashes[] = { 3.0f, 4.0f };
    for (int i = 0; i < count; ++i)
    {
        const auto radians = juce::degreesToRadians ((float) (i * step));
        const juce::Line<float> line (centre, { centre.x + r * std::cos (radians), centre.y - r * std::sin (radians) });
        g.drawDashedLine (line, dashes, 2, 0.75f);
    }
}
} // namespace kx
