// The full microphone-position panel of the built-in skin in a desktop window, captured from
// the screen as a user sees it: a preset-17 session, the microphone off the centre at 45
// degrees, the angle guides on. Saves artifacts/mic-position-panel.png in the build folder.
#include "dynamic_cabinets/MicControl.h"
#include "skin/lookandfeel/KXLookAndFeel.h"
#include "tests/dynamic_cabinets/MicPanelFixture.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ToleratedXErrors.h"
#include "tests/support/WindowShot.h"

#include <gtest/gtest.h>

namespace kx::test
{
namespace
{
struct Backdrop : juce::Component
{
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xFF1E2228)); }
};

TEST (MicPositionPanelScreenshotThreads, FullPanelWithAnOffCentreMicrophone)
{
    tolerateXErrors();
    MicPanelFixture f;
    FluxaCapture::test::GridSpec spec;
    spec.preset = 17;
    spec.distanceSteps = "0,1,2,3";
    spec.distanceInterval = 25;
    ASSERT_TRUE (f.loadGrid (spec));
    f.context.lookAndFeel->applySkin (f.context.skinManager.get());
    juce::LookAndFeel::setDefaultLookAndFeel (f.context.lookAndFeel.get());

    auto panel = f.makePanel (0, f.assignSlot (0, 0, "Studio V30 SM57"));
    panel->setShowAngleGuides (true);
    const auto point = FluxaCapture::MicPositionGeometry::polarToPanel (panel->getCaptureCircle(), 45, 80);
    panel->setPosition (point.x, point.y, 0.4, true);
    ASSERT_TRUE (MicPanelFixture::settle (f.manager(), *panel));
    EXPECT_EQ (panel->getAngle(), 45);
    EXPECT_TRUE (f.session().isSlotLoaded (0));

    Backdrop window;
    window.setSize (panel->getWidth() + 32, panel->getHeight() + 32);
    panel->setTopLeftPosition (16, 16);
    window.addAndMakeVisible (*panel);
    window.addToDesktop (0);
    window.setVisible (true);
    panel->refresh();
    pumpMessages (400);
    window.repaint();
    pumpMessages (400);

    // What was saved shows the marker in its accent colour where the panel put it.
    juce::String problem;
    const auto shot = saveWindowShot (window, "mic-position-panel.png", problem);
    EXPECT_EQ (problem, "");
    ASSERT_TRUE (shot.isValid());
    EXPECT_EQ (shot.getWidth(), window.getWidth());
    const auto marker = panel->getChildren().micControl->getBounds().getCentre() + juce::Point<int> (16, 16);
    EXPECT_EQ (shot.getPixelAt (marker.x, marker.y).getARGB(), 0xFF00CCFFu) << marker.toString();

    window.removeFromDesktop();

    // The slot strip's compact form of the same slot, painted for a look beside it.
    auto compact = f.makePanel (0, f.assignSlot (0), false);
    compact->setPosition (point.x, point.y, 0.4, false);
    compact->setVisible (true);
    juce::Image image (juce::Image::RGB, compact->getWidth(), compact->getHeight(), true);
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xFF1E2228));
        compact->paintEntireComponent (g, true);
    }
    const auto compactFile = juce::File (KX_ARTIFACTS_DIR).getChildFile ("mic-position-panel-compact.png");
    compactFile.deleteFile();
    juce::FileOutputStream out (compactFile);
    EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));

    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}
} // namespace
} // namespace kx::test
