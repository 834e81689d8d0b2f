#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kx
{
/** The image drawable of panel backgrounds: paints nothing while it is not showing (itself
    or a parent hidden, or its window minimised). */
class DrawableImageEx : public juce::DrawableImage
{
public:
    using juce::DrawableImage::DrawableImage;
    ~DrawableImageEx() override = default;

    void paint (juce::Graphics& g) override;
};
} // namespace kx
