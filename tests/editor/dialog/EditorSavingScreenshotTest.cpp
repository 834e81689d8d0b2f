// The standalone editor in a desktop window while "Save to HW" sends the mix to a Trel3 on a
// serial port (the emulator program on a pseudo-terminal, answering 50 ms late). Saves
// artifacts/editor-saving.png in the build folder: the status line "Transferring sysex..."
// with its progress bar part way.
#include "KestrixSkinData.h"
#include "editor/dialog/KestrixDialog.h"

#include "device/link/MidiProcessing.h"
#include "device/link/SysExMultiMsgTimer.h"
#include "engine/context/AppContext.h"
#include "engine/mix/IRMixThread.h"
#include "engine/session/SessionModel.h"
#include "engine/settings/GlobalSettings.h"
#include "skin/core/SkinManager.h"
#include "skin/lookandfeel/KXLookAndFeel.h"
#include "tests/device/emulator/EmulatorProcess.h"
#include "tests/device/emulator/FakeMidiBackend.h"
#include "tests/editor/EditorRuntimeSupport.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ToleratedXErrors.h"
#include "tests/support/WindowShot.h"

namespace kx::test
{
namespace
{
TEST (EditorSavingScreenshot, SaveToHardwareShowsTheTransferAndItsBar)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "needs a display (the test command runs it under Xvfb)";
    tolerateXErrors();

    TempHome home;
    ScriptedPrompts prompts;
    // A name of its own: the device lock is shared by every process on the machine.
    const auto portName = "Trel3 " + juce::Uuid().toString().substring (0, 8);
    juce::TemporaryFile dumpFile (".syx");
    EmulatorProcess trel3 (portName, { "--model", "17", "--delay", "50", "--dump", dumpFile.getFile().getFullPathName() });
    ASSERT_TRUE (trel3.isValid());

    SerialEditorContext editor;
    auto& transport = editor.transport;
    auto& context = editor.context;
    auto& window = editor.openWindow();
    auto& dialog = window.dialog;

    loadImpulse (*context.sessionModel);
    context.sessionModel->setIRName ("Tight 4x12 Mix");

    dialog.connectToDevice (17);
    ASSERT_TRUE (pumpUntil ([&] { return ! dialog.getDeviceCabList().items.empty() && ! dialog.isDeviceThreadRunning(); },
                            60000));
    ASSERT_TRUE (pumpUntil ([&] { return dialog.getIrName() == "Tight 4x12 Mix"; }, 5000));

    // Into the first user slot; every frame is acknowledged 50 ms late, so the bar moves
    // for a while.
    dialog.applyPickerResult (2, (2 << 16) | 0);
    auto& transfer = transport.getMultiMsgSender();
    ASSERT_TRUE (pumpUntil ([&] { return transfer.getProgress() >= 0.35; }, 30000));
    EXPECT_EQ (dialog.getStatusText(), "Transferring sysex...");
    EXPECT_EQ (transfer.getState(), SysExMultiMsgTimer::running);
    expectWindowShot (window, "editor-saving.png", window.getWidth());

    EXPECT_TRUE (pumpUntil ([&] { return dialog.getStatusText() != "Transferring sysex..."; }, 60000));
    EXPECT_EQ (transfer.getState(), SysExMultiMsgTimer::idle);
    EXPECT_TRUE (pumpUntil ([&] { return dumpFile.getFile().getSize() > 0; }, 5000)); // the whole dump arrived
    EXPECT_TRUE (prompts.alerts.empty());
}
} // namespace
} // namespace kx::test
