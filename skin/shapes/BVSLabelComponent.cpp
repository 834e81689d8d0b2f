/*
 * Implements the skinned label. paint draws a background fill or rounded field, an optional cached
 * drawable, the text (with placeholder, disabled dimming and two-tone mask), a one-pixel frame and
 * optional group rules. Mouse, visibility, enablement and focus callbacks all go through
 * updateMouseOverState, which swaps the text and background colours only after setStateColours has
 * turned state colours on. Text changes are mirrored into the binding's stored text by
 * syncLabelText. Presses and typed edits post control events once setClickable has been called.
 */
#include "skin/shapes/BVSLabelComponent.h"

#include <cmath>

namespace kx
{
BVSLabelComponent::BVSLabelComponent()
{
    // Gives the effect the default shadow (4 px, translucent black); the effect is not attached to
    // the component until setDropShadow is called.
    dropShadowEffect.setShadowProperties (dropShadow);
}

BVSLabelComponent::BVSLabelComponent (int x, int y, int width, int height, const juce::String& componentName,
                                      const juce::String& text, const juce::Font& font, float fontHeight,
                                      juce::Colour textColour, juce::Justification justification)
    : BVSLabelComponent()
{
    setName (componentName);
    setText (text, juce::dontSendNotification);
    setColour (textColourId, textColour);
    // withHeight makes the explicit fontHeight override the font's own height.
    setFont (font.withHeight (fontHeight));
    setJustificationType (justification);
    setBounds (x, y, width, height);

    // All three states start with the colours resolved here, so turning state colours on without
    // new values changes nothing visible.
    normalTextColour = selectedTextColour = mouseOverTextColour = findColour (textColourId);
    normalBgColour = selectedBgColour = mouseOverBgColour = findColour (backgroundColourId);
}

BVSLabelComponent::~BVSLabelComponent()
{
    // dropShadowEffect is a member destroyed along with this object, so it is detached from the
    // component first.
    if (getComponentEffect() != nullptr)
        setComponentEffect (nullptr);

    background.reset();
}

void BVSLabelComponent::fitWidthToText()
{
    // The three trailing blanks add padding; for example, if the text plus blanks measures 52.3
    // px, the width becomes 53.
    setSize ((int) std::ceil (getFont().getStringWidthFloat (getText() + "   ")), getHeight());
}

void BVSLabelComponent::setStateColours (juce::uint32 normalText, juce::uint32 normalBg, juce::uint32 selectedText,
                                         juce::uint32 selectedBg, juce::uint32 mouseOverText, juce::uint32 mouseOverBg)
{
    const juce::Colour colours[] = { juce::Colour (normalText),   juce::Colour (normalBg),
                                     juce::Colour (selectedText), juce::Colour (selectedBg),
                                     juce::Colour (mouseOverText), juce::Colour (mouseOverBg) };
    juce::Colour* fields[] = { &normalTextColour,   &normalBgColour,   &selectedTextColour,
                               &selectedBgColour,   &mouseOverTextColour, &mouseOverBgColour };

    // The comparison short-circuits once a difference is found, but every field is still assigned.
    // useStateColours turns on even when nothing changed, so later hover changes use these
    // colours.
    bool changed = false;
    for (size_t i = 0; i < std::size (fields); ++i)
    {
        changed = changed || *fields[i] != colours[i];
        *fields[i] = colours[i];
    }

    useStateColours = true;
    if (changed)
        applyStateColours();
}

void BVSLabelComponent::setBgField (juce::Rectangle<int> field, float cornerRadius)
{
    // A zero or negative width or height turns the rounded field off, and paint then fills the
    // whole label instead.
    hasBgField = field.getWidth() > 0 && field.getHeight() > 0;
    bgField = field;
    bgFieldRadius = cornerRadius;
    repaint();
}

void BVSLabelComponent::setBackgroundDrawable (const juce::Drawable* drawable, juce::Rectangle<int> placement)
{
    background.reset();
    juce::Rectangle<int> natural;

    if (drawable != nullptr)
    {
        // The label owns its copy, so the caller keeps ownership of the drawable it passed in.
        background = drawable->createCopy();
        background->setVisible (true);
        natural = drawable->getDrawableBounds().getSmallestIntegerContainer();
    }

    backgroundPlacement = placement;
    // Only a zero dimension is filled in: placement (5,5,0,20) with a 30x12 drawable becomes
    // (5,5,30,20). A null drawable has a natural size of 0.
    if (placement.getWidth() == 0)
        backgroundPlacement.setWidth (natural.getWidth());
    if (placement.getHeight() == 0)
        backgroundPlacement.setHeight (natural.getHeight());
    // The cached picture is invalidated so that the next paint renders the new background at the
    // new placement.
    backgroundPicture.invalidate();
    repaint();
}

void BVSLabelComponent::setBackgroundImage (const juce::Image& image, juce::Rectangle<int> placement)
{
    if (image.isValid())
    {
        auto drawable = std::make_unique<juce::DrawableImage> (image);
        drawable->setVisible (true);
        background = std::move (drawable);
    }

    // The placement is replaced even for an invalid image, and a zero dimension then takes that
    // image's size of 0.
    backgroundPlacement = placement;
    if (placement.getWidth() == 0)
        backgroundPlacement.setWidth (image.getWidth());
    if (placement.getHeight() == 0)
        backgroundPlacement.setHeight (image.getHeight());
    backgroundPicture.invalidate();
    repaint();
}

void BVSLabelComponent::setGroupLines (bool enabled, int style, juce::Colour colour, float width)
{
    groupLines = { enabled, style, colour, width };
    repaint();
}

void BVSLabelComponent::setMaxLineCount (int lines)
{
    if (lines == maxLineCount)
        return;

    maxLineCount = lines;
    repaint();
}

void BVSLabelComponent::setEmptyText (const juce::String& text, float textAlpha)
{
    emptyText = text;
    // No repaint here; the placeholder appears from the next paint. The same holds for
    // setCharMask.
    emptyTextAlpha = textAlpha;
}

void BVSLabelComponent::setCharMask (bool on, int index, float maskAlpha)
{
    useCharMask = on;
    charMaskIndex = index;
    charMaskAlpha = maskAlpha;
}

void BVSLabelComponent::setDisabledAlpha (float newAlpha)
{
    if (newAlpha == alpha)
        return;

    alpha = newAlpha;
    repaint();
}

void BVSLabelComponent::setUseAlpha (bool shouldUseAlpha)
{
    if (shouldUseAlpha == useAlpha)
        return;

    useAlpha = shouldUseAlpha;
    repaint();
}

void BVSLabelComponent::setDropShadow (juce::Colour colour, int radius, juce::Point<int> offset)
{
    // A skin that asks for a shadow without a radius means a hard shadow; the blur needs a
    // radius of at least one.
    dropShadow = juce::DropShadow (colour, juce::jmax (1, radius), offset);
    dropShadowEffect.setShadowProperties (dropShadow);

    if (getComponentEffect() != &dropShadowEffect)
        setComponentEffect (&dropShadowEffect);
}

void BVSLabelComponent::removeDropShadow()
{
    if (getComponentEffect() != nullptr)
        setComponentEffect (nullptr);
}

//==============================================================================
bool BVSLabelComponent::canShowMouseOver() const
{
    // Modal blocking counts too, so a label under a modal component never shows hover colours.
    return isEnabled() && isVisible() && ! isCurrentlyBlockedByAnotherModalComponent();
}

void BVSLabelComponent::updateMouseOverState (bool mouseIsOver, bool buttonIsDown)
{
    // A held button keeps the hover state even after the pointer leaves the label. A disabled,
    // hidden or modally blocked label always drops it.
    const bool state = canShowMouseOver() && (mouseIsOver || buttonIsDown);
    if (state == mouseOver)
        return;

    mouseOver = state;
    applyStateColours();
}

void BVSLabelComponent::updateMouseOverStateFromMouse()
{
    // Passing true counts child components such as the in-place editor, so hovering over the
    // editor still counts as hovering over the label.
    updateMouseOverState (isMouseOver (true), isMouseButtonDown (true));
}

void BVSLabelComponent::applyStateColours()
{
    if (! useStateColours)
        return;

    // Only the two colour ids change; paint and paintText read them back through findColour.
    setColour (textColourId, mouseOver ? mouseOverTextColour : normalTextColour);
    setColour (backgroundColourId, mouseOver ? mouseOverBgColour : normalBgColour);
}

void BVSLabelComponent::postClickEvent (int code)
{
    if (postsClickEvents)
        postControlEvent (code, postsSynchronously, 0);
}

void BVSLabelComponent::mouseEnter (const juce::MouseEvent&)
{
    updateMouseOverState (true, false);
}

void BVSLabelComponent::mouseExit (const juce::MouseEvent&)
{
    updateMouseOverState (false, false);
}

void BVSLabelComponent::mouseDown (const juce::MouseEvent& event)
{
    // The hover state is set before the base mouseDown runs. The event is posted afterwards, and
    // only while the label is enabled.
    updateMouseOverState (true, true);
    juce::Label::mouseDown (event);

    if (isEnabled())
        postClickEvent (ControlEvent::selected);
}

void BVSLabelComponent::mouseUp (const juce::MouseEvent& event)
{
    // Here isMouseOver(false) ignores child components, unlike updateMouseOverStateFromMouse.
    updateMouseOverState (isMouseOver (false), false);
    juce::Label::mouseUp (event);
}

void BVSLabelComponent::visibilityChanged()
{
    // Checks the actual pointer again, so hiding, disabling or a focus change cannot leave stale
    // hover colours on.
    updateMouseOverStateFromMouse();
    juce::Label::visibilityChanged();
}

void BVSLabelComponent::enablementChanged()
{
    updateMouseOverStateFromMouse();
    juce::Label::enablementChanged();
}

void BVSLabelComponent::focusGained (FocusChangeType cause)
{
    updateMouseOverStateFromMouse();
    juce::Label::focusGained (cause);
}

void BVSLabelComponent::focusLost (FocusChangeType cause)
{
    updateMouseOverStateFromMouse();
    juce::Label::focusLost (cause);
}

void BVSLabelComponent::syncLabelText()
{
    // Comparing first keeps labelTextChanged from firing for text the binding already holds.
    if (getText() == getLabelText())
        return;

    storeLabelText (getText());
    labelTextChanged();
}

void BVSLabelComponent::textWasChanged()
{
    syncLabelText();
}

void BVSLabelComponent::textWasEdited()
{
    syncLabelText();
    // Only edits finished in the editor post valueTyped; other text changes come through
    // textWasChanged and post nothing.
    postClickEvent (ControlEvent::valueTyped);
}

//==============================================================================
void BVSLabelComponent::paint (juce::Graphics& g)
{
    // The background colour fills either the rounded field or the whole label.
    g.setColour (findColour (backgroundColourId));
    if (hasBgField)
        g.fillRoundedRectangle (bgField.toFloat(), bgFieldRadius);
    else
        g.fillAll();

    if (background != nullptr)
        backgroundPicture.draw (g, *background, backgroundPlacement.toFloat(), getAlpha());

    // drawRect below frames the label in whatever colour is current. paintText leaves the dimmed
    // outline colour, and an open editor on an enabled label sets the plain outline colour.
    if (getCurrentTextEditor() == nullptr)
        paintText (g);
    else if (isEnabled())
        g.setColour (findColour (outlineColourId));

    g.drawRect (getLocalBounds(), 1);

    if (groupLines.enabled)
        paintGroupLines (g);
}

void BVSLabelComponent::paintText (juce::Graphics& g)
{
    // Disabled text is dimmed only when useAlpha is on; for example, alpha 0.5 halves the text
    // colour's opacity.
    float factor = (! isEnabled() && useAlpha) ? alpha : 1.0f;

    const auto font = getFont();
    const auto area = getBorderSize().subtractedFrom (getLocalBounds());
    // A negative maxLineCount fits as many lines as the height holds, with at least one: a 40 px
    // area and a 15 px font give 2 lines.
    const auto lines = maxLineCount >= 0 ? maxLineCount
                                         : juce::jmax (1, (int) ((float) area.getHeight() / font.getHeight()));

    auto text = getText();
    if (text.isEmpty() && emptyText.isNotEmpty())
    {
        text = emptyText;
        factor = emptyTextAlpha;
    }

    const auto colour = findColour (textColourId);
    const auto justification = getJustificationType();
    g.setFont (font);

    // The two-tone mask is used only when the label has one line; with more lines the text is
    // drawn as fitted text instead.
    if (useCharMask && lines == 1)
    {
        // Text before charMaskIndex uses the normal factor, and the rest uses charMaskAlpha
        // without that factor. For example, index 3 on "ABCDEF" draws "ABC", then "DEF" shifted
        // right by the width of "ABC".
        const auto first = text.substring (0, charMaskIndex);
        g.setColour (colour.withMultipliedAlpha (factor));
        g.drawText (first, area, justification, false);

        const auto shift = juce::roundToInt (font.getStringWidthFloat (first));
        g.setColour (colour.withMultipliedAlpha (charMaskAlpha));
        g.drawText (text.substring (charMaskIndex), area.translated (shift, 0), justification, false);
    }
    else
    {
        g.setColour (colour.withMultipliedAlpha (factor));
        // drawFittedText may squeeze the text horizontally, down to the label's minimum scale,
        // before it truncates.
        g.drawFittedText (text, area, justification, lines, getMinimumHorizontalScale());
    }

    // This colour is left set for the frame that paint draws after paintText returns.
    g.setColour (findColour (outlineColourId).withMultipliedAlpha (factor));
}

void BVSLabelComponent::paintGroupLines (juce::Graphics& g)
{
    const auto text = getText();
    // Two blanks leave a gap between the rules and the text. Empty text leaves no gap, so centred
    // rules meet in the middle.
    const auto spaced = text.isNotEmpty() ? text + "  " : juce::String();
    const auto tw = std::ceil (getFont().getStringWidthFloat (spaced));
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto m = h / 2.0f;
    const auto thickness = groupLines.width;

    g.setColour (groupLines.colour);
    const auto tick = [&] (float x)
    {
        // Style 1 draws end ticks from the top down to the middle, style 0 from the bottom up to
        // the middle, and any other style draws no ticks.
        if (groupLines.style == 1)
            g.drawLine (x, 0.0f, x, m, thickness);
        else if (groupLines.style == 0)
            g.drawLine (x, h, x, m, thickness);
    };

    const auto flags = getJustificationType().getFlags();
    // Centred text gets a rule on each side, with a tick at each outer end; right-justified text
    // gets a left rule, and left-justified text gets a right rule. With width 100 and 30 px of
    // spaced text centred, the rules span 0 to 35 and 65 to 100. A justification with no
    // horizontal flag draws no rules.
    if ((flags & juce::Justification::horizontallyCentred) != 0)
    {
        g.drawLine (0.0f, m, w / 2.0f - tw / 2.0f, m, thickness);
        tick (0.0f);
        g.drawLine (w / 2.0f + tw / 2.0f, m, w, m, thickness);
        tick (w);
    }
    else if ((flags & juce::Justification::right) != 0)
    {
        g.drawLine (0.0f, m, w - tw, m, thickness);
        tick (0.0f);
    }
    else if ((flags & juce::Justification::left) != 0)
    {
        g.drawLine (tw, m, w, m, thickness);
        tick (w);
    }
}
} // namespace kx
