#include "shell/Standalone_main.h"

#include "tests/shell/RecordingDialog.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

namespace kx
{
namespace
{
using Calls = std::vector<std::string>;

TEST (Standalone_main, CommandLineOpensOnlyAnExistingFirstFile)
{
    test::TempHome home;
    const auto spaced = home.path().getChildFile ("a b.kxs");
    const auto plain = home.path().getChildFile ("c.kxs");
    ASSERT_TRUE (spaced.replaceWithText ("<x/>") && plain.replaceWithText ("<x/>"));
    const auto spacedPath = spaced.getFullPathName(), plainPath = plain.getFullPathName();

    struct Case { juce::String line; Calls calls; };
    for (const auto& c : { Case { "\"" + spacedPath + "\" " + plainPath,
                                  { "confirmDiscardChanges", "openSessionFile(" + spacedPath.toStdString() + ")" } },
                           Case { "  " + plainPath + "\t\"" + spacedPath + "\"",
                                  { "confirmDiscardChanges", "openSessionFile(" + plainPath.toStdString() + ")" } },
                           Case { spacedPath, {} }, // unquoted: only the text before the blank
                           Case { home.path().getFullPathName(), {} }, // a folder
                           Case { "\"\"", {} },
                           Case { "", {} } })
    {
        test::RecordingDialog dialog;
        Standalone_main::openSessionFromCommandLine (&dialog, c.line);
        EXPECT_EQ (dialog.calls, c.calls) << c.line;
    }

    test::RecordingDialog keeping;
    keeping.discardAnswer = false;
    Standalone_main::openSessionFromCommandLine (&keeping, plainPath);
    EXPECT_EQ (keeping.calls, Calls { "confirmDiscardChanges" });

    Standalone_main::openSessionFromCommandLine (nullptr, plainPath); // no editor: nothing to do
}

TEST (Standalone_main, ASecondLaunchOpensItsFileOrWarns)
{
    test::TempHome home;
    const auto session = home.path().getChildFile ("s.kxs");
    ASSERT_TRUE (session.replaceWithText ("<x/>"));
    test::ScriptedPrompts prompts;
    test::RecordingDialog dialog;

    Standalone_main::handleAnotherInstance (&dialog, "  " + session.getFullPathName() + " ");
    EXPECT_EQ (dialog.calls, (Calls { "confirmDiscardChanges", "openSessionFile(" + session.getFullPathName().toStdString() + ")" }));
    EXPECT_TRUE (prompts.alerts.empty());

    Standalone_main::handleAnotherInstance (&dialog, " \n");
    ASSERT_EQ (prompts.alerts.size(), 1u);
    EXPECT_EQ (prompts.alerts[0].icon, PromptService::Icon::warning);
    EXPECT_EQ (prompts.alerts[0].title, "Kestrix 4");
    EXPECT_EQ (prompts.alerts[0].message,
               "Another instance of Kestrix 4 was trying to start.\nOnly one instance can execute at a time.");
}

TEST (Standalone_main, QuittingClosesTheSessionAndLinkUnlessTheUserKeepsTheSession)
{
    test::RecordingDialog dialog;
    EXPECT_TRUE (Standalone_main::closeEditorForQuit (dialog));
    EXPECT_EQ (dialog.calls, (Calls { "confirmDiscardChanges", "requestPanel(0)", "resetSession", "connectToDevice(fe)",
                                      "shutdownDeviceLink" }));

    test::RecordingDialog keeping;
    keeping.discardAnswer = false;
    EXPECT_FALSE (Standalone_main::closeEditorForQuit (keeping));
    EXPECT_EQ (keeping.calls, Calls { "confirmDiscardChanges" });
}
} // namespace
} // namespace kx
