#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <unistd.h>

namespace kx::test
{
/** Points the user's home (and so the documents, desktop and settings folders) at a fresh
    temporary folder for its lifetime, so no test ever touches a real settings file. */
class TempHome
{
public:
    TempHome()
    {
        if (const char* old = std::getenv ("HOME"))
            previous = old;
        folder.createDirectory();
        ::setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~TempHome()
    {
        if (previous.isNotEmpty())
            ::setenv ("HOME", previous.toRawUTF8(), 1);
        else
            ::unsetenv ("HOME");
        folder.deleteRecursively();
    }

    const juce::File& path() const { return folder; }

private:
    juce::String previous;
    // The process id keeps test processes that run side by side out of each other's folders:
    // the numbered names alone are the same sequence in every process.
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("kx-home-" + juce::String ((int) ::getpid()) + "-", "", false);
};
} // namespace kx::test
