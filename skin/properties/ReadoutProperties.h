#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace kx
{
class SkinManager;
class ZentorReadout;

/** Everything a skin widget says about a free-standing value readout. */
struct ReadoutProperties
{
    juce::Rectangle<int> bounds;
    juce::uint32 backgroundColour = 0;
    juce::Font font;
    float fontSize = 0.0f;
    juce::int32 justification = 0;
    juce::uint32 fontColour = 0;
    float minHorzScaling = 0.0f;
    juce::Rectangle<int> textRect;
    float strokeWidth = 0.0f;
    juce::uint32 strokeColour = 0;
    juce::uint32 strokeColourFocus = 0;
    juce::String toolTip;
    juce::String accessibilityLabel;
    bool editable = true;
    bool useAlpha = false;
    float alpha = 1.0f;
    bool useCharMask = false;
    juce::int32 charMaskIndex = 0;
    float charMaskAlpha = 1.0f;
    bool hasInputRestrictions = false;
    juce::int32 inputRestrictionLength = 0;
    juce::String allowedCharacters = printableAscii();

    /** Space through tilde: the 95 printable ASCII characters. */
    static juce::String printableAscii();
};

/** Resets out, then fills it from the widget when both a skin and a widget are given. */
void readReadoutProperties (const SkinManager* skin, const juce::XmlElement* widget, ReadoutProperties& out);

/** A new readout made from the record; the caller adds it as a child. */
std::unique_ptr<ZentorReadout> buildReadout (const ReadoutProperties& properties);
} // namespace kx
