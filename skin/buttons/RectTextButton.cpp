/*
 * Builds and paints a skin-defined button that keeps five appearance slots, each with its own
 * shapes, images, text style and text shadow, plus one master label. Skin states 0 to 2 reach the
 * slots through appearanceFor, with the mouse-over flag choosing the variant slot for normal and
 * down. When painting, selectAppearance picks a slot separately for shapes, images and text. The
 * button then draws shapes, images, the state text and finally the master label, and copies the
 * last text drawn into its name and title. createRectTextButtonFromSkin fills the slots from a
 * widget's XML children and reads the master label in a second pass.
 */
#include "skin/buttons/RectTextButton.h"

#include "skin/core/SkinAttributes.h"
#include "skin/core/SkinManager.h"

#include <cmath>

namespace kx
{
namespace
{
// Semi-transparent black, radius 4, zero offset; paintTextStyle replaces these properties before
// each shadowed draw.
const juce::DropShadow defaultShadow { juce::Colour (0x90000000), 4, {} };

/** The colour with its alpha multiplied by the factor (rounded, at most 255). */
juce::Colour scaledAlpha (juce::uint32 argb, float factor)
{
    const juce::Colour colour (argb);
    // Example: alpha 0x90 (144) with factor 0.5 gives 72; factors above 1 are capped at 255
    // instead of wrapping in the byte cast.
    return colour.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt ((float) colour.getAlpha() * factor)));
}
} // namespace

RectTextButton::RectTextButton (const juce::String& componentName) : juce::Button (componentName)
{
    // Every slot's shadow and the master shadow start from the same default before any skin data
    // is read.
    for (auto& appearance : appearances)
        appearance.shadow.setShadowProperties (defaultShadow);
    masterShadow.setShadowProperties (defaultShadow);
}

RectTextButton::~RectTextButton() = default;

int RectTextButton::appearanceFor (int state, bool mouseOver) noexcept
{
    // State 1 has no mouse-over variant, so its flag is ignored; for example (2, true) gives
    // downMouseOver (4). Any other state gives -1, which each caller treats as "do nothing".
    switch (state)
    {
        case 0: return mouseOver ? normalMouseOver : normal;
        case 1: return over;
        case 2: return mouseOver ? downMouseOver : down;
        default: return -1;
    }
}

void RectTextButton::setText (const juce::String& text)
{
    // Unchanged text returns early, so no repaint is triggered.
    if (text == masterLabel.text)
        return;
    masterLabel.text = text;
    repaint();
}

void RectTextButton::setStateText (int state, const juce::String& text, bool mouseOver)
{
    const auto index = appearanceFor (state, mouseOver);
    // The -1 check comes first, so an unknown state never indexes the array.
    if (index < 0 || appearances[(size_t) index].text.text == text)
        return;
    appearances[(size_t) index].text.text = text;
    repaint();
}

void RectTextButton::setAllStateTexts (const juce::String& text)
{
    bool changed = false;
    for (auto& appearance : appearances)
    {
        // The comparison runs before the assignment, and once any slot differs the flag stays
        // true; the repaint happens at most once.
        changed = changed || appearance.text.text != text;
        appearance.text.text = text;
    }
    if (changed)
        repaint();
}

void RectTextButton::addStateShape (int state, const ShapeElement& shape)
{
    // The shape's own mouseOver flag, not a separate argument, picks the variant slot.
    const auto index = appearanceFor (state, shape.mouseOver);
    if (index >= 0)
        appearances[(size_t) index].shapes.add (shape);
}

void RectTextButton::setStateTextStyle (int state, const TextStyleProperties& style)
{
    const auto index = appearanceFor (state, style.mouseOver);
    if (index < 0)
        return;
    auto& text = appearances[(size_t) index].text;
    // The whole style is copied, then the font is given the style's size, so the stored font
    // already has the configured height.
    text = style;
    text.font.setHeight (style.fontSize);
}

void RectTextButton::setMasterLabelStyle (const TextStyleProperties& style)
{
    masterLabel = style;
    masterLabel.font.setHeight (style.fontSize);
}

void RectTextButton::addStateImage (int state, const juce::Drawable* drawable, juce::Rectangle<float> bounds,
                                    float opacity, bool mouseOver)
{
    const auto index = appearanceFor (state, mouseOver);
    // A null drawable or unknown state adds nothing.
    if (drawable == nullptr || index < 0)
        return;
    // The slot stores its own copy, so the caller's drawable may go away afterwards.
    appearances[(size_t) index].images.push_back ({ drawable->createCopy(), bounds, opacity });
}

bool RectTextButton::hasPart (int index, Part part) const
{
    // The index is not checked, so callers must pass a slot from 0 to 4.
    const auto& appearance = appearances[(size_t) index];
    switch (part)
    {
        case Part::shapes: return ! appearance.shapes.isEmpty();
        case Part::text: return appearance.text.text.isNotEmpty();
        case Part::images: return ! appearance.images.empty();
    }
    return false;
}

int RectTextButton::selectAppearance (Part part, bool highlighted, bool isDown) const
{
    // For a plain button, pressed wins over hovered; highlighted and down together give down.
    if (! isToggleable())
        return isDown ? down : (highlighted ? over : normal);

    // A hovered or pressed toggle takes its mouse-over look, else the over look, else its
    // resting look, separately for each part.
    const int resting = getToggleState() ? down : normal;
    // A toggle that is neither hovered nor pressed shows off or on (normal or down) without
    // looking at any parts.
    if (! highlighted && ! isDown)
        return resting;

    const int mouseOverLook = getToggleState() ? downMouseOver : normalMouseOver;
    // Example: a hovered toggle that is on, with shapes only in down and over, has no
    // downMouseOver shapes and so takes over's shapes. Its text may still come from a different
    // slot.
    if (hasPart (mouseOverLook, part))
        return mouseOverLook;
    if (hasPart (over, part))
        return over;
    return resting;
}

void RectTextButton::paintShape (juce::Graphics& g, const ShapeElement& s) const
{
    // A zero colour suppresses the shape entirely, even a gradient or custom path.
    if (s.colour == 0)
        return;

    // Custom paths are stroked in the plain colour with their own transform, ignoring opacity and
    // gradient.
    if (s.type == ShapeElement::customPath)
    {
        g.setColour (juce::Colour (s.colour));
        g.strokePath (s.path,
                      juce::PathStrokeType (s.lineThickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt),
                      s.transform);
        return;
    }

    // Opacity scales both gradient colours' alpha; a solid fill multiplies the colour's own alpha
    // instead.
    if (s.useGradient)
        g.setGradientFill (juce::ColourGradient (scaledAlpha (s.gradientColour1, s.opacity), s.gradientStart,
                                                 scaledAlpha (s.gradientColour2, s.opacity), s.gradientEnd,
                                                 s.gradientRadial));
    else
        g.setColour (juce::Colour (s.colour).withMultipliedAlpha (s.opacity));

    const auto& r = s.bounds;
    switch (s.type)
    {
        case ShapeElement::rectLine:
            // A zero radius draws square corners; any other radius rounds them.
            if (s.radius == 0.0f)
                g.drawRect (r, s.lineThickness);
            else
                g.drawRoundedRectangle (r, s.radius, s.lineThickness);
            break;
        case ShapeElement::rectPath:
        {
            juce::Path path;
            // The corners are cornerWidth by cornerHeight, and only corners whose flag is set are
            // curved; the path is filled, not stroked.
            path.addRoundedRectangle (r.getX(), r.getY(), r.getWidth(), r.getHeight(), s.cornerWidth, s.cornerHeight,
                                      s.curveTopLeft, s.curveTopRight, s.curveBottomLeft, s.curveBottomRight);
            g.fillPath (path);
            break;
        }
        case ShapeElement::ellipseFill: g.fillEllipse (r); break;
        case ShapeElement::ellipseLine: g.drawEllipse (r, s.lineThickness); break;
        case ShapeElement::downArrow:
        {
            juce::Path arrow;
            // A filled triangle from both top corners down to the bottom centre.
            arrow.addTriangle (r.getX(), r.getY(), r.getRight(), r.getY(), r.getCentreX(), r.getBottom());
            g.fillPath (arrow);
            break;
        }
        // rectFill and any unlisted type value fall here and are filled.
        default:
            if (s.radius == 0.0f)
                g.fillRect (r);
            else
                g.fillRoundedRectangle (r, s.radius);
            break;
    }
}

float RectTextButton::displayPixelScale()
{
    // Without a primary display the scale falls back to 1, so the shadow path still gets a usable
    // factor.
    if (auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        return (float) display->scale;
    return 1.0f;
}

void RectTextButton::paintTextStyle (juce::Graphics& g, const TextStyleProperties& style, juce::DropShadowEffect& shadow)
{
    // Disabled text gets half its alpha, on top of the component alpha set in enablementChanged.
    const auto colour = scaledAlpha (style.colour, isEnabled() ? 1.0f : 0.5f);

    // The text stands 5 pixels in from the left and right and 1 from the top and bottom.
    const auto b = style.bounds;
    const auto left = juce::roundToInt (b.getX()), top = juce::roundToInt (b.getY());
    // Example: bounds x 10.4, y 20, right 110.6, bottom 40 give left 10 and top 20. The area is
    // then (15, 21), 111 - 10 - 10 = 91 wide and 40 - 20 - 2 = 18 high.
    const juce::Rectangle<int> area (left + 5, top + 1, juce::roundToInt (b.getRight()) - left - 10,
                                     juce::roundToInt (b.getBottom()) - top - 2);

    auto font = style.font;
    font.setHeight (style.fontSize);
    // Lines allowed equals how many font heights fit, with at least 1; for example, 18 / 12 gives
    // 1 and 30 / 12 gives 2.
    const auto lines = juce::jmax (1, (int) std::floor ((float) area.getHeight() / font.getHeight()));

    const auto drawPlain = [&] (juce::Graphics& target, juce::Rectangle<int> where)
    {
        target.setFont (font);
        target.setColour (colour);
        target.drawFittedText (style.text, where, juce::Justification (style.justification), lines, 0.0f);
    };

    const auto scale = displayPixelScale();
    // Text is drawn plainly when there is no shadow, when the radius rounds to 0 at this scale
    // (radius 1 at scale 0.4), or when the area is empty. The last case keeps a zero-sized image
    // from being made.
    if (! style.useDropShadow || juce::roundToInt ((float) style.dropShadowRadius * scale) == 0 || area.isEmpty())
    {
        drawPlain (g, area);
        return;
    }

    // The offscreen image is sized in device pixels (area times scale, at least 1 each way) and
    // cleared to transparent, so the shadow is blurred at full resolution.
    juce::Image text (juce::Image::ARGB, juce::jmax (1, juce::roundToInt ((float) area.getWidth() * scale)),
                      juce::jmax (1, juce::roundToInt ((float) area.getHeight() * scale)), true);
    {
        // The inner scope closes the offscreen context before the image is used as the effect's
        // source.
        juce::Graphics offscreen (text);
        offscreen.addTransform (juce::AffineTransform::scale (scale));
        drawPlain (offscreen, area.withZeroOrigin());
    }

    // The slot's effect object is reconfigured from the style on each paint rather than kept in
    // step when styles change.
    shadow.setShadowProperties ({ juce::Colour (style.dropShadowColour), style.dropShadowRadius, style.dropShadowOffset });
    // The saved state restores origin and transform afterwards. Moving to the area and scaling by
    // 1 / scale maps the device-sized image back onto the area, and the component alpha is applied
    // to both shadow and text.
    juce::Graphics::ScopedSaveState state (g);
    g.setOrigin (area.getPosition());
    g.addTransform (juce::AffineTransform::scale (1.0f / scale));
    shadow.applyEffect (text, g, scale, getAlpha());
}

void RectTextButton::paintButton (juce::Graphics& g, bool highlighted, bool isDown)
{
    // selectAppearance only returns 0 to 4, so the indexing stays in range; shapes draw in the
    // order added, later ones on top.
    for (const auto& shape : appearances[(size_t) selectAppearance (Part::shapes, highlighted, isDown)].shapes)
        paintShape (g, shape);

    for (const auto& image : appearances[(size_t) selectAppearance (Part::images, highlighted, isDown)].images)
        image.drawable->drawWithin (g, image.bounds, juce::RectanglePlacement::stretchToFit, image.opacity);

    juce::String lastText;
    auto& withText = appearances[(size_t) selectAppearance (Part::text, highlighted, isDown)];
    if (withText.text.text.isNotEmpty())
    {
        paintTextStyle (g, withText.text, withText.shadow);
        lastText = withText.text.text;
    }
    // The master label is drawn last, over the state text, and wins as the recorded text when both
    // are present.
    if (masterLabel.text.isNotEmpty())
    {
        paintTextStyle (g, masterLabel, masterShadow);
        lastText = masterLabel.text;
    }

    // Name and title change only when text was drawn and differs, so an unchanged label does not
    // call the setters on every paint.
    if (lastText.isNotEmpty())
    {
        if (getName() != lastText)
            setName (lastText);
        if (getTitle() != lastText)
            setTitle (lastText);
    }
}

void RectTextButton::enablementChanged()
{
    // The alpha levels come from the binding's setAlphaLevels; the base call keeps Button's own
    // handling.
    setAlpha (isEnabled() ? alphaEnabled : alphaDisabled);
    juce::Button::enablementChanged();
}

namespace
{
/** The states an item's btnState names: one, or all three for an empty or unknown value. */
juce::Array<int> statesOf (const juce::XmlElement& item)
{
    // Only the exact names match; an empty or misspelled state puts the item into all three
    // states.
    const auto state = item.getStringAttribute ("btnState");
    if (state == "buttonNormal")
        return { 0 };
    if (state == "buttonOver")
        return { 1 };
    if (state == "buttonDown")
        return { 2 };
    return { 0, 1, 2 };
}

int shapeType (const juce::String& name)
{
    // Positions match the enum values 0 to 5, so customPath can never be named from a skin.
    // Unknown or empty names become rectFill.
    const char* names[] = { "rect_fill", "rect_line", "rect_path", "ellipse_fill", "ellipse_line", "down_arrow" };
    for (int i = 0; i < (int) std::size (names); ++i)
        if (name == names[i])
            return i;
    return ShapeElement::rectFill;
}

/** bounds as a rectangle of the item, the whole button when its width or height is not positive. */
juce::Rectangle<float> itemBounds (const juce::XmlElement& item, const juce::Component& button)
{
    // The rectangle starts empty, so unless the read gives it a positive size the whole button is
    // used; the button's bounds must already be set.
    juce::Rectangle<float> bounds;
    readSkinRectangle (item, "bounds", bounds);
    if (bounds.getWidth() <= 0.0f || bounds.getHeight() <= 0.0f)
        bounds = button.getLocalBounds().toFloat();
    return bounds;
}

/** The text attributes a state label and the master label share. */
TextStyleProperties readTextStyle (const SkinManager& skin, const juce::XmlElement& item, const juce::Component& button)
{
    TextStyleProperties style;
    style.text = item.getStringAttribute ("text");
    style.bounds = itemBounds (item, button);
    readSkinColour (item, "color", style.colour);
    style.justification = parseSkinJustification (item.getStringAttribute ("textJustify"));
    style.font = readSkinFont (&skin, item, "font", style.font);
    juce::String size;
    // fontSize replaces the default of 12 only when the attribute is present.
    if (readSkinText (item, "fontSize", size))
        style.fontSize = size.getFloatValue();
    return style;
}

ShapeElement readShape (const juce::XmlElement& item)
{
    ShapeElement shape;
    readSkinRectangle (item, "bounds", shape.bounds);
    shape.mouseOver = item.getBoolAttribute ("mouseOver", false);
    readSkinColour (item, "color", shape.colour);
    shape.opacity = (float) item.getDoubleAttribute ("opacity", 1.0);
    shape.radius = (float) item.getDoubleAttribute ("radius", 0.0);
    shape.lineThickness = (float) item.getDoubleAttribute ("lineThickness", 0.0);
    shape.type = shapeType (item.getStringAttribute ("type"));
    return shape;
}
} // namespace

std::unique_ptr<RectTextButton> createRectTextButtonFromSkin (const SkinManager* skin, const juce::XmlElement* widget)
{
    // Without a skin or a widget, no button is built.
    if (skin == nullptr || widget == nullptr)
        return nullptr;

    const auto& w = *widget;
    auto button = std::make_unique<RectTextButton> (w.getStringAttribute ("name"));
    juce::Rectangle<float> bounds;
    readSkinRectangle (w, "bounds", bounds);
    // Bounds are set before the children are read, because label and image defaults take the
    // button's local bounds.
    button->setBounds (bounds.toNearestInt());

    juce::String text;
    if (readSkinText (w, "toolTip", text))
    {
        button->setTooltip (text);
        button->setDescription (text);
    }
    if (readSkinText (w, "accessibility_description", text))
        button->setDescription (text);
    button->setToggleable (w.getBoolAttribute ("isToggle", false));

    for (auto* item : w.getChildIterator())
    {
        if (hasSkinTag (*item, "shape"))
        {
            // One parsed shape is copied into each state the item names; with mouseOver set,
            // normal and down go to their variant slots, and over stays over.
            const auto shape = readShape (*item);
            for (auto state : statesOf (*item))
                button->addStateShape (state, shape);
        }
        else if (hasSkinTag (*item, "label"))
        {
            auto style = readTextStyle (*skin, *item, *button);
            style.mouseOver = item->getBoolAttribute ("mouseOver", false);
            // Drop-shadow attributes are read only for state labels, and the radius defaults to 0
            // here, so a shadow appears only when a radius is given.
            style.useDropShadow = item->getBoolAttribute ("useDropshadow", false);
            style.dropShadowRadius = item->getIntAttribute ("dropshadowRadius", 0);
            readSkinColour (*item, "dropshadowColor", style.dropShadowColour);
            juce::Rectangle<int> offset;
            if (readSkinRectangle (*item, "dropshadowOffset", offset))
                style.dropShadowOffset = offset.getPosition();
            for (auto state : statesOf (*item))
                button->setStateTextStyle (state, style);
        }
        else if (hasSkinTag (*item, "image"))
        {
            // An image without a picture adds nothing; one without bounds fills the button.
            const auto* drawable = readSkinDrawable (*skin, *item, "image");
            // Preset to the whole button, so an item without imageBounds fills it; a missing
            // picture is dropped by addStateImage.
            auto imageBounds = button->getLocalBounds().toFloat();
            readSkinRectangle (*item, "imageBounds", imageBounds);
            const auto opacity = (float) item->getDoubleAttribute ("opacityNormal", 1.0);
            const auto mouseOver = item->getBoolAttribute ("mouseOver", false);
            for (auto state : statesOf (*item))
                button->addStateImage (state, drawable, imageBounds, opacity, mouseOver);
        }
    }

    // A second pass takes only the first master_label child, wherever it sits among the others.
    for (auto* item : w.getChildIterator())
        if (hasSkinTag (*item, "master_label"))
        {
            button->setMasterLabelStyle (readTextStyle (*skin, *item, *button));
            break;
        }

    return button;
}
} // namespace kx
