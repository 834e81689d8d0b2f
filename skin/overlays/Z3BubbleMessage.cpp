/*
 * A speech bubble shows laid-out text pointed at a target. It polls a timer every checkIntervalMs
 * to end itself either on the next desktop mouse click or when its expiry time passes.
 * startShowing records a click-counter baseline and an expiry time. timerCallback compares against
 * both and calls hide, which either starts a timed fade-out stepped every fadeStepMs or goes
 * straight to finishHiding.
 */
#include "skin/overlays/Z3BubbleMessage.h"

#include "engine/MillisecondClock.h"

namespace kx
{
namespace
{
constexpr int fadeStepMs = 15;
constexpr int clicksIgnoredOffScreen = 0xFFFFF;
} // namespace

Z3BubbleMessage::Z3BubbleMessage() = default;

Z3BubbleMessage::~Z3BubbleMessage()
{
    stopTimer();
}

void Z3BubbleMessage::showAt (juce::Rectangle<int> target, const juce::AttributedString& text, juce::int32 ms)
{
    // The layout must exist before setPosition, because BubbleComponent sizes itself from
    // getContentSize.
    textLayout.createLayoutWithBalancedLineLengths (text, maxTextWidth);
    setPosition (target);
    startShowing (ms);
}

void Z3BubbleMessage::startShowing (juce::int32 ms)
{
    // A new show interrupts a fade-out in progress and restores full opacity.
    fadeOut.cancel();
    if (getAlpha() != 1.0f)
        setAlpha (1.0f);
    setVisible (true);
    // Every show clears the self-delete flag, so setDeleteAfterUse must be called after showing.
    deleteAfterUse = false;

    // A value of 0 means no expiry; only a click ends such a bubble.
    expiryMs = ms >= 1 ? MillisecondClock::now() + (juce::uint32) ms : 0;

    // Off screen nobody can click it away; only its time can end it.
    clickCounterAtShow = readClickCounter();
    if (! isOnScreen())
        clickCounterAtShow += clicksIgnoredOffScreen;

    startTimer (checkIntervalMs);
    repaint();
}

void Z3BubbleMessage::timerCallback()
{
    if (fadeOut.isRunning())
    {
        // While fading, only the fade runs, and the click and time checks wait. If step reports
        // the fade done, finishHiding may delete the bubble, so nothing follows it.
        if (fadeOut.step (*this))
            finishHiding();
        return;
    }

    if (readClickCounter() > clickCounterAtShow)
    {
        stopTimer();
        hide (false);
    }
    else if (expiryMs != 0 && (juce::int32) (MillisecondClock::now() - expiryMs) > 0)
    {
        hide (true);
    }
}

void Z3BubbleMessage::hide (bool shouldFade)
{
    stopTimer();
    // Fading needs the bubble on screen and a positive fadeOutMs; otherwise it hides at once.
    if (shouldFade && isOnScreen() && fadeOutMs > 0)
    {
        fadeOut.start (*this, getAlpha(), 0.0f, fadeOutMs);
        startTimer (fadeStepMs);
        return;
    }
    finishHiding();
}

void Z3BubbleMessage::finishHiding()
{
    stopTimer();
    fadeOut.cancel();
    setVisible (false);
    // This must be the last action, since the object no longer exists afterwards.
    if (deleteAfterUse)
        delete this;
}

void Z3BubbleMessage::getContentSize (int& width, int& height)
{
    // 10 pixels of padding on each side horizontally and 7 vertically, matching the inset used in
    // paintContent.
    width = (int) (textLayout.getWidth() + 20.0f);
    height = (int) (textLayout.getHeight() + 14.0f);
}

void Z3BubbleMessage::paintContent (juce::Graphics& g, int width, int height)
{
    g.setColour (findColour (juce::TooltipWindow::textColourId));
    textLayout.draw (g, { 10.0f, 7.0f, (float) width - 20.0f, (float) height - 14.0f });
}
} // namespace kx
