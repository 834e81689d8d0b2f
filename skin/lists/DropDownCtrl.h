#pragma once

#include "skin/lists/BVSPaintedDropDown.h"
#include "skin/properties/DropDownProperties.h"

#include <memory>

namespace kx
{
/** The drop-down built from a skin widget: it also shows a picture per item id in a third
    label and draws the modifier glyph when its binding has a modifier. */
class DropDownCtrl : public BVSPaintedDropDown
{
public:
    DropDownCtrl() = default;
    ~DropDownCtrl() override;

    void setProperties (const DropDownProperties& record) { properties = record; }
    const DropDownProperties& getProperties() const noexcept { return properties; }

    void setImage (const juce::Drawable* drawable, juce::Rectangle<int> placement);
    void createImageLabel (const LabelProperties& label);
    BVSLabelComponent* getImageLabel() const noexcept { return imageLabel.get(); }

    /** Places the glyph; one at (0, 0) is centred on the bottom edge of the field. */
    void setModifierGlyph (const ModifierGlyphProperties& glyph);
    const ModifierGlyphProperties& getModifierGlyph() const noexcept { return modifierGlyph; }

    void stateChanged() override { repaint(); }
    void displayChanged() override { repaint(); }
    void valueChanged() override;
    void paint (juce::Graphics& g) override;

private:
    DropDownProperties properties;
    ModifierGlyphProperties modifierGlyph;
    std::unique_ptr<BVSLabelComponent> imageLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DropDownCtrl)
};

/** A drop-down made from a filled record, owned by the caller. */
std::unique_ptr<DropDownCtrl> buildDropDown (const DropDownProperties& properties);
} // namespace kx
