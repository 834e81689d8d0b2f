#pragma once

#include "skin/core/BVSResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace kx
{
/** Where a meter reads the present level. */
class MeterLevelSource
{
public:
    virtual ~MeterLevelSource() = default;
    virtual double getLevel() = 0;
};

/** A level meter: every 100 ms it takes the source's level (at once when it rises, falling by
    `decay` per 100 ms otherwise) and draws that fraction of its meter image over a background
    image. The fall follows the millisecond clock, so a late timer does not slow it down. */
class ZentorMeter : public juce::Component,
                    public BVSResizableComponent,
                    public juce::Timer,
                    public juce::SettableTooltipClient
{
public:
    static constexpr int tickMs = 100;

    ZentorMeter();
    ~ZentorMeter() override;

    /** Updates the shown level as a tick would, with v as the new reading; returns the level. */
    double setLevel (double v);

    void setSource (std::unique_ptr<MeterLevelSource> newSource) { source = std::move (newSource); }
    double getLevel() const noexcept { return level; }
    double getDisplayed() const noexcept { return displayed; }

    void timerCallback() override;
    void paint (juce::Graphics& g) override;
    void applyScale (bool apply) override { applyScaleTo (*this, apply); }

    int imageX = 0, imageY = 0;
    juce::Image backgroundImage, meterImage;
    double decay = 0.5;
    bool stopped = false;
    int meterWidth = 0, meterHeight = 0;
    int scale = 1;

private:
    /** One update with the reading v, decaying `steps` ticks' worth when it does not rise. */
    void update (double v, int steps);

    double level = 0.0;
    double displayed = 0.0;
    std::unique_ptr<MeterLevelSource> source;
    juce::uint32 lastTickMs = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZentorMeter)
};
} // namespace kx
