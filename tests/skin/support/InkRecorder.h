#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace kx::test
{
/** A software renderer that also notes where its ink lands, in the image's pixels: every glyph
    it draws (with its typeface and how far it was squeezed) and the bounds of every visible
    fill. Paint a component through it to see what a user would see of its texts. */
class InkRecorder final : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    struct Glyph
    {
        juce::Typeface::Ptr typeface;
        int number = 0;
        juce::Rectangle<float> ink;
        float horizontalScale = 1.0f;
        juce::Rectangle<int> clip; // what of the image the glyph could show in
    };

    explicit InkRecorder (const juce::Image& image) : juce::LowLevelGraphicsSoftwareRenderer (image) {}

    void drawGlyph (int glyphNumber, const juce::AffineTransform& t) override
    {
        const auto& font = getFont();
        if (! stack->fillType.isInvisible() && stack->clip != nullptr)
        {
            juce::Path outline;
            font.getTypefacePtr()->getOutlineForGlyph (glyphNumber, outline);
            // The renderer scales the outline the same way before it fills it.
            const auto height = font.getHeight();
            const auto toImage = stack->transform.getTransformWith (
                juce::AffineTransform::scale (height * font.getHorizontalScale(), height).followedBy (t));
            glyphs.push_back ({ font.getTypefacePtr(), glyphNumber, outline.getBoundsTransformed (toImage),
                                font.getHorizontalScale(), stack->clip->getClipBounds() });
        }
        juce::LowLevelGraphicsSoftwareRenderer::drawGlyph (glyphNumber, t);
    }

    void fillRect (const juce::Rectangle<int>& r, bool replace) override
    {
        noteFill (r.toFloat());
        juce::LowLevelGraphicsSoftwareRenderer::fillRect (r, replace);
    }

    void fillRect (const juce::Rectangle<float>& r) override
    {
        noteFill (r);
        juce::LowLevelGraphicsSoftwareRenderer::fillRect (r);
    }

    void fillRectList (const juce::RectangleList<float>& list) override
    {
        for (const auto& r : list)
            noteFill (r);
        juce::LowLevelGraphicsSoftwareRenderer::fillRectList (list);
    }

    void fillPath (const juce::Path& path, const juce::AffineTransform& t) override
    {
        noteFill (path.getBoundsTransformed (t));
        juce::LowLevelGraphicsSoftwareRenderer::fillPath (path, t);
    }

    void drawImage (const juce::Image& image, const juce::AffineTransform& t) override
    {
        noteFill (image.getBounds().toFloat().transformedBy (t));
        juce::LowLevelGraphicsSoftwareRenderer::drawImage (image, t);
    }

    void drawLine (const juce::Line<float>& line) override
    {
        noteFill (juce::Rectangle<float> (line.getStart(), line.getEnd()).expanded (0.5f));
        juce::LowLevelGraphicsSoftwareRenderer::drawLine (line);
    }

    std::vector<Glyph> glyphs;
    std::vector<juce::Rectangle<float>> fills;

private:
    void noteFill (juce::Rectangle<float> area)
    {
        if (! stack->fillType.isInvisible() && ! area.isEmpty())
            fills.push_back (area.transformedBy (stack->transform.getTransform()));
    }
};
} // namespace kx::test
