#pragma once

#include "skin/core/SkinManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>
#include <vector>

namespace kx::test
{
struct ArchiveEntry
{
    juce::String name;
    juce::MemoryBlock data;
};

inline juce::MemoryBlock textBytes (const juce::String& text)
{
    return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
}

/** A zip archive of the entries, in the given order. */
inline juce::MemoryBlock makeArchive (const std::vector<ArchiveEntry>& entries)
{
    juce::ZipFile::Builder builder;
    for (const auto& entry : entries)
        builder.addEntry (new juce::MemoryInputStream (entry.data, true), 9, entry.name, juce::Time());

    juce::MemoryOutputStream out;
    builder.writeToStream (out, nullptr);
    return out.getMemoryBlock();
}

inline juce::MemoryBlock pngBytes (int width, int height, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, width, height, false);
    image.clear (image.getBounds(), colour);
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    return out.getMemoryBlock();
}

inline juce::MemoryBlock svgBytes (int width, int height, const juce::String& fill = "#00ff00")
{
    return textBytes ("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + juce::String (width) + "\" height=\""
                      + juce::String (height) + "\"><rect x=\"0\" y=\"0\" width=\"" + juce::String (width)
                      + "\" height=\"" + juce::String (height) + "\" fill=\"" + fill + "\"/></svg>");
}

/** A serialised typeface with one glyph ('A', a square) under the family name given. */
inline juce::MemoryBlock stfBytes (const juce::String& family)
{
    juce::CustomTypeface typeface;
    typeface.setCharacteristics (family, 0.8f, false, false, ' ');
    juce::Path square;
    square.addRectangle (0.0f, -0.7f, 0.6f, 0.7f);
    typeface.addGlyph ('A', square, 0.7f);
    juce::MemoryOutputStream out;
    typeface.writeToStream (out);
    return out.getMemoryBlock();
}

inline juce::MemoryBlock ttfBytes()
{
    juce::MemoryBlock data;
    juce::File (KX_SOURCE_DIR "/resources/skin/fonts/DejaVuSans.ttf").loadFileAsData (data);
    return data;
}

inline juce::String layoutText (const juce::String& body = {}, const juce::String& rootAttributes =
                                    "skin=\"resource.zip\" skinEngineVersion=\"4.0\"")
{
    return "<?xml version=\"1.0\"?><SKIN " + rootAttributes + ">" + body + "</SKIN>";
}

/** A manager holding a layout with the given sections (and no resources). */
inline void loadLayout (SkinManager& skin, const juce::String& body)
{
    skin.loadFromXmlText (textBytes (layoutText (body)), 4.0);
}

/** The component (and its children) painted onto a transparent image of its size. */
inline juce::Image paintToImage (juce::Component& component)
{
    juce::Image image (juce::Image::ARGB, juce::jmax (1, component.getWidth()), juce::jmax (1, component.getHeight()), true);
    juce::Graphics g (image);
    component.paintEntireComponent (g, true);
    return image;
}

/** One drawing state of a button (its paintButton alone) on a transparent image of its size. */
template <typename ButtonType>
juce::Image paintState (ButtonType& button, bool highlighted = false, bool down = false)
{
    juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
    juce::Graphics g (image);
    button.paintButton (g, highlighted, down);
    return image;
}

/** A plain left-click event that arose in the component. */
inline juce::MouseEvent mouseEventOn (juce::Component& component)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), {}, juce::ModifierKeys(), 0.0f, 0.0f, 0.0f,
             0.0f, 0.0f, &component, &component, now, {}, now, 1, false };
}

inline int maxAlpha (const juce::Image& image, juce::Rectangle<int> area)
{
    int result = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            result = juce::jmax (result, (int) image.getPixelAt (x, y).getAlpha());
    return result;
}

inline int maxAlpha (const juce::Image& image) { return maxAlpha (image, image.getBounds()); }
} // namespace kx::test
