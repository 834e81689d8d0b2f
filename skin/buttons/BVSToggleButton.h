#pragma once

#include "skin/core/BVSEffectParam.h"
#include "skin/core/BVSResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace kx
{
/** One text drawn over a toggle button, with an optional colour per mouse and toggle state. */
struct ToggleLabel
{
    juce::Rectangle<int> bounds;
    int justification = juce::Justification::centred;
    juce::Font font;
    juce::uint32 colour = 0xFF000000;
    float fontHeight = 12.0f;
    juce::String text;
    bool useStateColours = false;
    juce::uint32 colourNormal = 0xFF000000, colourOver = 0xFF000000, colourDown = 0xFF000000, colourOn = 0xFF000000;
};

/** The parameter-bound toggle of the library: a state image, up to four labels and an
    optional modifier image, driven by mouse and keys; reports through control events.
    Its owner sets the public fields directly after construction. */
class BVSToggleButton : public juce::Component,
                        public juce::SettableTooltipClient,
                        public BVSEffectParam_Impl,
                        public BVSResizableComponent
{
public:
    BVSToggleButton() = default;

    bool getToggleState() const noexcept { return isOn; }
    void setToggleState (bool on);

    juce::uint16 getValue16() override;
    float getFloatValue() override;
    void setValueFromDevice (juce::uint16 value, juce::uint16 position, const juce::String& text) override;
    bool ownsMouseEvent (const juce::MouseEvent& event) override;
    void stateChanged() override { repaint(); }
    void displayChanged() override { repaint(); }
    void labelTextChanged() override;
    juce::Component* getAttachedComponent() override { return this; }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void enablementChanged() override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (juce::Component::FocusChangeType cause) override;
    void applyScale (bool apply) override;

    std::array<ToggleLabel, 4> labels;
    juce::Rectangle<int> buttonBounds;
    juce::Image offImage, onImage;
    bool active = true;
    bool leftClicks = true;
    bool rightClicks = true;
    juce::Rectangle<int> modifierBounds;
    juce::Image modifierOnImage, modifierOffImage;
    bool inverted = false;
    bool arrowKeys = false;
    bool spaceKey = false;
    bool returnKey = false;
    bool fadeWhenDisabled = false;
    bool drawBackground = false;
    juce::uint32 backgroundColour = 0;

private:
    bool accepts (const juce::ModifierKeys& mods) const noexcept;
    void repaintForStateColours();
    void flip();

    bool hovered = false;
    bool pressed = false;
    bool isOn = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BVSToggleButton)
};
} // namespace kx
