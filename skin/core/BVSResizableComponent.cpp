/*
 * Stores a scalable control's first non-empty bounds once and scales the control by a transform;
 * setUnscaledBounds replaces bounds already captured.
 */
#include "skin/core/BVSResizableComponent.h"

namespace kx
{
void BVSResizableComponent::setScale (double factor, bool apply)
{
    scale = factor;
    applyScale (apply);
}

void BVSResizableComponent::captureBounds (juce::Rectangle<int> r) noexcept
{
    // An empty or negative-sized stored rectangle counts as nothing captured.
    if (unscaledBounds.getWidth() <= 0 || unscaledBounds.getHeight() <= 0)
        unscaledBounds = r;
}

void BVSResizableComponent::setUnscaledBounds (int x, int y, int width, int height) noexcept
{
    unscaledBounds = { x, y, width, height };
}

void BVSResizableComponent::applyScaleTo (juce::Component& self, bool apply)
{
    captureBounds (self.getBounds());

    // Without apply only the capture happens, and the stored factor waits for a later call.
    if (apply)
        self.setTransform (juce::AffineTransform::scale ((float) scale));
}
} // namespace kx
