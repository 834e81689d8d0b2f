#pragma once

#include "skin/properties/LabelProperties.h"
#include "skin/properties/ShapeProperties.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace kx
{
class SkinManager;
class BVSLabelComponent;

struct FieldProperties
{
    juce::Rectangle<int> bounds;
    bool useAlpha = false;
    float alphaDisabled = 0.66f;
    ShapeProperties shape;
    LabelProperties label, label2;
};

/** Resets out, then reads the widget's bounds and alpha and its nested widgets
    "field_control" (the shape), "label" and "label2". */
void readFieldProperties (const SkinManager* skin, const juce::XmlElement* widget, FieldProperties& out);

/** A drawn shape with two skinned labels on it: backgrounds of list areas, search fields,
    slider tracks, captioned boxes. Passive. */
class BVSControlField final : public juce::Component
{
public:
    BVSControlField();
    ~BVSControlField() override;

    void paint (juce::Graphics& g) override;
    void enablementChanged() override;

    BVSLabelComponent* getLabel() const noexcept { return labelComponent.get(); }
    BVSLabelComponent* getLabel2() const noexcept { return label2Component.get(); }

private:
    friend void applyFieldProperties (BVSControlField&, const FieldProperties&);
    friend void getFieldProperties (const BVSControlField&, FieldProperties&);
    friend void setAlphaMode (BVSControlField&, bool, float);

    FieldProperties properties;
    std::unique_ptr<BVSLabelComponent> labelComponent, label2Component;
    bool useAlpha = false;
    float alphaDisabled = 0.66f;
};

void applyFieldProperties (BVSControlField& field, const FieldProperties& properties);
std::unique_ptr<BVSControlField> createControlField (const FieldProperties& properties);
void getFieldProperties (const BVSControlField& field, FieldProperties& out);

/** Stores whether and how far the field dims while disabled (no repaint). */
void setAlphaMode (BVSControlField& field, bool useAlpha, float alphaDisabled);
} // namespace kx
