/*
 * Checks what an AppContext builds, for a plugin and for the standalone program. The tests cover
 * which services exist, which settings file is used, and that settings are loaded on construction
 * and saved on destruction. They also check that the MIDI transport is created only for the first
 * standalone context in a process.
 */
#include "engine/context/AppContext.h"

#include "device/link/MidiProcessing.h"
#include "dynamic_cabinets/Manager.h"
#include "engine/session/SessionModel.h"
#include "engine/settings/GlobalSettings.h"
#include "shell/KXCommandTarget.h"
#include "skin/lookandfeel/KXLookAndFeel.h"
#include "skin/core/SkinManager.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

namespace kx
{
namespace
{
TEST (AppContext, PluginContextHoldsEveryServiceButTheTransport)
{
    // Each test runs in a temporary home, so the settings files read and written here lie under
    // its path.
    test::TempHome home;
    AppContext context (false);

    EXPECT_FALSE (context.isStandalone);
    EXPECT_EQ (context.midiProcessing, nullptr);
    EXPECT_NE (context.skinManager, nullptr);
    EXPECT_NE (context.lookAndFeel, nullptr);
    EXPECT_NE (context.fluxaManager, nullptr);
    ASSERT_NE (context.commandTarget, nullptr);
    // The command manager's first target must be the context's own command target, so commands
    // reach it.
    EXPECT_EQ (context.commandManager.getFirstCommandTarget (0), context.commandTarget.get());
    ASSERT_NE (context.settings, nullptr);
    EXPECT_TRUE (context.settings->getUserSettings()->getFile().getFileName().endsWith ("Kestrix 4 Plugin.settings"));

    ASSERT_NE (context.sessionModel, nullptr);
    EXPECT_FALSE (context.sessionModel->isModified());
    // A fresh session has no slot loaded, from 0 up to numSlots - 1.
    for (int slot = 0; slot < SessionModel::numSlots; ++slot)
        EXPECT_FALSE (context.sessionModel->isSlotLoaded (slot)) << slot;
}

// A fresh context already holds the stored settings, and deleting it stores its own.
TEST (AppContext, LoadsTheSettingsWhenMadeAndSavesThemWhenDeleted)
{
    test::TempHome home;
    {
        // The writer is scoped so that it saves and is gone before the context reads the same
        // file.
        GlobalSettings writer (false);
        writer.getUserSettings()->setValue ("UNITS", 2);
        ASSERT_TRUE (writer.saveIfNeeded());
    }

    auto context = std::make_unique<AppContext> (false);
    EXPECT_EQ (context->settings->UNITS, 2);
    // This is changed after load and never saved here, so only the context's destructor, run by
    // reset, can write it for the reader to find.
    context->settings->BACKGROUND_INDEX = 3;
    context.reset();

    GlobalSettings reader (false);
    reader.load();
    EXPECT_EQ (reader.UNITS, 2);
    EXPECT_EQ (reader.BACKGROUND_INDEX, 3);
}

// The transport is made once per process run: the first standalone context gets it and
// deletes it, and no later context brings it back.
TEST (AppContext, OnlyTheFirstStandaloneContextGetsTheTransport)
{
    test::TempHome home;
    auto first = std::make_unique<AppContext> (true);
    EXPECT_TRUE (first->isStandalone);
    ASSERT_NE (first->midiProcessing, nullptr);
    // The context holds the process-wide instance.
    EXPECT_EQ (first->midiProcessing, MidiProcessing::getInstance());
    EXPECT_TRUE (first->settings->getUserSettings()->getFile().getFileName().endsWith ("Kestrix 4.settings"));
    first.reset();

    // The first context deleted the transport, so a second standalone context gets none and the
    // global instance stays null.
    AppContext second (true);
    EXPECT_EQ (second.midiProcessing, nullptr);
    EXPECT_EQ (MidiProcessing::getInstance(), nullptr);
}

TEST (AppContext, TestsAndPluginsAreNotTheStandaloneProgram)
{
    // The test runner is not a standalone application, so there is no application to find a
    // context through.
    EXPECT_FALSE (juce::JUCEApplicationBase::isStandaloneApp());
    EXPECT_EQ (AppContext::findApplicationContext(), nullptr);
}
} // namespace
} // namespace kx
