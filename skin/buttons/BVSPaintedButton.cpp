/*
 * Stores a skin's look for a painted button and draws it for each state. The border colour fills
 * the whole shape, and the fill covers the area inset by the border thickness, leaving a ring. The
 * fill is flat or a vertical gradient, faded by the per-state opacity. The state picture, the
 * label and an optional focus outline are drawn on top. Most setters compare with the stored
 * values and repaint only on a change. Clicks, right clicks, Return and the modifier key become
 * control events; here the toggle state is changed only by setValueFromDevice.
 */
#include "skin/buttons/BVSPaintedButton.h"

#include "skin/core/ControlHelpers.h"
#include "skin/properties/PaintedButtonProperties.h"

namespace kx
{
namespace
{
// A null drawable maps to no picture; otherwise the button keeps its own copy.
std::unique_ptr<juce::Drawable> copyOf (const juce::Drawable* drawable)
{
    return drawable != nullptr ? drawable->createCopy() : nullptr;
}
} // namespace

BVSPaintedButton::BVSPaintedButton (int x, int y, int width, int height) : juce::Button ({})
{
    // Both levels start at 1; enablementChanged applies levels only once setAlphaLevels turns
    // useAlpha on.
    BVSEffectParam::setAlphaLevels (1.0f, 1.0f);
    setBounds (x, y, width, height);
    setLabelText ("<No Label>");
    setWantsKeyboardFocus (true);
}

BVSPaintedButton::~BVSPaintedButton() = default;

void BVSPaintedButton::setProperties (const PaintedButtonProperties& p)
{
    if (! p.loaded)
        return;

    setToggleable (p.toggleMode);
    setOpacity (p.useOpacity, p.opacityNormal, p.opacityDown, p.opacityOver);
    setAlphaLevels (p.useAlpha, p.alphaEnabled, p.alphaDisabled);
    setCornerSize (p.cornerSize);
    setBorderThickness (p.borderThickness);
    setBorderColours (p.borderNormalColour, p.borderDownColour);
    setFillColours (p.fillNormalColour1, p.fillDownColour1);
    setLabelColours (p.labelNormalColour, p.labelDownColour);
    setLabelFont (&p.labelFont, p.labelFontSize, p.labelJustify);
    setLabelText (p.labelText);
    setImages (p.imageNormal, p.imageDown, p.imageOver, p.imageBounds);

    // A label rectangle with zero width or height is ignored, and paint then uses the inner area.
    if (p.labelBounds.getWidth() > 0 && p.labelBounds.getHeight() > 0)
        setLabelBounds (p.labelBounds);
    if (p.hasOverColours)
        setOverColours (p.borderOverColour, p.fillOverColour1, p.labelOverColour);
    // The gradient setters must follow setFillColours and setOverColours, because those clear the
    // gradient flags again.
    if (p.fillNormalGradient)
        setNormalGradient (p.fillNormalColour1, p.fillNormalColour2);
    if (p.fillDownGradient)
        setDownGradient (p.fillDownColour1, p.fillDownColour2);
    if (p.fillOverGradient)
        setOverGradient (p.fillOverColour1, p.fillOverColour2);

    setUseFocusRect (p.useFocusRect);
    setMouseOverChangesLabelOnly (p.mouseOverChangesLabelOnly);
    setTooltip (p.toolTip);
    setTooltipText (p.accessibilityLabel);
    setLabelLineCount (p.labelLineCount);
}

void BVSPaintedButton::setCornerSize (float size)
{
    storeAndRepaint (*this, cornerSize, size);
}

void BVSPaintedButton::setBorderThickness (float thickness)
{
    storeAndRepaint (*this, borderThickness, thickness);
}

void BVSPaintedButton::setBorderColours (juce::uint32 normal, juce::uint32 down)
{
    // Each store call comes before the || test so that short-circuiting never skips a store; the
    // other setters use the same order.
    const bool changed = storeIfChanged (looks[normalLook].border, normal);
    if (storeIfChanged (looks[downLook].border, down) || changed)
        repaint();
}

void BVSPaintedButton::setFillColours (juce::uint32 normal, juce::uint32 down)
{
    bool changed = storeIfChanged (looks[normalLook].fill1, normal);
    changed = storeIfChanged (looks[downLook].fill1, down) || changed;
    // Setting flat fill colours switches off the normal and down gradients.
    changed = storeIfChanged (looks[normalLook].gradient, false) || changed;
    if (storeIfChanged (looks[downLook].gradient, false) || changed)
        repaint();
}

void BVSPaintedButton::setLabelColours (juce::uint32 normal, juce::uint32 down)
{
    const bool changed = storeIfChanged (looks[normalLook].label, normal);
    if (storeIfChanged (looks[downLook].label, down) || changed)
        repaint();
}

void BVSPaintedButton::setOverColours (juce::uint32 border, juce::uint32 fill, juce::uint32 label)
{
    auto& over = looks[overLook];
    bool changed = storeIfChanged (over.border, border);
    changed = storeIfChanged (over.fill1, fill) || changed;
    changed = storeIfChanged (over.label, label) || changed;
    changed = storeIfChanged (over.gradient, false) || changed;
    // Over colours count as set from now on, even if they equal the defaults; paint uses the over
    // look only after this.
    if (storeIfChanged (hasOverColours, true) || changed)
        repaint();
}

// Always repaints without a change check; the top colour also replaces the flat fill colour of
// that look.
void BVSPaintedButton::setGradient (LookIndex index, juce::uint32 top, juce::uint32 bottom)
{
    looks[(size_t) index].fill1 = top;
    looks[(size_t) index].fill2 = bottom;
    looks[(size_t) index].gradient = true;
    repaint();
}

void BVSPaintedButton::setNormalGradient (juce::uint32 top, juce::uint32 bottom) { setGradient (normalLook, top, bottom); }
void BVSPaintedButton::setOverGradient (juce::uint32 top, juce::uint32 bottom) { setGradient (overLook, top, bottom); }
void BVSPaintedButton::setDownGradient (juce::uint32 top, juce::uint32 bottom) { setGradient (downLook, top, bottom); }

void BVSPaintedButton::setLabelFont (const juce::Font* font, float size, int justification)
{
    // A null font falls back to the default font.
    labelFont = font != nullptr ? *font : juce::Font();
    labelFontSize = size;
    labelJustification = justification;
    repaint();
}

void BVSPaintedButton::setImages (const juce::Drawable* normal, const juce::Drawable* down, const juce::Drawable* over,
                                  juce::Rectangle<float> bounds)
{
    imageNormal = copyOf (normal);
    imageDown = copyOf (down);
    imageOver = copyOf (over);
    imageBounds = bounds;
    repaint();
}

void BVSPaintedButton::setOpacity (bool use, float normal, float down, float over)
{
    bool changed = storeIfChanged (useOpacity, use);
    // Opacities are clamped to 0..1, so 1.4 is stored as 1.
    changed = storeIfChanged (opacityNormal, juce::jlimit (0.0f, 1.0f, normal)) || changed;
    changed = storeIfChanged (opacityDown, juce::jlimit (0.0f, 1.0f, down)) || changed;
    if (storeIfChanged (opacityOver, juce::jlimit (0.0f, 1.0f, over)) || changed)
        repaint();
}

void BVSPaintedButton::setAlphaLevels (bool use, float enabled, float disabled)
{
    // Only stores the flag; the alpha is applied at the next enablement change.
    useAlpha = use;
    BVSEffectParam::setAlphaLevels (enabled, disabled);
}

void BVSPaintedButton::setLabelBounds (juce::Rectangle<int> bounds)
{
    labelBounds = bounds;
    repaint();
}

void BVSPaintedButton::setUseFocusRect (bool use)
{
    storeAndRepaint (*this, useFocusRect, use);
}

void BVSPaintedButton::setMouseOverChangesLabelOnly (bool labelOnly)
{
    storeAndRepaint (*this, mouseOverChangesLabelOnly, labelOnly);
}

void BVSPaintedButton::fillArea (juce::Graphics& g, juce::Rectangle<float> area) const
{
    // A negative corner size selects an ellipse; 0 gives square corners.
    if (cornerSize >= 0.0f)
        g.fillRoundedRectangle (area, cornerSize);
    else
        g.fillEllipse (area);
}

void BVSPaintedButton::outlineArea (juce::Graphics& g, juce::Rectangle<float> area, float thickness) const
{
    if (cornerSize >= 0.0f)
        g.drawRoundedRectangle (area, cornerSize, thickness);
    else
        g.drawEllipse (area, thickness);
}

void BVSPaintedButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const bool on = getToggleState();
    const auto w = (float) getWidth(), h = (float) getHeight(), t = borderThickness;
    // The fill area is inset by the border thickness and clamped at zero, e.g. 20 x 10 with
    // thickness 6 gives width 8 and height 0.
    const juce::Rectangle<float> inner (t, t, juce::jmax (w - 2 * t, 0.0f), juce::jmax (h - 2 * t, 0.0f));

    // Frame and fill come from one state; the label may take the over colour on its own.
    LookIndex frame = normalLook;
    auto label = looks[normalLook].label;
    float opacity = 1.0f;
    // In opacity mode the frame and label keep the normal look and only the fill fades; a toggle
    // uses the down opacity when on and never the over opacity.
    if (useOpacity)
    {
        if (isToggleable())
            opacity = on ? opacityDown : opacityNormal;
        else
            opacity = down ? opacityDown : (highlighted ? opacityOver : opacityNormal);
    }
    else
    {
        // A toggle rests on its on state, a push button on its pressed state.
        const auto resting = (isToggleable() ? on : down) ? downLook : normalLook;
        frame = resting;
        label = looks[(size_t) resting].label;
        // Over colours apply only while hovered, once they are set, and not while a push button is
        // held down; a hovered toggle that is on still takes the over label colour.
        if (highlighted && hasOverColours && ! (down && ! isToggleable()))
        {
            label = looks[overLook].label;
            frame = mouseOverChangesLabelOnly ? resting : overLook;
        }
    }

    const auto& look = looks[(size_t) frame];
    g.setColour (juce::Colour (look.border));
    fillArea (g, { 0.0f, 0.0f, w, h });

    juce::FillType fill (juce::Colour (look.fill1));
    if (look.gradient)
        fill = juce::FillType (juce::ColourGradient (juce::Colour (look.fill1), 0.0f, 0.0f, juce::Colour (look.fill2),
                                                     0.0f, inner.getHeight(), false));
    fill.setOpacity (opacity);
    g.setFillType (fill);
    fillArea (g, inner);

    // An on toggle or a pressed button shows the down picture, and only push buttons show the over
    // picture; a missing picture draws nothing rather than the normal one.
    const auto* picture = imageNormal.get();
    if (isToggleable() ? on : down)
        picture = imageDown.get();
    else if (! isToggleable() && highlighted)
        picture = imageOver.get();
    if (picture != nullptr)
        picture->drawWithin (g, imageBounds, juce::RectanglePlacement::stretchToFit, getAlpha());

    auto font = labelFont;
    font.setHeight (labelFontSize);
    g.setFont (font);
    g.setColour (juce::Colour (label));
    const auto area = (labelBounds.getWidth() > 0 && labelBounds.getHeight() > 0) ? labelBounds : inner.toNearestInt();
    g.drawFittedText (labelText, area, juce::Justification (labelJustification), labelLineCount, 0.0f);

    if (useFocusRect && hasKeyboardFocus (true))
    {
        // The focus outline contrasts with the look's first fill colour and sits one pixel inside
        // the fill area.
        g.setColour (juce::Colour (look.fill1).contrasting (1.0f));
        outlineArea (g, { t + 1, t + 1, juce::jmax (w - 2 * t - 2, 0.0f), juce::jmax (h - 2 * t - 2, 0.0f) }, 0.75f);
    }
}

void BVSPaintedButton::clicked()
{
    // A toggle asks for the opposite of its current state; a push button reports its last value,
    // which starts as 0.
    if (isToggleable())
        lastClickValue = ! getToggleState();

    postControlEvent (ControlEvent::buttonPressed, false, lastClickValue ? 1 : 0);
    updateAccessibilityTitle();
}

void BVSPaintedButton::enablementChanged()
{
    // The alpha follows enablement only when enabled through setAlphaLevels.
    if (useAlpha)
        setAlpha (isEnabled() ? alphaEnabled : alphaDisabled);
    juce::Button::enablementChanged();
}

void BVSPaintedButton::focusGained (FocusChangeType cause)
{
    // Only mouse and Tab focus changes report a selection; programmatic focus does not.
    if (cause == focusChangedByMouseClick || cause == focusChangedByTabKey)
        postControlEvent (ControlEvent::selected, false, 0);
    juce::Button::focusGained (cause);
}

bool BVSPaintedButton::keyPressed (const juce::KeyPress& key)
{
    if (! isEnabled())
        return false;

    const auto code = key.getKeyCode();
    if (code == juce::KeyPress::returnKey)
    {
        triggerClick();
        return true;
    }

    // The modifier key is consumed only on buttons that have a modifier.
    if (isModifierToggleKey (key) && hasModifier)
    {
        postControlEvent (ControlEvent::toggleModifier, false, 0);
        return true;
    }
    return false;
}

void BVSPaintedButton::mouseDown (const juce::MouseEvent& e)
{
    // A right click posts its event and still goes on to the base button handling.
    if (isEnabled() && e.mods.isRightButtonDown())
        postControlEvent (hasModifier && rightClickTogglesModifier ? ControlEvent::toggleModifier
                                                                   : ControlEvent::contextClick,
                          false, 0);

    juce::Button::mouseDown (e);
}

void BVSPaintedButton::updateAccessibilityTitle()
{
    // Only toggles get an On/Off value text; push buttons get an empty one.
    accessibleValueText = isToggleable() ? (getToggleState() ? "On" : "Off") : "";
    BVSEffectParam::updateAccessibilityTitle();
}

void BVSPaintedButton::setValueFromDevice (juce::uint16 newValue, juce::uint16, const juce::String&)
{
    // No notification is sent, so no click follows, and lastClickValue, which getValue16 reports,
    // is left unchanged.
    setToggleState (newValue != 0, juce::dontSendNotification);
    updateAccessibilityTitle();
}

void BVSPaintedButton::labelTextChanged()
{
    updateAccessibilityTitle();
    repaint();
}
} // namespace kx
