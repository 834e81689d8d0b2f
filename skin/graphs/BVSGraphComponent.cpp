/*
 * Holds a shared picture and a target size, and paints the whole picture stretched into that size
 * at the top-left; each setter repaints.
 */
#include "skin/graphs/BVSGraphComponent.h"

namespace kx
{
BVSGraphComponent::BVSGraphComponent (const juce::Image& sharedImage, int targetWidth, int targetHeight)
    : image (sharedImage), width (targetWidth), height (targetHeight)
{
}

void BVSGraphComponent::setImage (const juce::Image& sharedImage)
{
    image = sharedImage;
    repaint();
}

void BVSGraphComponent::setTargetSize (int targetWidth, int targetHeight)
{
    width = targetWidth;
    height = targetHeight;
    repaint();
}

void BVSGraphComponent::paint (juce::Graphics& g)
{
    // The target size is independent of the component's own bounds.
    if (image.isValid())
        g.drawImage (image, 0, 0, width, height, 0, 0, image.getWidth(), image.getHeight());
}
} // namespace kx
