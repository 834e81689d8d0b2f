#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

namespace kx
{
/** A drawable drawn once into device pixels and blitted on every later paint.

    Rendering a vector drawable (the frequency plot's grid is dozens of paths) costs far more
    than copying its pixels, and a control's background depends only on the drawable, the area
    it is stretched into and the pixel scale of the graphics context (the editor's 50/75/100 %
    transform, a high-density display). The picture is redrawn when the scale or the area
    differs from the last paint; call invalidate() when the drawable itself changes.

    The picture holds one pixel per device pixel and is put on the nearest whole pixel without
    interpolation, so a scaled editor stays as sharp as the direct drawing. Message thread only. */
class DrawablePictureCache
{
public:
    /** Draws the drawable stretched into area with the opacity, from the picture when it can be
        made (an empty or huge area is drawn directly). */
    void draw (juce::Graphics& g, const juce::Drawable& drawable, juce::Rectangle<float> area, float opacity)
    {
        const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
        if (! picture.isValid() || scale != pictureScale || area.withZeroOrigin() != pictureArea)
            render (drawable, area.withZeroOrigin(), scale);

        if (! picture.isValid())
        {
            drawable.drawWithin (g, area, juce::RectanglePlacement::stretchToFit, opacity);
            return;
        }

        juce::Graphics::ScopedSaveState state (g);
        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
        g.setOpacity (opacity);
        g.drawImageTransformed (picture, juce::AffineTransform::scale (1.0f / scale).translated (area.getPosition()));
    }

    void invalidate() { picture = {}; }

private:
    void render (const juce::Drawable& drawable, juce::Rectangle<float> area, float scale)
    {
        // Beyond this a picture costs more memory than the drawing saves time.
        constexpr int maxSide = 4096;

        picture = {};
        pictureScale = scale;
        pictureArea = area;
        const auto width = (int) std::ceil (area.getWidth() * scale);
        const auto height = (int) std::ceil (area.getHeight() * scale);
        if (width <= 0 || height <= 0 || width > maxSide || height > maxSide)
            return;

        picture = juce::Image (juce::Image::ARGB, width, height, true);
        juce::Graphics g (picture);
        g.addTransform (juce::AffineTransform::scale (scale));
        drawable.drawWithin (g, area, juce::RectanglePlacement::stretchToFit, 1.0f);
    }

    juce::Image picture;
    float pictureScale = 0.0f;
    juce::Rectangle<float> pictureArea;
};
} // namespace kx
