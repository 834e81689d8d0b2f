/*
 * Tests the skinned look and feel, both in its fixed starting colour scheme and after a skin is
 * applied: either the built-in skin archive loaded into a SkinManager, or a small layout written
 * inline. The tests read colours, fonts, menu bar bounds and title-bar buttons back through
 * KXLookAndFeel, and paint title bars and menu bar items to images to check gradients and alpha.
 */
#include "KestrixSkinData.h"
#include "skin/buttons/BVSDrawableButton.h"
#include "skin/lookandfeel/KXLookAndFeel.h"
#include "tests/skin/support/SkinTestSupport.h"

#include <gtest/gtest.h>

namespace kx::test
{
namespace
{
// Loads the built-in skin archive and only then applies it to the look and feel. Since laf is
// declared after skin, it is destroyed before the skin it was given.
struct BuiltInSkin
{
    BuiltInSkin()
    {
        loadSkinFromArchiveData (skin, KestrixSkinData::KestrixSkin_zip, (size_t) KestrixSkinData::KestrixSkin_zipSize, 4.0);
        laf.applySkin (&skin);
    }

    SkinManager skin;
    KXLookAndFeel laf;
};

// Allows 1 step of difference per colour channel, to absorb rounding in painted gradients, but
// requires the alpha to match exactly.
bool near (juce::Colour a, juce::Colour b)
{
    return std::abs (a.getRed() - b.getRed()) <= 1 && std::abs (a.getGreen() - b.getGreen()) <= 1
           && std::abs (a.getBlue() - b.getBlue()) <= 1 && a.getAlpha() == b.getAlpha();
}
} // namespace

TEST (KXLookAndFeel, StartsFromTheFixedScheme)
{
    KXLookAndFeel laf;
    EXPECT_EQ (laf.findColour (juce::Label::textColourId), juce::Colour (0xFFBEBEBE));
    EXPECT_EQ (laf.findColour (juce::TextButton::textColourOnId), juce::Colour (0xFF00CCFF));
    EXPECT_EQ (laf.findColour (juce::ComboBox::arrowColourId), juce::Colour (0xFF666666));
    EXPECT_EQ (laf.getCurrentColourScheme().getUIColour (juce::LookAndFeel_V4::ColourScheme::widgetBackground),
               juce::Colour (0xFFFFFFFF));
    EXPECT_EQ (laf.getCurrentColourScheme().getUIColour (juce::LookAndFeel_V4::ColourScheme::defaultText),
               juce::Colour (0xFF000000));

    // Before a skin gives a default font, label fonts stay as they are.
    juce::Label label;
    // With no skin font, the label keeps its own 30 px height.
    label.setFont (juce::Font (30.0f));
    EXPECT_FLOAT_EQ (laf.getLabelFont (label).getHeight(), 30.0f);
}

TEST (KXLookAndFeel, TheBuiltInSkinGivesFontsAndColours)
{
    BuiltInSkin s;
    ASSERT_TRUE (s.laf.hasSkinDefaultFont());
    EXPECT_EQ (s.laf.findColour (juce::PopupMenu::headerTextColourId), juce::Colour (0xFF7F8A96));
    EXPECT_EQ (s.laf.findColour (juce::ScrollBar::trackColourId), juce::Colour (0xFF22272E));
    EXPECT_EQ (s.laf.getMenuBarBounds(), juce::Rectangle<int> (232, 11, 700, 24));
    EXPECT_EQ (s.laf.getTitleFont().getTypefaceName(), "DejaVu Sans");

    juce::Label label;
    // A label with the default typeface takes the skin's 15 px DejaVu Sans in place of its own
    // font.
    label.setFont (juce::Font (30.0f));
    const auto labelFont = s.laf.getLabelFont (label);
    EXPECT_FLOAT_EQ (labelFont.getHeight(), 15.0f);
    EXPECT_EQ (labelFont.getTypefaceName(), "DejaVu Sans");
    // A label with a named typeface keeps its own font and height.
    label.setFont (juce::Font ("Serif", 30.0f, 0));
    EXPECT_FLOAT_EQ (s.laf.getLabelFont (label).getHeight(), 30.0f);

    juce::TextButton button;
    // The button font depends on the button height: 20 px gives a 12 px font and 40 px gives 16
    // px.
    EXPECT_FLOAT_EQ (s.laf.getTextButtonFont (button, 20).getHeight(), 12.0f);
    EXPECT_FLOAT_EQ (s.laf.getTextButtonFont (button, 40).getHeight(), 16.0f);
    EXPECT_EQ (s.laf.getTextButtonFont (button, 40).getTypefaceName(), "DejaVu Sans");
}

TEST (KXLookAndFeel, SectionsReadAbsentColoursAsTransparentAndMatchWidgetNamesExactly)
{
    SkinManager skin;
    // Each colour named here is either one the section does not read, leaving it transparent, or
    // one it maps, like the thumb colour. The two widget entries differ only in case.
    loadLayout (skin, "<PopupMenuSkin fontHeaderColor=\"FF112233\"/>"
                      "<ScrollbarSkin backgroundColor=\"FF010203\" thumbColor=\"FF040506\"/>"
                      "<TitlebarSkin gradientTop=\"FF3B3B3B\">"
                      "<Widget name=\"CloseButton\" positionX=\"-60\"/>"
                      "<widget name=\"closeButton\" positionX=\"-25\" positionY=\"3\"/>"
                      "</TitlebarSkin>");
    KXLookAndFeel laf;
    laf.applySkin (&skin);
    // A transparent colour reads as ARGB 0.
    EXPECT_EQ (laf.findColour (juce::PopupMenu::headerTextColourId).getARGB(), 0u);
    EXPECT_EQ (laf.findColour (juce::ScrollBar::trackColourId).getARGB(), 0u);
    EXPECT_EQ (laf.findColour (juce::ScrollBar::thumbColourId), juce::Colour (0xFF040506));

    juce::DocumentWindow window ("w", juce::Colours::black, 0, false);
    std::unique_ptr<juce::Button> close (laf.createDocumentWindowButton (juce::DocumentWindow::closeButton));
    // A negative x counts from the right edge of the title bar: 1536 - 25 = 1511. So the lowercase
    // entry is the one applied, and its y of 3 is used as given.
    laf.positionDocumentWindowButtons (window, 0, 0, 1536, 28, nullptr, nullptr, close.get(), false);
    EXPECT_EQ (close->getX(), 1511);
    EXPECT_EQ (close->getY(), 3);
}

TEST (KXLookAndFeel, TitleBarButtonsComeFromTheSkin)
{
    BuiltInSkin s;
    // The built-in skin makes the maximise button a DrawableButton with an image.
    std::unique_ptr<juce::Button> maximise (s.laf.createDocumentWindowButton (juce::DocumentWindow::maximiseButton));
    auto* drawable = dynamic_cast<juce::DrawableButton*> (maximise.get());
    ASSERT_NE (drawable, nullptr);
    EXPECT_EQ (drawable->getName(), "Maximise");
    ASSERT_NE (drawable->getNormalImage(), nullptr);

    juce::DocumentWindow window ("w", juce::Colours::black, 0, false);
    // The position comes from the skin and is checked as a whole rectangle.
    s.laf.positionDocumentWindowButtons (window, 0, 0, 1536, 28, nullptr, maximise.get(), nullptr, false);
    EXPECT_EQ (maximise->getBounds(), juce::Rectangle<int> (1486, 4, 24, 20));

    ASSERT_NE (s.laf.getPauseButton(), nullptr);
    ASSERT_NE (s.laf.getCompactViewButton(), nullptr);
    EXPECT_EQ (s.laf.getCompactViewButtonX(), -110);
    EXPECT_FALSE (s.laf.getPauseButton()->getClickingTogglesState());
    EXPECT_FALSE (s.laf.getPauseButton()->getWantsKeyboardFocus());

    // A window showing the buttons loses them when the skin is applied again.
    juce::Component titleBar;
    // The skin's buttons are added to a parent as a window would add them.
    titleBar.addChildComponent (s.laf.getPauseButton());
    titleBar.addChildComponent (s.laf.getCompactViewButton());
    // Applying the skin again removes both buttons from the parent.
    s.laf.applySkin (&s.skin);
    EXPECT_EQ (titleBar.getNumChildComponents(), 0);
}

TEST (KXLookAndFeel, TitleBarGradientBrightensWhenInactive)
{
    BuiltInSkin s;
    const auto paint = [&s] (bool active) {
        juce::Image image (juce::Image::ARGB, 40, 28, true);
        juce::Graphics g (image);
        s.laf.drawTitleBar (g, 40, 28, {}, nullptr, active);
        return image;
    };
    // The active gradient runs from 0x3B3B3B at the top row to 0x2A2A2A at the bottom row.
    const auto active = paint (true);
    EXPECT_TRUE (near (active.getPixelAt (0, 0), juce::Colour (0xFF3B3B3B))) << active.getPixelAt (0, 0).toString();
    EXPECT_TRUE (near (active.getPixelAt (0, 27), juce::Colour (0xFF2A2A2A))) << active.getPixelAt (0, 27).toString();

    const auto inactive = paint (false);
    // 255 - (255 - 0x3B) / 1.15 = 0x54
    EXPECT_TRUE (near (inactive.getPixelAt (0, 0), juce::Colour (0xFF545454))) << inactive.getPixelAt (0, 0).toString();
    // The bottom uses Colour::brighter (0.15f), the same formula worked out above for the top, so
    // the inactive gradient brightens both ends alike.
    EXPECT_TRUE (near (inactive.getPixelAt (0, 27), juce::Colour (0xFF2A2A2A).brighter (0.15f)));
}

TEST (KXLookAndFeel, ShortcutTextsLoseTheirWrapping)
{
    // The wrapper "shortcut: '" and the closing quote are removed; text without the wrapper,
    // including an empty string, is returned unchanged.
    const std::pair<const char*, const char*> cases[] = {
        { "shortcut: 'P'", "P" }, { "shortcut: '", "" }, { "Ctrl+S", "Ctrl+S" }, { "", "" }
    };
    for (const auto& [text, shown] : cases)
        EXPECT_EQ (cleanShortcutText (text), shown) << text;
}

TEST (KXLookAndFeel, ADisabledMenuBarHalvesTheMenuTextAlpha)
{
    KXLookAndFeel laf;
    // The text colour starts fully opaque, so halving its alpha gives 0x7F or 0x80 depending on
    // rounding.
    laf.setColour (juce::PopupMenu::textColourId, juce::Colour (0xFF20C040));
    juce::MenuBarComponent bar;
    bar.setEnabled (false);

    juce::Image image (juce::Image::ARGB, 60, 40, true);
    {
        juce::Graphics g (image);
        // A large bold "WW" covers whole pixels, so the strongest alpha in the image is the text
        // alpha itself rather than an antialiased edge.
        g.setFont (juce::Font (36.0f, juce::Font::bold));
        laf.drawMenuBarItem (g, 60, 40, 0, "WW", false, false, false, bar);
    }
    const auto strongest = maxAlpha (image);
    EXPECT_GE (strongest, 0x7F);
    EXPECT_LE (strongest, 0x80);
}
} // namespace kx::test
