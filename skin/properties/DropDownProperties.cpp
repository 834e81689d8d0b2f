/*
 * Fills DropDownProperties from a skin widget's children. LabelImage children append one picture
 * each, in document order. Widget children are routed by their name attribute to the matching
 * label, shape or modifier reader, and unrecognised names are skipped.
 */
#include "skin/properties/DropDownProperties.h"

#include "skin/core/SkinAttributes.h"
#include "skin/core/SkinManager.h"

namespace kx
{
void readDropDownProperties (const SkinManager* skin, const juce::XmlElement* widget, DropDownProperties& out)
{
    out = DropDownProperties();
    if (skin == nullptr || widget == nullptr)
        return;

    readSkinRectangle (*widget, "bounds", out.bounds);
    out.accessibilityLabel = widget->getStringAttribute ("accessibilityLabel");

    for (auto* child : widget->getChildIterator())
    {
        if (hasSkinTag (*child, "LabelImage"))
        {
            // The result is pushed even when null, so the vector index stays equal to the item id.
            out.labelImages.push_back (readSkinDrawable (*skin, *child, "image"));
            continue;
        }
        if (! hasSkinTag (*child, "Widget"))
            continue;

        const auto name = child->getStringAttribute ("name");
        if (name == "label")
            readLabelProperties (skin, child, out.label);
        else if (name == "labelValue")
            readLabelProperties (skin, child, out.labelValue);
        else if (name == "labelImage")
            readLabelProperties (skin, child, out.labelImage);
        else if (name == "field")
            readShapeProperties (child, out.field);
        else if (name == "fieldDisabled")
            readShapeProperties (child, out.fieldDisabled);
        else if (name == "modifier")
            readModifierGlyphProperties (child, out.modifier);
    }
}
} // namespace kx
