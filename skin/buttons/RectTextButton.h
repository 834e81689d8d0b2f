#pragma once

#include "skin/core/BVSEffectParam.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <vector>

namespace kx
{
class SkinManager;

/** One line of text drawn on a button, with an optional drop shadow. */
struct TextStyleProperties
{
    juce::String text;
    juce::uint32 colour = 0xFF000000;
    juce::int32 justification = juce::Justification::centred;
    juce::Font font;
    float fontSize = 12.0f;
    juce::Rectangle<float> bounds;
    bool mouseOver = false; // selects the mouse-over appearance
    bool useDropShadow = false;
    juce::uint32 dropShadowColour = 0xFF000000;
    juce::Point<int> dropShadowOffset;
    juce::int32 dropShadowRadius = 4;
};

/** One vector shape of a button state. A shape whose colour is 0 is never drawn. */
struct ShapeElement
{
    enum Type
    {
        rectFill = 0,
        rectLine = 1,
        rectPath = 2,
        ellipseFill = 3,
        ellipseLine = 4,
        downArrow = 5,
        customPath = 6,
    };

    juce::Rectangle<float> bounds;
    juce::uint32 colour = 0xFF000000;
    float opacity = 1.0f;
    bool mouseOver = false;
    juce::int32 type = rectFill;
    float lineThickness = 1.0f;
    float radius = 0.0f;
    bool useGradient = false;
    juce::Point<float> gradientStart;
    juce::uint32 gradientColour1 = 0;
    juce::Point<float> gradientEnd;
    juce::uint32 gradientColour2 = 0;
    bool gradientRadial = false;
    float cornerWidth = 0.0f, cornerHeight = 0.0f;
    bool curveTopLeft = false, curveTopRight = false, curveBottomLeft = false, curveBottomRight = false;
    juce::Path path;
    juce::AffineTransform transform;
};

/** The skin's general-purpose button: per state a stack of shapes, pictures and a text line,
    plus a master label whose text the program sets at run time. Clicks reach the owner
    through the ordinary button listeners. */
class RectTextButton : public juce::Button,
                       public BVSEffectParam_Impl
{
public:
    /** Appearances: normal, normal with mouse over, over, down, down with mouse over. The
        mouse-over ones serve toggle buttons while hovered or pressed (off and on). */
    enum Appearance
    {
        normal = 0,
        normalMouseOver = 1,
        over = 2,
        down = 3,
        downMouseOver = 4,
    };

    struct StateImage
    {
        std::unique_ptr<juce::Drawable> drawable;
        juce::Rectangle<float> bounds;
        float opacity = 1.0f;
    };

    struct ButtonAppearance
    {
        juce::Array<ShapeElement> shapes;
        TextStyleProperties text;
        juce::DropShadowEffect shadow;
        std::vector<StateImage> images;
    };

    explicit RectTextButton (const juce::String& componentName);
    ~RectTextButton() override;

    /** The appearance a state (0 normal, 1 over, 2 down) and mouse-over flag select, or -1. */
    static int appearanceFor (int state, bool mouseOver) noexcept;

    void setText (const juce::String& text);
    void setStateText (int state, const juce::String& text, bool mouseOver);
    void setAllStateTexts (const juce::String& text);
    void addStateShape (int state, const ShapeElement& shape);
    void setStateTextStyle (int state, const TextStyleProperties& style);
    void setMasterLabelStyle (const TextStyleProperties& style);
    void addStateImage (int state, const juce::Drawable* drawable, juce::Rectangle<float> bounds, float opacity,
                        bool mouseOver);

    const ButtonAppearance& getAppearance (int index) const { return appearances[(size_t) index]; }
    const TextStyleProperties& getMasterLabel() const noexcept { return masterLabel; }

    /** The pixel scale for shadowed text: the main display's, or 1 without a display. */
    static float displayPixelScale();

    void paintButton (juce::Graphics& g, bool highlighted, bool isDown) override;
    void enablementChanged() override;
    void labelTextChanged() override {}

private:
    enum class Part
    {
        shapes,
        text,
        images,
    };

    bool hasPart (int appearance, Part part) const;
    int selectAppearance (Part part, bool highlighted, bool isDown) const;
    void paintShape (juce::Graphics& g, const ShapeElement& shape) const;
    void paintTextStyle (juce::Graphics& g, const TextStyleProperties& style, juce::DropShadowEffect& shadow);

    std::array<ButtonAppearance, 5> appearances;
    TextStyleProperties masterLabel;
    juce::DropShadowEffect masterShadow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RectTextButton)
};

/** A button built from a skin widget's shape, label, master_label and image children; null
    without a skin or a widget. */
std::unique_ptr<RectTextButton> createRectTextButtonFromSkin (const SkinManager* skin, const juce::XmlElement* widget);
} // namespace kx
