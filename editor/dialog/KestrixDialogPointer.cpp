// The main window's pointer behaviour: a double click on a small graph opens its panel, a
// click on the background ends typing in the name fields, and hovering a knob shows its
// value in the bubble.
#include "editor/dialog/KestrixDialog.h"

#include "editor/controls/TextEditorEx.h"

#include "skin/graphs/Z3GraphCtrl.h"
#include "skin/overlays/ParamValueBubble.h"
#include "skin/shapes/BVSLabelComponent.h"
#include "skin/values/BVSRotaryKnob.h"
#include "skin/values/Z3RotaryKnob.h"
#include "skin/values/ZentorReadout.h"

namespace kx
{
namespace
{
    // True only for the graph itself or one of its direct children; a grandchild of the graph does
    // not match, and a null graph or component never matches.
    bool isGraphOrItsChild (const juce::Component* c, const juce::Component* graph)
    {
        return graph != nullptr && c != nullptr && (c == graph || c->getParentComponent() == graph);
    }

    // True when the focused component is the editor itself or lies anywhere inside it; with no
    // editor it is always false.
    bool ownsFocus (const juce::Component* editor, const juce::Component* focused)
    {
        return editor != nullptr && (focused == editor || editor->isParentOf (focused));
    }
} // namespace

// Only a double (or longer) click acts. The frequency graph and its label are tested before the
// time graph, so each click opens at most one panel.
void KestrixDialog::mouseUp (const juce::MouseEvent& e)
{
    const auto* c = e.eventComponent;
    if (c == nullptr || e.getNumberOfClicks() < 2)
        return;
    if (isGraphOrItsChild (c, graphFreq.get()) || (c != nullptr && c == labelFreqPlot.get()))
        requestPanel (frequencyView);
    else if (isGraphOrItsChild (c, graphTime.get()) || (c != nullptr && c == labelTimePlot.get()))
        requestPanel (timeAlignmentView);
}

// A click on the background ends typing in whichever of the three name fields holds the focus;
// only the first that owns it gives it away.
void KestrixDialog::mouseDown (const juce::MouseEvent&)
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    for (auto* editor : { editIRName.get(), editSessionName.get(), editSessionNotes.get() })
        if (ownsFocus (editor, focused))
        {
            editor->giveAwayKeyboardFocus();
            return;
        }
}

// Only BVSRotaryKnob components raise the bubble; other components the pointer enters are ignored.
void KestrixDialog::mouseEnter (const juce::MouseEvent& e)
{
    if (dynamic_cast<BVSRotaryKnob*> (e.eventComponent) != nullptr)
        showParamValueBubble (true, e.eventComponent);
}

void KestrixDialog::mouseExit (const juce::MouseEvent& e)
{
    if (dynamic_cast<BVSRotaryKnob*> (e.eventComponent) != nullptr)
        showParamValueBubble (false, e.eventComponent);
}

// The bubble is shown only for an enabled knob whose readout exists, is visible and is not being
// edited; in every other case, including show being false, it is hidden through showDelayed
// (false) with the default ids left unset.
void KestrixDialog::showParamValueBubble (bool show, juce::Component* component)
{
    auto* knob = dynamic_cast<BVSRotaryKnob*> (component);
    bool shown = false;
    juce::String text;
    juce::uint16 effectId = 0, parameterId = 0xFFFF;
    if (show && knob != nullptr && knob->isEnabled())
        if (auto* readout = knob->getValueReadout())
            if (readout->isVisible() && ! readout->isEditorOpen())
            {
                shown = true;
                text = readout->getText();
                effectId = knob->getEffectId();
                parameterId = knob->getParameterId();
            }

    if (paramValueBubble == nullptr)
        return;

    if (shown)
    {
        // Converts the knob's bounds from its parent into the dialog's space, then centres the
        // bubble above it: a knob at x 100, width 40, and a bubble 60 wide give x 100 + 20 - 30 =
        // 90, and the bubble's bottom edge sits on the knob's top.
        const auto knobBounds = getLocalArea (knob->getParentComponent(), knob->getBounds());
        paramValueBubble->setTopLeftPosition (knobBounds.getX() + knobBounds.getWidth() / 2 - paramValueBubble->getWidth() / 2,
                                              knobBounds.getY() - paramValueBubble->getHeight());
        paramValueBubble->setAlwaysOnTop (true);
        paramValueBubble->toFront (false);
        // The parameter text is cleared, and repainted, only when it holds something.
        if (paramValueBubble->getParamText().isNotEmpty())
        {
            paramValueBubble->setParamText ({});
            paramValueBubble->repaint();
        }
        paramValueBubble->setValueText (text);
        paramValueBubble->effectId = effectId;
        paramValueBubble->parameterId = parameterId;
    }
    paramValueBubble->showDelayed (shown);
}
} // namespace kx
