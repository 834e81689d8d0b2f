#pragma once

// A context with the built-in skin, IR files of every kind the strips meet, and strips built
// the way the editor builds them.

#include "KestrixSkinData.h"
#include "editor/slots/IRSlotComponent.h"
#include "skin/buttons/RectTextButton.h"
#include "engine/context/AppContext.h"
#include "engine/irformats/IrFile.h"
#include "engine/irformats/IrRecord.h"
#include "engine/irformats/SysExIrDump.h"
#include "engine/session/SessionModel.h"
#include "engine/settings/GlobalSettings.h"
#include "skin/core/SkinManager.h"
#include "tests/dynamic_cabinets/ManagerFixture.h"
#include "tests/engine/loader/TestWav.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kx::test
{
/** A decaying, alternating impulse response: plainly not silent. */
/** The text a drop-down face shows. */
inline juce::String caption (const std::unique_ptr<RectTextButton>& face)
{
    return face->getMasterLabel().text;
}

inline float testIrSample (int channel, int i)
{
    return (channel == 0 ? 0.8f : -0.4f) * std::exp (-(float) i / 40.0f) * (i % 2 == 0 ? 1.0f : -1.0f);
}

struct StripFixture
{
    TempHome home;
    ScriptedPrompts prompts;
    AppContext context { false };
    SessionModel& session = *context.sessionModel;
    TempFolder temp;
    FluxaCapture::test::VoxsetRoot voxsets;

    StripFixture()
    {
        loadSkinFromArchiveData (*context.skinManager, KestrixSkinData::KestrixSkin_zip,
                                 (size_t) KestrixSkinData::KestrixSkin_zipSize, 4.0);
    }

    /** A strip as the editor makes it: built, its packs read, restored and shown once. */
    std::unique_ptr<IRSlotComponent> makeStrip (int slot = 0)
    {
        auto strip = std::make_unique<IRSlotComponent> (slot, &context, "IRSlotComponent");
        strip->rebuildPackMenus();
        strip->restoreFromSession();
        strip->refreshNow();
        return strip;
    }

    juce::String wav (const juce::String& name, int channels)
    {
        const auto file = temp.path.getChildFile (name);
        EXPECT_TRUE (writeTestWav (file, 48000.0, channels, 512, testIrSample));
        return file.getFullPathName();
    }

    /** An ".ir" file; cutBytes shortens it so its samples cannot be read. */
    juce::String irFile (const juce::String& name, size_t cutBytes = 0)
    {
        juce::MemoryBlock samples (300 * sizeof (double), true);
        static_cast<double*> (samples.getData())[0] = 0.5;
        juce::MemoryBlock image;
        EXPECT_TRUE (writeIrFile (0, "Bright Cab", samples, image));
        image.setSize (image.getSize() - cutBytes);
        const auto file = temp.path.getChildFile (name);
        file.replaceWithData (image.getData(), image.getSize());
        return file.getFullPathName();
    }

    /** A device dump of one record; a flipped byte in its middle breaks its checksum. */
    juce::String syxFile (const juce::String& name, uint8_t type, bool breakChecksum = false)
    {
        juce::MemoryBlock samples (2040 * sizeof (double), true);
        static_cast<double*> (samples.getData())[0] = 0.5;
        juce::MemoryBlock record, dump;
        EXPECT_TRUE (buildIrRecord (samples, type, "Dump", irRecordWords, record));
        EXPECT_TRUE (buildSysExIrDump5A (record, 0x10, 1, 2, dump));
        if (breakChecksum)
            static_cast<uint8_t*> (dump.getData())[dump.getSize() / 2] ^= 0x01;
        const auto file = temp.path.getChildFile (name);
        file.replaceWithData (dump.getData(), dump.getSize());
        return file.getFullPathName();
    }

    /** Writes the packs into the Voxset root and lets the manager read them. */
    void scanPacks (const std::vector<FluxaCapture::test::FixturePack>& packs)
    {
        voxsets.folder.deleteRecursively();
        for (const auto& pack : packs)
            voxsets.write (pack.name + ".voxset", pack);
        // The folder is also the user's setting, so an editor's own scan finds the same packs.
        if (context.settings != nullptr)
            context.settings->FLUXACAPTURE_ROOT = voxsets.path();
        context.fluxaManager->startScan (voxsets.path());
        EXPECT_TRUE (FluxaCapture::test::waitUntilIdle (*context.fluxaManager));
    }

    /** Loads every microphone session of the manager, as the editor does after a scan. */
    void loadAllSessions (int count)
    {
        juce::Array<int> all;
        for (int i = 0; i < count; ++i)
            all.add (i);
        EXPECT_TRUE (FluxaCapture::test::waitUntilIdle (*context.fluxaManager));
        EXPECT_TRUE (context.fluxaManager->loadMicSessions (all));
        EXPECT_TRUE (FluxaCapture::test::waitUntilIdle (*context.fluxaManager));
    }

    juce::String displayName (int slot = 0)
    {
        IRSlotSettings settings;
        session.getSlotSettings (slot, false, settings);
        return settings.displayName;
    }
};
} // namespace kx::test
