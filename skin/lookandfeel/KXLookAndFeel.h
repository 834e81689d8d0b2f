/*
 * Declares the application's look-and-feel class, the per-button picture set used for the
 * title-bar window buttons, and the shortcut-text helper. The class keeps everything it reads from
 * a skin in members. applySkin's readers fill those members, and they are read back by the drawing
 * overrides, the font overrides and the getters below. The class owns the compact-view and pause
 * buttons; other code only borrows them through raw pointers.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace kx
{
class SkinManager;
class BVSDrawableButton;

/** The pictures, tooltip and place of one title-bar window button; x is an offset from the
    right edge of the title bar. */
struct TitleBarButtonSkin
{
    // The three On pictures are read and shown only for the maximise button. A window button's
    // size comes from its up picture.
    juce::DrawableImage up, over, down, upOn, overOn, downOn;
    juce::String tooltip;
    int positionX = 0;
    int positionY = 0;
};

/** The shortcut text a menu item shows: text wrapped as "shortcut: 'X'" shows only X. */
juce::String cleanShortcutText (const juce::String& shortcut);

/** The look of every window: a fixed dark scheme, then windows, title bar, menus, tooltips,
    alerts, scroll bars and the default font from the skin. Owns the two extra title-bar
    buttons; a window that parents them must remove them before this goes. */
class KXLookAndFeel : public juce::LookAndFeel_V4
{
public:
    KXLookAndFeel();
    ~KXLookAndFeel() override;

    /** Reads the look sections of the skin; may run again and overwrites what they give. */
    void applySkin (SkinManager* skin);

    // Empty until a MenuBarSkin section has been read.
    juce::Rectangle<int> getMenuBarBounds() const noexcept { return menuBarBounds; }
    // Null until a title-bar section with the matching widget is read. A later applySkin that
    // recreates the button deletes the old one, so a pointer kept from an earlier call no longer
    // refers to a live button.
    BVSDrawableButton* getCompactViewButton() const noexcept { return compactViewButton.get(); }
    // The button's x as it was right after creation, not its current position.
    int getCompactViewButtonX() const noexcept { return compactViewButtonX; }
    BVSDrawableButton* getPauseButton() const noexcept { return pauseButton.get(); }
    // A null image until the title-bar widget supplies an icon.
    const juce::Image& getTitleIcon() const noexcept { return titleIcon; }
    int getTitleIconX() const noexcept { return titleIconX; }
    int getTitleIconY() const noexcept { return titleIconY; }
    // Becomes true once a DefaultFont section is read and never goes back to false.
    bool hasSkinDefaultFont() const noexcept { return hasDefaultFont; }
    const juce::Font& getDefaultFont() const noexcept { return defaultFont; }
    const juce::Font& getTitleFont() const noexcept { return titleFont; }
    const juce::Font& getTooltipFont() const noexcept { return tooltipFont; }
    // Raw ARGB; 0, which is transparent, until a PopupMenuSkin section sets it.
    juce::uint32 getMenuBorderColour() const noexcept { return menuBorderColour; }

    // Fonts
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    juce::Font getLabelFont (juce::Label&) override;
    // Returned exactly as stored; before any skin this is a default-constructed font.
    juce::Font getPopupMenuFont() override { return popupFont; }
    // Ignores the bar, item and text, so every menu-bar item uses the same font.
    juce::Font getMenuBarFont (juce::MenuBarComponent&, int, const juce::String&) override { return menuBarFont; }
    juce::Font getAlertWindowFont() override { return alertFont; }
    juce::Font getAlertWindowMessageFont() override { return alertMessageFont; }

    // Drawing
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& background, bool highlighted,
                               bool down) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool highlighted, bool down) override;
    void drawComboBox (juce::Graphics&, int width, int height, bool down, int buttonX, int buttonY, int buttonW,
                       int buttonH, juce::ComboBox&) override;
    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawLinearSliderThumb (juce::Graphics&, int x, int y, int width, int height, float position, float minPosition,
                                float maxPosition, juce::Slider::SliderStyle, juce::Slider&) override;
    void drawCornerResizer (juce::Graphics&, int width, int height, bool over, bool dragging) override;
    void drawTableHeaderBackground (juce::Graphics&, juce::TableHeaderComponent&) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool separator, bool active,
                            bool highlighted, bool ticked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    void drawMenuBarBackground (juce::Graphics&, int width, int height, bool mouseOverBar, juce::MenuBarComponent&) override;
    void drawMenuBarItem (juce::Graphics&, int width, int height, int itemIndex, const juce::String& text,
                          bool mouseOverItem, bool menuOpen, bool mouseOverBar, juce::MenuBarComponent&) override;
    void drawDocumentWindowTitleBar (juce::DocumentWindow&, juce::Graphics&, int width, int height, int titleX,
                                     int titleWidth, const juce::Image* icon, bool titleOnLeft) override;
    // Returns a new button for minimise, maximise and close built from the skin pictures; any
    // other type falls back to the framework's button.
    juce::Button* createDocumentWindowButton (int buttonType) override;
    void positionDocumentWindowButtons (juce::DocumentWindow&, int titleX, int titleY, int titleW, int titleH,
                                        juce::Button* minimise, juce::Button* maximise, juce::Button* close,
                                        bool onLeft) override;

    /** The title bar of a window with that name and icon, active or not. */
    void drawTitleBar (juce::Graphics&, int width, int height, const juce::String& title, const juce::Image* icon,
                       bool active);

private:
    // Called once from the constructor; it runs before any skin is applied.
    void applyColourTable();
    void readPopupMenuSkin (const juce::XmlElement& section);
    void readDefaultFont (const juce::XmlElement& section);
    void readMenuBarSkin (const juce::XmlElement& section);
    void readAlertWindowSkin (const juce::XmlElement& section);
    void readTitlebarSkin (const juce::XmlElement& section);
    void readTooltipSkin (const juce::XmlElement& section);
    void readScrollbarSkin (const juce::XmlElement& section);
    // Used by the font overrides to let the skin's default font stand in for the framework default
    // typeface.
    juce::Font withDefaultFont (juce::Font font, bool takeDefaultHeight) const;
    void setFontFromSkin (const juce::XmlElement& element, const char* attribute, juce::Font& font) const;

    juce::Font popupFont;
    // Stored from the popup section and applied to popupFont's height.
    float popupFontSize = 0.0f;
    juce::uint32 menuBorderColour = 0;
    juce::Font menuBarFont;
    // These defaults hold until a MenuBarSkin section replaces them through parseSkinColour.
    juce::uint32 menuBarTextColourSelected = 0xFFFFCC00;
    juce::uint32 menuBarTextColour = 0xFF909090;
    juce::Rectangle<int> menuBarBounds;
    juce::Font alertFont;
    float alertFontSize = 0.0f;
    juce::Font alertMessageFont;
    float alertMessageFontSize = 0.0f;
    // Before a title-bar section is read the pictures are empty, so positioned buttons get a size
    // of zero.
    TitleBarButtonSkin closeButtonSkin, maximizeButtonSkin, minimizeButtonSkin;
    // Zero, which is transparent, until the title-bar section is read; drawTitleBar fills with a
    // gradient between them.
    juce::uint32 titleGradientTop = 0, titleGradientBottom = 0;
    juce::Image titleIcon;
    // drawTitleBar uses titleIconY; titleIconX is only exposed through getTitleIconX.
    int titleIconX = 0, titleIconY = 0;
    juce::Font titleFont;
    juce::uint32 titleColourActive = 0, titleColourInactive = 0;
    // Owned here and replaced whenever a title-bar section contains the widget.
    std::unique_ptr<BVSDrawableButton> compactViewButton;
    int compactViewButtonX = 0;
    std::unique_ptr<BVSDrawableButton> pauseButton;
    bool hasDefaultFont = false;
    juce::Font tooltipFont;
    juce::Font defaultFont;
    // Overwritten by the skin's fontSize, which becomes defaultFont's height.
    float defaultFontSize = 10.0f;
    // Not owned; set by applySkin and passed to the font and button factories.
    SkinManager* skin = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KXLookAndFeel)
};
} // namespace kx
