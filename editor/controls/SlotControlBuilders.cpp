/*
 * Builds the skin-driven session controls: each builder reads bounds, text, fonts and some colours
 * from one XML element, then adds fixed layers of its own. The helpers in the anonymous namespace
 * stamp a Look (state index and mouse-over flag) onto by-value copies of a ShapeElement or
 * TextStyleProperties and hand them to RectTextButton, so one base layer yields every appearance.
 * When the skin or element is null, the button-like builders read from a local empty "Widget"
 * element instead. Every attribute lookup then falls back to its default, and no bounds are set.
 */
#include "editor/controls/SlotControlBuilders.h"

#include "editor/controls/TextEditorEx.h"
#include "skin/buttons/RectTextButton.h"
#include "skin/core/SimpleSkinFactories.h"
#include "skin/core/SkinAttributes.h"
#include "skin/core/SkinManager.h"
#include "skin/properties/KnobProperties.h"
#include "skin/properties/ReadoutProperties.h"
#include "skin/values/LevelSlider.h"
#include "skin/values/SessionControlMappings.h"
#include "skin/values/Z3RotaryKnob.h"
#include "skin/values/ZentorReadout.h"

#include <tuple>

namespace kx
{
namespace
{
// Opaque accent colour shared by knob value arcs, down-state rings and text, and the drop-down
// glyph and outline on hover and press.
constexpr juce::uint32 universalBlue = 0xff00ccff;

// The five appearances as (state, mouse-over) pairs of RectTextButton.
struct Look
{
    // State index handed to addStateShape and setStateTextStyle; the constants below use 0, 1 and
    // 2 for normal, over and down.
    int state;
    // Copied onto each shape and text style, so one state can hold separate mouse-over layers;
    // normalOnLook and downOnLook are the only constants that set it.
    bool mouseOver;
};
constexpr Look normalLook { 0, false }, normalOnLook { 0, true }, overLook { 1, false }, downLook { 2, false },
    downOnLook { 2, true };

// Only an absent attribute yields the fallback; a present value goes to parseSkinColour whatever
// it holds.
juce::uint32 colourAttribute (const juce::XmlElement& element, const char* name, juce::uint32 fallback)
{
    return element.hasAttribute (name) ? parseSkinColour (element.getStringAttribute (name)) : fallback;
}

// Every shape gets a 1-px line thickness; opacity and corner radius default to opaque and square.
ShapeElement shape (int type, juce::Rectangle<float> bounds, juce::uint32 colour, float opacity = 1.0f,
                    float radius = 0.0f)
{
    ShapeElement s;
    s.type = type;
    s.bounds = bounds;
    s.colour = colour;
    s.opacity = opacity;
    s.radius = radius;
    s.lineThickness = 1.0f;
    return s;
}

// s arrives by value, so stamping mouseOver never alters the caller's copy, such as the shared
// shadow.
void addShape (RectTextButton& button, Look look, ShapeElement s)
{
    s.mouseOver = look.mouseOver;
    button.addStateShape (look.state, s);
}

// style is a copy, so one base style yields all five text variants, which differ only in colour
// and mouse-over flag.
void setTextStyle (RectTextButton& button, Look look, TextStyleProperties style, juce::uint32 colour)
{
    style.colour = colour;
    style.mouseOver = look.mouseOver;
    button.setStateTextStyle (look.state, style);
}

/** toggleType names the kind ("none", "basic" or "conspicuous", the first one it contains);
    without one, isToggle makes a basic toggle. */
int readToggleType (const juce::XmlElement& element)
{
    // Names are tested in table order, not by their position in the value: "conspicuous none"
    // returns 0 because "none" is checked first.
    const auto value = element.getStringAttribute ("toggleType");
    const char* names[] = { "none", "basic", "conspicuous" };
    for (int i = 0; i < 3; ++i)
        if (value.contains (names[i]))
            return i;
    // Also reached for an unrecognised toggleType, which then defers to isToggle.
    return element.getBoolAttribute ("isToggle", false) ? 1 : 0;
}

// A null element yields an empty rectangle at the origin, so every layer sized from it has zero
// width and height.
juce::Rectangle<float> readBounds (const juce::XmlElement* element)
{
    juce::Rectangle<float> bounds;
    if (element != nullptr)
        readSkinRectangle (*element, "bounds", bounds);
    return bounds;
}

void addImage (const SkinManager& skin, const juce::XmlElement& element, RectTextButton& button, Look look,
               const char* imageAttribute, const char* opacityAttribute, juce::Rectangle<float> bounds)
{
    // A state whose image attribute does not resolve gets no image layer; opacity defaults to 1,
    // and all states share the bounds passed in.
    if (const auto* drawable = readSkinDrawable (skin, element, imageAttribute))
        button.addStateImage (look.state, drawable, bounds, (float) element.getDoubleAttribute (opacityAttribute, 1.0),
                              look.mouseOver);
}

// Applies one named child of the fader element; names other than background, head, track, label
// and readout are ignored.
void addSliderChild (const SkinManager& skin, LevelSlider& slider, const juce::String& name,
                     const juce::XmlElement& child)
{
    auto& lnf = slider.getLevelLookAndFeel();
    if (name == "background")
    {
        slider.backgroundDrawable = skin.copyDrawable (child.getStringAttribute ("image"));
        readSkinRectangle (child, "bounds", slider.backgroundRect);
    }
    else if (name == "head")
    {
        slider.headDrawable = skin.copyDrawable (child.getStringAttribute ("image"));
        readSkinRectangle (child, "bounds", slider.headRect);
    }
    else if (name == "track")
    {
        readSkinRectangle (child, "bounds", lnf.trackRect);
        lnf.barColour = juce::Colour (parseSkinColour (child.getStringAttribute ("color")));
        // Corner size defaults to 1 and indicatorCenter to 0.5 when the child omits them.
        lnf.barCornerSize = (float) child.getDoubleAttribute ("radius", 1.0);
        lnf.barFrom = (float) child.getDoubleAttribute ("indicatorCenter", 0.5);
    }
    else if (name == "label")
    {
        juce::Rectangle<int> r;
        readSkinRectangle (child, "bounds", r);
        // The label's size comes from fontSize, default 10, separately from the font read below.
        const auto fontSize = (float) child.getDoubleAttribute ("fontSize", 10.0);
        slider.label = std::make_unique<BVSLabelComponent> (
            r.getX(), r.getY(), r.getWidth(), r.getHeight(), "label", child.getStringAttribute ("text"),
            readSkinFont (&skin, child, "font", juce::Font()), fontSize,
            juce::Colour (parseSkinColour (child.getStringAttribute ("fontColor"))),
            juce::Justification (parseSkinJustification (child.getStringAttribute ("textJustify"))));
        slider.addAndMakeVisible (*slider.label);
    }
    else if (name == "readout")
    {
        ReadoutProperties properties;
        readReadoutProperties (&skin, &child, properties);
        auto readout = buildReadout (properties);
        // Sets the readout up for numeric dB entry: at most 8 characters of digits, point and
        // minus, bounded by the mapping's level range.
        readout->setUnitsFromName ("dB");
        readout->setNumericMode (true);
        readout->setUnitOnNumbersOnly (true);
        readout->setInputRestrictions (8, "0123456789.-");
        // A commit without a number (emptied, or "MUTE" kept) keeps the level and its text.
        readout->setInputRange (false, (float) mapping::levelBottomDb, (float) mapping::levelTopDb);
        // The slider listens to the readout, so a committed value reaches the fader.
        readout->addChangeListener (&slider);
        // Added while the local pointer still owns the readout; after the move below the local is
        // null and the slider's member is the sole owner.
        slider.addAndMakeVisible (*readout);
        slider.readout = std::move (readout);
    }
}
} // namespace

// The component sits 3 px up and left of the skin bounds and is 6 px larger, so the face lands at
// (3, 3) inside a shadow margin: bounds (10, 20, 40, 16) give (7, 17, 46, 22). x and y are
// truncated to int, while width and height are rounded.
std::unique_ptr<RectTextButton> createButtonFromSkin (const SkinManager* skin, const juce::XmlElement* element,
                                                      float outerRadius, float ringRadius, float faceRadius)
{
    const bool read = skin != nullptr && element != nullptr;
    const juce::XmlElement empty ("Widget");
    const auto& e = read ? *element : empty;

    const auto b = readBounds (element);
    const float w = b.getWidth(), h = b.getHeight();
    const auto text = e.getStringAttribute ("text");
    auto button = std::make_unique<RectTextButton> (text);
    if (read)
        button->setBounds ((int) (b.getX() - 3.0f), (int) (b.getY() - 3.0f), juce::roundToInt (w + 6.0f),
                           juce::roundToInt (h + 6.0f));

    button->setTooltip (e.getStringAttribute ("toolTip"));
    const int toggleType = readToggleType (e);
    button->setToggleable (toggleType != 0);
    button->setClickingTogglesState (false);
    button->setAlphaLevels (1.0f, 1.0f);

    // The face colour defaults to 0, which has zero alpha. faceOver falls back to face, so a skin
    // giving only clrBtnFace keeps the same face on hover. Down faces default to a dark grey and
    // down rings to the accent blue.
    const auto face = colourAttribute (e, "clrBtnFace", 0);
    const auto faceOver = colourAttribute (e, "clrBtnFaceOver", face);
    const auto faceDown = colourAttribute (e, "clrBtnFaceDown", 0xff191919);
    const auto faceDownOver = colourAttribute (e, "clrBtnFaceDownOver", 0xff191919);
    const auto ring = colourAttribute (e, "clrBtnMiddle", 0xff000000);
    const auto ringOver = colourAttribute (e, "clrBtnMiddleOver", 0xff000000);
    const auto ringDown = colourAttribute (e, "clrBtnMiddleDown", universalBlue);
    const auto ringDownOver = colourAttribute (e, "clrBtnMiddleDownOver", universalBlue);

    if (read)
    {
        // The three images share imageBounds and carry no mouse-over flag, so the mouse-over looks
        // get no image.
        juce::Rectangle<float> imageBounds;
        readSkinRectangle (e, "imageBounds", imageBounds);
        addImage (*skin, e, *button, normalLook, "imageNormal", "opacityNormal", imageBounds);
        addImage (*skin, e, *button, overLook, "imageOver", "opacityOver", imageBounds);
        addImage (*skin, e, *button, downLook, "imageDown", "opacityDown", imageBounds);
    }

    TextStyleProperties style;
    style.text = text;
    style.font = read ? readSkinFont (skin, e, "font", juce::Font()) : juce::Font();
    // Default size 17.5; the text box is the face rectangle, offset by the 3 px shadow margin.
    style.fontSize = (float) e.getDoubleAttribute ("fontSize", 17.5);
    style.justification = juce::Justification::centred;
    style.bounds = { 3.0f, 3.0f, w, h };
    style.useDropShadow = true;
    style.dropShadowColour = 0x80000000;
    style.dropShadowRadius = 5;
    setTextStyle (*button, normalLook, style, colourAttribute (e, "fontColor", 0xffbebebe));
    // normalOnLook text is fixed white; the other four colours are skinnable, with the fallbacks
    // shown.
    setTextStyle (*button, normalOnLook, style, 0xffffffff);
    setTextStyle (*button, overLook, style, colourAttribute (e, "fontColorOver", 0xffffffff));
    setTextStyle (*button, downLook, style, colourAttribute (e, "fontColorDown", universalBlue));
    setTextStyle (*button, downOnLook, style, colourAttribute (e, "fontColorDownOver", 0xffffffff));

    using S = ShapeElement;
    // Height of the top highlight and bottom shade bands: 11% of the face height rounded to whole
    // pixels, so h = 16 gives 1.76, which becomes 2 px.
    const float k = (float) juce::roundToInt (h * 0.11f);
    // One shadow, 37% black with the outer radius, covers the whole component and is shared by
    // every look.
    const auto shadow = shape (S::rectFill, { 0.0f, 0.0f, w + 6.0f, h + 6.0f }, 0xff000000, 0.37f, outerRadius);
    // Half a pixel larger than the face on every side (the face spans 3..w+3, the ring
    // 2.5..w+3.5); the down looks also fill this rectangle.
    const juce::Rectangle<float> ringBounds { 2.5f, 2.5f, w + 1.0f, h + 1.0f };
    // The normal and over looks get the same five layers, added in this order: shadow, face, white
    // highlight at the top, black shade at the bottom and ring outline; only the face and ring
    // colours differ.
    for (auto [look, faceColour, ringColour] : { std::tuple { normalLook, face, ring }, std::tuple { overLook, faceOver, ringOver } })
    {
        addShape (*button, look, shadow);
        addShape (*button, look, shape (S::rectFill, { 3.0f, 3.0f, w, h }, faceColour, 1.0f, faceRadius));
        addShape (*button, look, shape (S::rectFill, { 3.0f, 3.0f, w, k }, 0xffffffff, 0.06f, faceRadius));
        addShape (*button, look, shape (S::rectFill, { 3.0f, h + 3.0f - k, w, k }, 0xff000000, 0.16f, faceRadius));
        addShape (*button, look, shape (S::rectLine, ringBounds, ringColour, 1.0f, ringRadius));
    }

    // For conspicuous toggles, downLook keeps the shadow, while downOnLook fills the whole
    // component with ringDownOver instead. Both fill the ring rectangle with their face colour and
    // draw no ring line.
    if (toggleType == 2)
    {
        addShape (*button, downLook, shadow);
        addShape (*button, downOnLook, shape (S::rectFill, shadow.bounds, ringDownOver));
        addShape (*button, downLook, shape (S::rectFill, ringBounds, faceDown, 1.0f, ringRadius));
        addShape (*button, downOnLook, shape (S::rectFill, ringBounds, faceDownOver, 1.0f, ringRadius));
    }
    else
    {
        // Push buttons and basic toggles: both down looks get the shadow, then a face filled over
        // the ring rectangle, then the ring line.
        for (auto [look, faceColour, ringColour] : { std::tuple { downLook, faceDown, ringDown }, std::tuple { downOnLook, faceDownOver, ringDownOver } })
        {
            addShape (*button, look, shadow);
            addShape (*button, look, shape (S::rectFill, ringBounds, faceColour, 1.0f, ringRadius));
            addShape (*button, look, shape (S::rectLine, ringBounds, ringColour, 1.0f, ringRadius));
        }
    }
    return button;
}

// Unlike createButtonFromSkin, the position is rounded rather than truncated; the size still grows
// by 6 px for the 3 px margin.
std::unique_ptr<RectTextButton> createDropDownFromSkin (const SkinManager* skin, const juce::XmlElement* element)
{
    const bool read = skin != nullptr && element != nullptr;
    const juce::XmlElement empty ("Widget");
    const auto& e = read ? *element : empty;

    const auto b = readBounds (element);
    const float w = b.getWidth(), h = b.getHeight();
    auto button = std::make_unique<RectTextButton> (e.getStringAttribute ("text"));
    if (read)
        button->setBounds (juce::roundToInt (b.getX() - 3.0f), juce::roundToInt (b.getY() - 3.0f),
                           juce::roundToInt (w + 6.0f), juce::roundToInt (h + 6.0f));

    TextStyleProperties caption;
    caption.colour = 0xffe8e8e8;
    caption.justification = juce::Justification::centredLeft;
    caption.font = read ? readSkinFont (skin, e, "master_label_font", juce::Font()) : juce::Font();
    caption.fontSize = 17.0f;
    // The caption bounds are read even from the empty fallback element; the caption's colour, size
    // 17 and left justification are fixed.
    readSkinRectangle (e, "master_label_bounds", caption.bounds);
    button->setMasterLabelStyle (caption);

    TextStyleProperties glyph;
    glyph.text = e.getStringAttribute ("text");
    glyph.font = read ? readSkinFont (skin, e, "font", juce::Font()) : juce::Font();
    glyph.fontSize = 15.0f;
    glyph.justification = juce::Justification::centredRight;
    // The glyph spans from x = 6 to the right edge of the face; jmax keeps the size non-negative,
    // so w = 4 gives width 0.
    glyph.bounds = { 6.0f, 3.0f, juce::jmax (0.0f, w - 6.0f), juce::jmax (0.0f, h) };
    // Glyph colour: grey at rest, accent blue on hover and press.
    setTextStyle (*button, normalLook, glyph, 0xff666666);
    setTextStyle (*button, overLook, glyph, universalBlue);
    setTextStyle (*button, downLook, glyph, universalBlue);

    using S = ShapeElement;
    // One pixel around the face on every side (2..w+4 against 3..w+3); it is filled grey under the
    // normal look and drawn as a blue line for over and down.
    const juce::Rectangle<float> outline { 2.0f, 2.0f, w + 2.0f, h + 2.0f };
    addShape (*button, normalLook, shape (S::rectFill, outline, 0xff4d4d4d));
    for (auto look : { normalLook, overLook, downLook })
    {
        addShape (*button, look, shape (S::rectFill, { 3.0f, 3.0f, w, h }, 0xff191919));
        // A darker 2-px strip, inset 1 px, along the top of the face.
        addShape (*button, look, shape (S::rectFill, { 4.0f, 4.0f, juce::jmax (0.0f, w - 2.0f), 2.0f }, 0xff151515));
    }
    // Added after the face layers of those looks.
    for (auto look : { downLook, overLook })
        addShape (*button, look, shape (S::rectLine, outline, universalBlue));
    return button;
}

std::unique_ptr<Z3RotaryKnob> createKnobFromSkin (const SkinManager* skin, const juce::XmlElement* element)
{
    if (skin == nullptr || element == nullptr)
        return nullptr;

    KnobProperties properties;
    readKnobProperties (skin, element, properties);
    properties.arcValueColour = universalBlue;
    properties.arcTrackColour = 0;
    return buildRotaryKnob (properties, element->getStringAttribute ("labelText"));
}

std::unique_ptr<LevelSlider> createLevelSliderFromSkin (const SkinManager* skin, const juce::XmlElement* element)
{
    if (skin == nullptr || element == nullptr)
        return nullptr;

    auto slider = std::make_unique<LevelSlider>();
    slider->setSliderStyle (juce::Slider::LinearVertical);
    slider->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    slider->setWantsKeyboardFocus (true);

    // levelToPosition(0) is scaled by the slider's maximum to give the 0 dB slider value. It is
    // set without a notification, so building fires no change, and a double-click returns the
    // fader to it.
    const double zeroDb = (double) mapping::levelToPosition (0.0) * slider->getMaximum();
    slider->setValue (zeroDb, juce::dontSendNotification);
    slider->setDoubleClickReturnValue (true, zeroDb);

    // Children are applied in document order; a later child with the same name replaces the
    // earlier drawable, label or readout.
    forEachWidget (element, [&] (const juce::String& name, const juce::XmlElement& child)
                   { addSliderChild (*skin, *slider, name, child); });

    juce::Rectangle<int> bounds;
    // Bounds are set last and used as read, without the 3 px margin of the buttons.
    readSkinRectangle (*element, "bounds", bounds);
    slider->setBounds (bounds);
    return slider;
}

std::unique_ptr<RectTextButton> createPictureFrameFromSkin (const SkinManager* skin, const juce::XmlElement* element)
{
    // Even without a skin or element a frame is returned, with no layers and zero size.
    auto frame = std::make_unique<RectTextButton> (juce::String());
    if (skin == nullptr || element == nullptr)
        return frame;

    // Rounded to whole pixels; the fills below use the rounded size.
    const auto b = readBounds (element).toNearestInt();
    frame->setBounds (b);
    const float w = (float) b.getWidth(), h = (float) b.getHeight();
    // Three nested fills per look give a 1-px grey border, a 1-px black line and a grey interior:
    // w = 10 leaves a 6-px interior, and jmax stops tiny frames from going negative.
    for (auto look : { normalLook, overLook, downLook })
    {
        addShape (*frame, look, shape (ShapeElement::rectFill, { 0.0f, 0.0f, w, h }, 0xff4a4a4a));
        addShape (*frame, look, shape (ShapeElement::rectFill,
                                       { 1.0f, 1.0f, juce::jmax (0.0f, w - 2.0f), juce::jmax (0.0f, h - 2.0f) }, 0xff000000));
        addShape (*frame, look, shape (ShapeElement::rectFill,
                                       { 2.0f, 2.0f, juce::jmax (0.0f, w - 4.0f), juce::jmax (0.0f, h - 4.0f) }, 0xff333333));
    }
    return frame;
}

std::unique_ptr<RectTextButton> createSliderHandleFromSkin (const SkinManager* skin, const juce::XmlElement* element)
{
    auto handle = std::make_unique<RectTextButton> (juce::String());
    if (skin == nullptr || element == nullptr)
        return handle;

    juce::Rectangle<int> b;
    readSkinRectangle (*element, "bounds", b);
    handle->setBounds (b);
    // Integer division comes first, so an odd width of 29 gives cx = 14, not 14.5, and the discs
    // centre on a whole pixel.
    const float cx = (float) (b.getWidth() / 2), cy = (float) (b.getHeight() / 2);

    // A disc of diameter d centred on (cx, cy).
    const auto disc = [&] (float d, juce::uint32 colour, float opacity)
    { return shape (ShapeElement::ellipseFill, { cx - d / 2.0f, cy - d / 2.0f, d, d }, colour, opacity); };
    // A disc filled with a gradient running from its top centre to its bottom-right corner.
    const auto litDisc = [&] (float d, juce::uint32 top, juce::uint32 bottom)
    {
        auto s = disc (d, 0xff000000, 1.0f);
        s.useGradient = true;
        s.gradientColour1 = top;
        s.gradientStart = { s.bounds.getX() + d / 2.0f, s.bounds.getY() };
        s.gradientColour2 = bottom;
        s.gradientEnd = { s.bounds.getX() + d, s.bounds.getY() + d };
        return s;
    };

    // Each look stacks three black discs, shrinking in size and rising in opacity, as a soft
    // shadow, then two lit discs.
    for (auto look : { normalLook, overLook, downLook })
    {
        addShape (*handle, look, disc (28.5f, 0xff000000, 0.25f));
        addShape (*handle, look, disc (26.5f, 0xff000000, 0.5f));
        addShape (*handle, look, disc (25.5f, 0xff000000, 1.0f));
        addShape (*handle, look, litDisc (22.5f, 0xff808080, 0xff0c0c0c));
        addShape (*handle, look, litDisc (17.5f, 0xff717171, 0xff202020));
    }
    return handle;
}

// The editor comes back configured but without a parent; the caller adds it.
std::unique_ptr<TextEditorEx> createTextEditorEx (const TextEditorProperties& properties)
{
    auto editor = std::make_unique<TextEditorEx>();
    applyTextEditorProperties (*editor, properties);
    return editor;
}
} // namespace kx
