/*
 * Points the framework bar at the inherited progress value; status text replaces the percentage.
 */
#include "skin/overlays/BVSProgressBar.h"

namespace kx
{
BVSProgressBar::BVSProgressBar() : juce::ProgressBar (detail::ProgressValue::progress)
{
}

void BVSProgressBar::setStatusText (const juce::String& text)
{
    statusText = text;
    setTextToDisplay (text);
    repaint();
}
} // namespace kx
