/*
 * Tests how label properties are read from a skin widget and how BVSLabelComponent draws and
 * behaves. LabelFixture loads an in-memory zip with a font, a blue PNG and a green SVG into a
 * SkinManager. Its read method parses attributes into LabelProperties, and create passes them to
 * createLabelComponent. Other tests build labels directly to check dimmed alpha, group lines,
 * state colours, click events and the accessibility title. The last test compares the label's
 * cached background picture at several scales and sizes with the drawable drawn directly.
 */
#include "skin/shapes/BVSLabelComponent.h"
#include "skin/properties/LabelProperties.h"
#include "tests/skin/support/SkinTestSupport.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

namespace kx::test
{
namespace
{
/** A manager with one font and one image, and a label read from a widget of the given
    attributes. */
struct LabelFixture
{
    LabelFixture()
    {
        const auto zip = makeArchive ({ { "fonts/Body.ttf", ttfBytes() },
                                        { "label-bg.png", pngBytes (40, 12, juce::Colours::blue) },
                                        { "label-bg.svg", svgBytes (30, 10) } });
        // Both the stream and the ZipFile read zip in place, so zip must stay alive until
        // loadArchiveEntries returns.
        juce::MemoryInputStream stream (zip, false);
        juce::ZipFile archive (&stream, false);
        skin.loadArchiveEntries (archive);
    }

    LabelProperties read (const juce::String& attributes)
    {
        // Each call fills a fresh LabelProperties from a Widget element named labelTest that
        // carries the given attributes.
        auto widget = juce::parseXML ("<Widget name=\"labelTest\" " + attributes + "/>");
        LabelProperties properties;
        readLabelProperties (&skin, widget.get(), properties);
        return properties;
    }

    std::unique_ptr<BVSLabelComponent> create (const juce::String& attributes)
    {
        return createLabelComponent (read (attributes));
    }

    SkinManager skin;
};

// A style with no text, which whiteText extends with the text Level; both end in a space, so more
// attributes can be appended.
const juce::String whiteStyle = "bounds=\"0,0,120,30\" font=\"fonts/Body.ttf\" fontSize=\"20\" "
                                "fontColor=\"FFFFFFFF\" textJustify=\"centred\" ";
const juce::String whiteText = whiteStyle + "text=\"Level\" ";
} // namespace

TEST (LabelProperties, ANonSkinnedReadLeavesTheDefaultsAndIsIgnored)
{
    LabelProperties properties;
    properties.text = "stale";
    // Reading with no skin and no widget resets the properties, clearing the stale text and
    // leaving valid false.
    readLabelProperties (nullptr, nullptr, properties);
    EXPECT_FALSE (properties.valid);
    EXPECT_TRUE (properties.text.isEmpty());

    BVSLabelComponent label;
    label.setBounds (1, 2, 3, 4);
    // Applying properties that are not valid leaves the label's bounds untouched.
    applyLabelProperties (label, properties);
    EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (1, 2, 3, 4));
}

TEST (LabelProperties, SizeComesFromTheTextOrTheImageWhenTheSkinGivesNone)
{
    LabelFixture fixture;
    const auto fromText = fixture.read ("text=\"Kestrix\" font=\"fonts/Body.ttf\" fontSize=\"15\" fontColor=\"white\"");
    auto label = createLabelComponent (fromText);
    // With no bounds given, a text label is its text width rounded up plus 4 wide, and 19 high at
    // font size 15.
    EXPECT_EQ (label->getWidth(), (int) std::ceil (fromText.font.getStringWidthFloat ("Kestrix")) + 4);
    EXPECT_EQ (label->getHeight(), 19);

    // An image label takes the PNG's 40 x 12 size for both its bounds and its background
    // placement.
    auto imageLabel = fixture.create ("backgroundImage=\"label-bg.png\" fontColor=\"white\"");
    EXPECT_EQ (imageLabel->getBounds(), juce::Rectangle<int> (0, 0, 40, 12));
    EXPECT_EQ (imageLabel->getBackgroundPlacement(), juce::Rectangle<int> (0, 0, 40, 12));
}

TEST (LabelProperties, TheImagePlacementWinsAndTheDrawableReplacesTheImage)
{
    LabelFixture fixture;
    // Both backgrounds and both placements are given; the image's placement, 2,2,0,0, is the one
    // that must win.
    auto label = fixture.create ("bounds=\"0,0,50,20\" backgroundImage=\"label-bg.png\" backgroundSvg=\"label-bg.svg\" "
                                 "backgroundSvgPlacement=\"1,1,5,5\" backgroundImagePlacement=\"2,2,0,0\"");
    ASSERT_TRUE (label->hasBackground());
    // The drawable (30 x 10) was set last, so a placement size of 0 takes its size.
    EXPECT_EQ (label->getBackgroundPlacement(), juce::Rectangle<int> (2, 2, 30, 10));
    const auto image = paintToImage (*label);
    EXPECT_EQ (image.getPixelAt (10, 5).getGreen(), 0xFF); // the green drawable, not the blue image
}

TEST (LabelProperties, ReadsStateColoursGroupLinesAndShadowAsTheSkinSaysThem)
{
    LabelFixture fixture;

    auto p = fixture.read ("normalBgColor=\"FF102030\" fontColor=\"FFFFFFFF\"");
    // Any state colour turns state colours on; the mouse-over background copies the normal one,
    // and the mouse-over text takes fontColor.
    EXPECT_TRUE (p.useStateColours);
    EXPECT_EQ (p.normalBgColour, 0xFF102030u);
    EXPECT_EQ (p.mouseOverBgColour, 0xFF102030u);
    EXPECT_EQ (p.mouseOverTextColour, 0xFFFFFFFFu);

    p = fixture.read ("normalBgColor=\"FF102030\"");
    // With no fontColor, the normal and mouse-over text colours stay 0.
    EXPECT_EQ (p.normalTextColour, 0u);
    EXPECT_EQ (p.mouseOverTextColour, 0u);

    p = fixture.read ("mouseOverTextColor=\"FFFF0000\"");
    EXPECT_TRUE (p.useStateColours);
    // A mouse-over text colour alone leaves the mouse-over background at 0.
    EXPECT_EQ (p.mouseOverBgColour, 0u);

    p = fixture.read ("groupLinesColor=\"FF808080\" groupLinesStyle=\"UP\"");
    EXPECT_TRUE (p.hasGroupLines);
    // The style UP reads as 1.
    EXPECT_EQ (p.groupLinesStyle, 1);

    p = fixture.read ("useDropshadow=\"true\" dropshadowOffset=\"2,3\"");
    EXPECT_TRUE (p.useDropshadow);
    // An offset without a radius reads radius 0.
    EXPECT_EQ (p.dropshadowRadius, 0);
    EXPECT_EQ (p.dropshadowOffset, juce::Point<int> (2, 3));

    // A skin shadow without a radius still needs a blur of at least one pixel to draw.
    auto label = createLabelComponent (p);
    EXPECT_EQ (label->getDropShadow().radius, 1);
    EXPECT_NE (label->getComponentEffect(), nullptr);
    label->setText ("x", juce::dontSendNotification);
    // Painting with the shadow effect installed must complete.
    paintToImage (*label);
}

TEST (BVSLabelComponent, DisabledTextIsDimmedByTheAlphaFactor)
{
    LabelFixture fixture;
    struct Case
    {
        const char* extra;
        bool enabled;
        int expectedAlpha;
    };
    // Disabled text is drawn at half alpha by default (255 becomes 128); useAlpha with alpha 0.3
    // gives 0.3 × 255 ≈ 77; an empty label draws its emptyText at emptyTextAlpha 0.4, about 102,
    // whether enabled or not.
    const Case cases[] = {
        { "", true, 255 },
        { "", false, 128 },
        { "useAlpha=\"1\" alpha=\"0.3\"", false, 77 },
        { "emptyText=\"none\" emptyTextAlpha=\"0.4\"", true, 102 },
        { "emptyText=\"none\" emptyTextAlpha=\"0.4\"", false, 102 },
    };

    for (const auto& c : cases)
    {
        // The emptyText cases use the style with no text, so the label shows its emptyText
        // instead.
        const bool empty = juce::String (c.extra).contains ("emptyText");
        auto label = fixture.create ((empty ? whiteStyle : whiteText) + c.extra);
        label->setEnabled (c.enabled);
        EXPECT_NEAR (maxAlpha (paintToImage (*label)), c.expectedAlpha, 2) << c.extra << " enabled " << c.enabled;
    }
}

TEST (BVSLabelComponent, GroupLinesRunBesideTheTextByItsJustification)
{
    BVSLabelComponent label;
    label.setBounds (0, 0, 200, 20);
    label.setFont (juce::Font (14.0f));
    label.setText ("Mix", juce::dontSendNotification);
    // The text is transparent, so only the red group lines show up in the pixels.
    label.setColour (juce::Label::textColourId, juce::Colours::transparentBlack);
    label.setGroupLines (true, 2, juce::Colours::red, 2.0f);
    // Measured with two trailing spaces; the lines are expected to start within 3 px beyond that
    // width.
    const auto textWidth = (int) std::ceil (label.getFont().getStringWidthFloat ("Mix  "));

    const auto redAt = [] (const juce::Image& image, int x) { return image.getPixelAt (x, 10).getRed() > 200; };

    // Centred text leaves a gap in the middle, with lines at both ends and one just past half the
    // measured width.
    label.setJustificationType (juce::Justification::centred);
    auto image = paintToImage (label);
    EXPECT_TRUE (redAt (image, 5));
    EXPECT_FALSE (redAt (image, 100));
    EXPECT_TRUE (redAt (image, 100 + textWidth / 2 + 3));

    // Left-justified text has its line start right after the text.
    label.setJustificationType (juce::Justification::centredLeft);
    image = paintToImage (label);
    EXPECT_FALSE (redAt (image, textWidth - 3));
    EXPECT_TRUE (redAt (image, textWidth + 3));

    // Top justification draws no line across the middle.
    label.setJustificationType (juce::Justification::top);
    EXPECT_FALSE (redAt (paintToImage (label), 100));
}

TEST (BVSLabelComponent, StateColoursFollowTheMouse)
{
    BVSLabelComponent label;
    label.setBounds (0, 0, 50, 20);
    label.setVisible (true);
    // The six colours are read by position: the background starts at the second, entering sets the
    // text to the fifth and the background to the sixth, and leaving restores the text to the
    // first.
    label.setStateColours (0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004, 0xFF000005, 0xFF000006);
    EXPECT_EQ (label.findColour (juce::Label::backgroundColourId).getARGB(), 0xFF000002u);

    label.mouseEnter (mouseEventOn (label));
    EXPECT_EQ (label.findColour (juce::Label::textColourId).getARGB(), 0xFF000005u);
    EXPECT_EQ (label.findColour (juce::Label::backgroundColourId).getARGB(), 0xFF000006u);

    label.mouseExit (mouseEventOn (label));
    EXPECT_EQ (label.findColour (juce::Label::textColourId).getARGB(), 0xFF000001u);
}

TEST (BVSLabelComponent, ClickableLabelsPostSelectedOnlyWhileEnabled)
{
    BVSLabelComponent label;
    label.setBounds (0, 0, 50, 20);
    label.setClickable();
    // Synchronous posting lets the listener see the event without pumping messages.
    label.setPostsSynchronously (true);

    struct Listener final : juce::ChangeListener
    {
        std::vector<int> codes;
        void changeListenerCallback (juce::ChangeBroadcaster* source) override
        {
            // The broadcaster is the label, read through its BVSEffectParam base for the last
            // event code.
            codes.push_back (dynamic_cast<BVSEffectParam*> (source)->getLastEventCode());
        }
    } listener;
    label.addChangeListener (&listener);

    label.setEnabled (false);
    // A disabled label posts nothing on a press; an enabled one posts exactly one selected code.
    label.mouseDown (mouseEventOn (label));
    EXPECT_TRUE (listener.codes.empty());

    label.setEnabled (true);
    label.mouseDown (mouseEventOn (label));
    EXPECT_EQ (listener.codes, std::vector<int> ({ ControlEvent::selected }));
    label.removeChangeListener (&listener);
}

TEST (BVSLabelComponent, TheBindingFollowsTheShownText)
{
    LabelFixture fixture;
    auto label = fixture.create (whiteText + "accessibilityLabel=\"Output level\"");
    EXPECT_EQ (label->getLabelText(), "Level");
    // The displayed text comes from text, and the title from accessibilityLabel.
    EXPECT_EQ (label->getTitle(), "Output level");

    label->setText ("Gain", juce::dontSendNotification);
    // The label text follows later setText calls.
    EXPECT_EQ (label->getLabelText(), "Gain");
}
} // namespace kx::test

namespace kx::test
{
namespace
{
/** Hairlines at fractional positions, like the frequency plot's grid: a picture drawn at the
    wrong scale, shifted or smoothed differs from the direct drawing at once. */
std::unique_ptr<juce::Drawable> hairlineGrid (const juce::String& colour)
{
    // One-unit lines at x 7.3, 21.6 and 40.5 and at y 9.2 and 19.7 on a 60 x 30 canvas, none of
    // them on whole pixels.
    const juce::String svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"60\" height=\"30\">"
                             "<path d=\"M7.3 0 V30 M21.6 0 V30 M40.5 0 V30 M0 9.2 H60 M0 19.7 H60\" stroke=\""
                             + colour + "\" stroke-width=\"1\" fill=\"none\"/></svg>";
    return juce::Drawable::createFromImageData (svg.toRawUTF8(), svg.getNumBytesAsUTF8());
}

juce::Image blankAtScale (juce::Point<int> size, float scale)
{
    // The scaled size is rounded up so that a partial device pixel still fits: 90 × 0.75 = 67.5
    // becomes 68.
    return { juce::Image::ARGB, (int) std::ceil ((float) size.x * scale), (int) std::ceil ((float) size.y * scale), true };
}

// Compares the four 8-bit channels of each ARGB pixel and returns the largest difference; a's size
// drives the loops, so b must be at least as large.
int largestChannelDifference (const juce::Image& a, const juce::Image& b)
{
    int largest = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y).getARGB(), q = b.getPixelAt (x, y).getARGB();
            for (int shift = 0; shift < 32; shift += 8)
                largest = std::max (largest, std::abs ((int) ((p >> shift) & 0xff) - (int) ((q >> shift) & 0xff)));
        }
    return largest;
}
} // namespace

TEST (BVSLabelComponent, TheBackgroundPictureIsRedrawnForANewScaleSizeOrDrawable)
{
    // Each step paints the whole parent at its scale, which goes through the label's own picture,
    // and compares the result with a direct drawing of the drawable clipped to the label; a
    // picture not redrawn after a change of scale, size or drawable shows up as a large
    // difference.
    const auto blue = hairlineGrid ("#3080FF"), red = hairlineGrid ("#FF4020");
    juce::Component parent;
    parent.setSize (90, 60);
    BVSLabelComponent label;
    parent.addAndMakeVisible (label);

    struct Step
    {
        const char* what;
        float scale;
        juce::Rectangle<int> bounds;
        const juce::Drawable* drawable; // null: keep the current one
        juce::Rectangle<int> placement;
    };
    // The placements stretch the 60 x 30 drawing; at 0.75 the first label's corner lands on
    // whole pixels, the last one's on a quarter pixel, where the picture must be put on the
    // nearest pixel unsmoothed rather than interpolated.
    const Step steps[] = {
        { "first drawing, cut by a small label", 1.0f, { 4, 8, 20, 10 }, blue.get(), { 4, 4, 66, 33 } },
        { "label grown", 1.0f, { 4, 8, 80, 48 }, nullptr, {} },
        { "twice the scale", 2.0f, { 4, 8, 80, 48 }, nullptr, {} },
        { "three quarters", 0.75f, { 4, 8, 80, 48 }, nullptr, {} },
        { "another drawable", 0.75f, { 4, 8, 80, 48 }, red.get(), { 4, 4, 66, 33 } },
        { "another placement", 0.75f, { 4, 8, 80, 48 }, red.get(), { 0, 8, 72, 30 } },
        { "back at full scale", 1.0f, { 4, 8, 80, 48 }, nullptr, {} },
        { "corner between pixels", 0.75f, { 5, 8, 80, 48 }, nullptr, {} },
    };

    // shown and placement carry over to the steps whose drawable is null.
    const juce::Drawable* shown = nullptr;
    juce::Rectangle<int> placement;
    for (const auto& step : steps)
    {
        label.setBounds (step.bounds);
        if (step.drawable != nullptr)
        {
            shown = step.drawable;
            placement = step.placement;
            // Called only when a step brings a drawable; the other steps change only the bounds or
            // the scale.
            label.setBackgroundDrawable (shown, placement);
        }

        auto cached = blankAtScale ({ parent.getWidth(), parent.getHeight() }, step.scale);
        {
            juce::Graphics g (cached);
            g.addTransform (juce::AffineTransform::scale (step.scale));
            parent.paintEntireComponent (g, true);
        }

        // The direct drawing, its corner on the device pixel nearest to the label's.
        const auto area = placement.toFloat().translated ((float) step.bounds.getX(), (float) step.bounds.getY());
        // In the last step the corner x is 5 + 4 = 9, and 9 × 0.75 = 6.75 device pixels rounds to
        // 7, which is 7 / 0.75 ≈ 9.333 in label units; y is 12 × 0.75 = 9, already whole.
        const auto corner = (area.getPosition() * step.scale).roundToInt().toFloat() / step.scale;
        auto direct = blankAtScale ({ parent.getWidth(), parent.getHeight() }, step.scale);
        {
            juce::Graphics g (direct);
            g.addTransform (juce::AffineTransform::scale (step.scale));
            // Clipping to the label's bounds reproduces the first step's cut, where the small
            // label hides most of the drawing.
            g.reduceClipRegion (step.bounds);
            shown->drawWithin (g, area.withPosition (corner), juce::RectanglePlacement::stretchToFit, 1.0f);
        }

        // The direct drawing must hold strong lines, so two empty images cannot pass the
        // comparison.
        EXPECT_GT (maxAlpha (direct), 100) << step.what;
        // Up to 8 per channel allows for small rendering differences, but not for a shift, a wrong
        // scale or smoothing of the hairlines.
        EXPECT_LE (largestChannelDifference (cached, direct), 8) << step.what;
    }
}
} // namespace kx::test
