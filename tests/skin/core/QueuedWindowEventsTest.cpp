#include "skin/core/QueuedWindowEvents.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ToleratedXErrors.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace kx::test
{
namespace
{
/** A window that notes which of its parts it was asked to paint. */
struct PaintRecordingWindow : juce::Component
{
    explicit PaintRecordingWindow (juce::Rectangle<int> screenArea)
    {
        setOpaque (true);
        setBounds (screenArea);
        addToDesktop (juce::ComponentPeer::windowIsTemporary);
        setVisible (true);
    }
    ~PaintRecordingWindow() override { removeFromDesktop(); }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colours::darkgrey);
        painted.add (g.getClipBounds());
    }

    juce::RectangleList<int> painted;
};

// A window closes over another; before the framework reads the window system's report of the
// uncovered area, a timer asks whether the window below is showing, which reads that report
// into the client library's queue. Nothing else happens on screen: no pointer moves.
TEST (QueuedWindowEvents, AnAreaUncoveredWhileATimerAskedTheWindowSystemIsPaintedAtOnce)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "no display";
    tolerateXErrors();
    juce::SharedResourcePointer<QueuedWindowEvents> watch;

    PaintRecordingWindow below ({ 100, 100, 400, 300 });
    auto cover = std::make_unique<PaintRecordingWindow> (juce::Rectangle<int> { 200, 200, 150, 100 });
    ASSERT_TRUE (pumpUntil ([&] { return ! below.painted.isEmpty() && ! cover->painted.isEmpty(); }));
    pumpMessages (300);

    below.painted.clear();
    cover.reset();
    EXPECT_TRUE (below.isShowing());

    const juce::Rectangle<int> uncovered { 100, 100, 150, 100 }; // the cover's area in the window below
    EXPECT_TRUE (pumpUntil ([&] { return below.painted.containsRectangle (uncovered); }, 1000))
        << "painted only " << below.painted.getBounds().toString();
}
} // namespace
} // namespace kx::test
