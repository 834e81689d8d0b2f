/*
 * Fills the list text style, replacing each null font pointer with a default font in the wanted
 * style. When the selected colour is fully zero, the normal colour is used instead.
 */
#include "skin/properties/ListTextStyle.h"

namespace kx
{
namespace
{
juce::Font fontOrDefault (const juce::Font* font, int defaultStyle)
{
    return font != nullptr ? *font : juce::Font().withStyle (defaultStyle);
}
} // namespace

// The styled name fonts start as bold, italic and bold italic defaults, so they differ even before
// `setNameFonts` is called. `numberFont` and `nameFontNormal` are plain defaults.
ListTextStyle::ListTextStyle()
    : nameFontBold (juce::Font().boldened()),
      nameFontItalic (juce::Font().italicised()),
      nameFontBoldItalic (juce::Font().boldened().italicised())
{
}

void ListTextStyle::setNumberFont (const juce::Font* font, float height, juce::Colour colour, juce::Colour selectedColour)
{
    numberFont = fontOrDefault (font, juce::Font::plain);
    numberHeight = height;
    numberColour = colour;
    // Because `colourOr` tests the whole ARGB value, fully transparent black can never be chosen
    // as a selected colour; it always becomes colour.
    numberSelectedColour = colourOr (selectedColour, colour);
}

void ListTextStyle::setNameFonts (const juce::Font* normal, const juce::Font* bold, const juce::Font* italic,
                                  const juce::Font* boldItalic, float height, juce::Colour colour,
                                  juce::Colour selectedColour)
{
    nameFontNormal = fontOrDefault (normal, juce::Font::plain);
    nameFontBold = fontOrDefault (bold, juce::Font::bold);
    nameFontItalic = fontOrDefault (italic, juce::Font::italic);
    nameFontBoldItalic = fontOrDefault (boldItalic, juce::Font::bold | juce::Font::italic);
    nameHeight = height;
    nameColour = colour;
    nameSelectedColour = colourOr (selectedColour, colour);
}
} // namespace kx
