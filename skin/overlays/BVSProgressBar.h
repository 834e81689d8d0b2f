#pragma once

#include "skin/core/BVSResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kx
{
namespace detail
{
/** Holds the bar's value ahead of the framework's bar, which reads it while it is built. */
struct ProgressValue
{
    double progress = 0.0;
};
} // namespace detail

/** A scalable progress bar that owns the number it shows (0..1, or -1 for the busy
    animation); its owner assigns `progress` from the message thread and the bar polls it.
    It can show a status text instead of the percentage. */
class BVSProgressBar : public detail::ProgressValue,
                       public juce::ProgressBar,
                       public BVSResizableComponent
{
public:
    BVSProgressBar();

    using detail::ProgressValue::progress;

    /** Shows the text (even an empty one) instead of the percentage. */
    void setStatusText (const juce::String& text);
    const juce::String& getStatusText() const noexcept { return statusText; }

    void applyScale (bool apply) override { applyScaleTo (*this, apply); }

private:
    juce::String statusText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BVSProgressBar)
};
} // namespace kx
