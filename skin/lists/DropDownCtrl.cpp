/*
 * Extends the painted drop-down with a third label that shows a picture for the selected item id,
 * and with a modifier glyph painted over the field. buildDropDown passes one properties record
 * through the setters in a fixed order. The record must be stored before setModifierGlyph, which
 * reads its field bounds to place an unpositioned glyph. The image label must exist before
 * valueChanged or setImage can show anything; with no label both return without effect.
 */
#include "skin/lists/DropDownCtrl.h"

namespace kx
{
DropDownCtrl::~DropDownCtrl()
{
    items.clear();
    imageLabel.reset();
}

void DropDownCtrl::setImage (const juce::Drawable* drawable, juce::Rectangle<int> placement)
{
    if (imageLabel != nullptr)
        imageLabel->setBackgroundDrawable (drawable, placement);
}

void DropDownCtrl::createImageLabel (const LabelProperties& label)
{
    imageLabel = makeLabel (std::move (imageLabel), label);
}

void DropDownCtrl::setModifierGlyph (const ModifierGlyphProperties& glyph)
{
    modifierGlyph = glyph;
    auto& b = modifierGlyph.bounds;
    // A glyph left at (0, 0) is centred horizontally on the field and straddles its bottom edge.
    // For example, field (10, 20, 100, 30) with an 8×8 glyph places it at (56, 46).
    if (b.getX() == 0.0f && b.getY() == 0.0f)
    {
        const auto& field = properties.field.bounds;
        b.setPosition (field.getX() + field.getWidth() / 2.0f - b.getWidth() / 2.0f,
                       field.getY() + field.getHeight() - b.getHeight() / 2.0f);
    }
    repaint();
}

void DropDownCtrl::valueChanged()
{
    BVSPaintedDropDown::valueChanged();

    const auto id = getSelectedItemId();
    // The selected id indexes labelImages directly; a negative or out-of-range id leaves the
    // label's current picture unchanged.
    if (imageLabel == nullptr || id < 0 || id >= (int) properties.labelImages.size())
        return;

    const auto* picture = properties.labelImages[(size_t) id];
    const auto& size = properties.labelImage;
    // A zero size in the record falls back to the picture's own size, or to 0 when there is no
    // picture; width 0 with a 24-wide picture gives 24.
    const auto w = size.width != 0 ? size.width : (picture != nullptr ? picture->getWidth() : 0);
    const auto h = size.height != 0 ? size.height : (picture != nullptr ? picture->getHeight() : 0);
    imageLabel->setBackgroundDrawable (picture, { 0, 0, w, h });
    imageLabel->setVisible (true);
    imageLabel->repaint();
}

void DropDownCtrl::paint (juce::Graphics& g)
{
    BVSPaintedDropDown::paint (g);
    // The glyph is painted after the base so it lies on top of the field.
    if (hasModifier)
        ModifierGlyph::draw (g, modifierGlyph, modifierOn);
}

std::unique_ptr<DropDownCtrl> buildDropDown (const DropDownProperties& properties)
{
    auto control = std::make_unique<DropDownCtrl>();
    control->setProperties (properties);
    control->setBounds (properties.bounds);
    control->setFieldShape (properties.field, true);
    control->setFieldShape (properties.fieldDisabled, false);
    control->createCaptionLabel (properties.label);
    control->createValueLabel (properties.labelValue);
    control->createImageLabel (properties.labelImage);
    control->setModifierGlyph (properties.modifier);
    control->repaint();
    control->setTooltipText (properties.accessibilityLabel);
    return control;
}
} // namespace kx
