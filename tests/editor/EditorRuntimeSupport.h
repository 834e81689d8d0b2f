#pragma once

// The real editor as its tick drives it: a plug-in processor with its dialog, whose mixing
// thread is stopped so that each test decides when a remix happens (runPass).

#include "KestrixSkinData.h"
#include "editor/dialog/KestrixDialog.h"

#include "engine/context/AppContext.h"
#include "engine/loader/LoadedIR.h"
#include "engine/mix/IRMixThread.h"
#include "engine/processor/Kestrix4AudioProcessor.h"
#include "engine/session/SessionModel.h"
#include "engine/settings/GlobalSettings.h"
#include "device/link/MidiProcessing.h"
#include "skin/core/SkinManager.h"
#include "skin/lookandfeel/KXLookAndFeel.h"
#include "tests/device/emulator/FakeMidiBackend.h"
#include "tests/dynamic_cabinets/ManagerFixture.h"
#include "tests/engine/mix/MixTestSignals.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TempHome.h"
#include "tests/support/ToleratedXErrors.h"

#include <gtest/gtest.h>

namespace kx::test
{
/** The child (at any depth) built from the skin widget of that name, or null. */
template <typename Type = juce::Component>
Type* findWidget (juce::Component& root, const juce::String& name)
{
    for (auto* child : root.getChildren())
    {
        if (child->getComponentID() == name)
            return dynamic_cast<Type*> (child);
        if (auto* found = findWidget<Type> (*child, name))
            return found;
    }
    return nullptr;
}

/** The processor's answer to a unit impulse on both channels, one block of 256. */
inline juce::AudioBuffer<float> playUnitImpulse (Kestrix4AudioProcessor& processor)
{
    juce::AudioBuffer<float> buffer (2, 256);
    buffer.clear();
    buffer.setSample (0, 0, 1.0f);
    buffer.setSample (1, 0, 1.0f);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    return buffer;
}

/** Slot 0 as if a file holding one impulse had loaded into it. */
inline void loadImpulse (SessionModel& session, int position = 100, double amplitude = 0.5)
{
    LoadedIR ir;
    ir.path = "/impulse.wav";
    ir.name = "Impulse";
    ir.kind = LoadedIR::kindWav;
    ir.loaded = true;
    ir.samples = mixtest::toBlock (mixtest::impulseAt (position, amplitude));
    ir.sampleCount = (int) (ir.samples.getSize() / sizeof (double));
    session.setSlotIR (0, &ir, false);
}

struct EditorFixture
{
    EditorFixture()
    {
        processor.prepareToPlay (48000.0, 256);
        processor.setParameterByName ("Volume Level", 1.0f);
        mixThread.stopThread (5000);
        // The first tick starts the Voxset scan; its job states settle before a test begins.
        dialog.tick();
        FluxaCapture::test::waitUntilIdle (*context.fluxaManager);
        dialog.tick();
    }

    /** Puts the dialog on the (virtual) desktop, where it shows and its editors take the focus. */
    void showOnDesktop()
    {
        tolerateXErrors();
        dialog.addToDesktop (0);
        dialog.setVisible (true);
    }

    /** Slot 0 holds an impulse and the mixing thread has mixed it. */
    void mixAnImpulse (int position = 100, double amplitude = 0.5)
    {
        loadImpulse (session, position, amplitude);
        ASSERT_TRUE (mixThread.runPass());
    }

    /** Whether the processor plays the mix's impulse within the time (the convolution takes
        a new IR on a thread of its own); the message loop is not run meanwhile. */
    bool hearsTheMix (int timeoutMs = 3000, int position = 100)
    {
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
        do
        {
            if (playUnitImpulse (processor).getMagnitude (0, position - 4, 8) > 0.1f)
                return true;
            juce::Thread::sleep (5);
        } while (juce::Time::getMillisecondCounter() < deadline);
        return false;
    }

    TempHome home;
    ScriptedPrompts prompts;
    Kestrix4AudioProcessor processor;
    KestrixDialog& dialog = *processor.getDialog();
    AppContext& context = *dialog.getAppContext();
    SessionModel& session = *context.sessionModel;
    IRMixThread& mixThread = dialog.getMixThread();
};

/** The standalone editor's context with serial ports on (such as the emulator program's, which
    must be listed before this is made) and the built-in skin as the default look. */
struct SerialEditorContext
{
    SerialEditorContext()
    {
        loadSkinFromArchiveData (*context.skinManager, KestrixSkinData::KestrixSkin_zip,
                                 (size_t) KestrixSkinData::KestrixSkin_zipSize, KestrixDialog::skinEngineVersion);
        context.lookAndFeel->applySkin (context.skinManager.get());
        juce::LookAndFeel::setDefaultLookAndFeel (context.lookAndFeel.get());
        context.settings->GETTING_STARTED = false;
    }
    ~SerialEditorContext()
    {
        window.reset();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    /** The editor on the desktop in a window of its own, its title bar drawn by the framework.
        Closing it lets go of the device first. */
    struct EditorWindow : juce::DocumentWindow
    {
        explicit EditorWindow (AppContext& context)
            : juce::DocumentWindow ("Kestrix 4", juce::Colour (0xFF15181C), 0, false), dialog (context)
        {
            setContentNonOwned (&dialog, true);
            addToDesktop (getDesktopWindowStyleFlags());
            setVisible (true);
        }
        ~EditorWindow() override
        {
            dialog.connectToDevice (254);
            clearContentComponent();
            removeFromDesktop();
        }
        void closeButtonPressed() override {}

        KestrixDialog dialog;
    };

    /** Opens the editor's window, which stays until this context goes. */
    EditorWindow& openWindow()
    {
        window = std::make_unique<EditorWindow> (context);
        return *window;
    }

    FakeMidiBackend backend;
    MidiProcessing transport { backend };
    struct PortsOn
    {
        explicit PortsOn (MidiProcessing& t) { t.enableSerialPorts(); t.refreshPortLists (true); }
    } portsOn { transport };
    AppContext context { true, &transport };
    std::unique_ptr<EditorWindow> window;
};
} // namespace kx::test
