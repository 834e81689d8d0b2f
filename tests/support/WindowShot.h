#pragma once

#include "tests/support/MessagePump.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

namespace kx::test
{
/** A see-through, click-through child laid over a whole window that counts how often the
    window's peer paints it, so a test can tell when the window has been painted on screen. */
class WindowPaintProbe : public juce::Component
{
public:
    explicit WindowPaintProbe (juce::Component& windowToWatch) : window (windowToWatch)
    {
        setInterceptsMouseClicks (false, false);
        setAccessible (false);
        setBounds (window.getLocalBounds());
        window.addAndMakeVisible (this); // on top of everything, so any paint of the window reaches it
    }
    ~WindowPaintProbe() override { window.removeChildComponent (this); }

    void paint (juce::Graphics&) override { ++paints; }

    int paints = 0;

private:
    juce::Component& window;
};

/** Waits until the desktop window is showing, laid out and painted by its peer at least once
    since the call, so whatever was posted to the message loop before has run. False when it is
    not on the desktop or no paint came within the time. */
inline bool waitUntilWindowPainted (juce::Component& window, int timeoutMs = 60000)
{
    if (window.getPeer() == nullptr || ! pumpUntil ([&] { return window.isShowing(); }, timeoutMs))
        return false;
    WindowPaintProbe probe (window);
    window.repaint();
    return pumpUntil ([&] { return probe.paints > 0; }, timeoutMs);
}

/** Saves a picture of a desktop window into the build's artifacts folder, under the given name,
    and loads the file back. The window paints itself into the picture at scale 1, as its peer
    paints the screen, after it has been painted there once: other windows on the same display
    (tests running side by side share one) never show in it. An invalid image, with the reason
    in problem, when the window has no peer, is never painted or the file cannot be written. */
inline juce::Image saveWindowShot (juce::Component& window, const juce::String& fileName, juce::String& problem)
{
    if (window.getPeer() == nullptr)
    {
        problem = "the window is not on the desktop";
        return {};
    }
    if (! waitUntilWindowPainted (window))
    {
        problem = "the window was not painted on the desktop";
        return {};
    }

    // An opaque image, as the screen is: what the window leaves unpainted shows black there too.
    juce::Image picture (juce::Image::RGB, window.getWidth(), window.getHeight(), true);
    {
        juce::Graphics g (picture);
        window.paintEntireComponent (g, true);
    }

    const auto folder = juce::File (KX_ARTIFACTS_DIR);
    folder.createDirectory();
    const auto file = folder.getChildFile (fileName);
    file.deleteFile();
    {
        juce::FileOutputStream out (file);
        if (! out.openedOk() || ! juce::PNGImageFormat().writeImageToStream (picture, out))
        {
            problem = "could not write " + file.getFullPathName();
            return {};
        }
    }
    return juce::ImageFileFormat::loadFrom (file);
}

/** Whether the picture holds more than one colour (a window captured before it was painted, or
    painted by nothing, is one flat colour). */
inline bool hasMoreThanOneColour (const juce::Image& picture)
{
    const juce::Image::BitmapData pixels (picture, juce::Image::BitmapData::readOnly);
    const auto first = pixels.getPixelColour (0, 0);
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
            if (pixels.getPixelColour (x, y) != first)
                return true;
    return false;
}

/** Saves the window's picture and checks that the file holds the whole window, `width` pixels
    wide, painted. */
inline void expectWindowShot (juce::Component& window, const juce::String& fileName, int width)
{
    juce::String problem;
    const auto shot = saveWindowShot (window, fileName, problem);
    EXPECT_EQ (problem, "") << fileName;
    ASSERT_TRUE (shot.isValid()) << fileName;
    EXPECT_EQ (shot.getWidth(), width) << fileName;
    EXPECT_EQ (shot.getHeight(), window.getHeight()) << fileName;
    EXPECT_TRUE (hasMoreThanOneColour (shot)) << fileName;
}
} // namespace kx::test
