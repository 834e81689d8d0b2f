/*
 * Tests the standalone program's static helpers: opening the first session path on a command line,
 * handling a command line handed over by a later launch, making a relative first path absolute
 * before a hand-over, and closing the editor for quit. RecordingDialog stands in for the editor
 * and ScriptedPrompts collects the alerts. Each case is checked by the recorded calls and the
 * warning texts.
 */
#include "shell/Standalone_main.h"

#include "shell/SingleInstanceGuard.h"
#include "tests/shell/RecordingDialog.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

namespace kx
{
namespace
{
using Calls = std::vector<std::string>;

// Keeps only the message of each recorded alert, in order, so a case can be compared with one
// expected warning or with none.
juce::StringArray alertMessages (const test::ScriptedPrompts& prompts)
{
    juce::StringArray messages;
    for (const auto& alert : prompts.alerts)
        messages.add (alert.message);
    return messages;
}

TEST (Standalone_main, CommandLineOpensOnlyAnExistingFirstFile)
{
    test::TempHome home;
    test::ScriptedPrompts prompts;
    const auto spaced = home.path().getChildFile ("a b.kxs");
    const auto plain = home.path().getChildFile ("c.kxs");
    ASSERT_TRUE (spaced.replaceWithText ("<x/>") && plain.replaceWithText ("<x/>"));
    const auto spacedPath = spaced.getFullPathName(), plainPath = plain.getFullPathName();
    const auto missing = "The session file does not exist:\n";

    // A path that names nothing, or a relative one (never looked up in this process's own
    // folder, whatever it holds), gets a warning that names it; a folder is ignored.
    const auto here = juce::File::getCurrentWorkingDirectory();
    // The working folder is the home that holds c.kxs, so the warning for "c.kxs" proves that a
    // relative path is not resolved against it.
    ASSERT_TRUE (home.path().setAsCurrentWorkingDirectory());
    struct Case { juce::String line; Calls calls; juce::String warning = {}; };
    // Only the first argument counts, quoted or not, after any leading spaces or tabs. An unquoted
    // path with a space splits there, so the warning names only the part before the space.
    for (const auto& c : { Case { "\"" + spacedPath + "\" " + plainPath,
                                  { "confirmDiscardChanges", "openSessionFile(" + spacedPath.toStdString() + ")" } },
                           Case { "  " + plainPath + "\t\"" + spacedPath + "\"",
                                  { "confirmDiscardChanges", "openSessionFile(" + plainPath.toStdString() + ")" } },
                           Case { spacedPath, {}, missing + spacedPath.upToFirstOccurrenceOf (" ", false, false) },
                           Case { "c.kxs", {}, missing + juce::String ("c.kxs") },
                           Case { home.path().getFullPathName(), {} }, // a folder
                           Case { "\"\"", {} },
                           Case { "", {} } })
    {
        test::RecordingDialog dialog;
        prompts.alerts.clear();
        Standalone_main::openSessionFromCommandLine (&dialog, c.line);
        EXPECT_EQ (dialog.calls, c.calls) << c.line;
        EXPECT_EQ (alertMessages (prompts), c.warning.isEmpty() ? juce::StringArray() : juce::StringArray (c.warning))
            << c.line;
    }
    // Restores the working folder so later tests do not run in the temporary home.
    here.setAsCurrentWorkingDirectory();

    test::RecordingDialog keeping;
    keeping.discardAnswer = false;
    // With discardAnswer false, the question is asked and nothing is opened.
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

    // Surrounding spaces are trimmed before the path is opened.
    Standalone_main::handleAnotherInstance (&dialog, "  " + session.getFullPathName() + " ");
    EXPECT_EQ (dialog.calls, (Calls { "confirmDiscardChanges", "openSessionFile(" + session.getFullPathName().toStdString() + ")" }));
    EXPECT_TRUE (prompts.alerts.empty());

    // A line of only whitespace names no file, so the user is told that another instance tried to
    // start.
    Standalone_main::handleAnotherInstance (&dialog, " \n");
    ASSERT_EQ (prompts.alerts.size(), 1u);
    EXPECT_EQ (prompts.alerts[0].icon, PromptService::Icon::warning);
    EXPECT_EQ (prompts.alerts[0].title, "Kestrix 4");
    EXPECT_EQ (prompts.alerts[0].message,
               "Another instance of Kestrix 4 was trying to start.\nOnly one instance can execute at a time.");
}

// A second launch in the folder of its session, while the running instance works in another
// folder that holds a file of the same name. The hand-over listens on a thread of its own.
TEST (Standalone_mainThreads, ASecondLaunchHandsOverThePathItMeant)
{
    test::TempHome home;
    test::ScriptedPrompts prompts;
    const auto sessions = home.path().getChildFile ("sessions"), elsewhere = home.path().getChildFile ("elsewhere");
    ASSERT_TRUE (sessions.createDirectory() && elsewhere.createDirectory());
    ASSERT_TRUE (sessions.getChildFile ("hand.kxs").replaceWithText ("<x/>")
                 && elsewhere.getChildFile ("hand.kxs").replaceWithText ("<x/>"));

    test::RecordingDialog dialog;
    const auto folder = home.path().getChildFile ("run");
    SingleInstanceGuard running (folder);
    ASSERT_EQ (running.start ({}, [&] (const juce::String& line) { Standalone_main::handleAnotherInstance (&dialog, line); }),
               SingleInstanceGuard::Role::first);

    for (auto* line : { "hand.kxs", "missing.kxs" })
    {
        SingleInstanceGuard second (folder);
        // withAbsoluteFirstPath resolves the relative name against sessions in the launching
        // process, so the running instance receives a full path.
        EXPECT_EQ (second.start (Standalone_main::withAbsoluteFirstPath (line, sessions), {}),
                   SingleInstanceGuard::Role::handedOver);
    }

    const auto here = juce::File::getCurrentWorkingDirectory();
    // The running instance handles the hand-over while its working folder is elsewhere, which
    // holds its own hand.kxs. Opening the copy in sessions shows that the path was made absolute
    // before it was sent.
    ASSERT_TRUE (elsewhere.setAsCurrentWorkingDirectory());
    // Waits for the open and the warning, then pumps a little longer so that any extra call would
    // be recorded too.
    EXPECT_TRUE (test::pumpUntil ([&] { return dialog.calls.size() >= 2 && ! prompts.alerts.empty(); }));
    test::pumpMessages (50);
    here.setAsCurrentWorkingDirectory();

    const auto opened = sessions.getChildFile ("hand.kxs").getFullPathName().toStdString();
    EXPECT_EQ (dialog.calls, (Calls { "confirmDiscardChanges", "openSessionFile(" + opened + ")" }));
    EXPECT_EQ (alertMessages (prompts),
               juce::StringArray ("The session file does not exist:\n" + sessions.getChildFile ("missing.kxs").getFullPathName()));
}

TEST (Standalone_main, QuittingClosesTheSessionAndLinkUnlessTheUserKeepsTheSession)
{
    test::RecordingDialog dialog;
    // The user agrees, so the recorded order is the question, panel 0, a session reset,
    // connectToDevice with 0xfe, then the link shutdown, and true is returned.
    EXPECT_TRUE (Standalone_main::closeEditorForQuit (dialog));
    EXPECT_EQ (dialog.calls, (Calls { "confirmDiscardChanges", "requestPanel(0)", "resetSession", "connectToDevice(fe)",
                                      "shutdownDeviceLink" }));

    test::RecordingDialog keeping;
    keeping.discardAnswer = false;
    // Keeping the session stops after the question and returns false.
    EXPECT_FALSE (Standalone_main::closeEditorForQuit (keeping));
    EXPECT_EQ (keeping.calls, Calls { "confirmDiscardChanges" });
}
} // namespace
} // namespace kx
