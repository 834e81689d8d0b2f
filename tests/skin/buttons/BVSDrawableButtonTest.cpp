/*
 * Tests how skin archives turn into drawable buttons and related widgets: state pictures,
 * properties read from widget XML, style names, caption colours, opacities, the click watch, text
 * editors, hyperlinks and a drawable image that hides with its parent. Most tests build a
 * ButtonFixture, whose SkinManager is loaded from an in-memory zip. They then either call the
 * loose loaders (loadButtonDrawable, readImageButtonProperties, readTextEditorProperties) directly
 * or go through the create…FromSkin factories with a parsed <Widget> element. Results are checked
 * through the button's shown drawable child, sampled by colourOf and shownImage, or through
 * component getters.
 */
#include "skin/buttons/BVSDrawableButton.h"
#include "skin/buttons/DrawableImageEx.h"
#include "skin/core/SimpleSkinFactories.h"
#include "tests/skin/support/SkinTestSupport.h"
#include "tests/support/MessagePump.h"
#include "tests/support/RecordingOpener.h"

#include <gtest/gtest.h>

namespace kx::test
{
namespace
{
// Red and blue make it easy to tell which state picture a button shows by sampling a single pixel.
const juce::Colour upColour { 0xFFFF0000 };
const juce::Colour downColour { 0xFF0000FF };

/** A manager with a red "up" and a blue "down" picture, an SVG and a JPEG entry. */
struct ButtonFixture
{
    ButtonFixture()
    {
        // Every entry lives under "b/" because fromSkin names its widget "b". The SVG entries are
        // 30 × 12 and 31.6 × 12.4, so tests can check how pixel sizes are rounded. The ".jpg"
        // entry is plain text, and the font is there for caption and editor tests.
        const auto zip = makeArchive ({ { "b/up.png", pngBytes (20, 10, upColour) },
                                        { "b/down.png", pngBytes (20, 10, downColour) },
                                        { "b/frame.svg", svgBytes (30, 12) },
                                        { "b/odd.svg", textBytes ("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"31.6\" "
                                                                  "height=\"12.4\"><rect x=\"0\" y=\"0\" width=\"31.6\" "
                                                                  "height=\"12.4\" fill=\"#123456\"/></svg>") },
                                        { "b/photo.jpg", textBytes ("not really a jpeg") },
                                        { "fonts/Body.ttf", ttfBytes() } });
        // The stream and the ZipFile are only used inside the constructor; loadArchiveEntries
        // copies what it needs into the manager before they go out of scope.
        juce::MemoryInputStream stream (zip, false);
        juce::ZipFile archive (&stream, false);
        skin.loadArchiveEntries (archive);
    }

    std::unique_ptr<BVSDrawableButton> fromSkin (const juce::String& attributes)
    {
        // The caller's attributes are pasted straight into the element, so they must already be
        // well-formed XML attribute text with escaped quotes.
        auto widget = juce::parseXML ("<Widget name=\"b\" " + attributes + "/>");
        return std::unique_ptr<BVSDrawableButton> (createDrawableButtonFromSkin (&skin, widget.get(), "button"));
    }

    SkinManager skin;
};

/** The colour at the centre of a state image made of one picture. */
juce::Colour colourOf (const juce::Drawable* drawable)
{
    // A state image that is not a DrawableImage, or that holds an invalid image, gives a default
    // Colour. That makes any colour check fail instead of crashing.
    auto* image = dynamic_cast<const juce::DrawableImage*> (drawable);
    if (image == nullptr || ! image->getImage().isValid())
        return {};
    // The point (5, 5) lies inside the 20 × 10 and 8 × 8 test pictures, so it always lands on
    // their flat fill.
    return image->getImage().getPixelAt (5, 5);
}

/** The state image the button shows (its one drawable child). */
const juce::Drawable* shownImage (const juce::Component& button)
{
    // The first Drawable child is taken as the shown state image; any other children, such as a
    // label, are skipped by the cast.
    for (auto* child : button.getChildren())
        if (auto* drawable = dynamic_cast<const juce::Drawable*> (child))
            return drawable;
    return nullptr;
}

// A left, right or no-button press at (2, 2) that starts where it lands, so the event counts as a
// single click and not a drag.
juce::MouseEvent pressWith (juce::Component& component, juce::ModifierKeys mods)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), { 2.0f, 2.0f }, mods, 0.0f, 0.0f, 0.0f,
             0.0f, 0.0f, &component, &component, now, { 2.0f, 2.0f }, now, 1, false };
}
} // namespace

TEST (ButtonDrawable, NamesStackInOrderAndUnknownKindsAreSkipped)
{
    ButtonFixture fixture;
    std::unique_ptr<juce::Drawable> drawable;
    // The names are split on ';' and trimmed of spaces. They stack in the given order, so the SVG
    // is child 0 (not a DrawableImage) and the red PNG is child 1. The composite's bounds of 30 ×
    // 12 come from the SVG, which contains the 20 × 10 PNG.
    loadButtonDrawable (&fixture.skin, " b/frame.svg ; b/up.png", drawable);
    auto* composite = dynamic_cast<juce::DrawableComposite*> (drawable.get());
    ASSERT_NE (composite, nullptr);
    ASSERT_EQ (composite->getNumChildComponents(), 2);
    EXPECT_EQ (dynamic_cast<juce::DrawableImage*> (composite->getChildComponent (0)), nullptr);
    EXPECT_EQ (colourOf (dynamic_cast<juce::Drawable*> (composite->getChildComponent (1))), upColour);
    EXPECT_EQ (composite->getDrawableBounds(), juce::Rectangle<float> (0, 0, 30, 12));

    // An entry whose kind is not handled adds no child, so a name list of only such entries gives
    // an empty composite, not null.
    loadButtonDrawable (&fixture.skin, "b/photo.jpg", drawable);
    composite = dynamic_cast<juce::DrawableComposite*> (drawable.get());
    ASSERT_NE (composite, nullptr);
    EXPECT_EQ (composite->getNumChildComponents(), 0);

    // Without names or a skin the previous drawable stays.
    loadButtonDrawable (&fixture.skin, {}, drawable);
    // Together with the empty-name call above, this shows that both early returns leave the
    // earlier composite object in place, so the pointer is unchanged.
    loadButtonDrawable (nullptr, "b/up.png", drawable);
    EXPECT_EQ (drawable.get(), composite);
}

TEST (ButtonDrawable, AnUnknownPictureFallsBackToTheMissingImageEntry)
{
    // This archive holds only the fallback entry, named missing_image_release.png, so any picture
    // that cannot be found resolves to the green image.
    const auto zip = makeArchive ({ { "missing_image_release.png", pngBytes (8, 8, juce::Colours::green) } });
    juce::MemoryInputStream stream (zip, false);
    juce::ZipFile archive (&stream, false);
    SkinManager skin;
    skin.loadArchiveEntries (archive);

    std::unique_ptr<juce::Drawable> drawable;
    // A comma also separates names. Two unknown names give a single child showing the green
    // fallback.
    loadButtonDrawable (&skin, "nowhere.png,nowhere.svg", drawable);
    ASSERT_EQ (drawable->getNumChildComponents(), 1);
    EXPECT_EQ (colourOf (dynamic_cast<juce::Drawable*> (drawable->getChildComponent (0))), juce::Colour (juce::Colours::green));
}

TEST (ImageButtonProperties, ReadsPositionStyleAndOpacityDefaults)
{
    ButtonFixture fixture;
    ImageButtonProperties properties;
    properties.toolTip = "stale";
    // A null widget resets the properties to their defaults instead of keeping earlier values,
    // which is why the stale tooltip is cleared.
    readImageButtonProperties (&fixture.skin, nullptr, properties);
    EXPECT_TRUE (properties.toolTip.isEmpty());
    EXPECT_EQ (properties.style, juce::DrawableButton::ImageRaw);

    auto widget = juce::parseXML ("<Widget positionX=\"10\" positionY=\"20\" imageNormal=\"b/odd.svg\" "
                                  "style=\"Sideways\" useOpacity=\"1\" opacityNormal=\"0.5\" toolTip=\"Store\"/>");
    readImageButtonProperties (&fixture.skin, widget.get(), properties);
    // The size comes from the normal image, rounded: 31.6 × 12.4 becomes 32 × 12, and the position
    // comes from positionX and positionY.
    EXPECT_EQ (properties.bounds, juce::Rectangle<int> (10, 20, 32, 12));
    // An unknown style name such as "Sideways" leaves the reader's ImageRaw default.
    EXPECT_EQ (properties.style, juce::DrawableButton::ImageRaw);
    EXPECT_TRUE (properties.useOpacity);
    EXPECT_FLOAT_EQ (properties.opacityNormal, 0.5f);
    // Opacities that are not given default to 1, so only the normal state is faded here.
    EXPECT_FLOAT_EQ (properties.opacityOver, 1.0f);

    std::unique_ptr<BVSDrawableButton> button (buildImageButton (properties));
    EXPECT_EQ (button->getBounds(), properties.bounds);
    EXPECT_EQ (button->getTooltip(), "Store");
    ASSERT_NE (button->getCurrentImage(), nullptr);
    // With useOpacity set, the current (normal) image's alpha follows opacityNormal = 0.5.
    EXPECT_NEAR (button->getCurrentImage()->getAlpha(), 0.5f, 0.01f);
}

TEST (ImageButtonFactory, StateImagesFallBackToUpAndDown)
{
    ButtonFixture fixture;
    auto button = fixture.fromSkin ("upImage=\"b/up.png\" downImage=\"b/down.png\"");
    ASSERT_NE (button, nullptr);
    // With no bounds attribute, the size comes from the 20 × 10 up picture.
    EXPECT_EQ (button->getBounds(), juce::Rectangle<int> (0, 0, 20, 10));

    struct Case { bool on; bool enabled; juce::Button::ButtonState state; juce::Colour expected; };
    // Each case sets the toggle, enabled and mouse states and names the picture expected. Down
    // covers pressed and also disabled-while-off, and a toggle that is on reuses up and down. Only
    // up and down pictures were given, so every other state falls back to one of them.
    const Case cases[] = { { false, true, juce::Button::buttonNormal, upColour },
                           { false, true, juce::Button::buttonDown, downColour },
                           { false, false, juce::Button::buttonNormal, downColour },
                           { true, true, juce::Button::buttonNormal, upColour },
                           { true, true, juce::Button::buttonDown, downColour } };
    for (const auto& c : cases)
    {
        // These setters run in this order for each case so that the state left by the previous
        // case cannot leak into the picture checked.
        button->setClickingTogglesState (true);
        button->setToggleState (c.on, juce::dontSendNotification);
        button->setEnabled (c.enabled);
        button->setState (c.state);
        EXPECT_EQ (colourOf (shownImage (*button)), c.expected) << c.on << c.enabled << (int) c.state;
    }

    // Disabled while on has no image of its own: the framework fades the normal one.
    button->setToggleState (true, juce::dontSendNotification);
    button->setEnabled (false);
    EXPECT_EQ (colourOf (shownImage (*button)), upColour);
    // The alpha expected here is 0.4, the amount by which the faded normal image is dimmed.
    EXPECT_FLOAT_EQ (shownImage (*button)->getAlpha(), 0.4f);

    // A null widget makes the factory return null rather than a button with no images.
    EXPECT_EQ (createDrawableButtonFromSkin (&fixture.skin, nullptr, "x"), nullptr);
}

TEST (ImageButtonFactory, StyleNames)
{
    ButtonFixture fixture;
    // Style names match without regard to case. An unknown name gives ImageRaw, while an empty or
    // missing style attribute gives ImageStretched.
    const std::pair<const char*, int> cases[] = { { "style=\"imageFITTED\"", juce::DrawableButton::ImageFitted },
                                                  { "style=\"ImageOnButtonBackground\"", juce::DrawableButton::ImageOnButtonBackground },
                                                  { "style=\"Tiled\"", juce::DrawableButton::ImageRaw },
                                                  { "style=\"\"", juce::DrawableButton::ImageStretched },
                                                  { "", juce::DrawableButton::ImageStretched } };
    for (const auto& [attributes, style] : cases)
        EXPECT_EQ ((int) fixture.fromSkin ("upImage=\"b/up.png\" " + juce::String (attributes))->getStyle(), style) << attributes;
}

TEST (ImageButtonFactory, CaptionColoursFollowTheMouseAndOnlyLeftClicksPress)
{
    ButtonFixture fixture;
    auto button = fixture.fromSkin ("bounds=\"0,0,60,20\" upImage=\"b/up.png\" labelTextRect=\"4,0,0,0\" "
                                    "labelFont=\"fonts/Body.ttf\" labelFontSize=\"13\" labelFontColor=\"FF102030\" "
                                    "labelFontColorDown=\"FFA0B0C0\"");
    button->setVisible (true);
    auto* label = button->getLabel();
    ASSERT_NE (label, nullptr);
    // A labelTextRect of "4,0,0,0" keeps its x offset of 4, and its zero width and height are
    // replaced by the button's 60 × 20.
    EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (4, 0, 60, 20));
    EXPECT_FLOAT_EQ (label->getFont().getHeight(), 13.0f);
    // No justification attribute was given, so the caption's justification flags are all clear.
    EXPECT_EQ (label->getJustificationType().getFlags(), 0);

    const auto colour = [label] { return label->findColour (juce::Label::textColourId); };
    button->mouseEnter (pressWith (*button, {}));
    EXPECT_EQ (colour(), juce::Colour (0xFF102030)); // over falls back to the normal colour

    // A right press switches the caption to the down colour but does not put the button into its
    // down state.
    button->mouseDown (pressWith (*button, juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ (colour(), juce::Colour (0xFFA0B0C0));
    EXPECT_NE (button->getState(), juce::Button::buttonDown);

    // Only a left press reaches buttonDown, and it sets the 16-bit value to 1.
    button->mouseDown (pressWith (*button, juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ (button->getState(), juce::Button::buttonDown);
    EXPECT_EQ (button->getValue16(), 1);

    // A device value of 0 releases the button and clears its value, without any mouse event.
    button->setValueFromDevice (0, 0, {});
    EXPECT_EQ (button->getState(), juce::Button::buttonNormal);
    EXPECT_EQ (button->getValue16(), 0);
}

TEST (DrawableButton, OpacitiesAreClampedAndFadeTheCurrentImage)
{
    ButtonFixture fixture;
    auto button = fixture.fromSkin ("upImage=\"b/up.png\" downImage=\"b/down.png\"");
    // The arguments are useOpacity, then the normal, down and over opacities. Each is clamped into
    // 0…1, so 1.5 becomes 1 and −0.2 becomes 0.
    button->setOpacities (true, 1.5f, -0.2f, 0.25f);
    EXPECT_FLOAT_EQ (button->getOpacityNormal(), 1.0f);
    EXPECT_FLOAT_EQ (button->getOpacityDown(), 0.0f);
    EXPECT_FLOAT_EQ (button->getOpacityOver(), 0.25f);

    // Changing state re-applies the matching opacity to whichever image is now current.
    button->setState (juce::Button::buttonDown);
    EXPECT_FLOAT_EQ (button->getCurrentImage()->getAlpha(), 0.0f);
    button->setState (juce::Button::buttonNormal);
    EXPECT_FLOAT_EQ (button->getCurrentImage()->getAlpha(), 1.0f);
}

TEST (DrawableButton, TheClickWatchWaitsForADialogOrEndsAfterTenTicks)
{
    // This button is built directly, with no skin and no images, since only the timer logic is
    // tested.
    BVSDrawableButton button ("watch", juce::DrawableButton::ImageRaw);
    button.clicked ({});
    // Nine ticks after a click the watch is still running; the tenth tick stops it.
    for (int tick = 1; tick < 10; ++tick)
        button.timerCallback();
    EXPECT_TRUE (button.isClickWatchRunning());
    button.timerCallback();
    EXPECT_FALSE (button.isClickWatchRunning());

    juce::Component dialog;
    button.clicked ({});
    // While any component is modal the watch keeps running past ten ticks. The first tick after
    // the modal state ends stops it.
    dialog.enterModalState (false);
    for (int tick = 0; tick < 20; ++tick)
        button.timerCallback();
    EXPECT_TRUE (button.isClickWatchRunning());
    dialog.exitModalState (0);
    button.timerCallback();
    EXPECT_FALSE (button.isClickWatchRunning());
}

TEST (TextEditorFactory, SingleLineFieldsCentreTheirLineAndTakeSkinColours)
{
    ButtonFixture fixture;
    auto widget = juce::parseXML ("<Widget bounds=\"0,0,200,28\" font=\"fonts/Body.ttf\" fontSize=\"22\" "
                                  "colorText=\"FF00FF00\" emptyText=\"Name\"/>");
    std::unique_ptr<juce::TextEditor> editor (createTextEditorFromSkin (&fixture.skin, widget.get(), "name"));
    EXPECT_EQ (editor->getName(), "name");
    // The expected top indent of 3 equals half of the 6 px left over when a 22 px font sits in a
    // 28 px high field.
    EXPECT_EQ (editor->getLeftIndent(), 4);
    EXPECT_EQ (editor->getTopIndent(), 3);
    EXPECT_FALSE (editor->isMultiLine());
    EXPECT_EQ (editor->getJustificationType().getFlags(), juce::Justification::topLeft);
    EXPECT_TRUE (editor->getTextToShowWhenEmpty().isEmpty()); // no emptyTextColor
    // The caret takes colorText, the same colour as the text.
    EXPECT_EQ (editor->findColour (juce::CaretComponent::caretColourId), juce::Colour (0xFF00FF00));
    // Without a background attribute the editor keeps the look-and-feel background.
    EXPECT_FALSE (editor->isColourSpecified (juce::TextEditor::backgroundColourId));

    TextEditorProperties multi;
    multi.multiline = true;
    multi.bounds = { 0, 0, 200, 80 };
    std::unique_ptr<juce::TextEditor> multiEditor (buildTextEditor (multi));
    const juce::TextEditor plain;
    // A multi-line editor keeps the default top indent of a plain TextEditor rather than centring
    // its line, and Return inserts a new line.
    EXPECT_EQ (multiEditor->getTopIndent(), plain.getTopIndent());
    EXPECT_TRUE (multiEditor->getReturnKeyStartsNewLine());

    TextEditorProperties defaults;
    readTextEditorProperties (&fixture.skin, juce::parseXML ("<Widget/>").get(), defaults);
    // A widget with no font attributes gives a font whose height equals that of Font (0.0f).
    EXPECT_FLOAT_EQ (defaults.font.getHeight(), juce::Font (0.0f).getHeight());
}

TEST (HyperlinkFactory, DefaultsToTransparentCentredText)
{
    ButtonFixture fixture;
    auto widget = juce::parseXML ("<Widget bounds=\"1,2,80,16\" labelText=\"Site\" url=\"https://example.com\"/>");
    std::unique_ptr<juce::HyperlinkButton> link (createHyperlinkFromSkin (&fixture.skin, widget.get(), "site"));
    EXPECT_EQ (link->getName(), "site");
    EXPECT_EQ (link->getBounds(), juce::Rectangle<int> (1, 2, 80, 16));
    EXPECT_EQ (link->getButtonText(), "Site");
    EXPECT_EQ (link->getURL().toString (false), "https://example.com");
    // Without a colour attribute the link text colour is fully transparent (ARGB 0).
    EXPECT_EQ (link->findColour (juce::HyperlinkButton::textColourId).getARGB(), 0u);
    // A null skin makes the factory return null, even when the widget is valid.
    EXPECT_EQ (createHyperlinkFromSkin (nullptr, widget.get(), "site"), nullptr);

    // A click hands the address to the system opener as one argument, never to a shell.
    RecordingOpener opener;
    link->triggerClick();
    // The launch is awaited by pumping messages until the opener has recorded it.
    EXPECT_TRUE (pumpUntil ([&] { return ! opener.launched.isEmpty(); }));
    EXPECT_EQ (opener.launched, juce::StringArray ("xdg-open|https://example.com"));
}

TEST (DrawableImageEx, AVisibleImageInAHiddenParentPaintsNothing)
{
    juce::Image picture (juce::Image::ARGB, 10, 10, true);
    picture.clear (picture.getBounds(), juce::Colours::white);

    juce::Component parent;
    DrawableImageEx image;
    juce::DrawableImage plain;
    for (auto* drawable : { (juce::DrawableImage*) &image, &plain })
    {
        drawable->setImage (picture);
        parent.addAndMakeVisible (drawable);
    }
    parent.setVisible (false);
    // The image itself still reports visible; only its parent is hidden.
    EXPECT_TRUE (image.isVisible());

    // paint is called directly, which bypasses the component tree's own visibility check, so any
    // skipping has to happen inside paint itself.
    const auto painted = [] (juce::Component& c) {
        juce::Image canvas (juce::Image::ARGB, 10, 10, true);
        juce::Graphics g (canvas);
        c.paint (g);
        return maxAlpha (canvas);
    };
    // The plain DrawableImage draws its white picture fully opaque even inside the hidden parent,
    // while DrawableImageEx leaves the canvas empty.
    EXPECT_EQ (painted (plain), 255);
    EXPECT_EQ (painted (image), 0);
}
} // namespace kx::test
