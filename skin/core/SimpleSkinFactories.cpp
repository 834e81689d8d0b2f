/*
 * Builds skinned controls from a widget's XML attributes: a hyperlink, a text editor, an LED and a
 * drawable button. Each create function returns null when the skin manager or the widget is null.
 * Otherwise it returns a newly allocated control that the caller takes charge of, named and placed
 * from the widget. Text editors take two stages: readTextEditorProperties gathers the attributes
 * into a TextEditorProperties record, and applyTextEditorProperties sets a record on any editor,
 * so an editor built elsewhere can take the same skin.
 */
#include "skin/core/SimpleSkinFactories.h"

#include "skin/buttons/BVSDrawableButton.h"
#include "skin/buttons/BVSLedComponent.h"
#include "skin/buttons/OpenerLinkButton.h"
#include "skin/core/SkinAttributes.h"
#include "skin/core/SkinManager.h"

namespace kx
{
namespace
{
// Gives the attribute's text parsed as a justification when readSkinText finds it, otherwise the
// fallback flags.
juce::Justification readJustification (const juce::XmlElement& widget, const char* attribute, int fallback)
{
    juce::String text;
    return readSkinText (widget, attribute, text) ? parseSkinJustification (text) : fallback;
}

/** The colour of a non-empty text, applied to each of the colour ids. */
void applyColour (juce::Component& component, const juce::String& text, std::initializer_list<int> colourIds)
{
    // An empty text sets nothing, so the control keeps whatever colours those ids already had.
    if (text.isEmpty())
        return;
    const juce::Colour colour (parseSkinColour (text));
    for (auto id : colourIds)
        component.setColour (id, colour);
}

// An empty name gives no drawable, which the button factory turns into a fallback to another
// state's image; any other name gives a drawable holding whatever findSkinImage returns.
std::unique_ptr<juce::Drawable> skinImageDrawable (const juce::String& name)
{
    if (name.isEmpty())
        return nullptr;
    auto drawable = std::make_unique<juce::DrawableImage>();
    drawable->setImage (findSkinImage (name));
    return drawable;
}
} // namespace

juce::HyperlinkButton* createHyperlinkFromSkin (const SkinManager* skin, const juce::XmlElement* widget,
                                                const juce::String& name)
{
    if (skin == nullptr || widget == nullptr)
        return nullptr;

    juce::Rectangle<int> bounds;
    // Whether the rectangle was read is not checked here.
    readSkinRectangle (*widget, "bounds", bounds);

    auto font = readSkinFont (skin, *widget, "labelFont", juce::Font());
    // The height always comes from labelFontSize and replaces the read font's height; without the
    // attribute it is 0.
    font.setHeight ((float) widget->getDoubleAttribute ("labelFontSize", 0.0));
    const juce::Colour colour (parseSkinColour (widget->getStringAttribute ("labelFontColor")));
    const auto justification = readJustification (*widget, "labelJustify", juce::Justification::horizontallyCentred);

    auto* link = new OpenerLinkButton (widget->getStringAttribute ("labelText"), juce::URL (widget->getStringAttribute ("url")));
    link->setName (name);
    link->setBounds (bounds);
    // The resizeToFit attribute, false by default, goes to the link together with the font and
    // justification.
    link->setFont (font, widget->getBoolAttribute ("resizeToFit", false), justification);
    link->setColour (juce::HyperlinkButton::textColourId, colour);
    return link;
}

// On a null skin or widget the record is left exactly as the caller passed it.
void readTextEditorProperties (const SkinManager* skin, const juce::XmlElement* widget, TextEditorProperties& out)
{
    if (skin == nullptr || widget == nullptr)
        return;

    readSkinRectangle (*widget, "bounds", out.bounds);
    // Colours stay as text so that applying can skip each one that is empty.
    out.colorBackground = widget->getStringAttribute ("colorBackground");
    out.colorText = widget->getStringAttribute ("colorText");
    out.colorHighlight = widget->getStringAttribute ("colorHighlight");
    out.colorHighlightText = widget->getStringAttribute ("colorHighlightText");
    out.colorBoxOutline = widget->getStringAttribute ("colorBoxOutline");
    out.colorFocusOutline = widget->getStringAttribute ("colorFocusOutline");
    out.colorBoxShadow = widget->getStringAttribute ("colorBoxShadow");
    out.toolTip = widget->getStringAttribute ("toolTip");
    out.emptyText = widget->getStringAttribute ("emptyText");
    out.emptyTextColor = widget->getStringAttribute ("emptyTextColor");

    // The record's current font is the fallback, so a preset font survives a widget without a font
    // attribute.
    out.font = readSkinFont (skin, *widget, "font", out.font);
    out.fontSize = (float) widget->getDoubleAttribute ("fontSize", 0.0);
    // As with the hyperlink, the font's height is always replaced by fontSize, which is 0 when
    // absent.
    out.font.setHeight (out.fontSize);

    out.multiline = widget->getBoolAttribute ("multiline", false);
    out.caretVisible = widget->getBoolAttribute ("caretVisible", false);
    out.readOnly = widget->getBoolAttribute ("readOnly", false);
    out.selectAllWhenFocused = widget->getBoolAttribute ("selectAllWhenFocused", false);
    // Stored as raw flags; applyTextEditorProperties turns them back into a Justification.
    out.justification = readJustification (*widget, "textJustify", juce::Justification::topLeft).getFlags();
}

void applyTextEditorProperties (juce::TextEditor& target, const TextEditorProperties& p)
{
    auto* editor = &target;
    // Word wrapping follows the multiline flag.
    editor->setMultiLine (p.multiline, p.multiline);
    editor->setCaretVisible (p.caretVisible);
    editor->setReadOnly (p.readOnly);
    editor->setSelectAllWhenFocused (p.selectAllWhenFocused);
    // Tab, Escape and Return belong to the dialog around the field.
    editor->setTabKeyUsedAsCharacter (false);
    editor->setEscapeAndReturnKeysConsumed (false);
    editor->setTooltip (p.toolTip);
    editor->setJustification (juce::Justification (p.justification));

    // The empty-field text is shown only when its colour is given; an emptyText without
    // emptyTextColor is ignored.
    if (p.emptyTextColor.isNotEmpty())
        editor->setTextToShowWhenEmpty (p.emptyText, juce::Colour (parseSkinColour (p.emptyTextColor)));

    editor->setFont (p.font);
    editor->setBounds (p.bounds);

    // A multiline editor takes Return as a new line. A single-line one gets a left indent of 4 and
    // a top indent that centres the font vertically: a 24-pixel box with a 14-pixel font gives 12
    // - 7 = 5.
    if (p.multiline)
        editor->setReturnKeyStartsNewLine (true);
    else
        editor->setIndents (4, (int) ((float) p.bounds.getHeight() / 2.0f - p.font.getHeight() / 2.0f));

    applyColour (*editor, p.colorBackground, { juce::TextEditor::backgroundColourId });
    // The caret takes the same colour as the text.
    applyColour (*editor, p.colorText, { juce::TextEditor::textColourId, juce::CaretComponent::caretColourId });
    applyColour (*editor, p.colorHighlight, { juce::TextEditor::highlightColourId });
    applyColour (*editor, p.colorHighlightText, { juce::TextEditor::highlightedTextColourId });
    applyColour (*editor, p.colorBoxOutline, { juce::TextEditor::outlineColourId });
    applyColour (*editor, p.colorFocusOutline, { juce::TextEditor::focusedOutlineColourId });
    applyColour (*editor, p.colorBoxShadow, { juce::TextEditor::shadowColourId });
}

// The editor starts with an empty name and no password character; createTextEditorFromSkin names
// it afterwards.
juce::TextEditor* buildTextEditor (const TextEditorProperties& p)
{
    auto* editor = new juce::TextEditor ({}, 0);
    applyTextEditorProperties (*editor, p);
    return editor;
}

juce::TextEditor* createTextEditorFromSkin (const SkinManager* skin, const juce::XmlElement* widget,
                                            const juce::String& name)
{
    if (skin == nullptr || widget == nullptr)
        return nullptr;

    TextEditorProperties properties;
    readTextEditorProperties (skin, widget, properties);
    auto* editor = buildTextEditor (properties);
    editor->setName (name);
    return editor;
}

// An LED built from images when imageOn is valid, otherwise one drawn from stroke and fill
// colours.
BVSLedComponent* createLedFromSkin (const SkinManager* skin, const juce::XmlElement* widget, const juce::String& name)
{
    if (skin == nullptr || widget == nullptr)
        return nullptr;

    const auto bounds = readSkinBoundsWithFallback (*widget);
    const auto imageOn = findSkinImage (widget->getStringAttribute ("imageOn"));
    const auto imageOff = findSkinImage (widget->getStringAttribute ("imageOff"));

    BVSLedComponent* led = nullptr;
    // Only imageOn decides the kind; imageOff goes to the constructor whether or not it is valid.
    if (imageOn.isValid())
        led = new BVSLedComponent (bounds.getX(), bounds.getY(), name, imageOn, imageOff);
    else
        led = new BVSLedComponent (bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(),
                                   (float) widget->getDoubleAttribute ("strokeWidth", 0.0),
                                   parseSkinColour (widget->getStringAttribute ("strokeColor")),
                                   parseSkinColour (widget->getStringAttribute ("fillColorOn")),
                                   parseSkinColour (widget->getStringAttribute ("fillColorOff")));

    const auto toolTip = widget->getStringAttribute ("toolTip");
    // The tooltip is set only when one is given, so an empty attribute leaves the control's own
    // tooltip.
    if (toolTip.isNotEmpty())
        led->setTooltip (toolTip);
    return led;
}

BVSDrawableButton* createDrawableButtonFromSkin (const SkinManager* skin, const juce::XmlElement* widget,
                                                 const juce::String& name)
{
    if (skin == nullptr || widget == nullptr)
        return nullptr;

    const auto bounds = readSkinBoundsWithFallback (*widget);
    // The style falls back to ImageStretched when the attribute gives none.
    const auto style = parseButtonStyle (widget->getStringAttribute ("style"), juce::DrawableButton::ImageStretched);

    const auto up = skinImageDrawable (widget->getStringAttribute ("upImage"));
    const auto over = skinImageDrawable (widget->getStringAttribute ("overImage"));
    const auto down = skinImageDrawable (widget->getStringAttribute ("downImage"));
    const auto disabled = skinImageDrawable (widget->getStringAttribute ("disabledImage"));
    const auto upOn = skinImageDrawable (widget->getStringAttribute ("upImageOn"));
    const auto overOn = skinImageDrawable (widget->getStringAttribute ("overImageOn"));
    const auto downOn = skinImageDrawable (widget->getStringAttribute ("downImageOn"));
    const auto disabledOn = skinImageDrawable (widget->getStringAttribute ("disabledImageOn"));

    auto* button = new BVSDrawableButton (name, (juce::DrawableButton::ButtonStyle) style);
    // A missing disabled image falls back to the down image. A missing on-state up, over or down
    // image falls back to its off-state image. A missing disabledOn image stays null.
    button->setImages (up.get(), over.get(), down.get(), disabled != nullptr ? disabled.get() : down.get(),
                       upOn != nullptr ? upOn.get() : up.get(), overOn != nullptr ? overOn.get() : over.get(),
                       downOn != nullptr ? downOn.get() : down.get(), disabledOn.get());

    const auto toolTip = widget->getStringAttribute ("toolTip");
    if (toolTip.isNotEmpty())
        button->setTooltip (toolTip);

    // A zero width or height in the widget is taken from the up image's bounds: bounds 10,20,0,0
    // with a 40 by 30 up image give 10,20,40,30. Without an up image that size is 0.
    auto upSize = up != nullptr ? up->getDrawableBounds().toNearestInt() : juce::Rectangle<int>();
    button->setBounds (bounds.getX(), bounds.getY(), bounds.getWidth() != 0 ? bounds.getWidth() : upSize.getWidth(),
                       bounds.getHeight() != 0 ? bounds.getHeight() : upSize.getHeight());

    juce::Rectangle<int> captionRect;
    // A caption is set up only when labelTextRect can be read.
    if (readSkinRectangle (*widget, "labelTextRect", captionRect))
    {
        const auto justification = readJustification (*widget, "labelTextJustify", 0);
        const auto font = readSkinFont (skin, *widget, "labelFont", juce::Font());
        const auto size = (float) widget->getDoubleAttribute ("labelFontSize", 0.0);
        const juce::Colour normal (parseSkinColour (widget->getStringAttribute ("labelFontColor")));
        // Over and down start as the normal colour, which stands when readSkinColour does not
        // replace them.
        juce::uint32 over = normal.getARGB(), down = normal.getARGB();
        readSkinColour (*widget, "labelFontColorOver", over);
        readSkinColour (*widget, "labelFontColorDown", down);

        button->setLabel (captionRect, justification, &font, normal, size);
        button->setLabelColours (normal, juce::Colour (over), juce::Colour (down));
    }

    button->setLeftClicksOnly();
    return button;
}
} // namespace kx
