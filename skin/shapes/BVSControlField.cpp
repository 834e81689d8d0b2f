/*
 * Builds and updates a field component: a painted rounded shape that carries two skinned labels.
 * readFieldProperties gathers the record from a widget and its named child widgets.
 * applyFieldProperties copies the record into the component, fills in a missing shape size and
 * recreates both labels. paint draws the stored shape and dims its plain colours while the field
 * is disabled, if alpha mode is on. setAlphaMode and enablementChanged affect only that dimming.
 */
#include "skin/shapes/BVSControlField.h"

#include "skin/shapes/BVSLabelComponent.h"
#include "skin/core/SkinAttributes.h"

namespace kx
{
void readFieldProperties (const SkinManager* skin, const juce::XmlElement* widget, FieldProperties& out)
{
    // Because of the reset, a missing skin or widget gives a default record with alphaDisabled
    // 0.66 and nothing to draw.
    out = FieldProperties();
    if (skin == nullptr || widget == nullptr)
        return;

    readSkinRectangle (*widget, "bounds", out.bounds);
    out.useAlpha = widget->getBoolAttribute ("useAlpha", false);
    out.alphaDisabled = (float) widget->getDoubleAttribute ("alphaDisabled", 0.66);

    // Children with other names are ignored. A repeated "field_control" replaces the earlier
    // shape, because readShapeProperties resets its record.
    forEachWidget (widget, [&] (const juce::String& name, const juce::XmlElement& child)
    {
        if (name == "field_control")
            readShapeProperties (&child, out.shape);
        else if (name == "label")
            readLabelProperties (skin, &child, out.label);
        else if (name == "label2")
            readLabelProperties (skin, &child, out.label2);
    });
}

BVSControlField::BVSControlField() = default;
BVSControlField::~BVSControlField() = default;

void applyFieldProperties (BVSControlField& field, const FieldProperties& p)
{
    field.properties = p;

    // A shape without a size covers the whole field (at the size the field is about to get,
    // so a new field is covered too).
    auto& shape = field.properties.shape.bounds;
    if (shape.getWidth() == 0.0f)
        shape.setWidth ((float) p.bounds.getWidth());
    if (shape.getHeight() == 0.0f)
        shape.setHeight ((float) p.bounds.getHeight());

    const auto replaceLabel = [&field] (std::unique_ptr<BVSLabelComponent>& slot, const LabelProperties& record)
    {
        // Each apply replaces both labels; assigning the new pointer destroys the previous label.
        slot = createLabelComponent (record);
        field.addAndMakeVisible (*slot);
    };
    replaceLabel (field.labelComponent, p.label);
    replaceLabel (field.label2Component, p.label2);

    field.setBounds (p.bounds);
    // The dimming state is kept apart from properties, so setAlphaMode can change it without
    // altering the record that getFieldProperties returns.
    field.useAlpha = p.useAlpha;
    field.alphaDisabled = p.alphaDisabled;
    field.repaint();
}

std::unique_ptr<BVSControlField> createControlField (const FieldProperties& properties)
{
    auto field = std::make_unique<BVSControlField>();
    applyFieldProperties (*field, properties);
    return field;
}

void getFieldProperties (const BVSControlField& field, FieldProperties& out)
{
    out = field.properties;
}

void setAlphaMode (BVSControlField& field, bool useAlpha, float alphaDisabled)
{
    // A field that is already disabled keeps its old look until something else repaints it.
    field.useAlpha = useAlpha;
    field.alphaDisabled = alphaDisabled;
}

void BVSControlField::paint (juce::Graphics& g)
{
    std::optional<float> dimmed;
    // Dimming applies only while the field is disabled and alpha mode is on; otherwise paintShape
    // uses the shape's own colours.
    if (useAlpha && ! isEnabled())
        dimmed = alphaDisabled;

    paintShape (g, properties.shape, dimmed);
}

void BVSControlField::enablementChanged()
{
    // Without alpha mode the enabled and disabled looks are the same, so no repaint is needed.
    if (useAlpha)
        repaint();
}
} // namespace kx
