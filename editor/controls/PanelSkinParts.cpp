/*
 * Each builder reads one skin widget's properties through the skin and builds one control from
 * them, returning null when there is no skin; the caller owns and places the result.
 * replaceFieldBackground swaps the image drawable at the back of a field. It detaches and destroys
 * the old drawable first, then clips the new image to the requested size.
 */
#include "editor/controls/PanelSkinParts.h"

#include "skin/buttons/BVSDrawableButton.h"
#include "skin/buttons/DrawableImageEx.h"
#include "skin/graphs/Z3GraphCtrl.h"
#include "skin/properties/GraphProperties.h"
#include "skin/properties/LabelProperties.h"
#include "skin/shapes/BVSControlField.h"
#include "skin/shapes/BVSLabelComponent.h"
#include "skin/shapes/BVSLine.h"

namespace kx::panelparts
{
std::unique_ptr<BVSControlField> makeField (const SkinManager* skin, const juce::XmlElement& widget)
{
    // A null skin returns before any property is read, so the widget is never touched.
    if (skin == nullptr)
        return nullptr;
    FieldProperties properties;
    readFieldProperties (skin, &widget, properties);
    auto field = std::make_unique<BVSControlField>();
    applyFieldProperties (*field, properties);
    return field;
}

std::unique_ptr<BVSLabelComponent> makeLabel (const SkinManager* skin, const juce::XmlElement& widget)
{
    if (skin == nullptr)
        return nullptr;
    return buildLabelFromSkin (skin, widget);
}

std::unique_ptr<BVSLine> makeLine (const SkinManager* skin, const juce::XmlElement& widget)
{
    if (skin == nullptr)
        return nullptr;
    LineProperties properties;
    readLineProperties (skin, &widget, properties);
    return createLine (properties);
}

std::unique_ptr<Z3GraphCtrl> makeGraph (const SkinManager* skin, const juce::XmlElement& widget)
{
    if (skin == nullptr)
        return nullptr;
    GraphProperties properties;
    readGraphProperties (skin, &widget, properties);
    return buildGraphCtrl (properties);
}

std::unique_ptr<BVSDrawableButton> makeImageButton (const SkinManager* skin, const juce::XmlElement& widget)
{
    if (skin == nullptr)
        return nullptr;
    ImageButtonProperties properties;
    readImageButtonProperties (skin, &widget, properties);
    // The button builder's result is taken into ownership here, so the caller receives it like the
    // other builders' results.
    return std::unique_ptr<BVSDrawableButton> (buildImageButton (properties));
}

void replaceFieldBackground (BVSControlField* field, std::unique_ptr<DrawableImageEx>& background,
                             const juce::Image& image, juce::Rectangle<int> size, const juce::String& name)
{
    // The old drawable is detached from the field before it is destroyed, so the field never keeps
    // a pointer to a deleted child.
    if (background != nullptr && field != nullptr)
        field->removeChildComponent (background.get());
    background.reset();
    // After the reset, a null field or an invalid image leaves the field with no background at
    // all.
    if (field == nullptr || ! image.isValid())
        return;

    // Only the top-left part inside both the requested size and the image is used: a 300x200 size
    // on a 250x400 image gives a 250x200 clip.
    const auto area = size.withPosition (0, 0).getIntersection (image.getBounds());
    background = std::make_unique<DrawableImageEx> (image.getClippedImage (area));
    background->setName (name);
    background->setWantsKeyboardFocus (true);
    field->addAndMakeVisible (*background);
    // Sent to the back so the field's own controls stay drawn above it and receive clicks first.
    background->toBack();
}
} // namespace kx::panelparts
