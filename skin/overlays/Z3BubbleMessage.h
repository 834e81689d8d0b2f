#pragma once

#include "skin/core/ClockFade.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kx
{
/** A speech-bubble notice that shows a text for a while and disappears at the next mouse
    click anywhere, or when its time is up (then fading out). Its checks run every 77 ms and
    all timing reads the millisecond clock. */
class Z3BubbleMessage : public juce::BubbleComponent,
                        public juce::Timer
{
public:
    static constexpr int checkIntervalMs = 77;

    Z3BubbleMessage();
    ~Z3BubbleMessage() override;

    void setMaxWidth (float width) noexcept { maxTextWidth = width; }

    /** Lays the text out in balanced lines, points the bubble at target and shows it for ms
        (0: until a click). */
    void showAt (juce::Rectangle<int> target, const juce::AttributedString& text, juce::int32 ms);
    void startShowing (juce::int32 ms);
    void hide (bool fadeOut);

    const juce::TextLayout& getTextLayout() const noexcept { return textLayout; }
    juce::uint32 getExpiryMs() const noexcept { return expiryMs; }
    bool isFadingOut() const noexcept { return fadeOut.isRunning(); }

    /** The bubble deletes itself once hidden. */
    void setDeleteAfterUse (bool shouldDelete) noexcept { deleteAfterUse = shouldDelete; }

    juce::int32 fadeOutMs = 150;

    void getContentSize (int& width, int& height) override;
    void paintContent (juce::Graphics& g, int width, int height) override;
    void timerCallback() override;

protected:
    /** The desktop's count of mouse presses so far, and whether the bubble is on screen;
        replaceable so that tests need no window. */
    virtual int readClickCounter() const { return juce::Desktop::getInstance().getMouseButtonClickCounter(); }
    virtual bool isOnScreen() const { return isShowing(); }

private:
    void finishHiding();

    juce::TextLayout textLayout;
    juce::uint32 expiryMs = 0;
    int clickCounterAtShow = 0;
    bool deleteAfterUse = false;
    float maxTextWidth = 256.0f;
    ClockFade fadeOut;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Z3BubbleMessage)
};
} // namespace kx
