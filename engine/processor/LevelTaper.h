#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>

namespace kx
{

// The output volume stage: maps the volume control's position 0..1 through one of six curves
// to a gain, applied as a step to whole channels (no ramp between blocks).
class LevelTaper
{
public:
    static constexpr int numCurves = 6;
    static constexpr int curveLength = 260; // entries past 255 lie beyond position 1.0

    LevelTaper();

    void buildCurves();

    // Clamps to 0..1; the gain becomes the selected curve's entry at the truncated index level x 255.
    void setLevel (float newLevel);
    float getLevel() const noexcept { return level.load(); }
    float getGain() const noexcept { return targetGain.load(); }

    void setActive() noexcept { active = true; }
    void selectDefaultCurve();

    // Multiplies the whole channel by the current gain (when active).
    void process (juce::AudioBuffer<float>& buffer, int channel) const;

    // Entry `index` (0..255) of curve `curve`; the curves are fixed, so tests and the gain agree.
    float curveValue (int curve, int index) const;

private:
    std::array<std::array<float, curveLength>, numCurves> curves {};
    bool tablesReady = false;
    bool active = true;
    // Written by whichever thread moves the parameter, read by the audio thread.
    std::atomic<float> level { 1.0f };
    std::atomic<float> targetGain { 1.0f };
    int taperIndex = 0;
};

} // namespace kx
