#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kx
{
/** Whether a control that accepts the given mouse buttons acts on an event: never while not
    editable; both buttons accepted means any button, neither means none. */
inline bool acceptsMouseButtons (bool editable, bool acceptLeft, bool acceptRight, const juce::ModifierKeys& mods) noexcept
{
    if (! editable)
        return false;
    if (acceptLeft)
        return acceptRight || mods.isLeftButtonDown();
    return acceptRight && mods.isRightButtonDown();
}
} // namespace kx
