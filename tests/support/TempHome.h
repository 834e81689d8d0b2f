#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <optional>
#include <unistd.h>

namespace kx::test
{
/** Sets or removes an environment variable for its lifetime, then restores what was there. */
class ScopedEnvironmentVariable
{
public:
    explicit ScopedEnvironmentVariable (const char* variableName) : name (variableName)
    {
        if (const char* old = std::getenv (name))
            previous = juce::String (old);
    }

    ~ScopedEnvironmentVariable()
    {
        if (previous.has_value())
            ::setenv (name, previous->toRawUTF8(), 1);
        else
            ::unsetenv (name);
    }

    void set (const juce::String& value) { ::setenv (name, value.toRawUTF8(), 1); }
    void unset() { ::unsetenv (name); }

private:
    const char* name;
    std::optional<juce::String> previous;

    JUCE_DECLARE_NON_COPYABLE (ScopedEnvironmentVariable)
};

/** Points the user's home (and so the documents, desktop and settings folders) at a fresh
    temporary folder for its lifetime, so no test ever touches a real settings file. The
    settings follow the home folder: $XDG_CONFIG_HOME is removed meanwhile. */
class TempHome
{
public:
    TempHome()
    {
        folder.createDirectory();
        home.set (folder.getFullPathName());
        configHome.unset();
    }

    ~TempHome() { folder.deleteRecursively(); }

    const juce::File& path() const { return folder; }

private:
    ScopedEnvironmentVariable home { "HOME" }, configHome { "XDG_CONFIG_HOME" };
    // The process id keeps test processes that run side by side out of each other's folders:
    // the numbered names alone are the same sequence in every process.
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("kx-home-" + juce::String ((int) ::getpid()) + "-", "", false);
};
} // namespace kx::test
