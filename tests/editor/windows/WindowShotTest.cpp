// The screenshot helper under the virtual display: a picture shows the window itself, painted,
// even when taken right after the window went on the desktop and while another window (another
// test's, as under a parallel run) lies on top of it. Saves artifacts/window-shot.png.
#include "tests/support/ToleratedXErrors.h"
#include "tests/support/WindowShot.h"

#include <gtest/gtest.h>

namespace kx::test
{
namespace
{
const juce::Colour shotBackground (0xFF20303A), shotMark (0xFFE0B040), coveringColour (0xFFFF00FF);

/** A window painted in two colours: a background and a mark in its middle. */
struct ShotSubjectWindow : juce::Component
{
    void paint (juce::Graphics& g) override
    {
        g.fillAll (shotBackground);
        g.setColour (shotMark);
        g.fillRect (getLocalBounds().reduced (getWidth() / 4, getHeight() / 4));
    }
};

/** Someone else's window, in one loud colour. */
struct ShotCoveringWindow : juce::Component
{
    void paint (juce::Graphics& g) override { g.fillAll (coveringColour); }
};

TEST (WindowShotScreenshot, ShowsOnlyTheWindowItselfPaintedEvenWhenCoveredOrJustShown)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "needs a display (the test command runs it under Xvfb)";
    tolerateXErrors();

    ShotSubjectWindow subject;
    subject.setBounds (40, 40, 400, 300);
    subject.setOpaque (true);
    subject.addToDesktop (0);
    subject.setVisible (true);

    ShotCoveringWindow covering;
    covering.setBounds (140, 100, 400, 300); // over the subject's middle and lower right
    covering.setOpaque (true);
    covering.addToDesktop (0);
    covering.setVisible (true);
    covering.toFront (false);

    // No message has run yet: nothing of either window has reached the screen.
    juce::String problem;
    const auto shot = saveWindowShot (subject, "window-shot.png", problem);
    EXPECT_EQ (problem, "");
    ASSERT_TRUE (shot.isValid());
    ASSERT_EQ (shot.getBounds(), subject.getLocalBounds());

    int marks = 0;
    for (int y = 0; y < shot.getHeight(); ++y)
        for (int x = 0; x < shot.getWidth(); ++x)
        {
            const auto pixel = shot.getPixelAt (x, y);
            ASSERT_TRUE (pixel == shotBackground || pixel == shotMark) << x << "," << y << ": " << pixel.toString();
            marks += pixel == shotMark ? 1 : 0;
        }
    EXPECT_EQ (marks, 200 * 150);
    EXPECT_EQ (shot.getPixelAt (399, 299), shotBackground); // under the other window on screen

    covering.removeFromDesktop();
    subject.removeFromDesktop();
}
} // namespace
} // namespace kx::test
