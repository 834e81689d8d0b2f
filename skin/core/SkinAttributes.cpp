/*
 * Turns the text attributes of skin layout XML into values: colours and justifications by keyword
 * or number, rectangles, fonts, drawables and cached images, plus lookups of a window's section
 * and its Widget children. Every reader goes through readSkinText, so an empty attribute counts as
 * missing and leaves the caller's value untouched. The font, drawable and image readers then
 * resolve that text against the loaded SkinManager. The section and widget lookups walk children
 * in document order and keep the first match.
 */
#include "skin/core/SkinAttributes.h"

#include "skin/core/SkinManager.h"

namespace kx
{
namespace
{
// Maps a skin keyword to its value; the 64-bit value lets full 32-bit ARGB words and small flag
// values share one table without sign trouble.
struct NamedValue
{
    const char* name;
    juce::int64 value;
};

constexpr NamedValue namedColours[] = {
    { "bvsYellow", 0xFFFFBC00 },        { "bvsYellowDim", 0xFFA47C16 },
    { "bvsYellowPlugin", 0xFFECB300 },  { "bvsUniversalBlue", 0xFF00CCFF },
    { "bvsUniversalValue", 0xFFFFFFFF }, { "bvsAqua", 0xFF00FFFF },
    { "black", 0xFF000000 },            { "white", 0xFFFFFFFF },
};

// The same bit flags as juce::Justification; each combined name is the OR of its parts, e.g.
// centred 36 = horizontallyCentred 4 | verticallyCentred 32.
constexpr NamedValue namedJustifications[] = {
    { "left", 1 },          { "right", 2 },          { "horizontallyCentred", 4 },
    { "top", 8 },           { "bottom", 16 },        { "verticallyCentred", 32 },
    { "horizontallyJustified", 64 },                 { "centred", 36 },
    { "centredLeft", 33 },  { "centredRight", 34 },  { "centredTop", 12 },
    { "centredBottom", 20 }, { "topLeft", 9 },       { "topRight", 10 },
    { "bottomLeft", 17 },   { "bottomRight", 18 },
};

// A linear scan that compares with case; the first matching entry wins, and null means the text is
// no keyword.
template <size_t size>
const NamedValue* findNamed (const NamedValue (&table)[size], const juce::String& text)
{
    for (const auto& entry : table)
        if (text == entry.name)
            return &entry;

    return nullptr;
}
} // namespace

juce::uint32 parseSkinColour (const juce::String& text)
{
    if (auto* named = findNamed (namedColours, text))
        return (juce::uint32) named->value;

    // Each hex digit shifts in from the right, so digits beyond the last eight fall off the top:
    // "#12345678" gives 0x12345678 (the '#' is skipped) and "9ABCDEF012" gives 0xBCDEF012. Empty
    // or digit-free text gives 0.
    juce::uint32 value = 0;
    for (auto c : text)
    {
        const auto digit = juce::CharacterFunctions::getHexDigitValue (c);
        if (digit >= 0)
            value = (value << 4) | (juce::uint32) digit;
    }
    return value;
}

int parseSkinJustification (const juce::String& text)
{
    if (auto* named = findNamed (namedJustifications, text))
        return (int) named->value;

    // getIntValue yields 0 for text that does not start with a number.
    return text.getIntValue();
}

bool hasSkinTag (const juce::XmlElement& element, const juce::String& tag)
{
    return element.getTagName().equalsIgnoreCase (tag);
}

juce::XmlElement* findSkinSection (const SkinManager* skin, const juce::String& sectionName)
{
    if (skin == nullptr || skin->getLayoutXml() == nullptr)
        return nullptr;

    // Only direct children of the layout root are searched, and the first tag match wins if a
    // section repeats.
    for (auto* section : skin->getLayoutXml()->getChildIterator())
        if (hasSkinTag (*section, sectionName))
            return section;

    return nullptr;
}

void forEachWidget (const juce::XmlElement* section,
                    const std::function<void (const juce::String&, const juce::XmlElement&)>& visit)
{
    if (section == nullptr)
        return;

    for (auto* child : section->getChildIterator())
        if (hasSkinTag (*child, "Widget"))
            visit (child->getStringAttribute ("name"), *child);
}

const juce::XmlElement* findWidget (const juce::XmlElement* section, const juce::String& widgetName)
{
    const juce::XmlElement* found = nullptr;
    // The walk cannot stop early, so the null check keeps the first widget of that name rather
    // than the last.
    forEachWidget (section, [&] (const juce::String& name, const juce::XmlElement& widget)
    {
        if (found == nullptr && name == widgetName)
            found = &widget;
    });
    return found;
}

bool readSkinText (const juce::XmlElement& element, const char* attribute, juce::String& out)
{
    const auto text = element.getStringAttribute (attribute);
    // An attribute that is present but empty is treated as absent, leaving out unchanged.
    if (text.isEmpty())
        return false;

    out = text;
    return true;
}

bool readSkinColour (const juce::XmlElement& element, const char* attribute, juce::uint32& out)
{
    juce::String text;
    if (! readSkinText (element, attribute, text))
        return false;

    out = parseSkinColour (text);
    return true;
}

template <typename ValueType>
static bool readRectangle (const juce::XmlElement& element, const char* attribute, juce::Rectangle<ValueType>& out)
{
    juce::String text;
    if (! readSkinText (element, attribute, text))
        return false;

    // Any non-empty text counts as success, even when fromString finds no numbers in it.
    out = juce::Rectangle<ValueType>::fromString (text);
    return true;
}

bool readSkinRectangle (const juce::XmlElement& element, const char* attribute, juce::Rectangle<int>& out)
{
    return readRectangle (element, attribute, out);
}

bool readSkinRectangle (const juce::XmlElement& element, const char* attribute, juce::Rectangle<float>& out)
{
    return readRectangle (element, attribute, out);
}

juce::Rectangle<int> readSkinBoundsWithFallback (const juce::XmlElement& element)
{
    juce::Rectangle<int> bounds;
    // Missing attributes read as 0, so a widget with neither form gets an empty rectangle at the
    // origin.
    if (! readSkinRectangle (element, "bounds", bounds))
        bounds = { element.getIntAttribute ("positionX"), element.getIntAttribute ("positionY"),
                   element.getIntAttribute ("width"), element.getIntAttribute ("height") };
    return bounds;
}

juce::Font readSkinFont (const SkinManager* skin, const juce::XmlElement& element, const char* attribute,
                         const juce::Font& fallback)
{
    juce::String name;
    // getTypeface already falls back to the skin's placeholder font entry, so fallback is used
    // only when that entry is absent too.
    if (skin != nullptr && readSkinText (element, attribute, name))
        if (auto* typeface = skin->getTypeface (name))
            return juce::Font (juce::Typeface::Ptr (typeface));

    return fallback;
}

const juce::Drawable* readSkinDrawable (const SkinManager& skin, const juce::XmlElement& element, const char* attribute)
{
    juce::String name;
    return readSkinText (element, attribute, name) ? skin.getDrawable (name) : nullptr;
}

juce::Image findSkinImage (const juce::String& entryName)
{
    if (entryName.isEmpty())
        return {};

    // The key is the same 64-bit hash that addImage stores under; getImage tries the placeholder
    // image entry before giving up.
    return SkinManager::getImage (entryName.hashCode64());
}
} // namespace kx
