// The drawing methods of KXLookAndFeel that replace those of its framework base.
#include "skin/lookandfeel/KXLookAndFeel.h"

namespace kx
{
// For example, "shortcut: 'X'" gives "X'" after the marker is cut off, and dropping the last
// character leaves "X". Text before the marker is discarded, and text without the marker comes
// back unchanged.
juce::String cleanShortcutText (const juce::String& shortcut)
{
    static const juce::String marker ("shortcut: '");
    if (! shortcut.contains (marker))
        return shortcut;
    return shortcut.fromFirstOccurrenceOf (marker, false, false).dropLastCharacters (1);
}

// Draws three nested rounded rectangles: a 37% black halo, a solid black inset of 1, and the
// background forced opaque at an inset of 2. For a 100×30 button the sizes are 100×30, 98×28 and
// 96×26. The highlight and down flags are ignored.
void KXLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& background,
                                          bool, bool)
{
    const auto w = (float) button.getWidth();
    const auto h = (float) button.getHeight();
    g.setColour (juce::Colours::black.withAlpha (0.37f));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 6.0f);
    g.setColour (juce::Colours::black);
    g.fillRoundedRectangle (1.0f, 1.0f, w - 2.0f, h - 2.0f, 4.0f);
    g.setColour (background.withAlpha (1.0f));
    g.fillRoundedRectangle (2.0f, 2.0f, w - 4.0f, h - 4.0f, 3.0f);
}

void KXLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down)
{
    // For a 20-pixel button, size is 15 and the tick box is 16.5 square at x 4, y 1.75.
    const float size = juce::jmin ((float) button.getHeight() * 0.75f, 15.0f);
    const float tick = size * 1.1f;
    drawTickBox (g, button, 4.0f, ((float) button.getHeight() - tick) / 2.0f, tick, tick, button.getToggleState(),
                 button.isEnabled(), highlighted, down);

    g.setColour (button.findColour (juce::ToggleButton::textColourId));
    // Uses the skin default font when there is one, otherwise the current graphics font, and sets
    // the text height to size.
    auto font = hasDefaultFont ? defaultFont : g.getCurrentFont();
    font.setHeight (size);
    g.setFont (font);
    if (! button.isEnabled())
        g.setOpacity (0.5f);

    auto area = button.getLocalBounds();
    // The text starts after the tick plus 10 pixels and ends 2 pixels from the right. jmin keeps
    // both removals inside a very narrow button.
    area.removeFromLeft (juce::jmin (area.getWidth(), juce::roundToInt (tick) + 10));
    area.removeFromRight (juce::jmin (area.getWidth(), 2));
    g.drawFittedText (button.getButtonText(), area, juce::Justification::centredLeft, 10);
}

// The button-area and down arguments are ignored. The outline is drawn half a pixel in so that a
// 1-pixel line lands on whole pixels, and jmax keeps the rectangle from going negative.
void KXLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox& box)
{
    const auto w = (float) width;
    const auto h = (float) height;
    g.setColour (box.findColour (juce::ComboBox::backgroundColourId));
    g.fillRect (0.0f, 0.0f, w, h);
    g.setColour (box.findColour (juce::ComboBox::outlineColourId));
    g.drawRect (juce::Rectangle<float> (0.5f, 0.5f, juce::jmax (w - 1.0f, 0.0f), juce::jmax (h - 1.0f, 0.0f)), 1.0f);

    juce::Path arrow;
    // The arrow is a downward triangle 9 wide and 5 tall, 9 to 18 pixels from the right edge and
    // vertically centred.
    arrow.addTriangle (w - 18.0f, h / 2.0f - 2.5f, w - 9.0f, h / 2.0f - 2.5f, w - 13.5f, h / 2.0f + 2.5f);
    g.setColour (box.findColour (juce::ComboBox::arrowColourId));
    g.fillPath (arrow);
}

void KXLookAndFeel::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    // No outline is drawn inside alert windows or for disabled editors.
    if (dynamic_cast<juce::AlertWindow*> (editor.getParentComponent()) != nullptr || ! editor.isEnabled())
        return;

    // The focused colour is used while the mouse is over the editor or a child of it, or while it
    // has keyboard focus and is editable.
    const bool focused = editor.isMouseOver (true) || (editor.hasKeyboardFocus (true) && ! editor.isReadOnly());
    g.setColour (editor.findColour (focused ? juce::TextEditor::focusedOutlineColourId : juce::TextEditor::outlineColourId));
    g.drawRect (0, 0, width, height, 1);
}

void KXLookAndFeel::drawLinearSliderThumb (juce::Graphics& g, int x, int y, int width, int height, float position,
                                           float minPosition, float maxPosition, juce::Slider::SliderStyle style,
                                           juce::Slider& slider)
{
    // The sphere diameter is the framework thumb radius minus 2, doubled: a radius of 7 gives a
    // 10-pixel sphere centred on position. Styles other than linear and three-value draw nothing
    // here.
    const auto r = (float) (getSliderThumbRadius (slider) - 2);
    const auto colour = slider.findColour (juce::Slider::thumbColourId);
    const float outline = slider.isEnabled() ? 0.8f : 0.3f;
    const auto fx = (float) x, fy = (float) y, fw = (float) width, fh = (float) height;

    const bool horizontal = style == juce::Slider::LinearHorizontal || style == juce::Slider::ThreeValueHorizontal;
    const bool vertical = style == juce::Slider::LinearVertical || style == juce::Slider::ThreeValueVertical;

    if (horizontal)
        drawGlassSphere (g, position - r, fy + fh / 2.0f - r, r * 2.0f, colour, outline);
    else if (vertical)
        drawGlassSphere (g, fx + fw / 2.0f - r, position - r, r * 2.0f, colour, outline);

    // Min and max pointers are placed next to the track, clamped by jmax and jmin to stay inside
    // the slider's area. The last argument is passed straight through as drawGlassPointer's
    // direction.
    if (style == juce::Slider::ThreeValueHorizontal)
    {
        drawGlassPointer (g, minPosition - juce::jmin (fh * 0.4f, r), juce::jmax (0.0f, fy + fh / 2.0f - r * 2.0f),
                          r * 2.0f, colour, outline, 2);
        drawGlassPointer (g, maxPosition - r, juce::jmin (fy + fh / 2.0f, fy + fh - r * 2.0f), r * 2.0f, colour,
                          outline, 4);
    }
    else if (style == juce::Slider::ThreeValueVertical)
    {
        drawGlassPointer (g, juce::jmax (0.0f, fx + fw / 2.0f - r * 2.0f), minPosition - r, r * 2.0f, colour, outline, 1);
        drawGlassPointer (g, juce::jmin (fx + fw / 2.0f, fx + fw - r * 2.0f), maxPosition - juce::jmin (fw * 0.4f, r),
                          r * 2.0f, colour, outline, 3);
    }
}

void KXLookAndFeel::drawCornerResizer (juce::Graphics& g, int width, int height, bool, bool)
{
    const auto w = (float) width, h = (float) height;
    // The line thickness is 7.5% of the shorter side, so a 20×20 corner gives 1.5.
    const float t = juce::jmin (w, h) * 0.075f;
    // f takes the values 0, 0.3, 0.6 and 0.9, giving four diagonal pairs. In each pair a
    // translucent light line is drawn first, then a dark line offset by the thickness.
    for (float f = 0.0f; f < 1.0f; f += 0.3f)
    {
        g.setColour (juce::Colour (0x99909090));
        g.drawLine (w * f, h + 1.0f, w + 1.0f, h * f, t);
        g.setColour (juce::Colour (0xFF222222));
        g.drawLine (w * f + t, h + 1.0f, w + 1.0f, h * f + t, t);
    }
}

void KXLookAndFeel::drawTableHeaderBackground (juce::Graphics& g, juce::TableHeaderComponent& header)
{
    const auto w = header.getWidth(), h = header.getHeight();
    // The white fill shows through only where the header background colour is not opaque.
    g.fillAll (juce::Colour (0xFFFFFFFF));
    g.setColour (header.findColour (juce::TableHeaderComponent::backgroundColourId));
    g.fillRect (0, 0, w, h);

    g.setColour (header.findColour (juce::TableHeaderComponent::outlineColourId));
    // The bottom outline is 1 pixel tall, or nothing for a zero-height header.
    const int line = juce::jmin (h, 1);
    g.fillRect (0, h - line, w, line);

    const int columns = header.getNumColumns (true);
    // Walks the visible columns from last to first. For each one it sums the widths up to and
    // including it to find the right edge and draws a 1-pixel separator there. Widths 50 and 80
    // give lines at x 129 and 49, and a zero-width column gets no line.
    for (int i = columns; --i >= 0;)
    {
        int right = 0;
        for (int j = 0; j <= i; ++j)
            right += header.getColumnWidth (header.getColumnIdOfIndex (j, true));
        const int strip = juce::jmin (header.getColumnWidth (header.getColumnIdOfIndex (i, true)), 1);
        g.fillRect (right - strip, 0, strip, h);
    }
}

// Paints the background and a 1-pixel outline in the tooltip colours before laying out the text.
void KXLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    g.setFont (tooltipFont);
    g.fillAll (findColour (juce::TooltipWindow::backgroundColourId));
    g.setColour (findColour (juce::TooltipWindow::outlineColourId));
    g.drawRect (0, 0, width, height, 1);

    // The framework's tooltip layout: centred, 13-point bold, lines balanced to 400 pixels.
    juce::AttributedString s;
    s.setJustification (juce::Justification::centred);
    s.append (text, juce::Font (13.0f, juce::Font::bold), findColour (juce::TooltipWindow::textColourId));
    juce::TextLayout layout;
    layout.createLayoutWithBalancedLineLengths (s, 400.0f);
    layout.draw (g, { 0.0f, 0.0f, (float) width, (float) height });
}

void KXLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    // The border is stroked twice on the same pixels: first in menuBorderColour, then in the menu
    // text colour at alpha 0x99, which blends over it.
    g.fillAll (findColour (juce::PopupMenu::backgroundColourId));
    g.setColour (juce::Colour (menuBorderColour));
    g.drawRect (0, 0, width, height, 1);
    g.setColour (findColour (juce::PopupMenu::textColourId).withAlpha ((juce::uint8) 0x99));
    g.drawRect (0, 0, width, height, 1);
}

void KXLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool separator, bool active,
                                       bool highlighted, bool ticked, bool hasSubMenu, const juce::String& text,
                                       const juce::String& shortcutText, const juce::Drawable* icon,
                                       const juce::Colour* textColour)
{
    // Only the shortcut text is changed before drawing falls back to the framework's own item
    // drawing.
    juce::LookAndFeel_V4::drawPopupMenuItem (g, area, separator, active, highlighted, ticked, hasSubMenu, text,
                                             cleanShortcutText (shortcutText), icon, textColour);
}

void KXLookAndFeel::drawMenuBarBackground (juce::Graphics& g, int, int, bool, juce::MenuBarComponent&)
{
    // Filling with transparent black leaves the bar showing whatever is painted behind it.
    g.fillAll (juce::Colours::transparentBlack);
}

void KXLookAndFeel::drawMenuBarItem (juce::Graphics& g, int width, int height, int itemIndex, const juce::String& text,
                                     bool mouseOverItem, bool menuOpen, bool, juce::MenuBarComponent& bar)
{
    // A disabled bar uses the popup text colour at half its alpha (opaque 255 becomes 128). An
    // open or hovered item gets the highlighted menu background and the selected colour. Otherwise
    // the skin's top-level colour is used.
    juce::Colour colour (menuBarTextColour);
    if (! bar.isEnabled())
    {
        const auto base = findColour (juce::PopupMenu::textColourId);
        colour = base.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt (base.getAlpha() * 0.5f)));
    }
    else if (menuOpen || mouseOverItem)
    {
        g.fillAll (findColour (juce::PopupMenu::highlightedBackgroundColourId));
        colour = juce::Colour (menuBarTextColourSelected);
    }

    g.setColour (colour);
    g.setFont (getMenuBarFont (bar, itemIndex, text));
    g.drawFittedText (text, 0, 0, width, height, juce::Justification::centred, 1, 0.0f);
}

void KXLookAndFeel::drawDocumentWindowTitleBar (juce::DocumentWindow& window, juce::Graphics& g, int width, int height,
                                                int, int, const juce::Image* icon, bool)
{
    // The title position and titleOnLeft are ignored; the title is always centred across the full
    // width.
    drawTitleBar (g, width, height, window.getName(), icon, window.isActiveWindow());
}

void KXLookAndFeel::drawTitleBar (juce::Graphics& g, int width, int height, const juce::String& title,
                                  const juce::Image* icon, bool active)
{
    // A vertical gradient from top to bottom; an inactive window has both ends brightened by 15%.
    auto top = juce::Colour (titleGradientTop);
    auto bottom = juce::Colour (titleGradientBottom);
    if (! active)
    {
        top = top.brighter (0.15f);
        bottom = bottom.brighter (0.15f);
    }
    g.setGradientFill (juce::ColourGradient (top, 0.0f, 0.0f, bottom, 0.0f, (float) height, false));
    g.fillAll();

    g.setFont (titleFont);
    g.setColour (juce::Colour (active ? titleColourActive : titleColourInactive));
    g.drawText (title, 0, 0, width, height, juce::Justification::centred, true);

    // The opacity is set after the text, so it affects only the icon.
    if (icon != nullptr && icon->isValid())
    {
        g.setOpacity (active ? 1.0f : 0.5f);
        const int textWidth = (int) titleFont.getStringWidthFloat (title);
        // x centres the icon and the text width together: a width of 400, a 16-pixel icon and 100
        // pixels of text give x 142. The y position comes from the skin's titleIconY.
        const int x = (width - icon->getWidth() - textWidth) / 2;
        g.drawImageWithin (*icon, x, titleIconY, icon->getWidth(), icon->getHeight(), juce::RectanglePlacement::centred);
    }
}

juce::Button* KXLookAndFeel::createDocumentWindowButton (int buttonType)
{
    // Button types other than these three fall through to the framework's button.
    const TitleBarButtonSkin* skinOfButton = buttonType == juce::DocumentWindow::minimiseButton   ? &minimizeButtonSkin
                                           : buttonType == juce::DocumentWindow::maximiseButton ? &maximizeButtonSkin
                                           : buttonType == juce::DocumentWindow::closeButton    ? &closeButtonSkin
                                                                                                 : nullptr;
    if (skinOfButton == nullptr)
        return juce::LookAndFeel_V4::createDocumentWindowButton (buttonType);

    const auto& b = *skinOfButton;
    const bool maximise = buttonType == juce::DocumentWindow::maximiseButton;
    auto* button = new juce::DrawableButton (b.tooltip, juce::DrawableButton::ImageRaw);
    // The down picture also serves as the disabled image. Minimise and close reuse their off
    // pictures for the toggled-on state, and no disabled-on image is given.
    button->setImages (&b.up, &b.over, &b.down, &b.down, maximise ? &b.upOn : &b.up, maximise ? &b.overOn : &b.over,
                       maximise ? &b.downOn : &b.down, nullptr);
    return button;
}

void KXLookAndFeel::positionDocumentWindowButtons (juce::DocumentWindow&, int, int, int titleW, int, juce::Button* minimise,
                                                   juce::Button* maximise, juce::Button* close, bool)
{
    // Each non-null button's x is titleW plus its skin positionX: a title width of 800 with
    // positionX -30 gives x 770. Its y is positionY and its size is that of its up picture. The
    // title origin and onLeft are ignored.
    const std::pair<juce::Button*, const TitleBarButtonSkin*> buttons[] = {
        { minimise, &minimizeButtonSkin }, { maximise, &maximizeButtonSkin }, { close, &closeButtonSkin }
    };
    for (const auto& [button, buttonSkin] : buttons)
        if (button != nullptr)
        {
            const auto& image = buttonSkin->up.getImage();
            button->setBounds (titleW + buttonSkin->positionX, buttonSkin->positionY, image.getWidth(), image.getHeight());
        }
}
} // namespace kx
