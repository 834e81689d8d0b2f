#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

class Kestrix4AudioProcessor;

// The window content a host (or the standalone window) shows: the processor's dialog, scaled
// uniformly from its design size to the editor's width. The dialog belongs to the processor
// and outlives any number of editors; the editor only remembers its bounds in the processor.
class Kestrix4AudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    static constexpr int minimumWidth = 153;
    static constexpr int minimumHeight = 92;
    // Opening size in a plug-in when the stored one would fill more than 80 % of the display.
    static constexpr int reducedWidth = 1229;
    static constexpr int reducedHeight = 738;

    explicit Kestrix4AudioProcessorEditor (Kestrix4AudioProcessor& owner);
    ~Kestrix4AudioProcessorEditor() override;

    void paint (juce::Graphics&) override {}
    void resized() override;

    // The size an editor opens at: the stored size, or in a plug-in the reduced size when the
    // stored one would take more than 80 % of the display's user area in either direction.
    // Without a display (headless) the stored size is used.
    static juce::Point<int> chooseOpeningSize (juce::Point<int> storedSize, bool isStandalone,
                                               std::optional<juce::Rectangle<int>> displayUserArea);

private:
    std::optional<juce::Rectangle<int>> findDisplayUserArea() const;

    Kestrix4AudioProcessor& kestrixProcessor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Kestrix4AudioProcessorEditor)
};
