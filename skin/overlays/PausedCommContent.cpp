/*
 * A full-window overlay with a centred rounded message box is shown while device communication is
 * paused. The constructor reads its bounds, colours, font and text sizes from the skin section,
 * falling back to the member defaults when the section is absent. It then sizes itself to the
 * background bounds. A click on the overlay itself or the space key calls resume, which invokes
 * the pause-toggle command through the command manager, if one has been set.
 */
#include "skin/overlays/PausedCommContent.h"

#include "skin/core/SkinAttributes.h"
#include "skin/core/SkinManager.h"

#include <cmath>

namespace kx
{
namespace
{
// This section writes its colours as plain hexadecimal ARGB, without the skin's colour names.
juce::Colour readHexColour (const juce::XmlElement& section, const char* attribute)
{
    // A missing attribute parses as 0, which is fully transparent. When the section exists, this
    // replaces the header's colour defaults.
    return juce::Colour (section.getStringAttribute (attribute).getHexValue32());
}

int roundHalfToEven (double value)
{
    return (int) std::nearbyint (value);
}
} // namespace

PausedCommContent::PausedCommContent (SkinManager* skinStore, const juce::String& large, const juce::String& small)
    : skin (skinStore), largeText (large), smallText (small)
{
    // The skin must be read before setBounds, because the bounds come from it.
    readSkin();
    setBounds (backgroundBounds);
}

void PausedCommContent::readSkin()
{
    auto* section = findSkinSection (skin, "PauseCommunicationMode");
    if (section == nullptr)
        return;

    readSkinRectangle (*section, "backgroudBounds", backgroundBounds);

    // A dialog placed at 0,0 is centred in the background. For example, 800x600 with a 301x200
    // dialog gives x = 249.5, which rounds to 250, and y = 200.
    if (readSkinRectangle (*section, "dlgBounds", dialogBounds)
        && dialogBounds.getX() == 0 && dialogBounds.getY() == 0)
    {
        dialogBounds.setPosition (
            roundHalfToEven (backgroundBounds.getWidth() * 0.5 - dialogBounds.getWidth() * 0.5),
            roundHalfToEven (backgroundBounds.getHeight() * 0.5 - dialogBounds.getHeight() * 0.5));
    }

    backgroundColour = readHexColour (*section, "backgroundColor");
    dialogColour = readHexColour (*section, "dlgColor");
    textColour = readHexColour (*section, "textFontColor");
    textFont = readSkinFont (skin, *section, "textFont", textFont);

    // Without explicit sizes, the large text is a fifth of the dialog's height, and the small one
    // a third of the large. A 200-pixel dialog gives 40 and about 13.3.
    largeFontSize = section->hasAttribute ("fontSizeLarge")
                        ? (float) section->getDoubleAttribute ("fontSizeLarge")
                        : (float) dialogBounds.getHeight() / 5.0f;
    smallFontSize = section->hasAttribute ("fontSizeSmall")
                        ? (float) section->getDoubleAttribute ("fontSizeSmall")
                        : largeFontSize / 3.0f;
}

void PausedCommContent::setOverlayVisible (bool show)
{
    setVisible (show);
    // The overlay accepts keyboard focus only while shown, so a hidden overlay does not hold on to
    // key presses.
    setWantsKeyboardFocus (show);

    if (show)
        grabKeyboardFocus();
}

void PausedCommContent::resume()
{
    if (commandManager != nullptr)
        commandManager->invoke (juce::ApplicationCommandTarget::InvocationInfo (commandId), true);
}

void PausedCommContent::mouseDown (const juce::MouseEvent& event)
{
    // Only presses whose event component is the overlay itself count, not presses reported by a
    // child.
    if (event.eventComponent == this)
        resume();
}

bool PausedCommContent::keyPressed (const juce::KeyPress& key)
{
    // Other keys return false so they pass on to the parent components.
    if (key.getKeyCode() != juce::KeyPress::spaceKey)
        return false;

    resume();
    return true;
}

void PausedCommContent::paint (juce::Graphics& g)
{
    if (! isVisible())
        return;

    g.fillAll (backgroundColour);
    g.setColour (dialogColour);
    g.fillRoundedRectangle (dialogBounds.toFloat(), cornerSize);

    auto upper = dialogBounds.withHeight (dialogBounds.getHeight() / 2);
    g.setFont (textFont.withHeight (largeFontSize));
    g.setColour (juce::Colours::black);
    // A black copy drawn one pixel down and to the right acts as a shadow under the large text.
    // That text uses the upper half of the box, up to two lines, aligned to the bottom.
    g.drawFittedText (largeText, upper.translated (1, 1), juce::Justification::centredBottom, 2, 0.0f);
    g.setColour (textColour);
    g.drawFittedText (largeText, upper, juce::Justification::centredBottom, 2, 0.0f);

    // The lower half has the same height as the upper one. For an odd height such as 201, both
    // halves are 100 and the last row is left unused.
    auto lower = upper.withY (dialogBounds.getY() + dialogBounds.getHeight() / 2);
    g.setFont (textFont.withHeight (smallFontSize));
    // The small text keeps the text colour set above and may wrap to three lines.
    g.drawFittedText (smallText, lower, juce::Justification::centred, 3, 0.0f);
}
} // namespace kx
