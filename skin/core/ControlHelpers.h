#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kx
{
/** The colour with its alpha byte replaced by the opacity: round(255 x opacity), 0 at or
    below 0 and 255 at or above 1. Its own alpha is not kept. */
inline juce::Colour withOpacityByte (juce::Colour colour, float opacity)
{
    const auto byte = opacity <= 0.0f ? 0 : (opacity >= 1.0f ? 255 : juce::roundToInt (255.0f * opacity));
    return colour.withAlpha ((juce::uint8) byte);
}

/** Stores the value; true when that changed the field. */
template <typename Value>
bool storeIfChanged (Value& field, Value value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

/** Stores the value and repaints the control when that changed the field. */
template <typename Value>
void storeAndRepaint (juce::Component& control, Value& field, Value value)
{
    if (storeIfChanged (field, value))
        control.repaint();
}
} // namespace kx
