/*
 * Paints the fill colour when there is no image; otherwise it draws the image at the origin and
 * the text within textBounds.
 */
#include "skin/overlays/BVSOverlay.h"

namespace kx
{
void BVSOverlay::paint (juce::Graphics& g)
{
    if (! image.isValid())
    {
        g.fillAll (juce::Colour (fillColour));
        return;
    }

    g.drawImageAt (image, 0, 0);
    g.setFont (font);
    g.setColour (juce::Colour (textColour));
    g.drawText (text, textBounds, juce::Justification (justification), false);
}
} // namespace kx
