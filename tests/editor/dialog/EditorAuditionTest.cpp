// Audition modes, the bypass, the master level knob and the input mute of the main editor.
#include "tests/editor/EditorRuntimeSupport.h"

#include "skin/buttons/RectTextButton.h"
#include "skin/core/BVSEffectParam.h"
#include "skin/values/Z3RotaryKnob.h"
#include "skin/values/ZentorReadout.h"

namespace kx::test
{
namespace
{
// Reads the label of the audition drop-down, or "(none)" when no widget has that name, so a
// missing button fails the caption check instead of crashing.
juce::String auditionCaption (KestrixDialog& dialog)
{
    auto* button = findWidget<RectTextButton> (dialog, "ddAudition");
    return button != nullptr ? button->getMasterLabel().text : juce::String ("(none)");
}

TEST (EditorAudition, ChoosingAModeRewritesTheAuditionWordAndClearsTheBypass)
{
    // Each row gives the audition state before, the menu item picked and the expected state word,
    // mode and caption; the rows show that the mode is the picked item minus one, and that item 0
    // is a dismissed menu.
    const struct
    {
        AuditionState before;
        int menuAnswer;
        // As the expected words show, the low byte holds the first state flag and the high byte
        // the second, so {true, true} reads 0x0101.
        uint16_t word;
        int mode;
        const char* caption;
    } cases[] = {
        { { true, true }, 3, 0x0001, 2, "SW Live Mode" },
        { { true, false }, 1, 0x0000, 0, "Off" },
        { { true, true }, 2, 0x0000, 1, "HW Manual" }, // accepted without a device
        { { true, true }, 0, 0x0101, 0, "Off" },       // a dismissed menu changes nothing
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.menuAnswer);
        // A fresh fixture for each row, so no row sees the state left by the one before.
        EditorFixture f;
        f.mixThread.setAuditionState (c.before);
        f.prompts.menuAnswers = { c.menuAnswer };
        f.dialog.chooseAuditionMode();
        ASSERT_EQ (f.prompts.menusShown, 1);
        // The menu offers three modes whichever item is answered.
        EXPECT_EQ (f.prompts.lastMenu.size(), 3u);
        EXPECT_EQ (f.mixThread.getAuditionState().toWord(), c.word);
        EXPECT_EQ (f.dialog.getAuditionMode(), c.mode);
        EXPECT_EQ (auditionCaption (f.dialog), c.caption);
    }
}

TEST (EditorAudition, HardwareModeIsRefusedOnABlockProtocolDevice)
{
    EditorFixture f;
    DeviceVersionInfo version;
    // Model 20 at major version 3 is the device the alert below names as the Pell4.
    version.model = 20;
    version.major = 3;
    f.dialog.versionReceived (version, true);
    f.prompts.menuAnswers = { 2 };
    f.dialog.chooseAuditionMode();
    ASSERT_EQ (f.prompts.alerts.size(), 1u);
    EXPECT_EQ (f.prompts.alerts[0].message,
               "Hardware Audition Mode is not supported by the Pell4.\n\n"
               "To audition an IR, send it to an unused memory slot or use Software Audition Mode instead.");
    // The refusal leaves the mode at Off, not at HW Manual.
    EXPECT_EQ (f.dialog.getAuditionMode(), 0);
    EXPECT_EQ (auditionCaption (f.dialog), "Off");
}

TEST (EditorAudition, BypassFlipsOnlyInLiveModeAndAlwaysReappliesCabinetEnable)
{
    EditorFixture f;
    // Live with the bypass off, so each toggle flips the bypass flag.
    f.mixThread.setAuditionState ({ true, false });
    f.dialog.toggleAuditionBypass();
    EXPECT_EQ (f.mixThread.getAuditionState().toWord(), 0x0101);
    // Cabinet Enable follows the bypass flag: bypassed writes 0, not bypassed writes 1.
    EXPECT_EQ (f.processor.getParameterByName ("Cabinet Enable"), 0.0f);
    f.dialog.toggleAuditionBypass();
    EXPECT_EQ (f.mixThread.getAuditionState().toWord(), 0x0001);
    EXPECT_EQ (f.processor.getParameterByName ("Cabinet Enable"), 1.0f);

    // Not live: the stored bypass stays and is applied again.
    f.mixThread.setAuditionState ({ false, true });
    // Outside live mode the toggle does not flip the flag; the stored bypass is written to Cabinet
    // Enable again.
    f.dialog.toggleAuditionBypass();
    EXPECT_EQ (f.mixThread.getAuditionState().toWord(), 0x0100);
    EXPECT_EQ (f.processor.getParameterByName ("Cabinet Enable"), 0.0f);
}

TEST (EditorAudition, MasterLevelKnobEventsSetTheVolume)
{
    EditorFixture f;
    auto* knob = findWidget<Z3RotaryKnob> (f.dialog, "knobMasterLevel");
    ASSERT_NE (knob, nullptr);
    auto* readout = dynamic_cast<ZentorReadout*> (knob->getValueReadout());
    ASSERT_NE (readout, nullptr);

    // The rows run in order on one knob, each starting from the volume the last one left: 12
    // clamps to 1.0, a reset gives 0.5, a large step down takes 0.05 off, -3 clamps to 0, and a
    // step up adds 0.01.
    const struct
    {
        const char* typed;
        int event;
        float volume;
        // The readout shows ten times the volume with one decimal, so 0.45 reads "4.5".
        const char* text;
    } cases[] = {
        { "12", ControlEvent::valueTyped, 1.0f, "10.0" },
        { "", ControlEvent::resetToDefault, 0.5f, "5.0" },
        { "", 8, 0.45f, "4.5" },      // large step down
        { "-3", ControlEvent::valueTyped, 0.0f, "0.0" },
        { "", 5, 0.01f, "0.1" },      // step up
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        readout->setEnteredText (c.typed);
        knob->postControlEvent (c.event, true, 0);
        EXPECT_NEAR (f.processor.getParameterByName ("Volume Level"), c.volume, 1.0e-4f);
        EXPECT_EQ (readout->getText(), c.text);
    }

    // The tick shows the processor's volume while auditioning live.
    f.processor.setParameterByName ("Volume Level", 0.7f);
    f.mixThread.setAuditionState ({ true, false });
    // With live audition on, the tick copies the processor's 0.7 into the readout as "7.0".
    f.dialog.tick();
    EXPECT_TRUE (knob->isVisible());
    EXPECT_EQ (readout->getText(), "7.0");
}
} // namespace
} // namespace kx::test
