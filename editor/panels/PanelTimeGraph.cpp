/*
 * Builds the time-alignment panel from the skin section "PanelTimeGraph" and keeps its controls in
 * step with the session. The constructor has buildWidget turn each named skin widget into a member
 * (graphs, divider lines, knobs, buttons, trace styles), then applies the trace colours. refresh
 * pulls delays, units and zoom from the session into the controls. Knob edits go back through
 * editDelay from the change listener, while the units menu and zoom button write straight to the
 * session. In monochrome view (TIME_VIEW 2), hovering a knob lights its trace.
 */
#include "editor/panels/PanelTimeGraph.h"

#include "editor/controls/PanelSkinParts.h"
#include "editor/controls/SlotControlBuilders.h"
#include "engine/PromptService.h"
#include "engine/context/AppContext.h"
#include "engine/session/SessionModel.h"
#include "engine/settings/GlobalSettings.h"
#include "shell/KXCommandTarget.h"
#include "skin/buttons/BVSDrawableButton.h"
#include "skin/buttons/DrawableImageEx.h"
#include "skin/buttons/RectTextButton.h"
#include "skin/core/SkinAttributes.h"
#include "skin/graphs/Z3GraphCtrl.h"
#include "skin/shapes/BVSControlField.h"
#include "skin/shapes/BVSLabelComponent.h"
#include "skin/shapes/BVSLine.h"
#include "skin/values/Z3RotaryKnob.h"

namespace kx
{
namespace
{
// Item ids for the units pop-up; showUnitsMenu treats a result of 0 as dismissed, so both ids are
// non-zero.
constexpr int menuMm = 1, menuMs = 2;
} // namespace

PanelTimeGraph::PanelTimeGraph (AppContext& contextToUse)
    : SessonControlHandler (&contextToUse)
{
    setName ("PanelTimeGraph");
    // Must run before applyTimeViewColours, since the trace styles, graphs and knobs it colours
    // are only created here; without them the default TraceStyle values are used.
    buildFromSkin();
    applyTimeViewColours();
}

PanelTimeGraph::~PanelTimeGraph()
{
    // The knobs were registered with this panel as a mouse listener in buildWidget; the
    // registrations are dropped before the members holding the knobs are destroyed.
    for (auto& knob : knobs)
        if (knob != nullptr)
            knob->removeMouseListener (this);
}

//==============================================================================
void PanelTimeGraph::buildFromSkin()
{
    const auto* skin = appContext->skinManager.get();
    const auto* section = findSkinSection (skin, "PanelTimeGraph");
    // Without the section nothing is built and every control pointer stays null, which is why the
    // rest of the class null-checks each one.
    if (section == nullptr)
        return;
    setBounds (readSkinBoundsWithFallback (*section));
    forEachWidget (section, [this] (const juce::String& name, const juce::XmlElement& w) { buildWidget (name, w); });
}

void PanelTimeGraph::buildWidget (const juce::String& name, const juce::XmlElement& w)
{
    using namespace panelparts;
    const auto* skin = appContext->skinManager.get();
    // Read once before this widget is handled, so it is null until an earlier call has built
    // "fieldBackground".
    auto* field = fieldBackground.get();

    if (name == "fieldBackground")
    {
        fieldBackground = makeField (skin, w);
        addTo (this, fieldBackground, true);
    }
    else if (name == "colorsStandard")
    {
        // One thickness is shared by all four standard styles; slot i takes its colour from
        // attribute "clr(i+1)", e.g. slot 0 from "clr1".
        const float thickness = (float) w.getDoubleAttribute ("lineThickness", 1.0);
        for (int i = 0; i < numSlots; ++i)
        {
            auto& style = standardStyles[(size_t) i];
            readSkinColour (w, ("clr" + juce::String (i + 1)).toRawUTF8(), style.colour);
            style.thickness = thickness;
        }
    }
    else if (name == "colorsMonochrome")
    {
        readSkinColour (w, "clrNormal", monoNormal.colour);
        readSkinColour (w, "clrFocused", monoFocused.colour);
        monoNormal.thickness = (float) w.getDoubleAttribute ("lineNormal", 1.0);
        monoFocused.thickness = (float) w.getDoubleAttribute ("lineFocused", 1.0);
        readSkinColour (w, "labelColor", monoLabelColour);
    }
    else if (name == "graphTime" || name == "graphTimeZoom")
    {
        // Both graphs are built the same way; only graphTime is added with true, and the zoom
        // button later swaps which one is visible.
        auto& graph = name == "graphTime" ? graphTime : graphTimeZoom;
        graph = makeGraph (skin, w);
        addTo (field, graph, name == "graphTime");
    }
    else if (name == "horizontal_spacing")
    {
        // Must appear before "lineVertical" in the skin to take effect; otherwise the spacing is
        // still 0 and all five lines sit on top of each other.
        lineSpacing = w.getIntAttribute ("value", 0);
    }
    else if (name == "lineVertical")
    {
        // All five lines come from the one widget; line k is shifted right by k * lineSpacing,
        // e.g. spacing 40 puts them at x, x+40, … x+160.
        for (int k = 0; k < (int) lines.size(); ++k)
        {
            auto& line = lines[(size_t) k];
            line = makeLine (skin, w);
            if (addTo (this, line, true) != nullptr)
                line->setTopLeftPosition (line->getPosition().translated (k * lineSpacing, 0));
        }
    }
    else if (name == "btnZoom")
    {
        btnZoom = createButtonFromSkin (skin, &w, 6, 3, 0);
        addTo (field, btnZoom, true);
        btnZoom->addListener (this);
    }
    else if (name == "ddUnits")
    {
        ddUnits = createDropDownFromSkin (skin, &w);
        addTo (this, ddUnits, true);
        ddUnits->addListener (this);
        // Placeholder caption; refresh replaces it with the session's unit.
        ddUnits->setText ("ms");
    }
    else if (name == "labelUnits" || name == "labelNote")
    {
        auto& label = name == "labelUnits" ? labelUnits : labelNote;
        label = makeLabel (skin, w);
        addTo (field, label, true);
    }
    else if (name.startsWith ("knob") && name.length() == 5 && juce::isPositiveAndBelow (name.getTrailingIntValue() - 1, numSlots))
    {
        const int slot = name.getTrailingIntValue() - 1;
        auto& knob = knobs[(size_t) slot];
        knob = createKnobFromSkin (skin, &w);
        if (addTo (field, knob, true) != nullptr)
        {
            // The slot index rides on the knob as its parameter id, which changeListenerCallback
            // hands to editDelay.
            knob->setParameterId ((juce::uint16) slot);
            // True also delivers mouse events from the knob's child components; knobIndex then
            // filters them out.
            knob->addMouseListener (this, true);
            knob->addChangeListener (this);
        }
    }
    else if (name == "btnHelp")
    {
        btnHelp = makeImageButton (skin, w);
        if (addTo (field, btnHelp, true) != nullptr)
        {
            btnHelp->setAlwaysOnTop (true);
            btnHelp->addListener (this);
        }
    }
}

//==============================================================================
void PanelTimeGraph::showPanel (const DeviceVersionInfo& version, const DeviceStatusInfo&, PickerWindowV2* pickerToUse)
{
    showWithFocus (version, pickerToUse);
}

void PanelTimeGraph::hidePanel (bool returnToMainView)
{
    hideAndReleaseFocus (returnToMainView);
}

void PanelTimeGraph::setBackgroundImage (const juce::Image& image)
{
    panelparts::replaceFieldBackground (fieldBackground.get(), background, image, getLocalBounds(), getName());
}

void PanelTimeGraph::refresh()
{
    auto* session = getSession();
    // Nothing is updated while hidden or without a session.
    if (! isVisible() || session == nullptr)
        return;

    const bool mm = session->isDelayDisplayMM();
    for (int i = 0; i < numSlots; ++i)
    {
        auto* knob = knobs[(size_t) i].get();
        refreshDelay (i, knob, mm);
        if (knob != nullptr)
            knob->setEnabled (session->isSlotLoaded (i));
    }
    if (ddUnits != nullptr)
        ddUnits->setText (mm ? "mm" : "ms");
    if (btnZoom != nullptr)
        btnZoom->setToggleState (session->getTimeGraphZoom() != 0, juce::dontSendNotification);
}

void PanelTimeGraph::setSlotTimeTrace (int slot, const float* trace, int numPoints)
{
    if (! juce::isPositiveAndBelow (slot, numSlots))
        return;
    // Both graphs get the same trace; a null trace is passed with 0 points, emptying that line.
    for (auto* graph : { graphTime.get(), graphTimeZoom.get() })
        if (graph != nullptr)
            graph->setLineData (slot, trace, trace != nullptr ? numPoints : 0);
}

//==============================================================================
int PanelTimeGraph::timeView() const
{
    // Falls back to 1 (standard colours) when there are no settings.
    return appContext != nullptr && appContext->settings != nullptr ? appContext->settings->TIME_VIEW : 1;
}

void PanelTimeGraph::applyTimeViewColours()
{
    // Only the value 2 means monochrome; any other value uses the per-slot standard colours.
    const bool mono = timeView() == 2;
    for (int i = 0; i < numSlots; ++i)
    {
        // In monochrome every trace uses monoNormal and every knob label monoLabelColour.
        const auto& style = mono ? monoNormal : standardStyles[(size_t) i];
        for (auto* graph : { graphTime.get(), graphTimeZoom.get() })
        {
            if (graph == nullptr)
                continue;
            graph->setLineColour (i, style.colour);
            graph->setLineThickness (i, style.thickness);
        }
        if (auto* knob = knobs[(size_t) i].get())
            if (auto* label = knob->getLabel())
                label->setColour (juce::Label::textColourId, juce::Colour (mono ? monoLabelColour : style.colour));
    }
}

void PanelTimeGraph::highlightSlot (int slot, bool lit)
{
    const auto& style = lit ? monoFocused : monoNormal;
    for (auto* graph : { graphTime.get(), graphTimeZoom.get() })
    {
        if (graph == nullptr)
            continue;
        graph->setLineColour (slot, style.colour);
        graph->setLineThickness (slot, style.thickness);
    }
}

int PanelTimeGraph::knobIndex (const juce::Component* component) const
{
    // A null component never matches, even when a knob slot is null.
    for (int i = 0; i < numSlots; ++i)
        if (component != nullptr && component == knobs[(size_t) i].get())
            return i;
    return -1;
}

void PanelTimeGraph::mouseEnter (const juce::MouseEvent& event)
{
    // Only the knob itself lights its trace; its readout and label do not.
    const int slot = knobIndex (event.eventComponent);
    // Restricted to monochrome so the per-slot standard colours are never overwritten with the
    // mono styles.
    if (slot >= 0 && timeView() == 2)
        highlightSlot (slot, true);
}

void PanelTimeGraph::mouseExit (const juce::MouseEvent& event)
{
    const int slot = knobIndex (event.eventComponent);
    if (slot >= 0 && timeView() == 2)
        highlightSlot (slot, false);
}

Z3RotaryKnob* PanelTimeGraph::getKnob (int slot) const noexcept
{
    // Out-of-range slots give null.
    return juce::isPositiveAndBelow (slot, numSlots) ? knobs[(size_t) slot].get() : nullptr;
}

void PanelTimeGraph::collectControls (juce::Array<BVSRotaryKnob*>& controls)
{
    // Null knobs are added as well, so the array always grows by numSlots entries.
    for (auto& knob : knobs)
        controls.add (knob.get());
}

//==============================================================================
void PanelTimeGraph::buttonClicked (juce::Button* button)
{
    if (button == nullptr)
        return;

    if (button == btnHelp.get())
    {
        if (appContext->commandTarget != nullptr)
            appContext->commandTarget->showHelp (KXCommandTarget::helpAlignment);
    }
    else if (button == btnZoom.get())
    {
        // The zoom flag is a view setting: it is stored but is not an unsaved change.
        auto* session = getSession();
        // The new zoom state is the inverse of the stored flag: flag 0 turns zoom on. Without a
        // session zoom stays false and the normal graph is shown.
        const bool zoom = session != nullptr && session->getTimeGraphZoom() == 0;
        if (session != nullptr)
            session->setTimeGraphZoom ((uint8_t) (zoom ? 1 : 0));
        if (graphTime != nullptr)
            graphTime->setVisible (! zoom);
        if (graphTimeZoom != nullptr)
            graphTimeZoom->setVisible (zoom);
    }
    else if (button == ddUnits.get())
    {
        showUnitsMenu();
    }
}

void PanelTimeGraph::showUnitsMenu()
{
    auto* session = getSession();
    if (session == nullptr)
        return;

    bool mm = session->isDelayDisplayMM();
    if (ddUnits != nullptr)
    {
        juce::PopupMenu menu;
        menu.addItem (menuMm, "mm", true, mm);
        menu.addItem (menuMs, "ms", true, ! mm);
        const int choice = PromptService::get().showMenu (menu, juce::PopupMenu::Options().withTargetComponent (ddUnits.get()));
        // A dismissed menu (0) keeps the unit read from the session.
        if (choice != 0)
            mm = choice == menuMm;
        ddUnits->setText (mm ? "mm" : "ms");
    }

    // Stored and marked modified even when the menu was dismissed: the unit is part of the
    // session file.
    const juce::ScopedLock sl (session->getLock());
    session->setDelayDisplayMM (mm);
    session->setModified (true);
}

void PanelTimeGraph::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    for (auto& knob : knobs)
    {
        // Only the panel's own knobs are handled; any other broadcaster falls through and is
        // ignored.
        if (knob == nullptr || source != knob.get())
            continue;
        auto* session = getSession();
        // Passes the slot index stored as the knob's parameter id; the unit defaults to ms when
        // there is no session.
        editDelay (knob->getParameterId(), knob.get(), session != nullptr && session->isDelayDisplayMM());
        return;
    }
}
} // namespace kx
