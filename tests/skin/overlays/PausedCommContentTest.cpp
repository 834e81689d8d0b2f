/*
 * Tests the pause-communication overlay, which PausedCommContent builds from a skin section, and
 * the scaling of a resizable label. Each overlay test loads a layout into a SkinManager and
 * constructs the overlay from it. The overlay reads its window bounds, dialog box bounds, colours
 * and font sizes from a PauseCommunicationMode element. PauseCommandTarget and CommandFixture
 * stand in for an application command manager, so the key and click tests can count how often the
 * toggle command runs once messages are pumped.
 */
#include "skin/shapes/BVSLabelComponent.h"
#include "skin/overlays/PausedCommContent.h"
#include "tests/skin/support/SkinTestSupport.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

namespace kx::test
{
namespace
{
// The section as the overlay reads it: the window bounds go under the name backgroudBounds, and
// the box sits at 0,0, so the overlay centres it.
const juce::String builtInSection =
    "<PauseCommunicationMode backgroudBounds=\"0,0,1536,923\" backgroundColor=\"7F000000\" "
    "dlgBounds=\"0,0,744,260\" dlgColor=\"9E808080\" textFontColor=\"ffffffff\" "
    "fontSizeLarge=\"48\" fontSizeSmall=\"16\"/>";

/** Stands in for the shell's command table: counts invocations of the pause command. */
struct PauseCommandTarget final : public juce::ApplicationCommandTarget
{
    int performed = 0;
    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
    void getAllCommands (juce::Array<juce::CommandID>& commands) override
    {
        commands.add (PausedCommContent::toggleCommunicationPauseCommand);
    }
    void getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& info) override
    {
        // The manager asks for this info when it registers the command; the jassert checks the id
        // only in debug builds.
        info.setInfo ("Toggle the Communication Pause Mode", {}, "Device", 0);
        jassert (id == PausedCommContent::toggleCommunicationPauseCommand);
    }
    bool perform (const InvocationInfo& info) override
    {
        // Counts only the pause command, and reports every command as handled.
        performed += info.commandID == PausedCommContent::toggleCommunicationPauseCommand ? 1 : 0;
        return true;
    }
};

struct CommandFixture
{
    CommandFixture()
    {
        // The target is registered and then made the first target, so invocations through the
        // manager reach perform.
        manager.registerAllCommandsForTarget (&target);
        manager.setFirstCommandTarget (&target);
    }
    // Cleared before the members are destroyed, so the manager no longer points at the target.
    ~CommandFixture() { manager.setFirstCommandTarget (nullptr); }

    // Commands are invoked asynchronously, so the count is read only after pending messages have
    // been pumped.
    int performedAfterPump()
    {
        pumpMessages (50);
        return target.performed;
    }

    PauseCommandTarget target;
    juce::ApplicationCommandManager manager;
};
} // namespace

TEST (PausedCommContent, CentresTheMessageBoxOfTheSkinRoundingHalvesToEven)
{
    SkinManager skin;
    loadLayout (skin, builtInSection);
    PausedCommContent overlay (&skin, "Paused", "Help");

    // A dialog at 0,0 is centred in the window: (1536 - 744) / 2 = 396 across, and (923 - 260) / 2
    // = 331.5 down, which rounds half to even to 332.
    EXPECT_EQ (overlay.getBounds(), juce::Rectangle<int> (0, 0, 1536, 923));
    EXPECT_EQ (overlay.getDialogBounds(), juce::Rectangle<int> (396, 332, 744, 260));
    EXPECT_EQ (overlay.getLargeFontSize(), 48.0f);
    EXPECT_EQ (overlay.getSmallFontSize(), 16.0f);
}

TEST (PausedCommContent, ABoxWithAPositionStaysAndSizesDefaultFromItsHeight)
{
    SkinManager skin;
    loadLayout (skin, "<PauseCommunicationMode backgroudBounds=\"0,0,1536,923\" dlgBounds=\"0,5,744,260\"/>");
    PausedCommContent overlay (&skin, "Paused", "Help");

    // A box with a non-zero position keeps it; with no font sizes given, the large size is 260 / 5
    // = 52 and the small one 260 / 15 ≈ 17.333.
    EXPECT_EQ (overlay.getDialogBounds(), juce::Rectangle<int> (0, 5, 744, 260));
    EXPECT_FLOAT_EQ (overlay.getLargeFontSize(), 52.0f);
    EXPECT_NEAR (overlay.getSmallFontSize(), 17.333f, 0.001f);
}

TEST (PausedCommContent, PaintsTheDimmedWindowAndTheBox)
{
    SkinManager skin;
    loadLayout (skin, builtInSection);
    PausedCommContent overlay (&skin, "Paused", "Help");
    overlay.setVisible (true);

    const auto image = paintToImage (overlay);
    // The window fill is exactly the 7F000000 colour; at (400, 340) the 9E808080 box is drawn over
    // it, so both alpha and red rise.
    EXPECT_EQ (image.getPixelAt (10, 10).getARGB(), 0x7F000000u);
    const auto inBox = image.getPixelAt (400, 340);
    EXPECT_GT (inBox.getAlpha(), 0x7F);
    EXPECT_GT (inBox.getRed(), 0x30);
}

TEST (PausedCommContent, SpaceAndClicksResumeThroughCommand48)
{
    SkinManager skin;
    loadLayout (skin, builtInSection);
    PausedCommContent overlay (&skin, "Paused", "Help");
    CommandFixture commands;

    // Without a command manager the space key is still swallowed.
    EXPECT_TRUE (overlay.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    EXPECT_EQ (commands.performedAfterPump(), 0);

    overlay.setCommandManager (&commands.manager);
    EXPECT_TRUE (overlay.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey, juce::ModifierKeys::shiftModifier, ' ')));
    EXPECT_EQ (commands.target.performed, 0); // asynchronous
    EXPECT_EQ (commands.performedAfterPump(), 1);

    // Other keys, such as return, are not consumed and run no command.
    EXPECT_FALSE (overlay.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_EQ (commands.performedAfterPump(), 1);

    juce::Component child;
    overlay.addAndMakeVisible (child);
    // A click on a child does not resume; only a click on the overlay itself runs the command.
    overlay.mouseDown (mouseEventOn (child));
    EXPECT_EQ (commands.performedAfterPump(), 1);

    overlay.mouseDown (mouseEventOn (overlay));
    EXPECT_EQ (commands.performedAfterPump(), 2);
}

TEST (PausedCommContent, WithoutASectionTheDefaultsStay)
{
    SkinManager skin;
    loadLayout (skin, "");
    PausedCommContent overlay (&skin, "Paused", "Help");
    // With an empty layout no section is found: the bounds stay empty and the fonts keep 18 and
    // 15.
    EXPECT_TRUE (overlay.getBounds().isEmpty());
    EXPECT_EQ (overlay.getLargeFontSize(), 18.0f);
    EXPECT_EQ (overlay.getSmallFontSize(), 15.0f);
}

TEST (BVSResizableComponent, ScalingKeepsTheUnscaledBoundsCapturedFirst)
{
    BVSLabelComponent label;
    label.setBounds (10, 20, 100, 30);
    // Passing true captures the current bounds as the unscaled ones and applies the scale,
    // doubling 10,20,100,30 to 20,40,200,60 in the parent.
    label.setScale (2.0, true);

    EXPECT_EQ (label.getUnscaledBounds(), juce::Rectangle<int> (10, 20, 100, 30));
    EXPECT_EQ (label.getBoundsInParent(), juce::Rectangle<int> (20, 40, 200, 60));

    label.setTransform ({});
    label.setBounds (50, 50, 10, 10);
    // After the transform is cleared and the bounds are changed, the first captured bounds stay,
    // and 1.5 with false leaves the transform at identity.
    label.setScale (1.5, false);
    EXPECT_EQ (label.getUnscaledBounds(), juce::Rectangle<int> (10, 20, 100, 30));
    EXPECT_TRUE (label.getTransform().isIdentity());
}
} // namespace kx::test
