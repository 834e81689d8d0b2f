/*
 * Names the welcome screen and passes showing, hiding and the background image to the base panel's
 * helpers. refresh and buildFromSkin change nothing here.
 */
#include "editor/WelcomeScreen.h"

namespace kx
{
WelcomeScreen::WelcomeScreen (AppContext& contextToUse)
    : context (contextToUse)
{
    setName ("WelcomeScreen");
}

WelcomeScreen::~WelcomeScreen() = default;

void WelcomeScreen::showPanel (const DeviceVersionInfo& version, const DeviceStatusInfo&, PickerWindowV2* pickerToUse)
{
    // The status argument is unused; the version and picker go to the base.
    showWithFocus (version, pickerToUse);
}

void WelcomeScreen::hidePanel (bool returnToMainView)
{
    hideAndReleaseFocus (returnToMainView);
}

void WelcomeScreen::setBackgroundImage (const juce::Image& image)
{
    showBackgroundImage (image);
}

void WelcomeScreen::refresh() {}

void WelcomeScreen::buildFromSkin() {}
} // namespace kx
