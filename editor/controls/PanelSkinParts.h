#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace kx
{
class BVSControlField;
class BVSDrawableButton;
class BVSLabelComponent;
class BVSLine;
class DrawableImageEx;
class SkinManager;
class Z3GraphCtrl;

/** Small builders the overlay panels share: each makes one control from one skin widget for
    the caller to own and place; without a skin they return null. */
namespace panelparts
{
std::unique_ptr<BVSControlField> makeField (const SkinManager* skin, const juce::XmlElement& widget);
std::unique_ptr<BVSLabelComponent> makeLabel (const SkinManager* skin, const juce::XmlElement& widget);
std::unique_ptr<BVSLine> makeLine (const SkinManager* skin, const juce::XmlElement& widget);
std::unique_ptr<Z3GraphCtrl> makeGraph (const SkinManager* skin, const juce::XmlElement& widget);
std::unique_ptr<BVSDrawableButton> makeImageButton (const SkinManager* skin, const juce::XmlElement& widget);

/** Replaces the drawable behind the field's children by the top-left part of the image, of
    the given size, named after its panel. It takes the keyboard focus when clicked, so a
    click on the background ends the editing of a text field. An invalid image leaves none. */
void replaceFieldBackground (BVSControlField* field, std::unique_ptr<DrawableImageEx>& background,
                             const juce::Image& image, juce::Rectangle<int> size, const juce::String& name);

/** Adds the control to the parent (when both exist), shown or hidden; returns the control. */
template <typename Control>
Control* addTo (juce::Component* parent, const std::unique_ptr<Control>& control, bool visible)
{
    if (parent == nullptr || control == nullptr)
        return control.get();
    parent->addChildComponent (*control);
    control->setVisible (visible);
    return control.get();
}
} // namespace panelparts
} // namespace kx
