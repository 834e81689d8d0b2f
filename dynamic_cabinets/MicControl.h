#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kx
{
/** The microphone marker drawn over the speaker picture: a dot with two rings whose size grows
    with the microphone's distance. Its owner places it by its centre. */
class MicControl : public juce::Component
{
public:
    static constexpr int size = 56;

    MicControl();

    /** Clamps d to 0..1 and, when it changed, resizes the rings and repaints. */
    void setDistance (double d);

    double getDistance() const noexcept { return distance; }
    float getInnerRingDiameter() const noexcept { return innerRingDiameter; }
    float getOuterRingDiameter() const noexcept { return outerRingDiameter; }

    void paint (juce::Graphics& g) override;

private:
    struct Ring
    {
        juce::Colour colour;
        float thickness, smallest, largest;

        float diameterAt (double d) const
        {
            const auto span = largest - smallest;
            return smallest + (float) d * (span < 0.0f ? 1.0f : span);
        }
    };

    float dotDiameter = 7.5f;
    juce::Colour dotColour { 0xFF00CCFF };
    float borderDiameter = 9.5f;
    juce::Colour borderColour { 0xFF000000 };
    Ring innerRing { juce::Colour (0xFF00CCFF), 1.0f, 12.0f, 36.0f };
    Ring outerRing { juce::Colour (0xFF00CCFF), 1.0f, 16.0f, 54.0f };
    float innerRingDiameter = 0.0f, outerRingDiameter = 0.0f;
    double distance = -1.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MicControl)
};
} // namespace kx
