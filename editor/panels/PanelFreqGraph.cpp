/*
 * Shows a frequency trace and one column of controls per IR slot, all built from the
 * "PanelFreqGraph" skin section. Per-slot widgets are copied into every column, shifted right by
 * the spacing, and tagged with the column index as parameter id. Clicks and edits are routed back
 * to their column through that id, then passed to the inherited SessonControlHandler actions.
 * selectSlot links the chosen column to several things: the graph trace, the mic-capture control,
 * the three name labels and the two pictures, all read from the session and the fluxa manager.
 * refresh pulls session state into the columns while the panel is visible.
 */
#include "editor/panels/PanelFreqGraph.h"

#include "dynamic_cabinets/FluxaCaptureCtrl.h"
#include "editor/controls/PanelSkinParts.h"
#include "editor/controls/SlotControlBuilders.h"
#include "engine/context/AppContext.h"
#include "engine/session/SessionModel.h"
#include "shell/KXCommandTarget.h"
#include "skin/buttons/BVSDrawableButton.h"
#include "skin/buttons/DrawableImageEx.h"
#include "skin/buttons/RectTextButton.h"
#include "skin/core/SkinAttributes.h"
#include "skin/graphs/Z3GraphCtrl.h"
#include "skin/shapes/BVSControlField.h"
#include "skin/shapes/BVSLabelComponent.h"
#include "skin/shapes/BVSLine.h"
#include "skin/values/LevelSlider.h"
#include "skin/values/Z3RotaryKnob.h"

#include <algorithm>

namespace kx
{
namespace
{
void setLabelText (BVSLabelComponent* label, const juce::String& text)
{
    if (label != nullptr)
        label->setText (text, juce::dontSendNotification);
}
} // namespace

PanelFreqGraph::PanelFreqGraph (AppContext& contextToUse)
    : SessonControlHandler (&contextToUse)
{
    setName ("PanelFreqGraph");
    buildFromSkin();
}

PanelFreqGraph::~PanelFreqGraph() = default;

//==============================================================================
void PanelFreqGraph::buildFromSkin()
{
    const auto* skin = appContext->skinManager.get();
    const auto* section = findSkinSection (skin, "PanelFreqGraph");
    if (section == nullptr)
        return;
    setBounds (readSkinBoundsWithFallback (*section));
    // Widgets are built in skin order, so order matters. fieldBackground must come before widgets
    // placed in it, and labelImgFreq before graphFreq. horizontal_spacing must come before
    // per-slot widgets, because their shift reads spacing when they are built.
    forEachWidget (section, [this] (const juce::String& name, const juce::XmlElement& w) { buildWidget (name, w); });
}

void PanelFreqGraph::buildWidget (const juce::String& name, const juce::XmlElement& w)
{
    using namespace panelparts;
    const auto* skin = appContext->skinManager.get();
    auto* field = fieldBackground.get();

    // The image is inset 2 pixels on every side of the frame. A 100x80 frame gives a 96x76 image
    // at (2, 2). Frames under 5 pixels in either dimension get a zero-size image.
    const auto picture = [&] (std::unique_ptr<RectTextButton>& frame, std::unique_ptr<juce::ImageComponent>& image)
    {
        frame = createPictureFrameFromSkin (skin, &w);
        if (addTo (this, frame, true) == nullptr)
            return;
        image = std::make_unique<juce::ImageComponent>();
        image->setInterceptsMouseClicks (false, false);
        const bool room = frame->getWidth() >= 5 && frame->getHeight() >= 5;
        image->setBounds (2, 2, room ? frame->getWidth() - 4 : 0, room ? frame->getHeight() - 4 : 0);
        frame->addAndMakeVisible (*image);
    };

    if (name == "fieldBackground")
    {
        fieldBackground = makeField (skin, w);
        if (addTo (this, fieldBackground, true) != nullptr)
            fieldBackground->setWantsKeyboardFocus (true);
    }
    else if (name == "labelImgFreq")
    {
        labelImgFreq = makeLabel (skin, w);
        addTo (field, labelImgFreq, true);
    }
    else if (name == "graphFreq")
    {
        graphFreq = makeGraph (skin, w);
        // The graph is a child of the frequency label and is kept above its siblings.
        if (addTo (labelImgFreq.get(), graphFreq, true) != nullptr)
            graphFreq->setAlwaysOnTop (true);
    }
    else if (name == "horizontal_spacing")
    {
        // Defaults to 0, which leaves all column copies stacked at the same place.
        spacing = w.getIntAttribute ("value", 0);
    }
    else if (name == "lineVertical1" || name == "lineVertical2")
    {
        auto& line = name == "lineVertical1" ? lineVertical1 : lineVertical2;
        line = makeLine (skin, w);
        addTo (field, line, true);
    }
    else if (name == "btnInfoLevel")
    {
        btnInfoLevel = makeImageButton (skin, w);
        if (addTo (this, btnInfoLevel, true) != nullptr)
        {
            btnInfoLevel->setAlwaysOnTop (true);
            btnInfoLevel->addListener (this);
        }
    }
    else if (name == "rectMicCtrl")
    {
        rectMicCtrl = createRectTextButtonFromSkin (skin, &w);
        // This control ignores clicks, so they pass to whatever lies beneath it.
        if (addTo (field, rectMicCtrl, true) != nullptr)
            rectMicCtrl->setInterceptsMouseClicks (false, false);
    }
    else if (name == "fluxaMicCtrl")
    {
        fluxaMicCtrl = std::make_unique<FluxaCaptureCtrl> (0, appContext, &w);
        addTo (field, fluxaMicCtrl, true);
    }
    else if (name == "labelVoxset" || name == "labelCab" || name == "labelMic")
    {
        auto& label = name == "labelVoxset" ? labelVoxset : name == "labelCab" ? labelCab : labelMic;
        label = makeLabel (skin, w);
        addTo (field, label, true);
    }
    else if (name == "imageSpeaker")
        picture (imageSpeaker, pictureSpeaker);
    else if (name == "imageMicrophone")
        picture (imageMicrophone, pictureMicrophone);
    else
        buildPerSlot (name, w);
}

void PanelFreqGraph::buildPerSlot (const juce::String& name, const juce::XmlElement& w)
{
    const auto* skin = appContext->skinManager.get();
    auto* field = fieldBackground.get();

    // Four copies of one element, copy i moved right by i spacings; each carries its slot.
    for (int i = 0; i < numSlots; ++i)
    {
        auto& c = columns[(size_t) i];
        juce::Component* built = nullptr;

        // The parameter id is the column index, which columnOf reads back to route a click. front
        // keeps the drop-downs above overlapping controls.
        const auto button = [&] (std::unique_ptr<RectTextButton>& member, std::unique_ptr<RectTextButton> made, bool front)
        {
            member = std::move (made);
            if (panelparts::addTo (field, member, true) == nullptr)
                return;
            member->setParameterId ((juce::uint16) i);
            member->addListener (this);
            member->setAlwaysOnTop (front);
            built = member.get();
        };
        const auto knob = [&] (std::unique_ptr<Z3RotaryKnob>& member)
        {
            member = createKnobFromSkin (skin, &w);
            if (panelparts::addTo (field, member, true) == nullptr)
                return;
            member->setParameterId ((juce::uint16) i);
            member->setUnitsById (BVSEffectParam::unitsHz);
            member->addChangeListener (this);
            built = member.get();
        };

        if (name == "btnSlot")
        {
            button (c.btnSlot, createButtonFromSkin (skin, &w, 6, 3, 0), false);
            if (c.btnSlot != nullptr)
                c.btnSlot->setAllStateTexts (juce::String (i + 1));
        }
        else if (name == "btnSolo")
            button (c.btnSolo, createButtonFromSkin (skin, &w, 6, 3, 0), false);
        else if (name == "btnMute")
            button (c.btnMute, createButtonFromSkin (skin, &w, 6, 3, 0), false);
        else if (name == "btnPhase")
            button (c.btnPhase, createButtonFromSkin (skin, &w, 6, 3, 0), false);
        else if (name == "ddLowSlope")
            button (c.ddLowSlope, createDropDownFromSkin (skin, &w), true);
        else if (name == "ddHighSlope")
            button (c.ddHighSlope, createDropDownFromSkin (skin, &w), true);
        else if (name == "knobHPF")
            knob (c.knobHPF);
        else if (name == "knobLPF")
            knob (c.knobLPF);
        else if (name == "sliderLevel")
        {
            c.sliderLevel = createLevelSliderFromSkin (skin, &w);
            if (panelparts::addTo (field, c.sliderLevel, true) != nullptr)
            {
                // The slider's name holds its column index as text; sliderValueChanged reads it
                // back.
                c.sliderLevel->setName (juce::String (i));
                c.sliderLevel->addListener (this);
                built = c.sliderLevel.get();
            }
        }
        else
            return; // not a per-slot widget: ignored

        if (built != nullptr)
            built->setTopLeftPosition (built->getPosition().translated (i * spacing, 0));
    }
}

//==============================================================================
void PanelFreqGraph::showPanel (const DeviceVersionInfo& version, const DeviceStatusInfo&, PickerWindowV2* pickerToUse)
{
    // Units are refreshed and the current slot is selected again, so the names, pictures and trace
    // are up to date before the panel shows.
    if (fluxaMicCtrl != nullptr)
        fluxaMicCtrl->unitsChanged();
    selectSlot (selectedSlot);
    showWithFocus (version, pickerToUse);
}

void PanelFreqGraph::hidePanel (bool returnToMainView)
{
    hideAndReleaseFocus (returnToMainView);
}

void PanelFreqGraph::setBackgroundImage (const juce::Image& image)
{
    panelparts::replaceFieldBackground (fieldBackground.get(), background, image, getLocalBounds(), getName());
}

void PanelFreqGraph::refresh()
{
    auto* session = getSession();
    // Session values are pulled only while the panel is visible and a session exists. The
    // mic-capture control refreshes in every case.
    if (isVisible() && session != nullptr)
    {
        for (int i = 0; i < numSlots; ++i)
        {
            auto& c = columns[(size_t) i];
            refreshSoloButton (i, c.btnSolo.get());
            refreshMuteButton (i, c.btnMute.get());
            refreshPhaseButton (i, c.btnPhase.get());
            refreshLevel (i, c.sliderLevel.get());
            refreshLowCut (i, c.knobHPF.get());
            refreshHighCut (i, c.knobLPF.get());
            refreshLowSlope (i, c.ddLowSlope.get());
            refreshHighSlope (i, c.ddHighSlope.get());

            // Controls of a slot with nothing loaded are disabled.
            const bool loaded = session->isSlotLoaded (i);
            for (juce::Component* control : { (juce::Component*) c.btnSolo.get(), (juce::Component*) c.btnMute.get(),
                                              (juce::Component*) c.btnPhase.get(), (juce::Component*) c.sliderLevel.get(),
                                              (juce::Component*) c.knobHPF.get(), (juce::Component*) c.knobLPF.get(),
                                              (juce::Component*) c.ddLowSlope.get(), (juce::Component*) c.ddHighSlope.get() })
                enableIf (control, loaded);
        }
    }
    if (fluxaMicCtrl != nullptr)
        fluxaMicCtrl->refresh();
}

//==============================================================================
void PanelFreqGraph::setFrequencyTrace (int slot, const float* trace, int numPoints)
{
    // Slots out of range are ignored. A null trace or a count of 0 or less clears the stored
    // points. A copy is kept so that selecting the slot later can draw it; only the selected slot
    // redraws at once.
    if (! juce::isPositiveAndBelow (slot, numSlots))
        return;
    auto& stored = traces[(size_t) slot];
    if (trace != nullptr && numPoints > 0)
        stored.assign (trace, trace + numPoints);
    else
        stored.clear();
    if (slot == selectedSlot)
        drawSelectedSlot (slot);
}

void PanelFreqGraph::drawSelectedSlot (int slot)
{
    if (graphFreq == nullptr || graphFreq->getDisplay() == nullptr || ! juce::isPositiveAndBelow (slot, numSlots))
        return;
    const auto& trace = traces[(size_t) slot];
    const auto& p = graphFreq->getProperties();
    graphFreq->getDisplay()->setTraceData (0, trace.data(), (int) trace.size(), p.lineColours[0], p.lineThicknesses[0], -1);
    graphFreq->getDisplay()->repaint();
}

void PanelFreqGraph::refreshSelection()
{
    // Same steps as the start of showPanel, without showing the panel.
    if (fluxaMicCtrl != nullptr)
        fluxaMicCtrl->unitsChanged();
    selectSlot (selectedSlot);
}

void PanelFreqGraph::selectSlot (int slot)
{
    if (! juce::isPositiveAndBelow (slot, numSlots))
        return;

    selectedSlot = slot;
    // Acts as a radio group: only the chosen column's slot button stays on.
    for (int i = 0; i < numSlots; ++i)
        if (auto* button = columns[(size_t) i].btnSlot.get())
            button->setToggleState (i == slot, juce::dontSendNotification);
    drawSelectedSlot (slot);

    // These defaults stand when there is no session or manager, or when the manager finds no
    // matching session.
    int sessionIndex = -1;
    double x = 0.5, y = 0.5, z = 0.0;
    bool restricted = false;
    juce::String texts[3];
    juce::Image speakerImage, micImage;

    auto* session = getSession();
    auto* manager = appContext->fluxaManager.get();
    if (session != nullptr && manager != nullptr)
    {
        // The 32 bytes split into a 16-byte voxset id and a 16-byte mic id. The stored position is
        // read only when some mic id byte is non-zero.
        uint8_t ids[32] = {};
        session->getSlotVoxsetIds (slot, ids);
        FluxaCapture::MicKey key;
        std::copy (ids, ids + 16, key.voxsetId.begin());
        std::copy (ids + 16, ids + 32, key.micId.begin());
        if (std::any_of (key.micId.begin(), key.micId.end(), [] (juce::uint8 b) { return b != 0; }))
            session->getSlotPosition (slot, x, y, z);

        // Tried, never waited for: a busy manager leaves the names for the next selection.
        sessionIndex = manager->findMicSession (key);
        // With no session found, only the first label gets text: the legacy IR name when one is
        // loaded, else a fixed notice. The cab and mic labels are cleared.
        if (sessionIndex < 0)
        {
            IRSlotSettings settings;
            session->getSlotSettings (slot, false, settings);
            texts[0] = settings.isLegacy && session->isSlotLoaded (slot) ? "SINGLE IR: " + settings.displayName
                                                                         : juce::String ("Single IR Mode, no IR loaded");
        }
        else
        {
            FluxaCapture::MicSessionInfo info;
            manager->getSessionInfo (sessionIndex, info);
            texts[0] = "PACK: " + info.voxsetName;
            texts[1] = "CAB: " + info.speakerName;
            texts[2] = "MIC: " + info.micName;
            manager->getSessionImages (sessionIndex, info.speakerName, speakerImage);
            manager->getSessionImages (sessionIndex, info.micName, micImage);
            // The preset stays 17 when the manager has none. Presets 18 and 19 turn on angle
            // guides and angle snap.
            int preset = 17;
            if (! manager->getSessionPreset (sessionIndex, preset))
                preset = 17;
            restricted = preset == 18 || preset == 19;
        }
    }

    // The mic-capture control follows the selected slot, its session index (-1 when none) and its
    // position. The false argument is passed with the position.
    if (auto* panel = fluxaMicCtrl.get())
    {
        panel->setSlotIndex (slot);
        panel->setSession (sessionIndex);
        panel->setPosition (x, y, z, false);
        panel->setShowAngleGuides (restricted);
        panel->setAngleSnap (restricted);
    }

    setLabelText (labelVoxset.get(), texts[0]);
    setLabelText (labelCab.get(), texts[1]);
    setLabelText (labelMic.get(), texts[2]);

    for (auto [picture, image] : { std::pair { pictureSpeaker.get(), &speakerImage }, std::pair { pictureMicrophone.get(), &micImage } })
    {
        if (picture == nullptr)
            continue;
        // The picture is cleared first, so a slot without an image shows nothing instead of the
        // previous slot's picture.
        picture->setImage ({});
        if (image->isValid())
            picture->setImage (*image, juce::RectanglePlacement::stretchToFit);
    }
}

//==============================================================================
void PanelFreqGraph::collectControls (juce::Array<BVSRotaryKnob*>& controls)
{
    // Both cut knobs of every column are added in column order.
    for (auto& c : columns)
    {
        controls.add (c.knobHPF.get());
        controls.add (c.knobLPF.get());
    }
}

void PanelFreqGraph::applyMouseWheelMode (int mode)
{
    // The base handler and the mic-capture control get every mode. Only modes 1 and 3 touch the
    // sliders: 1 turns the wheel on and 3 turns it off.
    SessonControlHandler::applyMouseWheelMode (mode);
    if (fluxaMicCtrl != nullptr)
        fluxaMicCtrl->applyMouseWheelMode (mode);
    if (mode != 1 && mode != 3)
        return;
    for (auto& c : columns)
        if (c.sliderLevel != nullptr)
            c.sliderLevel->setScrollWheelEnabled (mode == 1);
}

void PanelFreqGraph::unitsChanged()
{
    if (fluxaMicCtrl != nullptr)
        fluxaMicCtrl->unitsChanged();
}

BVSLabelComponent* PanelFreqGraph::getNameLabel (int line) const noexcept
{
    return line == 0 ? labelVoxset.get() : line == 1 ? labelCab.get() : line == 2 ? labelMic.get() : nullptr;
}

juce::ImageComponent* PanelFreqGraph::getPicture (bool microphone) const noexcept
{
    return microphone ? pictureMicrophone.get() : pictureSpeaker.get();
}

int PanelFreqGraph::columnOf (const juce::Component* component) const
{
    const auto* param = dynamic_cast<const BVSEffectParam*> (component);
    // Non-parameter components map to column 0. Ids are clamped to the last column, so with four
    // slots an id of 7 gives column 3.
    return param != nullptr ? juce::jlimit (0, numSlots - 1, (int) param->getParameterId()) : 0;
}

//==============================================================================
void PanelFreqGraph::buttonClicked (juce::Button* button)
{
    if (button == nullptr)
        return;
    if (button == btnInfoLevel.get())
    {
        if (appContext->commandTarget != nullptr)
            appContext->commandTarget->showHelp (KXCommandTarget::helpLevelControls);
        return;
    }

    // A button that belongs to no column falls through every comparison below and does nothing.
    const int i = columnOf (button);
    auto& c = columns[(size_t) i];
    if (button == c.ddLowSlope.get())
        chooseLowSlope (i, c.ddLowSlope.get());
    else if (button == c.ddHighSlope.get())
        chooseHighSlope (i, c.ddHighSlope.get());
    else if (button == c.btnSolo.get())
        toggleSolo (i, button);
    else if (button == c.btnMute.get())
        toggleMute (i, button);
    else if (button == c.btnPhase.get())
        togglePhase (i, button);
    else if (button == c.btnSlot.get())
        selectSlot (i);
}

void PanelFreqGraph::sliderValueChanged (juce::Slider* slider)
{
    // The column passed on comes from the slider's name, set when it was built.
    for (int i = 0; i < numSlots; ++i)
        if (slider != nullptr && slider == columns[(size_t) i].sliderLevel.get())
            levelSliderChanged (slider->getName().getIntValue(), columns[(size_t) i].sliderLevel.get());
}

void PanelFreqGraph::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // Only the cut knobs are handled here; other broadcasters are ignored.
    for (int i = 0; i < numSlots; ++i)
    {
        auto& c = columns[(size_t) i];
        if (source == c.knobHPF.get() && source != nullptr)
            editLowCut (i, c.knobHPF.get());
        else if (source == c.knobLPF.get() && source != nullptr)
            editHighCut (i, c.knobLPF.get());
    }
}
} // namespace kx
