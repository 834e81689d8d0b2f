#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kx
{
/** The fonts and text colours of list cells: the number text and the name text in four
    styles. The list keeps one and passes it to its cells. */
struct ListTextStyle
{
    ListTextStyle();

    /** A null font means the default font; a selected colour of 0 means colour. */
    void setNumberFont (const juce::Font* font, float height, juce::Colour colour, juce::Colour selectedColour);
    /** Null fonts mean the default font in that style; a selected colour of 0 means colour. */
    void setNameFonts (const juce::Font* normal, const juce::Font* bold, const juce::Font* italic,
                       const juce::Font* boldItalic, float height, juce::Colour colour, juce::Colour selectedColour);

    juce::Font numberFont;
    float numberHeight = 12.0f;
    juce::Colour numberColour { 0xFF000000 }, numberSelectedColour { 0xFF000000 };
    juce::Font nameFontNormal, nameFontBold, nameFontItalic, nameFontBoldItalic;
    float nameHeight = 12.0f;
    juce::Colour nameColour { 0xFF000000 }, nameSelectedColour { 0xFF000000 };
};

/** colour, or whenZero for a colour of 0. */
inline juce::Colour colourOr (juce::Colour colour, juce::Colour whenZero)
{
    return colour.getARGB() == 0 ? whenZero : colour;
}
} // namespace kx
