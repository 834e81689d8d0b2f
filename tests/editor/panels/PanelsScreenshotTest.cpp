// The editor's overlay panels on a desktop window under the virtual display: the frequency view
// with a Voxset slot chosen, the time view in monochrome with a hovered knob, the welcome card
// and the "Global Preferences" window. Saves freq-panel.png, time-panel.png, welcome.png and
// preferences.png into the build's artifacts folder, as the windows paint themselves on screen,
// and freq-panel-75.png, the frequency view painted at 75 %.
#include "editor/dialog/KestrixDialog.h"
#include "editor/panels/PanelFreqGraph.h"
#include "editor/panels/PanelTimeGraph.h"
#include "editor/windows/PreferencesContent.h"
#include "editor/panels/WelcomeScreen.h"
#include "engine/mix/IRMixThread.h"
#include "engine/settings/GlobalSettings.h"
#include "skin/buttons/RectTextButton.h"
#include "skin/core/SkinAttributes.h"
#include "skin/lookandfeel/KXLookAndFeel.h"
#include "skin/values/Z3RotaryKnob.h"
#include "tests/editor/PanelTestSupport.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ToleratedXErrors.h"
#include "tests/support/WindowShot.h"

#include <gtest/gtest.h>

namespace kx::test
{
namespace
{
// Scans the top-level windows for a dialog whose name matches the title, and returns nullptr when
// there is none, so callers can poll it.
juce::DialogWindow* findWindow (const juce::String& title)
{
    for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
        if (auto* window = dynamic_cast<juce::DialogWindow*> (juce::TopLevelWindow::getTopLevelWindow (i)))
            if (window->getName() == title)
                return window;
    return nullptr;
}

TEST (PanelsScreenshot, TheFourOverlayViewsOfTheEditor)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "needs a display (the test command runs it under Xvfb)";
    tolerateXErrors();

    StripFixture f;
    // One pack with two mics and a cab; pictures are added for the cab and for R121.
    auto pack = FluxaCapture::test::gridPack ("Studio 4x12", { "SM57", "R121" }, {}, "V30");
    pack.entries.push_back ({ "V30.png", testPictureBytes (juce::Colour (0xFF4A525C)) });
    pack.entries.push_back ({ "R121.png", testPictureBytes (juce::Colour (0xFF2F5F7F)) });
    f.scanPacks ({ pack });
    // Points the settings at the scanned folder so the dialog's Voxset choices can find the pack.
    f.context.settings->FLUXACAPTURE_ROOT = f.voxsets.path();
    f.context.lookAndFeel->applySkin (f.context.skinManager.get());
    // The skinned look-and-feel becomes the default for every window, including the preferences
    // window, and it is reset to nullptr at the end so later tests do not inherit it.
    juce::LookAndFeel::setDefaultLookAndFeel (f.context.lookAndFeel.get());

    Backdrop window;
    window.setSize (KestrixDialog::designWidth, KestrixDialog::designHeight);
    {
        // The dialog lives in this inner block, so it is destroyed before the default
        // look-and-feel is cleared.
        KestrixDialog dialog (f.context);
        window.addAndMakeVisible (dialog);
        window.addToDesktop (0);
        window.setVisible (true);
        auto& freq = *findPanel<PanelFreqGraph> (dialog);
        auto& time = *findPanel<PanelTimeGraph> (dialog);

        // Two file slots and a Voxset slot, mixed by the editor's mix thread.
        dialog.getSlotStrip (0)->filesDropped (juce::StringArray (f.wav ("Greenback 57 Edge.wav", 1)), 40, 40);
        dialog.getSlotStrip (2)->filesDropped (juce::StringArray (f.wav ("Room 121.wav", 1)), 40, 40);
        // Slot 1 gets a Voxset mic, which does not load at once, so the loop ticks the dialog and
        // pumps messages up to 40 times until the slot reports loaded.
        chooseFirstMicOfPack (f, *dialog.getSlotStrip (1), 1, 2);
        for (int i = 0; i < 40 && ! f.session.isSlotLoaded (1); ++i)
        {
            dialog.tick();
            pumpMessages (50);
        }
        EXPECT_TRUE (f.session.isSlotLoaded (1));
        // Each slot is set up to look different: slot 2 gets a delay and a level, slot 0 gets a
        // low cut, and the empty slot 3 is muted.
        f.session.setSlotDelay (2, 1.2);
        f.session.setSlotLevel (2, -6.0);
        f.session.setLowCut (0, 80.0);
        f.session.setSlotMuted (3, true);
        dialog.getMixThread().setAuditionState ({ true, false });
        juce::MemoryBlock mix;
        // Waits until the mix thread hands over a finished mixed IR, so the traces read next come
        // from that mix.
        EXPECT_TRUE (pumpUntil ([&] { return dialog.getMixThread().takeOutputIR (mix); }, 30000));
        pumpMessages (300);

        // What the editor's tick hands over on a new mix.
        std::array<std::vector<float>, 5> timeTraces, freqTraces;
        for (auto* traces : { &timeTraces, &freqTraces })
            for (auto& t : *traces)
                t.assign (480, 0.0f);
        dialog.getMixThread().getTimeTraces (timeTraces[0].data(), timeTraces[1].data(), timeTraces[2].data(),
                                             timeTraces[3].data(), timeTraces[4].data());
        dialog.getMixThread().getFreqTraces (freqTraces[0].data(), freqTraces[1].data(), freqTraces[2].data(),
                                             freqTraces[3].data(), freqTraces[4].data());
        for (int slot = 0; slot < 4; ++slot)
        {
            // An empty slot is given a count of 0, so it draws no trace.
            const int points = f.session.isSlotLoaded (slot) ? 480 : 0;
            time.setSlotTimeTrace (slot, timeTraces[(size_t) slot + 1].data(), points);
            freq.setFrequencyTrace (slot, freqTraces[(size_t) slot + 1].data(), points);
        }

        dialog.requestPanel (KestrixDialog::frequencyView);
        // Selects the Voxset slot 1 through its column button before the shot, then refreshes the
        // panel.
        freq.buttonClicked (freq.getColumn (1).btnSlot.get());
        freq.refresh();
        EXPECT_EQ (freq.getSelectedSlot(), 1);
        expectWindowShot (window, "freq-panel.png", KestrixDialog::designWidth);
        {
            // The same view as a 75 % editor draws it, through a scaling transform: the grid and
            // the knobs must stay as sharp as at full size.
            juce::FileOutputStream out (juce::File (KX_ARTIFACTS_DIR).getChildFile ("freq-panel-75.png"));
            // Rewinding and truncating the stream keeps an older, longer file from leaving
            // trailing bytes after the new image.
            out.setPosition (0);
            out.truncate();
            EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (
                dialog.createComponentSnapshot (dialog.getLocalBounds(), true, 0.75f), out));
        }

        // The time view is shot in the TIME_VIEW 2 colours with knob 2 hovered, so one lit line
        // shows.
        f.context.settings->TIME_VIEW = 2;
        dialog.applyTimeViewSetting();
        dialog.requestPanel (KestrixDialog::timeAlignmentView);
        time.refresh();
        time.mouseEnter (mouseEventAtCentreOf (*time.getKnob (2)));
        expectWindowShot (window, "time-panel.png", KestrixDialog::designWidth);

        dialog.requestPanel (KestrixDialog::welcomePanel);
        expectWindowShot (window, "welcome.png", KestrixDialog::designWidth);
        // Returns to the main view before the preferences window opens.
        dialog.requestPanel (KestrixDialog::mainView);

        dialog.showPreferences();
        juce::DialogWindow* preferences = nullptr;
        // The preferences window appears through the message loop, so it is found by polling for
        // its title.
        EXPECT_TRUE (pumpUntil ([&] { return (preferences = findWindow ("Global Preferences")) != nullptr; }));
        if (preferences != nullptr)
        {
            EXPECT_TRUE (pumpUntil ([&] { return preferences->isShowing(); }));
            auto* content = dynamic_cast<PreferencesContent*> (preferences->getContentComponent());
            ASSERT_NE (content, nullptr);
            content->showScanReport();
            expectWindowShot (*preferences, "preferences.png", preferences->getWidth());
            // Closes through the window's own button and pumps messages, so the window is gone
            // before the dialog is destroyed.
            content->buttonClicked (content->getButton ("btnClose"));
            pumpMessages (100);
        }

        window.removeFromDesktop();
        // The window is declared before the dialog and outlives it, so the dialog is detached
        // before the block destroys it.
        window.removeChildComponent (&dialog);
    }
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}
} // namespace
} // namespace kx::test
