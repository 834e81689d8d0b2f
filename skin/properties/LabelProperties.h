#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace kx
{
class SkinManager;
class BVSLabelComponent;

/** Everything a skin widget says about a label. A record that no reader filled (`valid`
    false) is ignored when applied. */
struct LabelProperties
{
    bool valid = false;
    juce::int32 x = 0, y = 0, width = 0, height = 0;
    juce::String text;
    juce::String tooltip;
    juce::String accessibilityLabel;
    juce::Font font;
    float fontSize = 0.0f;
    juce::uint32 fontColour = 0;
    juce::int32 justification = 0;
    double minHorzScale = 0.7;
    juce::int32 maxLineCount = -1;   // -1: as many lines as the height allows
    juce::int32 borderSize = -1;     // -1: keep the label's border
    juce::Image backgroundImage;
    const juce::Drawable* backgroundSvg = nullptr; // the skin's, not owned
    juce::Rectangle<int> backgroundPlacement;
    bool hasBackgroundColour = false;
    juce::uint32 backgroundColour = 0;
    bool hasGroupLines = false;
    juce::int32 groupLinesStyle = 0; // 0 ticks down, 1 ticks up, 2 no ticks
    juce::uint32 groupLinesColour = 0;
    float groupLinesWidth = 0.0f;
    bool useStateColours = false;
    juce::uint32 normalTextColour = 0, normalBgColour = 0;
    juce::uint32 selectedTextColour = 0, selectedBgColour = 0;
    juce::uint32 mouseOverTextColour = 0, mouseOverBgColour = 0;
    bool hasBgField = false;
    juce::Rectangle<int> bgField;
    float bgFieldRadius = 0.0f;
    bool useAlpha = false;
    float alpha = 1.0f;
    bool useCharMask = false;
    juce::int32 charMaskIndex = 0;
    float charMaskAlpha = 1.0f;
    float emptyTextAlpha = 1.0f;
    juce::String emptyText;
    bool useDropshadow = false;
    juce::uint32 dropshadowColour = 0xFF000000;
    juce::Point<int> dropshadowOffset;
    juce::int32 dropshadowRadius = 4;
};

/** Resets out, then fills it from the widget; nothing is read without a skin or widget. */
void readLabelProperties (const SkinManager* skin, const juce::XmlElement* widget, LabelProperties& out);

/** Puts a filled record onto an existing label. */
void applyLabelProperties (BVSLabelComponent& label, const LabelProperties& properties);

std::unique_ptr<BVSLabelComponent> createLabelComponent (const LabelProperties& properties);

/** Reads a label widget of the skin and makes the label it describes. */
std::unique_ptr<BVSLabelComponent> buildLabelFromSkin (const SkinManager* skin, const juce::XmlElement& widget);
} // namespace kx
