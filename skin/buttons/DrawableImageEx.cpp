/*
 * Paints the image only while the component is actually showing.
 */
#include "skin/buttons/DrawableImageEx.h"

namespace kx
{
void DrawableImageEx::paint (juce::Graphics& g)
{
    if (isShowing())
        juce::DrawableImage::paint (g);
}
} // namespace kx
