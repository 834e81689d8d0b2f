#pragma once

// A real application context with the built-in skin and a Voxset root of fixture packs, for
// the microphone-position panel's tests, its screenshot and its benchmark.

#include "KestrixSkinData.h"
#include "dynamic_cabinets/FluxaCaptureCtrl.h"
#include "editor/dialog/KestrixDialog.h"
#include "engine/context/AppContext.h"
#include "engine/session/SessionModel.h"
#include "engine/settings/GlobalSettings.h"
#include "skin/core/SkinAttributes.h"
#include "skin/core/SkinManager.h"
#include "tests/dynamic_cabinets/ManagerFixture.h"
#include "tests/support/TempHome.h"

namespace kx::test
{
struct MicPanelFixture
{
    MicPanelFixture()
    {
        loadSkinFromArchiveData (*context.skinManager, KestrixSkinData::KestrixSkin_zip,
                                 (size_t) KestrixSkinData::KestrixSkin_zipSize, KestrixDialog::skinEngineVersion);
    }

    FluxaCapture::Manager& manager() { return *context.fluxaManager; }
    SessionModel& session() { return *context.sessionModel; }

    /** Writes the pack, scans the root and loads every session; false when a step fails. */
    bool loadPack (const FluxaCapture::test::FixturePack& pack)
    {
        root.write ("p.voxset", pack);
        manager().startScan (root.path());
        if (! FluxaCapture::test::waitUntilIdle (manager()))
            return false;
        juce::StringArray names;
        manager().getMicrophones (0, 0, names, keys);
        juce::Array<int> all;
        for (int i = 0; i < keys.size(); ++i)
            all.add (i);
        return manager().loadMicSessions (all) && FluxaCapture::test::waitUntilIdle (manager());
    }

    /** A pack of one microphone with the given grid, loaded. */
    bool loadGrid (const FluxaCapture::test::GridSpec& spec, const juce::StringArray& mics = { "SM57" })
    {
        return loadPack (FluxaCapture::test::gridPack ("P", mics, spec));
    }

    /** Gives the slot the pack's microphone as its source; the session index of that microphone. */
    int assignSlot (int slot, int mic = 0, const juce::String& name = "P V30 SM57")
    {
        uint8_t ids[32] {};
        std::memcpy (ids, keys[mic].voxsetId.data(), 16);
        std::memcpy (ids + 16, keys[mic].micId.data(), 16);
        session().setSlotVoxsetSource (slot, ids, name);
        return manager().findMicSession (keys[mic]);
    }

    const juce::XmlElement* element (const juce::String& section) const
    {
        return findWidget (findSkinSection (context.skinManager.get(), section), "fluxaMicCtrl");
    }

    /** The frequency panel's full form, or the strip's compact one, bound to the slot's session. */
    std::unique_ptr<FluxaCaptureCtrl> makePanel (int slot, int sessionIndex, bool full = true)
    {
        auto panel = std::make_unique<FluxaCaptureCtrl> (slot, &context, element (full ? "PanelFreqGraph" : "IRSlotComponent"));
        panel->setSession (sessionIndex);
        return panel;
    }

    /** Waits until the manager is idle and the panel's request has been answered. */
    static bool settle (FluxaCapture::Manager& manager, FluxaCaptureCtrl& panel)
    {
        for (int attempt = 0; attempt < 1000; ++attempt)
        {
            if (! FluxaCapture::test::waitUntilIdle (manager))
                return false;
            panel.refresh();
            const auto state = panel.getRequestState();
            if (! state.inFlight && ! state.pending && ! manager.isThreadRunning())
                return true;
            juce::Thread::sleep (1);
        }
        return false;
    }

    TempHome home;
    AppContext context { false };
    FluxaCapture::test::VoxsetRoot root;
    juce::Array<FluxaCapture::MicKey> keys;
};
} // namespace kx::test
