/*
 * Builds the application's JUCE look-and-feel. Colours start from a fixed dark table, then
 * sections of a skin's layout XML overwrite them. The constructor installs the fixed table.
 * applySkin stores the SkinManager pointer and sends each named child section of the layout to a
 * private reader. The readers set colour IDs on the look-and-feel or fill the font, image,
 * position and button members that the drawing overrides and getters use. The popup-menu,
 * default-font, menu-bar and alert sections are read only when the skin reports it is loaded; the
 * title-bar, tooltip and scroll-bar sections are read in either case. The font getters pass
 * through withDefaultFont, which swaps the skin's default font in for the framework default once a
 * DefaultFont section has been read.
 */
#include "skin/lookandfeel/KXLookAndFeel.h"

#include "skin/buttons/BVSDrawableButton.h"
#include "skin/core/SimpleSkinFactories.h"
#include "skin/core/SkinAttributes.h"
#include "skin/core/SkinManager.h"

namespace kx
{
namespace
{
// Parses the attribute with getHexValue32, so "FF191919" gives 0xFF191919. A missing or empty
// attribute gives 0, which is fully transparent black.
juce::uint32 hexColour (const juce::XmlElement& element, const char* attribute)
{
    return (juce::uint32) element.getStringAttribute (attribute).getHexValue32();
}

// Always writes the colour ID, so a section that lacks the attribute replaces the earlier colour
// with transparent black instead of keeping it.
void setHexColour (juce::LookAndFeel& laf, int colourId, const juce::XmlElement& element, const char* attribute)
{
    laf.setColour (colourId, juce::Colour (hexColour (element, attribute)));
}

// Images are looked up by the file names in the widget's attributes, and missing positions read as
// 0. The three On images are written only when withOnImages is set; otherwise the previous upOn,
// overOn and downOn stay as they were.
void readTitleBarButton (const juce::XmlElement& widget, TitleBarButtonSkin& out, bool withOnImages)
{
    out.tooltip = widget.getStringAttribute ("toolTip");
    out.positionX = widget.getIntAttribute ("positionX");
    out.positionY = widget.getIntAttribute ("positionY");
    out.up.setImage (findSkinImage (widget.getStringAttribute ("upImage")));
    out.over.setImage (findSkinImage (widget.getStringAttribute ("overImage")));
    out.down.setImage (findSkinImage (widget.getStringAttribute ("downImage")));
    if (withOnImages)
    {
        out.upOn.setImage (findSkinImage (widget.getStringAttribute ("upImageOn")));
        out.overOn.setImage (findSkinImage (widget.getStringAttribute ("overImageOn")));
        out.downOn.setImage (findSkinImage (widget.getStringAttribute ("downImageOn")));
    }
}

/** The fixed colours every window starts from, before the skin adds its own. */
const std::pair<int, juce::uint32> fixedColours[] = {
    { juce::Label::textColourId, 0xFFBEBEBE },
    { juce::TextEditor::backgroundColourId, 0xFF191919 },
    { juce::TextEditor::outlineColourId, 0xFF4D4D4D },
    { juce::TextEditor::textColourId, 0xFFE5E5E5 },
    { juce::TextEditor::highlightColourId, 0xFF000000 },
    { juce::TextEditor::highlightedTextColourId, 0xFFE5E5E5 },
    { juce::ListBox::backgroundColourId, 0xFF191919 },
    { juce::ListBox::textColourId, 0xFFE5E5E5 },
    { juce::ListBox::outlineColourId, 0xFF4D4D4D },
    { juce::ComboBox::backgroundColourId, 0xFF191919 },
    { juce::ComboBox::outlineColourId, 0xFF4D4D4D },
    { juce::ComboBox::textColourId, 0xFFE5E5E5 },
    { juce::ComboBox::buttonColourId, 0xFF4D4D4D },
    { juce::ComboBox::arrowColourId, 0xFF666666 },
    { juce::ComboBox::focusedOutlineColourId, 0xFF4D4D4D },
    { juce::ToggleButton::textColourId, 0xFFE5E5E5 },
    { juce::ToggleButton::tickColourId, 0xFFE5E5E5 },
    { juce::ToggleButton::tickDisabledColourId, 0xFFE5E5E5 },
    { juce::TextButton::buttonColourId, 0xFF444444 },
    { juce::TextButton::buttonOnColourId, 0xFF444444 },
    { juce::TextButton::textColourOffId, 0xFFBEBEBE },
    { juce::TextButton::textColourOnId, 0xFF00CCFF },
};
} // namespace

// The skin is applied later through applySkin, and its colours overwrite this starting table.
KXLookAndFeel::KXLookAndFeel()
{
    setUsingNativeAlertWindows (true);
    applyColourTable();
}

// Deletes both title-bar buttons explicitly, compact-view first, while every other member is still
// alive.
KXLookAndFeel::~KXLookAndFeel()
{
    compactViewButton.reset();
    pauseButton.reset();
}

// The scheme must be set first, because setColourScheme re-initialises the standard colour IDs.
// The loop afterwards then has the last word for every ID in fixedColours.
void KXLookAndFeel::applyColourTable()
{
    // Re-initialising the standard colours from the scheme goes through setColourScheme.
    auto scheme = getCurrentColourScheme();
    // Only these four UI colours change; the other scheme entries keep the current scheme's
    // values.
    scheme.setUIColour (ColourScheme::widgetBackground, juce::Colour (0xFFFFFFFF));
    scheme.setUIColour (ColourScheme::defaultText, juce::Colour (0xFF000000));
    scheme.setUIColour (ColourScheme::defaultFill, juce::Colour (0xFF000000));
    scheme.setUIColour (ColourScheme::highlightedText, juce::Colour (0xFFFFFFFF));
    setColourScheme (scheme);

    for (const auto& [id, argb] : fixedColours)
        setColour (id, juce::Colour (argb));
}

// The current font goes into readSkinFont together with the stored skin pointer, and the result
// replaces it.
void KXLookAndFeel::setFontFromSkin (const juce::XmlElement& element, const char* attribute, juce::Font& font) const
{
    font = readSkinFont (skin, element, attribute, font);
}

// skin is stored before the early return and before any reader runs, because setFontFromSkin and
// the title-bar reader pass it on. A null skin or one without layout XML leaves every earlier
// colour, font and button in place.
void KXLookAndFeel::applySkin (SkinManager* newSkin)
{
    skin = newSkin;
    if (skin == nullptr || skin->getLayoutXml() == nullptr)
        return;

    const auto* root = skin->getLayoutXml();
    // Calls the member reader only when a child element with that exact name exists, so a missing
    // section is skipped and keeps its previous values.
    const auto read = [root, this] (const char* name, void (KXLookAndFeel::*reader) (const juce::XmlElement&)) {
        if (auto* section = root->getChildByName (name))
            (this->*reader) (*section);
    };

    // The order of these calls is not significant for the readers themselves: each one writes only
    // its own members and colour IDs.
    if (skin->isLoaded())
    {
        read ("PopupMenuSkin", &KXLookAndFeel::readPopupMenuSkin);
        read ("DefaultFont", &KXLookAndFeel::readDefaultFont);
        read ("MenuBarSkin", &KXLookAndFeel::readMenuBarSkin);
        read ("AlertWindowSkin", &KXLookAndFeel::readAlertWindowSkin);
    }
    read ("TitlebarSkin", &KXLookAndFeel::readTitlebarSkin);
    read ("TooltipSkin", &KXLookAndFeel::readTooltipSkin);
    read ("ScrollbarSkin", &KXLookAndFeel::readScrollbarSkin);
}

void KXLookAndFeel::readPopupMenuSkin (const juce::XmlElement& s)
{
    setHexColour (*this, juce::PopupMenu::backgroundColourId, s, "menuBackgroundColor");
    // Kept as a raw ARGB member rather than a colour ID; drawPopupMenuBackground draws the border
    // with it.
    menuBorderColour = hexColour (s, "menuBorderColor");
    setHexColour (*this, juce::PopupMenu::headerTextColourId, s, "fontHeaderColor");
    setHexColour (*this, juce::PopupMenu::textColourId, s, "fontColor");
    setHexColour (*this, juce::PopupMenu::highlightedBackgroundColourId, s, "itemHighlightedColor");
    setHexColour (*this, juce::PopupMenu::highlightedTextColourId, s, "fontHighlightedColor");
    setHexColour (*this, juce::PopupMenu::headerTextColourId, s, "headerTextColour");
    // The size is applied after the font is read, so the skin's fontSize replaces whatever height
    // readSkinFont returned. A missing fontSize gives a height of 0.
    popupFontSize = (float) s.getDoubleAttribute ("fontSize", 0.0);
    setFontFromSkin (s, "font", popupFont);
    popupFont.setHeight (popupFontSize);
}

// Setting hasDefaultFont makes withDefaultFont and drawToggleButton use defaultFont from now on;
// nothing resets it, even when a later skin lacks this section.
void KXLookAndFeel::readDefaultFont (const juce::XmlElement& s)
{
    defaultFontSize = (float) s.getDoubleAttribute ("fontSize", 0.0);
    setFontFromSkin (s, "font", defaultFont);
    defaultFont.setHeight (defaultFontSize);
    hasDefaultFont = true;
}

void KXLookAndFeel::readMenuBarSkin (const juce::XmlElement& s)
{
    // Cleared first, so any part of bounds that readSkinRectangle does not set is empty instead of
    // left over from an earlier applySkin.
    menuBarBounds = {};
    readSkinRectangle (s, "bounds", menuBarBounds);
    // Unlike the other sections, these colours go through parseSkinColour rather than hexColour.
    menuBarTextColour = parseSkinColour (s.getStringAttribute ("topLevelTextColor"));
    menuBarTextColourSelected = parseSkinColour (s.getStringAttribute ("topLevelTextColorSelected"));
    setFontFromSkin (s, "font", menuBarFont);
    menuBarFont.setHeight ((float) s.getDoubleAttribute ("fontSize", 0.0));
}

void KXLookAndFeel::readAlertWindowSkin (const juce::XmlElement& s)
{
    setHexColour (*this, juce::AlertWindow::backgroundColourId, s, "backgroundColor");
    setHexColour (*this, juce::AlertWindow::textColourId, s, "fontColor");
    setHexColour (*this, juce::AlertWindow::outlineColourId, s, "borderColor");
    alertFontSize = (float) s.getDoubleAttribute ("fontSize", 0.0);
    setFontFromSkin (s, "font", alertFont);
    alertFont.setHeight (alertFontSize);
    alertMessageFontSize = (float) s.getDoubleAttribute ("msgFontSize", 0.0);
    setFontFromSkin (s, "msgFont", alertMessageFont);
    alertMessageFont.setHeight (alertMessageFontSize);
}

// The gradient colours come from the section itself. Each child tagged Widget is then dispatched
// by its name attribute; unknown names are ignored, and a repeated name overwrites the earlier
// one.
void KXLookAndFeel::readTitlebarSkin (const juce::XmlElement& s)
{
    titleGradientTop = hexColour (s, "gradientTop");
    titleGradientBottom = hexColour (s, "gradientBtm");

    for (auto* widget : s.getChildIterator())
    {
        if (! hasSkinTag (*widget, "Widget"))
            continue;

        const auto name = widget->getStringAttribute ("name");
        if (name == "titleBar")
        {
            titleIcon = findSkinImage (widget->getStringAttribute ("icon"));
            titleIconX = widget->getIntAttribute ("positionX");
            titleIconY = widget->getIntAttribute ("positionY");
            // If the skin changed the font, its height becomes 14; an explicit fontSize then
            // overrides that. For example, a new face with no fontSize gives 14, and fontSize="18"
            // gives 18. If the font is unchanged and there is no fontSize, the height stays as it
            // was.
            const auto previous = titleFont;
            setFontFromSkin (*widget, "font", titleFont);
            if (titleFont != previous)
                titleFont.setHeight (14.0f);
            titleColourActive = hexColour (*widget, "fontColorActive");
            titleColourInactive = hexColour (*widget, "fontColorInactive");
            if (widget->hasAttribute ("fontSize"))
                titleFont.setHeight ((float) widget->getDoubleAttribute ("fontSize"));
        }
        else if (name == "closeButton")
            readTitleBarButton (*widget, closeButtonSkin, false);
        else if (name == "maximizeButton")
            readTitleBarButton (*widget, maximizeButtonSkin, true);
        else if (name == "minimizeButton")
            readTitleBarButton (*widget, minimizeButtonSkin, false);
        else if (name == "netbookButton")
        {
            // Deleting the previous button also takes it out of the window that showed it.
            compactViewButton.reset (createDrawableButtonFromSkin (skin, widget, name));
            // The button does not take keyboard focus when clicked. Its x is recorded right after
            // createDrawableButtonFromSkin returns and is exposed through getCompactViewButtonX.
            compactViewButton->setWantsKeyboardFocus (false);
            compactViewButtonX = compactViewButton->getX();
        }
        else if (name == "pauseButton")
        {
            // The pause button is replaced on every title-bar read. Clicking does not toggle it,
            // so its owner must set the toggle state, and the transparent on-background keeps the
            // toggled state from painting a fill.
            pauseButton.reset (createDrawableButtonFromSkin (skin, widget, name));
            pauseButton->setColour (juce::DrawableButton::backgroundOnColourId, juce::Colours::transparentBlack);
            pauseButton->setClickingTogglesState (false);
            pauseButton->setWantsKeyboardFocus (false);
        }
    }
}

void KXLookAndFeel::readTooltipSkin (const juce::XmlElement& s)
{
    setHexColour (*this, juce::TooltipWindow::backgroundColourId, s, "backgroundColor");
    setHexColour (*this, juce::TooltipWindow::outlineColourId, s, "outlineColor");
    setHexColour (*this, juce::TooltipWindow::textColourId, s, "textColor");
    // Colours are always written, but the font is replaced only when the attribute is present. Its
    // height is then fixed at 28 whatever readSkinFont returned.
    if (s.getStringAttribute ("font").isNotEmpty())
    {
        setFontFromSkin (s, "font", tooltipFont);
        tooltipFont.setHeight (28.0f);
    }
}

void KXLookAndFeel::readScrollbarSkin (const juce::XmlElement& s)
{
    // A missing attribute makes that scroll-bar part transparent.
    setHexColour (*this, juce::ScrollBar::backgroundColourId, s, "backgroundColor");
    setHexColour (*this, juce::ScrollBar::thumbColourId, s, "thumbColor");
    setHexColour (*this, juce::ScrollBar::trackColourId, s, "trackColor");
}

// A font is substituted only when it still has the framework's default typeface name and a
// DefaultFont section has been read. For example, a 12-point default font with takeDefaultHeight
// false becomes the skin font at 12; with true it keeps defaultFont's height, which is the skin's
// fontSize. A font with any other typeface is returned unchanged.
juce::Font KXLookAndFeel::withDefaultFont (juce::Font font, bool takeDefaultHeight) const
{
    // Before a skin gives a default font there is nothing to substitute.
    if (! hasDefaultFont || font.getTypefaceName() != juce::Font().getTypefaceName())
        return font;

    const auto height = font.getHeight();
    font = defaultFont;
    if (! takeDefaultHeight)
        font.setHeight (height);
    return font;
}

juce::Font KXLookAndFeel::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    // The height is 60% of the button height, capped at 16: a 20-pixel button gives 12, and a
    // 40-pixel button gives 16.
    return withDefaultFont (juce::Font (juce::jmin ((float) buttonHeight * 0.6f, 16.0f)), false);
}

juce::Font KXLookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    // The height is 85% of the box height, capped at 16: an 18-pixel box gives 15.3, and a
    // 24-pixel box gives 16.
    return withDefaultFont (juce::Font (juce::jmin ((float) box.getHeight() * 0.85f, 16.0f)), false);
}

juce::Font KXLookAndFeel::getLabelFont (juce::Label& label)
{
    // Labels take the skin default font's own height as well as its face; explicitly set label
    // faces are untouched.
    return withDefaultFont (label.getFont(), true);
}
} // namespace kx
