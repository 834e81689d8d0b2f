#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace kx
{
class SkinManager;

/** How every skin reader interprets a widget's attributes. Tags compare without regard to
    case, attribute names and widget names with regard to case; readers never fail, they
    leave their defaults for whatever is missing or unknown. */

/** A named colour (exact case) or the last eight hexadecimal digits of the text, as ARGB.
    Non-digits are skipped, so six digits leave the alpha 0 (transparent). */
juce::uint32 parseSkinColour (const juce::String& text);

/** A named justification (exact case), else the text's leading decimal integer. */
int parseSkinJustification (const juce::String& text);

bool hasSkinTag (const juce::XmlElement& element, const juce::String& tag);

/** The section of the loaded layout with that tag; null without a layout or section. */
juce::XmlElement* findSkinSection (const SkinManager* skin, const juce::String& sectionName);

/** Calls visit for each `Widget` child of the section, in document order, with its name. */
void forEachWidget (const juce::XmlElement* section,
                    const std::function<void (const juce::String& name, const juce::XmlElement& widget)>& visit);

/** The first `Widget` child with exactly that name, or null. */
const juce::XmlElement* findWidget (const juce::XmlElement* section, const juce::String& widgetName);

/** A non-empty attribute, or nothing. */
bool readSkinText (const juce::XmlElement& element, const char* attribute, juce::String& out);

/** Overwrites out only when the attribute is present and not empty. */
bool readSkinColour (const juce::XmlElement& element, const char* attribute, juce::uint32& out);
bool readSkinRectangle (const juce::XmlElement& element, const char* attribute, juce::Rectangle<int>& out);
bool readSkinRectangle (const juce::XmlElement& element, const char* attribute, juce::Rectangle<float>& out);

/** `bounds` when present and not empty, else positionX, positionY, width and height. */
juce::Rectangle<int> readSkinBoundsWithFallback (const juce::XmlElement& element);

/** The font of the skin typeface named by the attribute, or fallback when the attribute is
    empty or names no font of the skin. */
juce::Font readSkinFont (const SkinManager* skin, const juce::XmlElement& element, const char* attribute,
                         const juce::Font& fallback);

/** The skin's own drawable (shared, not owned) named by the attribute; null when the
    attribute is empty or names no drawable of the skin. */
const juce::Drawable* readSkinDrawable (const SkinManager& skin, const juce::XmlElement& element, const char* attribute);

/** The cached image of an entry name; invalid for an empty or unknown name. */
juce::Image findSkinImage (const juce::String& entryName);
} // namespace kx
