// The four slot strips in the editor, on a desktop window under the virtual display: a WAV
// dropped on strip 0 is mixed by the editor's mix thread, and a Voxset microphone is chosen in
// strip 1, which shows its More page. Saves artifacts/slot-strips.png in the build folder, as the window paints itself on
// screen.
#include "editor/dialog/KestrixDialog.h"
#include "engine/mix/IRMixThread.h"
#include "skin/buttons/RectTextButton.h"
#include "skin/core/SkinAttributes.h"
#include "skin/lookandfeel/KXLookAndFeel.h"
#include "skin/values/LevelSlider.h"
#include "tests/editor/PanelTestSupport.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ToleratedXErrors.h"
#include "tests/support/WindowShot.h"

#include <gtest/gtest.h>

namespace kx::test
{
namespace
{
/** A picture for the pack: a speaker cone or a microphone, drawn plainly. */
juce::MemoryBlock pictureBytes (bool speaker)
{
    juce::Image image (juce::Image::RGB, 128, 128, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colour (0xFF22272E));
    g.setColour (juce::Colour (0xFF4A525C));
    if (speaker)
    {
        g.fillEllipse (10, 10, 108, 108);
        g.setColour (juce::Colour (0xFF2B323B));
        g.fillEllipse (34, 34, 60, 60);
        g.setColour (juce::Colour (0xFF9CA3AD));
        g.drawEllipse (10, 10, 108, 108, 2);
        g.fillEllipse (54, 54, 20, 20);
    }
    else
    {
        g.fillRoundedRectangle (50, 14, 28, 70, 12);
        g.setColour (juce::Colour (0xFF9CA3AD));
        g.fillRect (60, 84, 8, 30);
        g.fillRect (44, 112, 40, 4);
    }
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    return out.getMemoryBlock();
}

bool isSilent (const juce::MemoryBlock& mix)
{
    const auto* s = static_cast<const double*> (mix.getData());
    for (size_t i = 0; i < mix.getSize() / sizeof (double); ++i)
        if (std::abs (s[i]) > 1.0e-6)
            return false;
    return true;
}

TEST (SlotStripsScreenshot, ADroppedWavIsMixedBesideAVoxsetStrip)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "needs a display (the test command runs it under Xvfb)";
    tolerateXErrors();

    StripFixture f;
    auto pack = FluxaCapture::test::gridPack ("Studio 4x12", { "SM57", "R121" }, {}, "V30");
    pack.entries.push_back ({ "V30.png", pictureBytes (true) });
    pack.entries.push_back ({ "R121.png", pictureBytes (false) });
    f.scanPacks ({ pack });
    f.context.lookAndFeel->applySkin (f.context.skinManager.get());
    juce::LookAndFeel::setDefaultLookAndFeel (f.context.lookAndFeel.get());

    // The strips are the subject: the welcome card a first start shows would cover them.
    f.context.settings->GETTING_STARTED = false;

    Backdrop window;
    window.setSize (KestrixDialog::designWidth, KestrixDialog::designHeight);
    {
        KestrixDialog dialog (f.context);
        window.addAndMakeVisible (dialog);
        for (int i = 0; i < KestrixDialog::numSlotStrips; ++i)
            EXPECT_EQ (dialog.getSlotStrip (i)->getBounds(), juce::Rectangle<int> (309 + 308 * i, 46, 308, 838));
        window.addToDesktop (0);
        window.setVisible (true);

        // Strip 0: a WAV dropped from the file manager.
        auto& wavStrip = *dialog.getSlotStrip (0);
        wavStrip.filesDropped (juce::StringArray (f.wav ("Greenback 57 Edge.wav", 1)), 40, 40);
        dialog.getMixThread().setAuditionState ({ true, false });
        juce::MemoryBlock mix;
        EXPECT_TRUE (pumpUntil ([&] { return dialog.getMixThread().takeOutputIR (mix) && ! isSilent (mix); }, 30000));

        // Strip 1: a Voxset microphone; the load that the choice starts ends in a restore.
        auto& voxStrip = *dialog.getSlotStrip (1);
        chooseFirstMicOfPack (f, voxStrip, 1, 2);
        f.session.setSlotLevel (1, -4.5);
        // Its More page: the Smooth knob in place of the filters, a little smoothing on it.
        f.session.setSlotDephase (1, 3.5);
        voxStrip.buttonClicked (voxStrip.getControls().btnMore.get());

        // The editor's ticks show both strips; its own start-up scan and the loads that follow
        // restore the Voxset strip again, which takes a few ticks on a loaded machine.
        const auto showsMicrophone = [&] { return voxStrip.getControls().ddMicrophone->getMasterLabel().text == "R121"; };
        pumpUntil (showsMicrophone, 20000);
        pumpMessages (200);
        // A start-up scan that ends only now empties the strip until its own restore.
        pumpUntil (showsMicrophone, 20000);
        EXPECT_EQ (wavStrip.getControls().editIR->getText(), "Greenback 57 Edge");
        EXPECT_TRUE (wavStrip.getControls().sliderLevel->isEnabled());
        EXPECT_EQ (voxStrip.getControls().ddMicrophone->getMasterLabel().text, "R121");
        expectWindowShot (window, "slot-strips.png", KestrixDialog::designWidth);

        window.removeFromDesktop();
        window.removeChildComponent (&dialog);
    }
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}
} // namespace
} // namespace kx::test
