#pragma once

// What the overlay-panel tests share: a recorded opener, mouse events aimed at one component
// and a slot loaded from a WAV file the way the strips load one.

#include "skin/core/SkinAttributes.h"
#include "tests/editor/StripTestSupport.h"
#include "tests/support/RecordingOpener.h"

namespace kx::test
{
/** A mouse event as the component would receive it, with the pointer at its centre. */
inline juce::MouseEvent mouseEventAtCentreOf (juce::Component& component)
{
    const auto centre = component.getLocalBounds().getCentre().toFloat();
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), centre, {}, 0.0f, 0.0f, 0.0f, 0.0f,
                             0.0f, &component, &component, now, centre, now, 0, false);
}

/** The editor's background shade, behind the dialog, as the editor window shows it. */
struct Backdrop : juce::Component
{
    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colour (0xFF15181C));
        g.drawImage (findSkinImage ("bg/bg_shade1.png"), getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
    }
};

/** The editor's child of that class (its panels are direct children), or null. */
template <typename Panel>
Panel* findPanel (juce::Component& dialog)
{
    for (auto* child : dialog.getChildren())
        if (auto* panel = dynamic_cast<Panel*> (child))
            return panel;
    return nullptr;
}

/** Chooses the first microphone of a pack in the strip as a user does, then lets the manager
    load its sessions and the strip find it again, as the editor does after that load. */
inline void chooseFirstMicOfPack (StripFixture& f, IRSlotComponent& strip, int pack, int sessionCount)
{
    strip.selectPack (pack);
    f.prompts.menuAnswers = { 1 };
    strip.showMicMenu();
    EXPECT_TRUE (FluxaCapture::test::waitUntilIdle (*f.context.fluxaManager));
    f.loadAllSessions (sessionCount);
    strip.rebuildPackMenus();
    strip.restoreFromSession();
}

/** Loads a WAV file into the slot through a slot strip, as a user's drop does. */
inline void loadWavIntoSlot (StripFixture& f, int slot, const juce::String& fileName)
{
    auto strip = f.makeStrip (slot);
    strip->filesDropped (juce::StringArray (f.wav (fileName, 1)), 0, 0);
    ASSERT_TRUE (f.session.isSlotLoaded (slot));
}
} // namespace kx::test

namespace kx::test
{
/** A small PNG for a pack's speaker or microphone picture. */
inline juce::MemoryBlock testPictureBytes (juce::Colour colour)
{
    juce::Image image (juce::Image::RGB, 64, 48, true);
    juce::Graphics g (image);
    g.fillAll (colour);
    g.setColour (juce::Colours::white);
    g.drawEllipse (8.0f, 4.0f, 40.0f, 40.0f, 3.0f);
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    return out.getMemoryBlock();
}

/** Stores the first microphone of the pack with that name as the slot's Voxset source. */
inline bool chooseVoxsetMic (StripFixture& f, int slot, const juce::String& packName)
{
    auto& manager = *f.context.fluxaManager;
    juce::StringArray packs, speakers, mics;
    manager.getVoxsetNames (packs);
    const int pack = packs.indexOf (packName);
    juce::Array<FluxaCapture::MicKey> keys;
    manager.getMicrophones (pack, 0, mics, keys);
    if (keys.isEmpty())
        return false;
    uint8_t ids[32] = {};
    const auto key = keys.getFirst();
    std::copy (key.voxsetId.begin(), key.voxsetId.end(), ids);
    std::copy (key.micId.begin(), key.micId.end(), ids + 16);
    f.session.setSlotVoxsetSource (slot, ids, mics[0]);
    return true;
}
} // namespace kx::test
