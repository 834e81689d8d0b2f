#pragma once

#include <juce_core/juce_core.h>

namespace kx
{
/** A hold-off record: after start() it holds for holdMs milliseconds (inclusive) and then
    expires by itself on the first test. The user fields are for the owner's bookkeeping. */
class HoldTimer
{
public:
    explicit HoldTimer (juce::uint32 holdMilliseconds = 3000) noexcept : holdMs (holdMilliseconds) {}

    void start() noexcept;
    bool isHolding() noexcept;

    bool active = false;
    juce::uint32 startMs = 0;
    juce::int32 userValue1 = 0, userValue2 = 0;
    juce::uint32 holdMs;
    juce::int32 userValue3 = 0;
    juce::String userText1, userText2;
};
} // namespace kx
