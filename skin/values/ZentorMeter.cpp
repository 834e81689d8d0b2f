/*
 * A level meter whose reading rises at once and falls by decay per tick. Readings arrive from a
 * source polled by the timer or through setLevel; both go through update, which recomputes the
 * displayed fraction, repaints and restarts the 100 ms timer unless stopped. The timer turns the
 * clock time since the last reading into a tick count, so the fall keeps pace with real time.
 */
#include "skin/values/ZentorMeter.h"

#include "engine/MillisecondClock.h"

namespace kx
{
namespace
{
// Below this level the next decay step drops straight to 0 instead of shrinking forever.
constexpr double silentLevel = 0.001;
// Caps one catch-up at 10 s of decay, bounding the loop after a long stall.
constexpr int maxCatchUpTicks = 100;
} // namespace

ZentorMeter::ZentorMeter() : lastTickMs (MillisecondClock::now())
{
}

ZentorMeter::~ZentorMeter()
{
    stopTimer();
    source.reset();
    deleteAllChildren();
}

double ZentorMeter::setLevel (double v)
{
    update (v, 1);
    // The next timer tick measures its elapsed time from this reading.
    lastTickMs = MillisecondClock::now();
    return level;
}

void ZentorMeter::timerCallback()
{
    const auto now = MillisecondClock::now();
    const auto elapsed = MillisecondClock::elapsed (lastTickMs, now);
    lastTickMs = now;

    if (source != nullptr)
    {
        // Elapsed time rounds to whole ticks: 250 ms gives (250 + 50) / 100 = 3, 140 ms gives 1,
        // and 0 ms is raised to 1.
        const auto ticks = (int) juce::jlimit<juce::uint32> (1, maxCatchUpTicks, (elapsed + tickMs / 2) / tickMs);
        update (source->getLevel(), ticks);
    }
    else if (! stopped)
    {
        startTimer (tickMs);
    }
}

void ZentorMeter::update (double v, int steps)
{
    if (v > level)
        level = v;
    else if (decay == 0.0)
        level = v;
    else
        for (int i = 0; i < steps; ++i)
            level = level > silentLevel ? decay * level : 0.0;

    displayed = juce::jlimit (0.0, 1.0, scale * level);
    repaint();

    // Restarting the timer pushes the next poll a full tick past this update.
    if (! stopped)
        startTimer (tickMs);
}

void ZentorMeter::paint (juce::Graphics& g)
{
    if (backgroundImage.isValid())
        g.drawImageWithin (backgroundImage, imageX, imageY, getWidth(), getHeight(), juce::RectanglePlacement::centred);

    // Truncates, so a fraction too small for one pixel draws nothing; the image's source columns
    // are stretched to the component's height.
    const auto w = (int) (meterWidth * displayed);
    if (meterImage.isValid() && w > 0)
        g.drawImage (meterImage, imageX, imageY, w, getHeight(), 0, 0, w, meterHeight);
}
} // namespace kx
