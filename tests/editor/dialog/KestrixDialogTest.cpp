#include "editor/dialog/KestrixDialog.h"

#include "engine/context/AppContext.h"
#include "engine/mix/IRMixThread.h"
#include "engine/processor/Kestrix4AudioProcessor.h"
#include "engine/session/SessionModel.h"
#include "skin/core/SkinManager.h"
#include "tests/editor/EditorRuntimeSupport.h"
#include "tests/engine/mix/MixTestSignals.h"
#include "tests/skin/support/SkinTestSupport.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

namespace kx::test
{
namespace
{
TEST (KestrixDialog, LoadsTheBuiltInSkinOrWarnsWithoutLoading)
{
    TempHome home;
    ScriptedPrompts prompts;
    AppContext context (false);
    KestrixDialog dialog (context);
    EXPECT_TRUE (dialog.loadApplicationResources());
    EXPECT_TRUE (context.skinManager->isLoaded());
    EXPECT_TRUE (prompts.alerts.empty());

    AppContext other (false);
    KestrixDialog wrongVersion (other);
    const auto archive = makeArchive ({ { "_layout.xml", textBytes (layoutText ({}, "skin=\"a.zip\" skinEngineVersion=\"3.5\"")) },
                                        { "a.svg", svgBytes (4, 4) } });
    EXPECT_FALSE (wrongVersion.loadApplicationResources (archive.getData(), archive.getSize()));
    ASSERT_EQ (prompts.alerts.size(), 1u);
    EXPECT_EQ (prompts.alerts[0].title, "Kestrix 4");
    EXPECT_EQ (prompts.alerts[0].message, "Unable to load application resources.");
    EXPECT_EQ (other.skinManager->getDrawable ("a.svg"), nullptr);
}

// In a plug-in every processor's dialog has a context of its own; a borrowed one outlives it.
TEST (KestrixDialog, OwnsItsContextInAPluginAndOnlyBorrowsAGivenOne)
{
    TempHome home;
    Kestrix4AudioProcessor first, second;
    auto* dialog = first.getDialog();
    ASSERT_NE (dialog, nullptr);
    EXPECT_FALSE (dialog->isStandalone);
    EXPECT_EQ (dialog->getProcessor(), &first);
    ASSERT_NE (dialog->getAppContext(), nullptr);
    EXPECT_FALSE (dialog->getAppContext()->isStandalone);
    EXPECT_NE (dialog->getAppContext(), second.getDialog()->getAppContext());
    EXPECT_EQ (dialog->getWidth(), KestrixDialog::designWidth);
    EXPECT_EQ (dialog->getHeight(), KestrixDialog::designHeight);

    AppContext shared (false);
    {
        KestrixDialog borrower (shared);
        EXPECT_EQ (borrower.getAppContext(), &shared);
        borrower.getMixThread().setAuditionState ({ true, false });
    }
    shared.sessionModel->setName ("still here");
    EXPECT_EQ (shared.sessionModel->getName(), "still here");
}

// The timer keeps the processor muted until a mix exists (an empty session mixes to silence)
// and the user auditions it live; each published mix reaches the convolution and plays.
TEST (KestrixDialog, TimerFeedsTheMixAndTheMuteStateToTheProcessor)
{
    TempHome home;
    Kestrix4AudioProcessor processor;
    processor.prepareToPlay (48000.0, 256);
    processor.setParameterByName ("Volume Level", 1.0f);
    auto& dialog = *processor.getDialog();
    auto& session = *dialog.getAppContext()->sessionModel;
    auto& mixThread = dialog.getMixThread();

    // A plug-in starts auditioning; switch it off to see the processor held muted.
    mixThread.setAuditionState ({ false, false });
    ASSERT_FALSE (processor.isMuted());
    ASSERT_TRUE (pumpUntil ([&] { return processor.isMuted(); })); // not auditioning
    pumpMessages (300);
    EXPECT_TRUE (processor.isMuted());

    mixThread.setAuditionState ({ true, false });
    ASSERT_TRUE (pumpUntil ([&] { return ! processor.isMuted(); }));

    // The impulse comes out delayed by the mixed IR's leading zeros, at the slot's height.
    session.setSlotSamples (0, mixtest::toBlock (mixtest::impulseAt (100, 0.5)));
    float peak = 0.0f, early = 0.0f;
    auto heard = [&] {
        const auto buffer = playUnitImpulse (processor);
        peak = buffer.getMagnitude (0, 96, 8);
        early = buffer.getMagnitude (0, 0, 90);
        return peak > 0.1f && early < 1.0e-3f * peak;
    };
    EXPECT_TRUE (pumpUntil (heard)) << "peak " << peak << ", before it " << early;

    mixThread.setAuditionState ({ false, false });
    EXPECT_TRUE (pumpUntil ([&] { return processor.isMuted(); }));
}
} // namespace
} // namespace kx::test
