#pragma once

#include "skin/core/BVSResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kx
{
/** A round or image indicator that is lit while it is enabled; its owner switches it with
    setEnabled. */
class BVSLedComponent : public juce::Component,
                        public BVSResizableComponent,
                        public juce::SettableTooltipClient
{
public:
    /** Image mode: takes the size of the on image (0 x 0 without it). */
    BVSLedComponent (int x, int y, const juce::String& name, const juce::Image& imageOn, const juce::Image& imageOff);

    /** Colour mode: a filled, outlined ellipse. */
    BVSLedComponent (int x, int y, int width, int height, float strokeWidth, juce::uint32 strokeColour,
                     juce::uint32 fillColourOn, juce::uint32 fillColourOff);

    bool isImageMode() const noexcept { return imageMode; }

    void paint (juce::Graphics& g) override;
    void enablementChanged() override;
    void applyScale (bool apply) override;

private:
    bool imageMode = false;
    juce::Image imageOn, imageOff;
    float strokeWidth = 0.0f;
    juce::uint32 strokeColour = 0, fillColourOn = 0, fillColourOff = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BVSLedComponent)
};
} // namespace kx
