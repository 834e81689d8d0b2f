#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace kx
{
class SkinManager;
class BVSPaintedButton;

/** Everything a skin widget says about a painted button; panels may adjust it in code. The
    pictures are the skin's own (shared); the button takes copies. */
struct PaintedButtonProperties
{
    bool loaded = false;
    juce::Rectangle<int> bounds;
    bool toggleMode = false;
    bool hasOverColours = false;
    bool useFocusRect = false;
    juce::String toolTip;
    juce::String accessibilityLabel;
    float cornerSize = 0.0f;
    float borderThickness = 0.0f;
    juce::uint32 borderNormalColour = 0, borderOverColour = 0, borderDownColour = 0;
    bool fillNormalGradient = false;
    juce::uint32 fillNormalColour1 = 0, fillNormalColour2 = 0;
    bool fillOverGradient = false;
    juce::uint32 fillOverColour1 = 0, fillOverColour2 = 0;
    bool fillDownGradient = false;
    juce::uint32 fillDownColour1 = 0, fillDownColour2 = 0;
    juce::uint32 labelNormalColour = 0, labelOverColour = 0, labelDownColour = 0;
    juce::String labelText;
    juce::int32 labelJustify = juce::Justification::centred;
    juce::Font labelFont;
    float labelFontSize = 0.0f;
    juce::int32 labelLineCount = 1;
    juce::Rectangle<int> labelBounds;
    const juce::Drawable* imageNormal = nullptr;
    const juce::Drawable* imageOver = nullptr;
    const juce::Drawable* imageDown = nullptr;
    juce::Rectangle<float> imageBounds;
    bool useOpacity = false;
    float opacityNormal = 0.0f, opacityDown = 0.0f, opacityOver = 0.0f;
    bool useAlpha = false;
    float alphaEnabled = 0.0f, alphaDisabled = 0.0f;
    bool mouseOverChangesLabelOnly = false;
};

/** Resets out (opacities and alphas 1, the over opacity 0), then fills it from the widget
    when both a skin and a widget are given. */
void readPaintedButtonProperties (const SkinManager* skin, const juce::XmlElement* widget,
                                  PaintedButtonProperties& out);

/** A button made from a loaded record, or null. */
std::unique_ptr<BVSPaintedButton> buildPaintedButton (const PaintedButtonProperties& properties);
} // namespace kx
