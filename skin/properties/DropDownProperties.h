#pragma once

#include "skin/properties/LabelProperties.h"
#include "skin/values/ModifierGlyph.h"
#include "skin/properties/ShapeProperties.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace kx
{
class SkinManager;

/** What a skin widget says about a drop-down: its field shapes, its modifier glyph, its
    caption, value and picture labels, and one picture per item id. */
struct DropDownProperties
{
    juce::Rectangle<int> bounds;
    ShapeProperties field;
    ShapeProperties fieldDisabled;
    ModifierGlyphProperties modifier;
    LabelProperties label;
    LabelProperties labelValue;
    LabelProperties labelImage;
    std::vector<const juce::Drawable*> labelImages; // index = item id; the skin's, not owned, may be null
    juce::String accessibilityLabel;
};

/** Resets out, then reads the widget when both skin and widget are given. */
void readDropDownProperties (const SkinManager* skin, const juce::XmlElement* widget, DropDownProperties& out);
} // namespace kx
