#pragma once

#include "skin/core/ClockFade.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace kx
{
class SkinManager;

/** What a skin widget says about the value bubble. */
struct ParamValueBubbleProperties
{
    juce::Rectangle<int> bounds;
    juce::Rectangle<int> paramBounds;
    juce::Font paramFont;
    float paramFontSize = 0.0f;
    juce::uint32 paramFontColor = 0;
    juce::int32 paramJustify = 0;
    juce::Rectangle<int> valueBounds;
    juce::Font valueFont;
    float valueFontSize = 0.0f;
    juce::uint32 valueFontColor = 0;
    juce::int32 valueJustify = 0;
    bool fade = false;
    juce::int32 fadeInTime = 0;
    bool alwaysOnTop = true;
    const juce::Drawable* background = nullptr; // the skin's, not owned
};

/** Resets out, then reads the widget when both skin and widget are given. */
void readParamValueBubbleProperties (const SkinManager* skin, const juce::XmlElement* widget,
                                     ParamValueBubbleProperties& out);

/** A panel with a parameter line and a value line over an optional picture, shown over a knob
    while the pointer rests on it. Changes requested with showDelayed happen 250 ms after the
    last request; showing may fade in. All timing reads the millisecond clock. */
class ParamValueBubble : public juce::Component,
                         public juce::Timer
{
public:
    static constexpr int showDelayMs = 250;

    ParamValueBubble();
    ~ParamValueBubble() override;

    static std::unique_ptr<ParamValueBubble> createFromProperties (const ParamValueBubbleProperties& properties);

    void setParamStyle (juce::Rectangle<int> area, const juce::Font& font, float height, juce::uint32 colour,
                        juce::int32 justification);
    void setValueStyle (juce::Rectangle<int> area, const juce::Font& font, float height, juce::uint32 colour,
                        juce::int32 justification);
    void setBackground (const juce::Drawable* drawable);
    void setFade (bool shouldFade, juce::int32 ms);
    void setParamText (const juce::String& text);
    void setValueText (const juce::String& text);
    const juce::String& getParamText() const noexcept { return paramText; }
    const juce::String& getValueText() const noexcept { return valueText; }

    /** Shows or hides 250 ms from now, replacing any change still pending. */
    void showDelayed (bool visible);
    /** Shows or hides at once, cancelling a pending change. */
    void setBubbleVisible (bool visible);
    bool isShowPending() const noexcept { return showPending; }
    juce::uint32 getShownAtMs() const noexcept { return shownAtMs; }

    juce::uint16 effectId = 0;
    juce::uint16 parameterId = 0xFFFF;

    void timerCallback() override;
    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent&) override;

private:
    struct Line
    {
        juce::Font font;
        juce::Colour colour { 0xFF555555 };
        float fontSize = 20.0f;
        juce::int32 justification = juce::Justification::centredLeft;
        juce::Rectangle<int> area;
    };

    static void setStyle (Line& line, juce::Rectangle<int> area, const juce::Font& font, float height,
                          juce::uint32 colour, juce::int32 justification);
    void cancelPending();
    void updateTimer();

    std::unique_ptr<juce::Drawable> background;
    bool fade = false;
    juce::int32 fadeInTime = 250;
    Line paramLine, valueLine;
    juce::String paramText, valueText;
    juce::uint32 shownAtMs = 0;
    bool showPending = false;
    bool pendingVisible = false;
    juce::int32 delayMs = 0;
    juce::uint32 requestedAtMs = 0;
    ClockFade fadeIn;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParamValueBubble)
};
} // namespace kx
