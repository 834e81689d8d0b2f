#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kx
{
/** Shows an image with one line of text over it, or, without an image, a flat colour. */
class BVSOverlay : public juce::Component
{
public:
    void paint (juce::Graphics& g) override;

    juce::Image image;
    juce::Font font;
    juce::uint32 textColour = 0xFF000000;
    juce::uint32 fillColour = 0;
    juce::Rectangle<int> textBounds;
    int justification = juce::Justification::centred;
    juce::String text;
};
} // namespace kx
