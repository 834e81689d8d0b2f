/*
 * Declares a component that paints one shared picture scaled to a stored target size and takes
 * part in skin scaling through BVSResizableComponent.
 */
#pragma once

#include "skin/core/BVSResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kx
{
/** A pre-rendered graph picture drawn whole, scaled into a target size. */
class BVSGraphComponent : public juce::Component,
                          public BVSResizableComponent
{
public:
    BVSGraphComponent (const juce::Image& sharedImage, int targetWidth, int targetHeight);

    void setImage (const juce::Image& sharedImage);
    void setTargetSize (int targetWidth, int targetHeight);

    void paint (juce::Graphics& g) override;
    void applyScale (bool apply) override { applyScaleTo (*this, apply); }

private:
    juce::Image image;
    // The drawn size, set separately from the component's own bounds.
    int width = 0, height = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BVSGraphComponent)
};
} // namespace kx
