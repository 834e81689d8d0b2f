// The welcome screen alone and inside the real editor, over the built-in skin.
#include "editor/dialog/KestrixDialog.h"
#include "editor/panels/PanelTimeGraph.h"
#include "editor/panels/WelcomeScreen.h"
#include "engine/settings/GlobalSettings.h"
#include "skin/buttons/BVSCheckBox.h"
#include "skin/buttons/BVSDrawableButton.h"
#include "skin/buttons/RectTextButton.h"
#include "skin/shapes/BVSControlField.h"
#include "tests/editor/PanelTestSupport.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

namespace kx::test
{
namespace
{
struct WelcomeFixture : StripFixture
{
    // The screen is constructed alone and then sized to the design size before it builds its parts
    // from the skin.
    WelcomeScreen screen { context };

    WelcomeFixture()
    {
        screen.setSize (KestrixDialog::designWidth, KestrixDialog::designHeight);
        screen.buildFromSkin();
    }

    // Shows the panel with empty arguments and no callback.
    void show() { screen.showPanel ({}, {}, nullptr); }
};

TEST (WelcomeScreen, TheBoxShowsWhetherTheWelcomeIsSwitchedOffAndTickingItSwitchesItOff)
{
    WelcomeFixture f;
    ASSERT_NE (f.screen.getCard(), nullptr);
    // The card sits at fixed bounds inside the design-sized screen.
    EXPECT_EQ (f.screen.getCard()->getBounds(), juce::Rectangle<int> (451, 163, 634, 597));

    // For both values of GETTING_STARTED, the box shows the opposite of the setting.
    for (bool gettingStarted : { true, false })
    {
        f.context.settings->GETTING_STARTED = gettingStarted;
        f.show();
        EXPECT_TRUE (f.screen.isVisible());
        EXPECT_EQ (f.screen.getDontShowBox()->getToggleState(), ! gettingStarted);
        f.screen.hidePanel (false);
    }

    f.context.settings->GETTING_STARTED = true;
    f.show();
    // Ticking the box with a synchronous notification and then closing switches the welcome off
    // and hides the screen.
    f.screen.getDontShowBox()->setToggleState (true, juce::sendNotificationSync);
    f.screen.buttonClicked (f.screen.getCloseButton());
    EXPECT_FALSE (f.context.settings->GETTING_STARTED);
    EXPECT_FALSE (f.screen.isVisible());
}

TEST (WelcomeScreen, OkAndCloseOnlyHideItAndReturnToTheViewTheUserCameFrom)
{
    StripFixture f;
    f.context.settings->GETTING_STARTED = true;
    // This test uses the real dialog, so returning to the earlier view can be checked.
    KestrixDialog dialog (f.context);
    auto* screen = findPanel<WelcomeScreen> (dialog);
    auto* timePanel = findPanel<PanelTimeGraph> (dialog);
    ASSERT_NE (screen, nullptr);

    for (auto* button : { (juce::Button*) screen->getOkButton(), (juce::Button*) screen->getCloseButton() })
    {
        // The time view is opened before the welcome screen, so it is the view that OK and Close
        // must return to.
        dialog.requestPanel (KestrixDialog::timeAlignmentView);
        dialog.requestPanel (KestrixDialog::welcomePanel);
        ASSERT_TRUE (screen->isVisible());

        screen->buttonClicked (button);
        // The switch back is waited for with pumpUntil and not checked straight after the click.
        EXPECT_TRUE (pumpUntil ([&] { return dialog.getShownPanelId() == KestrixDialog::timeAlignmentView; }));
        EXPECT_FALSE (screen->isVisible());
        EXPECT_TRUE (timePanel->isVisible());
        // The box was never ticked, so neither button changes the setting.
        EXPECT_TRUE (f.context.settings->GETTING_STARTED);
    }
}

// Without a web address to open, "Getting Started" is greyed out rather than doing nothing.
TEST (WelcomeScreen, GettingStartedOpensOnlyAConfiguredWebAddressAndIsDisabledWithoutOne)
{
    struct Case
    {
        const char* address;
        juce::StringArray opened;
    };
    // The empty address, the file address and the bare path all disable the button and open
    // nothing. Only the https address is launched, recorded as the opener command and the address
    // joined by "|".
    const Case cases[] = {
        { "", {} },
        { "file:///etc/passwd", {} },
        { "/tmp", {} },
        { "https://example.org/start", { "xdg-open|https://example.org/start" } },
    };
    for (const auto& c : cases)
    {
        WelcomeFixture f;
        RecordingOpener opener;
        f.context.settings->getUserSettings()->setValue (WelcomeScreen::gettingStartedUrlKey, c.address);
        f.show();
        auto* button = f.screen.getGettingStartedButton();
        EXPECT_EQ (button->isEnabled(), ! c.opened.isEmpty()) << c.address;
        // A disabled button is also faded, so its alpha is below 1.
        EXPECT_EQ (button->getAlpha() == 1.0f, ! c.opened.isEmpty()) << "a disabled button fades: " << c.address;
        // Clicking through buttonClicked reaches the handler even when the button is disabled; for
        // the refused addresses the recording shows that nothing was launched.
        f.screen.buttonClicked (button);
        EXPECT_EQ (opener.launched, c.opened) << c.address;
    }
}
} // namespace
} // namespace kx::test
