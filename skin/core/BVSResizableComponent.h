#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kx
{
/** The mix-in of every skinned control that can be scaled: it keeps the control's bounds as
    the skin gave them and lets the control scale itself (and its children) by a transform,
    so that position and size scale together and the unscaled bounds stay known. */
class BVSResizableComponent
{
public:
    virtual ~BVSResizableComponent() = default;

    /** Captures the unscaled bounds if none are stored, then (when apply is set) scales the
        control by the current factor. */
    virtual void applyScale (bool apply) = 0;

    void setScale (double factor, bool apply);
    double getScale() const noexcept { return scale; }

    /** Stores r as the unscaled bounds unless bounds were captured already. */
    void captureBounds (juce::Rectangle<int> r) noexcept;
    void setUnscaledBounds (int x, int y, int width, int height) noexcept;
    juce::Rectangle<int> getUnscaledBounds() const noexcept { return unscaledBounds; }

protected:
    /** The usual applyScale of a control that is the component itself. */
    void applyScaleTo (juce::Component& self, bool apply);

    double scale = 1.0;
    juce::Rectangle<int> unscaledBounds;
};
} // namespace kx
