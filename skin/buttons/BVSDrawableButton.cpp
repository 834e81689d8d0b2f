/*
 * Provides a skinnable DrawableButton and the code that builds it from skin XML. Mouse events pass
 * to the base only for mouse buttons that accepts allows. An optional overlaid label changes
 * colour on enter, exit and press. When opacities are on, the current image fades by state. After
 * each click a timer watches for a modal dialog and refreshes enablement once the dialog is gone
 * or about a second passes without one. readImageButtonProperties and loadButtonDrawable turn
 * element attributes into drawables and settings, and buildImageButton applies them to a new
 * button.
 */
#include "skin/buttons/BVSDrawableButton.h"

#include "skin/core/MouseButtonAcceptance.h"
#include "skin/core/SkinAttributes.h"
#include "skin/core/SkinManager.h"

namespace kx
{
namespace
{
// The timer ticks every 100 ms, and ten ticks without a dialog make about one second of watching.
constexpr int clickWatchIntervalMs = 100;
constexpr int clickWatchTicksWithoutDialog = 10;
} // namespace

BVSDrawableButton::BVSDrawableButton (const juce::String& name, juce::DrawableButton::ButtonStyle style)
    : juce::DrawableButton (name, style)
{
}

BVSDrawableButton::~BVSDrawableButton()
{
    stopTimer();
    label.reset();
}

bool BVSDrawableButton::accepts (const juce::ModifierKeys& mods) const noexcept
{
    // Combines the button's editable and left/right flags with the event's modifiers.
    return acceptsMouseButtons (editable, acceptLeftClicks, acceptRightClicks, mods);
}

void BVSDrawableButton::setLabelColour (juce::Colour colour)
{
    if (label != nullptr)
        label->setColour (juce::Label::textColourId, colour);
}

void BVSDrawableButton::mouseEnter (const juce::MouseEvent& e)
{
    setLabelColour (labelColourOver);
    juce::DrawableButton::mouseEnter (e);
}

void BVSDrawableButton::mouseExit (const juce::MouseEvent& e)
{
    setLabelColour (labelColourNormal);
    juce::DrawableButton::mouseExit (e);
}

void BVSDrawableButton::mouseDown (const juce::MouseEvent& e)
{
    // The label colour changes even for a refused mouse button; only the base's press handling is
    // filtered.
    setLabelColour (labelColourDown);
    if (accepts (e.mods))
        juce::DrawableButton::mouseDown (e);
}

void BVSDrawableButton::mouseDrag (const juce::MouseEvent& e)
{
    if (accepts (e.mods))
        juce::DrawableButton::mouseDrag (e);
}

void BVSDrawableButton::mouseUp (const juce::MouseEvent& e)
{
    if (accepts (e.mods))
        juce::DrawableButton::mouseUp (e);
}

void BVSDrawableButton::focusGained (juce::Component::FocusChangeType cause)
{
    // A focus change caused by a refused mouse button shows the hover look and skips the base's
    // focus handling.
    if (cause == focusChangedByMouseClick && ! accepts (juce::ModifierKeys::getCurrentModifiers()))
    {
        setState (buttonOver);
        repaint();
        return;
    }
    juce::DrawableButton::focusGained (cause);
}

// Each click restarts the watch from zero.
void BVSDrawableButton::clicked (const juce::ModifierKeys&)
{
    modalSeen = false;
    watchTicks = 0;
    startTimer (clickWatchIntervalMs);
}

void BVSDrawableButton::timerCallback()
{
    // Trace: after a click, the count reaches 10 on the tenth quiet tick and the watch stops. If a
    // dialog blocks the button at tick 3, ticks keep returning here, and the first tick after it
    // closes stops the watch at once because modalSeen is set.
    if (isCurrentlyBlockedByAnotherModalComponent())
    {
        modalSeen = true;
        return;
    }
    if (! modalSeen && ++watchTicks < clickWatchTicksWithoutDialog)
        return;

    stopTimer();
    // Refreshes images and opacity, since enablement may have changed while the dialog was open.
    enablementChanged();
}

void BVSDrawableButton::buttonStateChanged()
{
    juce::DrawableButton::buttonStateChanged();

    // Only enabled buttons are faded; a disabled one keeps the base's look.
    if (! useOpacity || ! isEnabled())
        return;
    if (auto* image = getCurrentImage())
    {
        const auto state = getState();
        // Example: with opacities 1.0 normal, 0.6 down and 0.8 over, hovering gives alpha 0.8.
        image->setAlpha (state == buttonDown ? opacityDown : state == buttonOver ? opacityOver : opacityNormal);
    }
}

void BVSDrawableButton::enablementChanged()
{
    juce::DrawableButton::enablementChanged();
    // The framework picks the disabled image only on a change of button state, and disabling
    // a button at rest leaves its state alone: without this it would keep its normal image.
    buttonStateChanged();
}

void BVSDrawableButton::applyScale (bool apply)
{
    applyScaleTo (*this, apply);
}

void BVSDrawableButton::setLabel (juce::Rectangle<int> rect, juce::Justification justification, const juce::Font* font,
                                  juce::Colour colour, float size)
{
    // A zero width or height makes the label cover the button's size at the time of this call.
    if (rect.getWidth() == 0)
        rect.setWidth (getWidth());
    if (rect.getHeight() == 0)
        rect.setHeight (getHeight());

    // One colour for all three states until setLabelColours splits them.
    labelColourNormal = labelColourOver = labelColourDown = colour;

    if (label == nullptr)
    {
        label = std::make_unique<juce::Label> ("label", juce::String());
        // Clicks on the label itself reach the button, while the label's children may still take
        // clicks.
        label->setInterceptsMouseClicks (false, true);
        label->setAlwaysOnTop (true);
        label->setVisible (true);
        addChildComponent (*label);
    }
    label->setBounds (rect);

    auto labelFont = font != nullptr ? *font : juce::Font();
    labelFontSize = size;
    labelFont.setHeight (size);
    label->setFont (labelFont);
    label->setJustificationType (justification); // the label repaints only on a change
    setLabelColour (labelColourNormal);
}

void BVSDrawableButton::setLabelColours (juce::Colour normal, juce::Colour over, juce::Colour down)
{
    // The label is recoloured only at the next mouse enter, exit or press. Here only a repaint is
    // requested, and only when a colour changed.
    const bool changed = normal != labelColourNormal || over != labelColourOver || down != labelColourDown;
    labelColourNormal = normal;
    labelColourOver = over;
    labelColourDown = down;
    if (changed)
        repaint();
}

void BVSDrawableButton::setOpacities (bool use, float normal, float down, float over)
{
    // Compared before clamping, so passing 1.5 twice applies it twice because the stored 1.0
    // differs from 1.5.
    if (use == useOpacity && normal == opacityNormal && down == opacityDown && over == opacityOver)
        return;

    useOpacity = use;
    opacityNormal = juce::jlimit (0.0f, 1.0f, normal);
    opacityDown = juce::jlimit (0.0f, 1.0f, down);
    opacityOver = juce::jlimit (0.0f, 1.0f, over);
    // Applies the new opacities to the image on show right away.
    buttonStateChanged();
}

void BVSDrawableButton::setLeftClicksOnly() noexcept
{
    acceptLeftClicks = true;
    acceptRightClicks = false;
}

juce::uint16 BVSDrawableButton::getValue16()
{
    // Both hover and pressed count as 1.
    return getState() == buttonNormal ? 0 : 1;
}

void BVSDrawableButton::setValueFromDevice (juce::uint16 newValue, juce::uint16, const juce::String&)
{
    // Any nonzero device value shows the button pressed.
    setState (newValue != 0 ? buttonDown : buttonNormal);
}

void BVSDrawableButton::labelTextChanged()
{
    if (label != nullptr)
        label->setText (labelText, juce::dontSendNotification);
}

int parseButtonStyle (const juce::String& text, int fallback)
{
    // Names match case-insensitively. Empty text gives fallback, but an unknown name gives
    // ImageRaw.
    if (text.isEmpty())
        return fallback;

    static const std::pair<const char*, int> names[] = { { "ImageFitted", juce::DrawableButton::ImageFitted },
                                                         { "ImageRaw", juce::DrawableButton::ImageRaw },
                                                         { "ImageAboveTextLabel", juce::DrawableButton::ImageAboveTextLabel },
                                                         { "ImageOnButtonBackground", juce::DrawableButton::ImageOnButtonBackground },
                                                         { "ImageStretched", juce::DrawableButton::ImageStretched } };
    for (const auto& [name, style] : names)
        if (text.equalsIgnoreCase (name))
            return style;
    return juce::DrawableButton::ImageRaw;
}

void loadButtonDrawable (const SkinManager* skin, const juce::String& names, std::unique_ptr<juce::Drawable>& out)
{
    if (skin == nullptr || names.isEmpty())
        return;

    juce::StringArray tokens;
    // Tokens are separated by commas or semicolons, and each one becomes a layer of one composite,
    // stacked in order.
    tokens.addTokens (names, ",;", {});
    if (tokens.isEmpty())
        return;

    auto composite = std::make_unique<juce::DrawableComposite>();
    for (auto token : tokens)
    {
        token = token.trim();
        std::unique_ptr<juce::Drawable> part;

        // Matched by substring, so a token containing neither ".svg" nor ".png" is skipped.
        if (token.contains (".svg"))
        {
            if (auto* drawable = skin->getDrawable (token))
                part = drawable->createCopy();
        }
        else if (token.contains (".png"))
        {
            // PNGs are looked up by the 64-bit hash of the whole token, and a missing one is
            // replaced by the placeholder image.
            auto image = SkinManager::getImage (token.hashCode64());
            if (! image.isValid())
                image = SkinManager::getImage (juce::String ("missing_image_release.png").hashCode64());

            auto drawableImage = std::make_unique<juce::DrawableImage>();
            drawableImage->setImage (image); // also sets the bounding box to the image's size
            part = std::move (drawableImage);
        }

        if (part != nullptr)
            composite->addAndMakeVisible (part.release());
    }

    // With no usable parts the composite stays empty but is still stored in out.
    composite->resetContentAreaAndBoundingBoxToFitChildren();
    out = std::move (composite);
}

void readImageButtonProperties (const SkinManager* skin, const juce::XmlElement* element, ImageButtonProperties& out)
{
    // Reset first, so a null skin or element yields the defaults.
    out = ImageButtonProperties();
    if (skin == nullptr || element == nullptr)
        return;

    loadButtonDrawable (skin, element->getStringAttribute ("imageNormal"), out.imageNormal);
    loadButtonDrawable (skin, element->getStringAttribute ("imageOver"), out.imageOver);
    loadButtonDrawable (skin, element->getStringAttribute ("imageDown"), out.imageDown);
    loadButtonDrawable (skin, element->getStringAttribute ("imageNormalOn"), out.imageNormalOn);
    loadButtonDrawable (skin, element->getStringAttribute ("imageOverOn"), out.imageOverOn);
    loadButtonDrawable (skin, element->getStringAttribute ("imageDownOn"), out.imageDownOn);

    // Without a bounds attribute only the position is read, with missing coordinates giving 0.
    if (! readSkinRectangle (*element, "bounds", out.bounds))
        out.bounds.setPosition (element->getIntAttribute ("positionX"), element->getIntAttribute ("positionY"));

    // A zero width or height is taken from the normal image's size.
    if (out.imageNormal != nullptr)
    {
        const auto imageBounds = out.imageNormal->getDrawableBounds();
        if (out.bounds.getWidth() == 0)
            out.bounds.setWidth (juce::roundToInt (imageBounds.getWidth()));
        if (out.bounds.getHeight() == 0)
            out.bounds.setHeight (juce::roundToInt (imageBounds.getHeight()));
    }

    out.style = parseButtonStyle (element->getStringAttribute ("style"), out.style);
    out.toolTip = element->getStringAttribute ("toolTip");
    out.accessibilityLabel = element->getStringAttribute ("accessibilityLabel");
    out.useOpacity = element->getBoolAttribute ("useOpacity", false);
    out.opacityNormal = (float) element->getDoubleAttribute ("opacityNormal", 1.0);
    out.opacityDown = (float) element->getDoubleAttribute ("opacityDown", 1.0);
    out.opacityOver = (float) element->getDoubleAttribute ("opacityOver", 1.0);
}

BVSDrawableButton* buildImageButton (const ImageButtonProperties& p)
{
    auto* button = new BVSDrawableButton ({}, (juce::DrawableButton::ButtonStyle) p.style);
    button->setBounds (p.bounds);
    // The normal images also serve as the disabled images, for both the off and the on state.
    button->setImages (p.imageNormal.get(), p.imageOver.get(), p.imageDown.get(), p.imageNormal.get(),
                       p.imageNormalOn.get(), p.imageOverOn.get(), p.imageDownOn.get(), p.imageNormalOn.get());
    button->setTooltip (p.toolTip);
    button->setTooltipText (p.accessibilityLabel);
    // Also applies the opacities to the current image immediately.
    button->setOpacities (p.useOpacity, p.opacityNormal, p.opacityDown, p.opacityOver);
    return button;
}
} // namespace kx
