#pragma once

#include "skin/core/BVSEffectParam.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace kx
{
struct PaintedButtonProperties;

/** A vector-painted push or toggle button: a frame around a flat or graded fill, a picture and
    a label, each coloured per state (normal, mouse over, down or on), or one look whose fill
    changes only its opacity per state. A click reports event 2 with the state it asks for; a
    toggle changes only when its owner sets it. */
class BVSPaintedButton : public juce::Button,
                         public BVSEffectParam_Impl
{
public:
    BVSPaintedButton (int x, int y, int width, int height);
    ~BVSPaintedButton() override;

    /** Applies a loaded record; an unloaded one changes nothing. */
    void setProperties (const PaintedButtonProperties& properties);

    void setCornerSize (float size);
    void setBorderThickness (float thickness);
    void setBorderColours (juce::uint32 normal, juce::uint32 down);
    void setFillColours (juce::uint32 normal, juce::uint32 down);
    void setLabelColours (juce::uint32 normal, juce::uint32 down);
    void setOverColours (juce::uint32 border, juce::uint32 fill, juce::uint32 label);
    void setNormalGradient (juce::uint32 top, juce::uint32 bottom);
    void setOverGradient (juce::uint32 top, juce::uint32 bottom);
    void setDownGradient (juce::uint32 top, juce::uint32 bottom);
    void setLabelFont (const juce::Font* font, float size, int justification);
    void setImages (const juce::Drawable* normal, const juce::Drawable* down, const juce::Drawable* over,
                    juce::Rectangle<float> bounds);
    void setOpacity (bool use, float normal, float down, float over);
    /** Whether enable changes set the component alpha, and the two levels. */
    void setAlphaLevels (bool use, float enabled, float disabled);
    using BVSEffectParam::setAlphaLevels;
    void setLabelBounds (juce::Rectangle<int> bounds);
    void setUseFocusRect (bool use);
    void setMouseOverChangesLabelOnly (bool labelOnly);
    void setLabelLineCount (int lines) { labelLineCount = lines; }

    // juce::Button and juce::Component
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
    void clicked() override;
    void enablementChanged() override;
    void focusGained (FocusChangeType cause) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void mouseDown (const juce::MouseEvent& e) override;

    // BVSEffectParam
    void updateAccessibilityTitle() override;
    juce::uint16 getValue16() override { return lastClickValue ? 1 : 0; }
    float getFloatValue() override { return lastClickValue ? 1.0f : 0.0f; }
    void setValueFromDevice (juce::uint16 value, juce::uint16 position, const juce::String& text) override;
    void stateChanged() override { repaint(); }
    void displayChanged() override { repaint(); }
    void labelTextChanged() override;

private:
    enum LookIndex
    {
        normalLook = 0,
        overLook = 1,
        downLook = 2,
    };

    /** The colours of one state. */
    struct Look
    {
        juce::uint32 border = 0xFF00674C;
        bool gradient = false;
        juce::uint32 fill1 = 0xFF113A2F, fill2 = 0xFF113A2F;
        juce::uint32 label = 0xFFF5F5F5;
    };

    void setGradient (LookIndex index, juce::uint32 top, juce::uint32 bottom);
    void fillArea (juce::Graphics& g, juce::Rectangle<float> area) const;
    void outlineArea (juce::Graphics& g, juce::Rectangle<float> area, float thickness) const;

    float cornerSize = 6.0f;
    float borderThickness = 2.0f;
    std::array<Look, 3> looks;
    bool hasOverColours = false;
    int labelJustification = juce::Justification::centred;
    float labelFontSize = 12.0f;
    int labelLineCount = 1;
    juce::Font labelFont;
    juce::Rectangle<int> labelBounds;
    bool useOpacity = false;
    float opacityNormal = 1.0f, opacityDown = 1.0f, opacityOver = 1.0f;
    bool useAlpha = false;
    bool useFocusRect = false;
    bool mouseOverChangesLabelOnly = false;
    bool lastClickValue = false;
    std::unique_ptr<juce::Drawable> imageNormal, imageOver, imageDown;
    juce::Rectangle<float> imageBounds;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BVSPaintedButton)
};
} // namespace kx
