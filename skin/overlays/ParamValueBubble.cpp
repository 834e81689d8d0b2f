/*
 * A small panel shows a parameter name and its value over an optional picture. A skin widget is
 * read into ParamValueBubbleProperties, and createFromProperties turns those into a configured
 * bubble. Visibility changes either happen at once through setBubbleVisible or go through
 * showDelayed, which records a request time. A 10 ms timer runs only while a request or a fade-in
 * is pending. On each tick it advances the fade and applies the pending change once the
 * millisecond clock shows the delay has passed.
 */
#include "skin/overlays/ParamValueBubble.h"

#include "engine/MillisecondClock.h"
#include "skin/core/SkinAttributes.h"
#include "skin/core/SkinManager.h"

namespace kx
{
namespace
{
constexpr int pollMs = 10; // how often a pending change or a fade looks at the clock

// Attribute names are built from the prefix. With "param", it reads paramBounds, paramFont,
// paramFontSize, paramFontColor and paramJustify.
void readLineAttributes (const SkinManager* skin, const juce::XmlElement& w, const juce::String& prefix,
                         juce::Rectangle<int>& bounds, juce::Font& font, float& fontSize, juce::uint32& colour,
                         juce::int32& justification)
{
    readSkinRectangle (w, (prefix + "Bounds").toRawUTF8(), bounds);
    font = readSkinFont (skin, w, (prefix + "Font").toRawUTF8(), font);
    // An absent size reads as 0.
    fontSize = (float) w.getDoubleAttribute (prefix + "FontSize", 0.0);
    readSkinColour (w, (prefix + "FontColor").toRawUTF8(), colour);
    juce::String text;
    // Justification changes only when the attribute is present; otherwise the caller's value
    // stays.
    if (readSkinText (w, (prefix + "Justify").toRawUTF8(), text))
        justification = parseSkinJustification (text);
}
} // namespace

void readParamValueBubbleProperties (const SkinManager* skin, const juce::XmlElement* widget,
                                     ParamValueBubbleProperties& out)
{
    out = ParamValueBubbleProperties();
    if (skin == nullptr || widget == nullptr)
        return;

    const auto& w = *widget;
    readSkinRectangle (w, "bounds", out.bounds);
    readLineAttributes (skin, w, "param", out.paramBounds, out.paramFont, out.paramFontSize, out.paramFontColor,
                        out.paramJustify);
    readLineAttributes (skin, w, "value", out.valueBounds, out.valueFont, out.valueFontSize, out.valueFontColor,
                        out.valueJustify);
    // Fade is on only for the text "true" in any letter case. alwaysOnTop, in contrast, uses
    // JUCE's bool parsing and defaults to true.
    out.fade = w.getStringAttribute ("fade").equalsIgnoreCase ("true");
    out.fadeInTime = w.getIntAttribute ("fadeInTime", 0);
    out.alwaysOnTop = w.getBoolAttribute ("alwaysOnTop", true);
    // The pointer belongs to the skin; the bubble later copies the drawable it points to.
    out.background = readSkinDrawable (*skin, w, "background");
}

ParamValueBubble::ParamValueBubble() = default;

ParamValueBubble::~ParamValueBubble()
{
    stopTimer();
}

std::unique_ptr<ParamValueBubble> ParamValueBubble::createFromProperties (const ParamValueBubbleProperties& p)
{
    auto bubble = std::make_unique<ParamValueBubble>();
    bubble->setBounds (p.bounds);
    bubble->setParamStyle (p.paramBounds, p.paramFont, p.paramFontSize, p.paramFontColor, p.paramJustify);
    bubble->setValueStyle (p.valueBounds, p.valueFont, p.valueFontSize, p.valueFontColor, p.valueJustify);
    bubble->setFade (p.fade, p.fadeInTime);
    // setBackground makes its own copy, so the bubble does not depend on the skin's drawable
    // outliving it.
    if (p.background != nullptr)
        bubble->setBackground (p.background);
    bubble->setAlwaysOnTop (p.alwaysOnTop);
    return bubble;
}

void ParamValueBubble::setStyle (Line& line, juce::Rectangle<int> area, const juce::Font& font, float height,
                                 juce::uint32 colour, juce::int32 justification)
{
    line.area = area;
    line.font = font;
    // The font's height and the stored fontSize are both set from the one height argument.
    line.font.setHeight (height);
    line.fontSize = height;
    line.colour = juce::Colour (colour);
    line.justification = justification;
}

void ParamValueBubble::setParamStyle (juce::Rectangle<int> area, const juce::Font& font, float height,
                                      juce::uint32 colour, juce::int32 justification)
{
    setStyle (paramLine, area, font, height, colour, justification);
    repaint();
}

void ParamValueBubble::setValueStyle (juce::Rectangle<int> area, const juce::Font& font, float height,
                                      juce::uint32 colour, juce::int32 justification)
{
    setStyle (valueLine, area, font, height, colour, justification);
    repaint();
}

void ParamValueBubble::setBackground (const juce::Drawable* drawable)
{
    background = drawable != nullptr ? drawable->createCopy() : nullptr;
    repaint();
}

void ParamValueBubble::setFade (bool shouldFade, juce::int32 ms)
{
    fade = shouldFade;
    fadeInTime = ms;
}

void ParamValueBubble::setParamText (const juce::String& text)
{
    // Repaints only on a real change, so callers may set the same text on every update.
    if (text != paramText)
    {
        paramText = text;
        repaint();
    }
}

void ParamValueBubble::setValueText (const juce::String& text)
{
    if (text != valueText)
    {
        valueText = text;
        repaint();
    }
}

void ParamValueBubble::showDelayed (bool visible)
{
    // Each call overwrites the pending target and restarts the delay from now, so only the last
    // request counts. For example, show at t=1000 and hide at t=1100 leads to a hide at t≥1350,
    // and the bubble is never shown.
    pendingVisible = visible;
    showPending = true;
    delayMs = showDelayMs;
    requestedAtMs = MillisecondClock::now();
    updateTimer();
}

void ParamValueBubble::updateTimer()
{
    // The timer only wakes the bubble; the clock decides when a delay or a fade is over.
    if (showPending || fadeIn.isRunning())
        startTimer (pollMs);
    else
        stopTimer();
}

void ParamValueBubble::cancelPending()
{
    showPending = false;
    updateTimer();
}

void ParamValueBubble::timerCallback()
{
    // The fade is stepped before the pending check, so a hide that becomes due in the same tick
    // runs after this step.
    if (fadeIn.isRunning())
        fadeIn.step (*this);

    if (showPending && MillisecondClock::since (requestedAtMs) >= (juce::uint32) delayMs)
    {
        // Cleared before setBubbleVisible, which otherwise returns early when the state already
        // matches.
        showPending = false;
        setBubbleVisible (pendingVisible);
    }
    // Stops the timer once neither a pending change nor a fade remains.
    updateTimer();
}

void ParamValueBubble::setBubbleVisible (bool visible)
{
    // A request for the current state does nothing, and any pending change is left as it was.
    if (visible == isVisible())
        return;

    cancelPending();

    if (! visible)
    {
        fadeIn.cancel();
        updateTimer();
        setVisible (false);
        // Alpha is restored to full so a later show without fading is opaque. shownAtMs is set to
        // 0 to mark the bubble as hidden.
        setAlpha (1.0f);
        shownAtMs = 0;
        return;
    }

    if (fade)
        fadeIn.start (*this, 0.0f, 1.0f, fadeInTime);
    setVisible (true);
    // Starts the polling timer so the fade advances.
    updateTimer();
    shownAtMs = MillisecondClock::now();
}

void ParamValueBubble::mouseDown (const juce::MouseEvent&)
{
    if (! isVisible())
        return;

    // A click on the visible bubble hides it at once and drops any change still pending.
    cancelPending();
    setBubbleVisible (false);
    shownAtMs = 0;
}

void ParamValueBubble::paint (juce::Graphics& g)
{
    if (background != nullptr)
        background->drawWithin (g, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit, 1.0f);

    g.setColour (paramLine.colour);
    g.setFont (paramLine.font);
    // The param line passes 0 as the minimum horizontal scale, which lets JUCE use its default
    // squeeze. The value line passes 1.0, so it is never compressed horizontally.
    g.drawFittedText (paramText, paramLine.area, juce::Justification (paramLine.justification), 1, 0.0f);

    g.setColour (valueLine.colour);
    g.setFont (valueLine.font);
    g.drawFittedText (valueText, valueLine.area, juce::Justification (valueLine.justification), 1, 1.0f);
}
} // namespace kx
