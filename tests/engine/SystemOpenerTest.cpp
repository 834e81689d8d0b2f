#include "engine/SystemOpener.h"

#include "tests/support/MessagePump.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace kx::test
{
namespace
{
/** The processes of this one that ended and were never collected. */
int zombieChildren()
{
    int zombies = 0;
    for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/proc"), false, "*", juce::File::findDirectories))
    {
        const auto stat = entry.getFile().getChildFile ("stat").loadFileAsString();
        // "pid (name) state parent ...": the name may hold spaces and parentheses.
        const auto fields = juce::StringArray::fromTokens (stat.fromLastOccurrenceOf (")", false, false).trim(), " ", "");
        if (fields.size() > 1 && fields[0] == "Z" && fields[1].getIntValue() == (int) ::getpid())
            ++zombies;
    }
    return zombies;
}

/** A folder on PATH instead of the system's, holding the given opener script or none. */
struct OpenerOnPath
{
    explicit OpenerOnPath (const juce::String& script)
    {
        bin.createDirectory();
        if (script.isNotEmpty())
        {
            const auto opener = bin.getChildFile ("xdg-open");
            opener.replaceWithText ("#!/bin/sh\n" + script, false, false, "\n");
            ::chmod (opener.getFullPathName().toRawUTF8(), 0755);
        }
        path.set (bin.getFullPathName());
    }

    TempHome home;
    juce::File bin = home.path().getChildFile ("bin");
    ScopedEnvironmentVariable path { "PATH" };
};
} // namespace

// The desktop's opener often ends as soon as it handed the target on: each one that ended is
// collected, so that showing a folder again and again leaves no finished process behind.
TEST (SystemOpenerThreads, EveryOpenerThatEndedIsCollected)
{
    OpenerOnPath opener ("echo \"$1\" >> \"$HOME/opened\"\n");
    ScriptedPrompts prompts;
    const auto opened = opener.home.path().getChildFile ("opened");
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE (SystemOpener::get().open (opener.home.path().getFullPathName()));
    ASSERT_TRUE (pumpUntil ([&] { return juce::StringArray::fromLines (opened.loadFileAsString().trim()).size() == 3; }));
    EXPECT_TRUE (pumpUntil ([] { return zombieChildren() == 0; })) << zombieChildren() << " ended openers left";
    EXPECT_TRUE (prompts.alerts.empty());
}

// Without an opener program nothing can be shown, and the user is told what could not be opened.
TEST (SystemOpener, WithoutAnOpenerProgramAnAlertNamesTheTarget)
{
    OpenerOnPath none ({});
    ScriptedPrompts prompts;
    for (const auto& target : { none.home.path().getFullPathName(), juce::String ("https://www.brelvin-audio.example") })
    {
        SCOPED_TRACE (target);
        prompts.alerts.clear();
        EXPECT_FALSE (SystemOpener::get().open (target));
        ASSERT_EQ (prompts.alerts.size(), 1u);
        EXPECT_EQ (prompts.alerts[0].icon, PromptService::Icon::warning);
        EXPECT_EQ (prompts.alerts[0].title, "Kestrix 4");
        EXPECT_TRUE (prompts.alerts[0].message.contains ("\n" + target + "\n")) << prompts.alerts[0].message;
    }
}
} // namespace kx::test
