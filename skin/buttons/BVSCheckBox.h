#pragma once

#include "skin/core/BVSResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kx
{
class SkinManager;

/** What the skin says about one check box. */
struct CheckBoxProperties
{
    juce::Rectangle<int> bounds;
    juce::String text;
    juce::String toolTip;
    juce::Font font;
    int fontSize = 10;
    int maxLines = 1;
    int textJustify = juce::Justification::centredLeft;
    juce::uint32 focusedOutlineColor = 0xFFD3D3D3;
    juce::uint32 textColor = 0xFF000000;
    juce::uint32 buttonColor = 0xFFBBBBFF;
    juce::uint32 tickColor = 0xFF000000;
    juce::uint32 tickDisabledColor = 0xFF555555;
    bool squareTickBox = false;
    bool leftTickBox = true;
    float disabledTextAlpha = 0.5f;
};

void readCheckBoxProperties (const SkinManager* skin, const juce::XmlElement* widget, CheckBoxProperties& out);

/** A toggle button with its own tick box and caption layout. */
class BVSCheckBox : public juce::ToggleButton, public BVSResizableComponent
{
public:
    BVSCheckBox (const juce::String& caption, const CheckBoxProperties& properties);

    /** Where the tick box and the caption go in the current size. */
    void layoutBoxAndText (juce::Rectangle<float>& box, juce::Rectangle<int>& caption) const;

    /** Narrows or widens the box to its tick box and caption. */
    void fitToText();
    int getFittedWidth() const;

    void paintButton (juce::Graphics& g, bool mouseOver, bool buttonDown) override;
    void applyScale (bool apply) override;

private:
    juce::Font captionFont() const;
    int captionWidth() const;

    CheckBoxProperties properties;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BVSCheckBox)
};

/** A new check box for the caller to own; it wants the keyboard focus. */
BVSCheckBox* buildCheckBox (const CheckBoxProperties& properties);
} // namespace kx
