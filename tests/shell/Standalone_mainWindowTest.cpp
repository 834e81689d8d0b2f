/*
 * Checks the standalone main window in two groups: first its static helpers, which name a pair of
 * channels, keep a stored position on the display and shrink an oversized editor to the display
 * while keeping its proportions; then a live window, which mutes its input when the input device
 * changes and handles maximise, full screen and normal size. Each live test skips when there is no
 * primary display, makes X errors harmless and runs under a TempHome for its whole body. Those
 * tests pump messages after each action and only then read the window's state.
 */
#include "shell/Standalone_mainWindow.h"

#include "editor/dialog/KestrixDialog.h"
#include "tests/shell/support/FakeAudioDevices.h"
#include "tests/support/ToleratedXErrors.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

namespace kx
{
namespace
{
TEST (Standalone_mainWindow, ChannelPairNamesDropTheCommonWords)
{
    // Words shared at the start of both names appear once. The comparison ignores case and
    // trailing spaces, so "Mic In L " and "MIC IN R" share "Mic In" and give "Mic In L + R" in the
    // first name's spelling. Only whole words count, so "input 11" and "input 12" keep 11 and 12
    // whole.
    struct Case { const char* a; const char* b; const char* pair; };
    for (auto c : { Case { "Input 1", "Input 2", "Input 1 + 2" },
                    Case { "input 11", "input 12", "input 11 + 12" },
                    Case { "Left", "Right", "Left + Right" },
                    Case { "Mic In L ", "MIC IN R", "Mic In L + R" } })
        EXPECT_EQ (Standalone_mainWindow::makeChannelPairName (c.a, c.b), c.pair) << c.a;
}

TEST (Standalone_mainWindow, AStoredPositionStaysOnTheDisplay)
{
    const juce::Rectangle<int> area (0, 0, 1280, 770);
    // A window partly off the right edge moves left just enough: 1280 − 800 = 480. One above or
    // left of the area is pulled to 0, and one larger than the area lands at the area's top-left
    // corner.
    struct Case { juce::Rectangle<int> window; juce::Point<int> expected; };
    for (auto c : { Case { { 100, 50, 800, 500 }, { 100, 50 } },
                    Case { { 900, 50, 800, 500 }, { 480, 50 } },      // off the right edge
                    Case { { -300, -40, 800, 500 }, { 0, 0 } },
                    Case { { 400, 700, 1600, 960 }, { 0, 0 } } })    // larger than the area
        EXPECT_EQ (Standalone_mainWindow::clampIntoArea (c.window, area), c.expected) << c.window.toString();
}

TEST (Standalone_mainWindow, ATooLargeWindowFitsItsEditorToTheDisplay)
{
    const juce::BorderSize<int> border (1);
    // Worked numbers for the cases below: the room left is 1280 − 1 − 1 = 1278 wide and 770 − 1 −
    // 1 − 28 = 740 high. A 1538-wide window takes the full 1278 width and about 768 height, and a
    // 1000 by 800 one takes the full 740 height and about 1231 width. A window that already fits
    // leaves the optional empty.
    const juce::Rectangle<int> area (0, 0, 1280, 770);
    using Size = std::optional<juce::Rectangle<int>>;

    // Too wide: the width decides, the height follows the 1536:923 ratio.
    EXPECT_EQ (Standalone_mainWindow::fitEditorSize ({ 0, 0, 1538, 953 }, area, border, 28),
               Size (juce::Rectangle<int> (1278, juce::roundToInt (1278 / 1.6641386782231853))));
    // Only too high: the height without border and title bar decides.
    EXPECT_EQ (Standalone_mainWindow::fitEditorSize ({ 0, 0, 1000, 800 }, area, border, 28),
               Size (juce::Rectangle<int> (juce::roundToInt (740 * 1.6641386782231853), 740)));
    EXPECT_EQ (Standalone_mainWindow::fitEditorSize ({ 0, 0, 1000, 700 }, area, border, 28), Size());
    // A one-pixel area with a two-pixel border leaves no room at all, yet the fitted width still
    // comes out as 1, not zero or negative.
    EXPECT_EQ (Standalone_mainWindow::fitEditorSize ({ 0, 0, 10, 10 }, { 0, 0, 1, 1 }, juce::BorderSize<int> (2), 0)
                   ->getWidth(), 1);
}
} // namespace
} // namespace kx

namespace kx
{
namespace
{
using test::FakeDeviceType;

TEST (Standalone_mainWindow, ChangingTheInputDeviceMutesTheInput)
{
    // Without a primary display no window can be created, so the test is skipped rather than
    // failed.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "needs a display (the test command provides one)";
    // With no window manager some window property requests are refused with X errors, and the
    // default X error handler would end the test program.
    test::tolerateXErrors();
    test::TempHome home;
    // No settings are passed, so the window starts without a stored position.
    Standalone_mainWindow window ("Kestrix 4", juce::Colours::black, nullptr);
    auto& holder = *window.getPluginHolder();
    auto& manager = holder.deviceManager;
    // The fake type offers named devices the test can switch between; passing true to
    // setCurrentAudioDeviceType treats it as the user's chosen type.
    manager.addAudioDeviceType (std::make_unique<FakeDeviceType>());
    manager.setCurrentAudioDeviceType ("Fake", true);

    // Each call clears the mute flag first, so the returned value shows only whether this one
    // change set it again. The setup starts from the current one, changes only the device names
    // and asks for the default channels.
    auto choose = [&] (const char* input, const char* output) {
        holder.shouldMuteInput = false;
        auto setup = manager.getAudioDeviceSetup();
        setup.inputDeviceName = input;
        setup.outputDeviceName = output;
        setup.useDefaultInputChannels = setup.useDefaultOutputChannels = true;
        // An empty error string from setAudioDeviceSetup means the devices opened without an
        // error.
        EXPECT_TRUE (manager.setAudioDeviceSetup (setup, true).isEmpty());
        // Pumping lets the device change reach the window before the flag is read.
        test::pumpMessages (50);
        return (bool) holder.shouldMuteInput.getValue();
    };

    // The first choice brings a new input, so it mutes.
    EXPECT_TRUE (choose ("In A", "Out A"));
    juce::String device, channel;
    // For the fake device the call returns false but still fills in the device name and the
    // channel pair name; "Input 1 + 2" follows the pair naming checked in the first test.
    EXPECT_FALSE (window.getCurrentAudioInputName (true, device, channel));
    EXPECT_EQ (device, "In A");
    EXPECT_EQ (channel, "Input 1 + 2");

    EXPECT_FALSE (choose ("In A", "Out B")); // only the output changed
    EXPECT_TRUE (choose ("In B", "Out B"));
    EXPECT_TRUE (choose ("", "Out A"));      // without an input the output's name stands in
    EXPECT_TRUE (choose ("", "Out B"));

    // The dialog's input-mute control shows and sets the holder's mute.
    auto* dialog = window.getDialog();
    // Later lines use the dialog through this pointer, so a missing dialog stops the test here.
    ASSERT_NE (dialog, nullptr);
    // Setting the holder's flag directly and reading the dialog afterwards shows that the control
    // follows the flag in both directions.
    holder.shouldMuteInput = false;
    EXPECT_FALSE (dialog->isInputMuted());
    holder.shouldMuteInput = true;
    EXPECT_TRUE (dialog->isInputMuted());
}
// The window never enters a maximised state: it fills its display and a second press keeps it.
TEST (Standalone_mainWindow, MaximiseFitsTheDisplayAndStaysThere)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "needs a display (the test command provides one)";
    test::tolerateXErrors();
    test::TempHome home;
    Standalone_mainWindow window ("Kestrix 4", juce::Colours::black, nullptr);
    window.setVisible (true);
    // Every size check is against the user area of the display that holds the window.
    const auto area = juce::Desktop::getInstance().getDisplays().getDisplayForRect (window.getScreenBounds())->userArea;
    EXPECT_LE (window.getWidth(), area.getWidth());
    EXPECT_LE (window.getHeight(), area.getHeight());

    // The window may resize through the message loop, so messages are pumped before its bounds are
    // read.
    window.maximiseButtonPressed();
    test::pumpMessages (50);
    const auto once = window.getBounds();
    EXPECT_LE (once.getWidth(), area.getWidth());
    EXPECT_LE (once.getHeight(), area.getHeight());
    EXPECT_FALSE (window.isFullScreen());

    // A second press must not toggle back to the earlier size; the bounds from the first press are
    // kept exactly.
    window.maximiseButtonPressed();
    test::pumpMessages (50);
    EXPECT_EQ (window.getBounds(), once);
}

// Full Screen covers the display: no strip of it is left uncovered, and the editor is as large
// as its proportions allow. Normal Size then brings back the window's place and size, which
// is what closing stores.
TEST (Standalone_mainWindow, FullScreenCoversTheDisplayAndNormalSizeReturnsToTheOldPlace)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "needs a display (the test command provides one)";
    test::tolerateXErrors();
    test::TempHome home;
    // The stored settings place the window at 40, 30. The block below destroys the window before
    // the settings are read back, so the values checked at the end are what closing wrote.
    juce::PropertySet settings;
    settings.setValue ("windowX", 40);
    settings.setValue ("windowY", 30);
    {
        Standalone_mainWindow window ("Kestrix 4", juce::Colours::black, &settings);
        window.setVisible (true);
        test::pumpMessages (50);
        const auto before = window.getBounds();
        // The window must open exactly at the stored position, because the later check compares
        // the restored bounds with these.
        ASSERT_EQ (before.getPosition(), juce::Point<int> (40, 30));
        auto* dialog = window.getDialog();
        ASSERT_NE (dialog, nullptr);
        // The dialog sits inside the editor component, so its parent is the editor whose size is
        // checked.
        auto* editor = dialog->getParentComponent();
        ASSERT_NE (editor, nullptr);
        const auto editorBefore = editor->getBounds();

        window.maximiseButtonPressed();
        test::pumpMessages (50);
        const auto area = juce::Desktop::getInstance().getDisplays().getDisplayForRect (window.getScreenBounds())->userArea;
        // Full screen here equals the display's user area exactly, not a size that merely fits
        // inside it.
        EXPECT_EQ (window.getBounds(), area);
        const auto content = window.getContentComponent()->getScreenBounds();
        const auto shown = editor->getScreenBounds();
        EXPECT_TRUE (content.contains (shown));
        // The editor fills the content in at least one direction: its width equals the content's
        // width or its height equals the content's height, so it is as large as its proportions
        // allow.
        EXPECT_TRUE (shown.getWidth() == content.getWidth() || shown.getHeight() == content.getHeight())
            << shown.toString() << " in " << content.toString();
        EXPECT_NEAR ((double) shown.getWidth() / shown.getHeight(), Standalone_mainWindow::editorAspectRatio, 0.01);

        // Scale 1.0 is what the Normal Size choice sets; it must return both the window and the
        // editor to their bounds from before full screen.
        dialog->setEditorScale (1.0); // Normal Size
        test::pumpMessages (50);
        EXPECT_EQ (window.getBounds(), before);
        EXPECT_EQ (editor->getBounds(), editorBefore);
    }
    // After the window is gone the stored position is still 40, 30 and not the full-screen origin.
    EXPECT_EQ (settings.getIntValue ("windowX"), 40);
    EXPECT_EQ (settings.getIntValue ("windowY"), 30);
}
} // namespace
} // namespace kx
