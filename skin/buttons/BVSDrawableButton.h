#pragma once

#include "skin/core/BVSEffectParam.h"
#include "skin/core/BVSResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace kx
{
class SkinManager;

/** The image button of the control library: per-state images (optionally faded per state),
    an optional caption with a colour per mouse state, a choice of accepted mouse buttons,
    and a watch after each click that refreshes the look once a dialog opened by the click
    has gone. */
class BVSDrawableButton : public juce::DrawableButton,
                          private juce::Timer,
                          public BVSResizableComponent,
                          public BVSEffectParam_Impl
{
public:
    BVSDrawableButton (const juce::String& name, juce::DrawableButton::ButtonStyle style);
    ~BVSDrawableButton() override;

    void setLabel (juce::Rectangle<int> rect, juce::Justification justification, const juce::Font* font,
                   juce::Colour colour, float size);
    void setLabelColours (juce::Colour normal, juce::Colour over, juce::Colour down);
    void setOpacities (bool useOpacity, float normal, float down, float over);
    void setLeftClicksOnly() noexcept;

    juce::Label* getLabel() const noexcept { return label.get(); }
    bool usesOpacity() const noexcept { return useOpacity; }
    float getOpacityNormal() const noexcept { return opacityNormal; }
    float getOpacityDown() const noexcept { return opacityDown; }
    float getOpacityOver() const noexcept { return opacityOver; }
    bool isClickWatchRunning() const noexcept { return isTimerRunning(); }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void focusGained (juce::Component::FocusChangeType cause) override;
    void clicked (const juce::ModifierKeys& mods) override;
    void buttonStateChanged() override;
    void enablementChanged() override;
    void applyScale (bool apply) override;

    juce::uint16 getValue16() override;
    void setValueFromDevice (juce::uint16 value, juce::uint16 position, const juce::String& text) override;
    void labelTextChanged() override;
    juce::Component* getAttachedComponent() override { return this; }

    /** One tick of the click watch (the timer calls it every 100 ms). */
    void timerCallback() override;

private:
    bool accepts (const juce::ModifierKeys& mods) const noexcept;
    void setLabelColour (juce::Colour colour);

    bool acceptLeftClicks = true;
    bool acceptRightClicks = true;
    std::unique_ptr<juce::Label> label;
    float labelFontSize = 10.0f;
    juce::Colour labelColourNormal { 0xFF000000 };
    juce::Colour labelColourOver { 0xFF000000 };
    juce::Colour labelColourDown { 0xFF000000 };
    bool useOpacity = false;
    float opacityNormal = 0.0f;
    float opacityDown = 0.0f;
    float opacityOver = 0.0f;
    bool modalSeen = false;
    int watchTicks = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BVSDrawableButton)
};

/** What the skin says about one image button. Owns its drawables. */
struct ImageButtonProperties
{
    juce::Rectangle<int> bounds;
    std::unique_ptr<juce::Drawable> imageNormal, imageOver, imageDown;
    std::unique_ptr<juce::Drawable> imageNormalOn, imageOverOn, imageDownOn;
    int style = juce::DrawableButton::ImageRaw;
    juce::String toolTip;
    juce::String accessibilityLabel;
    bool useOpacity = false;
    float opacityNormal = 0.0f;
    float opacityDown = 0.0f;
    float opacityOver = 0.0f;
};

/** The button style of a skin `style` text: the five names without regard to case, any
    other text ImageRaw, an empty text fallback. */
int parseButtonStyle (const juce::String& text, int fallback);

/** The drawable of one button state from a list of entry names separated by ',' or ';':
    SVG entries as copies of the skin's drawables, PNG entries as images, stacked in order
    with the first at the bottom. Leaves out alone without a skin or names. */
void loadButtonDrawable (const SkinManager* skin, const juce::String& names, std::unique_ptr<juce::Drawable>& out);

void readImageButtonProperties (const SkinManager* skin, const juce::XmlElement* element, ImageButtonProperties& out);

/** A new button for the caller to own. */
BVSDrawableButton* buildImageButton (const ImageButtonProperties& properties);
} // namespace kx
