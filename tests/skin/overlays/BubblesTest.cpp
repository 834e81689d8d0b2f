/*
 * Tests the parameter value bubble and the message bubble through their public methods. Time comes
 * from a manual clock, and each test calls timerCallback directly, so no real timer or message
 * loop decides a result. BubbleSkin parses a one-element Widget XML and reads it into
 * ParamValueBubbleProperties, which createFromProperties then turns into a component.
 * ScriptedMessage replaces the click counter and the on-screen check, so the message tests can
 * script clicks and screen presence between callbacks. Each timed test creates its ManualClock
 * before the component and advances it between callbacks.
 */
#include "engine/MillisecondClock.h"
#include "skin/overlays/ParamValueBubble.h"
#include "skin/overlays/Z3BubbleMessage.h"
#include "tests/skin/support/ControlTestSupport.h"
#include "tests/skin/support/SkinTestSupport.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

namespace kx::test
{
namespace
{
/** A skin with one drawable, "bubble.svg" (green); records read from it point into it. */
struct BubbleSkin
{
    BubbleSkin()
    {
        // The MemoryInputStream is built with false, so it reads the bytes in place instead of
        // copying them; bytes stays alive until addDrawable has returned.
        const auto bytes = svgBytes (40, 20);
        juce::MemoryInputStream stream (bytes, false);
        skin.addDrawable ("bubble.svg", &stream);
    }

    // Wraps the attribute text in a Widget element named valueBubble and reads it against this
    // skin, so background names resolve to the one drawable; each call fills a fresh default
    // object, so nothing from an earlier read carries over.
    ParamValueBubbleProperties read (const juce::String& attributes) const
    {
        auto widget = juce::parseXML ("<Widget name=\"valueBubble\" " + attributes + "/>");
        ParamValueBubbleProperties properties;
        readParamValueBubbleProperties (&skin, widget.get(), properties);
        return properties;
    }

    SkinManager skin;
};

/** A message bubble whose clicks and screen presence the test decides, so no window opens. */
struct ScriptedMessage : Z3BubbleMessage
{
    // Returned in place of the real click count; a test bumps clicks to stand for a click between
    // two timer callbacks.
    int readClickCounter() const override { return clicks; }
    bool isOnScreen() const override { return onScreen; }

    int clicks = 0;
    bool onScreen = true;
};
} // namespace

TEST (ParamValueBubble, ReadsItsWidget)
{
    BubbleSkin skin;
    auto p = skin.read ("bounds=\"10,10,120,50\" paramBounds=\"5,5,110,20\" paramFontSize=\"13\" "
                         "paramFontColor=\"ff112233\" paramJustify=\"centred\" valueJustify=\"\" fade=\"TRUE\" "
                         "fadeInTime=\"120\" background=\"bubble.svg\"");
    EXPECT_EQ (p.bounds, juce::Rectangle<int> (10, 10, 120, 50));
    EXPECT_EQ (p.paramBounds, juce::Rectangle<int> (5, 5, 110, 20));
    EXPECT_FLOAT_EQ (p.paramFontSize, 13.0f);
    EXPECT_EQ (p.paramFontColor, 0xFF112233u);
    EXPECT_EQ (p.paramJustify, juce::Justification::centred);
    // An empty valueJustify reads as 0, and valueFontSize, which is not given, stays at 0.
    EXPECT_EQ (p.valueJustify, 0);
    EXPECT_EQ (p.valueFontSize, 0.0f);
    EXPECT_TRUE (p.fade);
    EXPECT_EQ (p.fadeInTime, 120);
    // alwaysOnTop is not given here, yet it reads as true.
    EXPECT_TRUE (p.alwaysOnTop);
    EXPECT_NE (p.background, nullptr);

    // fade is true for "TRUE" and "True" but false for "yes"; alwaysOnTop takes "Y" as true, "no"
    // as false, and stays true when absent.
    for (auto [attributes, fade, onTop] : { std::tuple { "fade=\"yes\" alwaysOnTop=\"no\"", false, false },
                                            { "fade=\"True\" alwaysOnTop=\"Y\"", true, true },
                                            { "background=\"BUBBLE.svg\"", false, true } })
    {
        const auto q = skin.read (attributes);
        EXPECT_EQ (q.fade, fade) << attributes;
        EXPECT_EQ (q.alwaysOnTop, onTop) << attributes;
        EXPECT_EQ (q.background, nullptr) << attributes; // names compare exactly
    }

    // The component takes its bounds and its always-on-top flag from the properties.
    auto bubble = ParamValueBubble::createFromProperties (p);
    EXPECT_EQ (bubble->getBounds(), p.bounds);
    EXPECT_TRUE (bubble->isAlwaysOnTop());
}

TEST (ParamValueBubble, OnlyTheLastDelayedRequestHappensTwoHundredFiftyMillisecondsLater)
{
    ManualClock clock (10000);
    ParamValueBubble bubble;
    bubble.setVisible (false);

    // Each showDelayed replaces the pending request and restarts the 250 ms wait: the first
    // request at 10000 would fire at 10250, but the second at 10100 moves the deadline to 10350.
    bubble.showDelayed (false);
    clock.advance (100);
    bubble.showDelayed (true);
    clock.advance (150); // the first request's time: replaced, nothing happens
    bubble.timerCallback();
    EXPECT_FALSE (bubble.isVisible());
    clock.advance (99);
    bubble.timerCallback();
    EXPECT_FALSE (bubble.isVisible());
    EXPECT_TRUE (bubble.isShowPending());
    clock.advance (1);
    bubble.timerCallback();
    EXPECT_TRUE (bubble.isVisible());
    EXPECT_FALSE (bubble.isShowPending());
    EXPECT_FALSE (bubble.isTimerRunning());
    // The shown time is the clock reading when the bubble became visible: 10000 + 100 + 150 + 99 +
    // 1 = 10350.
    EXPECT_EQ (bubble.getShownAtMs(), 10350u);

    clock.advance (500);
    bubble.setBubbleVisible (true); // already visible: nothing changes
    EXPECT_EQ (bubble.getShownAtMs(), 10350u);

    bubble.showDelayed (false);
    bubble.mouseDown (mouseEventOn (bubble)); // a click dismisses at once and drops the pending change
    EXPECT_FALSE (bubble.isVisible());
    EXPECT_FALSE (bubble.isShowPending());
    // Hiding resets the shown time to 0.
    EXPECT_EQ (bubble.getShownAtMs(), 0u);
}

TEST (ParamValueBubble, FadesInOverItsFadeTime)
{
    ManualClock clock (10000);
    ParamValueBubble bubble;
    bubble.setVisible (false);
    // With fading on, the alpha grows with the time since the show over the 200 ms fade: 100 ms
    // gives about 0.5, and reaching 200 ms gives 1 and stops the timer.
    bubble.setFade (true, 200);
    bubble.setBubbleVisible (true);
    EXPECT_TRUE (bubble.isVisible());
    EXPECT_EQ (bubble.getAlpha(), 0.0f);
    clock.advance (100);
    bubble.timerCallback();
    EXPECT_NEAR (bubble.getAlpha(), 0.5f, 0.01f);
    clock.advance (100);
    bubble.timerCallback();
    EXPECT_EQ (bubble.getAlpha(), 1.0f);
    EXPECT_FALSE (bubble.isTimerRunning());
}

TEST (ParamValueBubble, PaintsBackgroundAndBothLines)
{
    BubbleSkin skin;
    auto p = skin.read ("bounds=\"0,0,80,40\" paramBounds=\"0,0,80,20\" paramFontSize=\"16\" "
                         "paramFontColor=\"ffff0000\" valueBounds=\"0,20,80,20\" valueFontSize=\"16\" "
                         "valueFontColor=\"ffffffff\" background=\"bubble.svg\"");
    auto bubble = ParamValueBubble::createFromProperties (p);
    bubble->setParamText ("Low Cut");
    bubble->setValueText ("120 Hz");
    const auto image = paintToImage (*bubble);
    // (75, 30) lies outside both text lines, so only the stretched background covers it there.
    EXPECT_EQ (image.getPixelAt (75, 30).getARGB(), 0xFF00FF00u); // the picture is stretched over it all
    int red = 0, white = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 80; ++x)
        {
            const auto c = image.getPixelAt (x, y);
            // Counts strongly red pixels (high red, low green) from the parameter line and
            // near-white ones from the value line; more than 10 of each shows that both lines were
            // drawn over the green.
            red += (c.getRed() > 200 && c.getGreen() < 100) ? 1 : 0;
            white += (c.getRed() > 200 && c.getGreen() > 200 && c.getBlue() > 200) ? 1 : 0;
        }
    EXPECT_GT (red, 10);
    EXPECT_GT (white, 10);
}

TEST (BubbleMessage, WrapsLongTextIntoBalancedLines)
{
    Z3BubbleMessage message;
    juce::AttributedString text ("The mix was saved into user cabinet 12 of the connected processor, replacing what was there.");
    text.setFont (juce::Font (15.0f));
    // The long text must wrap to at least two lines no wider than 256; the content size adds 20
    // across and 14 down to the layout's size, truncated to int.
    message.showAt ({ 100, 100, 10, 10 }, text, 1000);
    const auto& layout = message.getTextLayout();
    EXPECT_GE (layout.getNumLines(), 2);
    EXPECT_LE (layout.getWidth(), 256.0f);
    int width = 0, height = 0;
    message.getContentSize (width, height);
    EXPECT_EQ (width, (int) (layout.getWidth() + 20.0f));
    EXPECT_EQ (height, (int) (layout.getHeight() + 14.0f));
    // Hidden at the end so the test leaves no bubble showing.
    message.hide (false);
}

TEST (BubbleMessage, StaysUntilAClickOrItsTimeAndFadesOutAtExpiry)
{
    ManualClock clock (10000);
    ScriptedMessage message;
    juce::AttributedString text ("Saved.");

    // A time of 0 means no expiry, so the message is still shown after a minute; a click counted
    // at the next callback hides it at once, with no fade, and stops the timer.
    message.showAt ({ 100, 100, 10, 10 }, text, 0); // no time limit
    EXPECT_EQ (message.getExpiryMs(), 0u);
    EXPECT_TRUE (message.isTimerRunning());
    clock.advance (60000);
    message.timerCallback();
    EXPECT_TRUE (message.isVisible());
    ++message.clicks;
    message.timerCallback();
    EXPECT_FALSE (message.isVisible());
    EXPECT_FALSE (message.isFadingOut());
    EXPECT_FALSE (message.isTimerRunning());

    // With 500 ms the message stays through exactly 500 ms and starts fading at 501; 75 ms into
    // the 150 ms fade the alpha is about 0.5, and at the end it is hidden.
    message.showAt ({ 100, 100, 10, 10 }, text, 500);
    clock.advance (500);
    message.timerCallback();
    EXPECT_TRUE (message.isVisible() && ! message.isFadingOut());
    clock.advance (1);
    message.timerCallback(); // past its time: fades out over 150 ms on the clock
    EXPECT_TRUE (message.isFadingOut());
    clock.advance (75);
    message.timerCallback();
    EXPECT_NEAR (message.getAlpha(), 0.5f, 0.01f);
    EXPECT_TRUE (message.isVisible());
    clock.advance (75);
    message.timerCallback();
    EXPECT_FALSE (message.isVisible());
    EXPECT_FALSE (message.isTimerRunning());
}

TEST (BubbleMessage, OffScreenIgnoresClicksAndLeavesAtExpiryWithoutFading)
{
    ManualClock clock (10000);
    ScriptedMessage message;
    message.onScreen = false;

    // While the message is off screen, added clicks do not dismiss it, and at expiry it is hidden
    // directly instead of fading.
    message.showAt ({ 0, 0, 10, 10 }, juce::AttributedString ("Saved."), 300);
    message.clicks += 5;
    message.timerCallback();
    EXPECT_TRUE (message.isVisible());
    // 301 ms passes the 300 ms limit by one, the same one-past rule as in the on-screen case.
    clock.advance (301);
    message.timerCallback();
    EXPECT_FALSE (message.isVisible());
    EXPECT_FALSE (message.isFadingOut()); // nothing to fade while not on screen
}

TEST (BubbleMessage, DeletesItselfAfterUseWhenAsked)
{
    // Created with new and never deleted here: with setDeleteAfterUse(true), hiding is what frees
    // it.
    auto* message = new Z3BubbleMessage();
    message->showAt ({ 0, 0, 10, 10 }, juce::AttributedString ("Bye"), 0);
    message->setDeleteAfterUse (true);
    message->hide (false); // ASan reports a leak if it does not
}
} // namespace kx::test
