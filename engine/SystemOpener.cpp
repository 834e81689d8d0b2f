#include "engine/SystemOpener.h"

#include "engine/PromptService.h"

#include <cerrno>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace kx
{
namespace
{
    SystemOpener* installedOpener = nullptr;
}

bool SystemOpener::isOpenable (const juce::String& target)
{
    if (target.startsWithIgnoreCase ("https://"))
        return target.length() > 8 && ! target.containsAnyOf (" \t\r\n");
    return juce::File::isAbsolutePath (target) && juce::File (target).isDirectory();
}

bool SystemOpener::open (const juce::String& target)
{
    if (! isOpenable (target))
        return false;
    if (launch ({ "xdg-open", target }))
        return true;
    PromptService::get().showAlert (PromptService::Icon::warning, "Kestrix 4",
                                    "Unable to open:\n" + target
                                        + "\nNo program that opens folders and web addresses (xdg-open) was found.");
    return false;
}

bool SystemOpener::launch (const juce::StringArray& arguments)
{
    if (arguments.isEmpty())
        return false;
    std::vector<std::string> words;
    for (const auto& argument : arguments)
        words.push_back (argument.toStdString());
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back (word.data());
    argv.push_back (nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen (&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    // Unlike a fork, the spawn reports a program that cannot be started.
    const int failure = posix_spawnp (&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy (&actions);
    if (failure != 0)
        return false;

    // The opener may run as long as what it opened; its end is collected on a thread of its
    // own, so that no finished opener stays behind as a zombie of this program.
    std::thread ([child]
    {
        while (::waitpid (child, nullptr, 0) < 0 && errno == EINTR)
        {
        }
    }).detach();
    return true;
}

SystemOpener& SystemOpener::get()
{
    static SystemOpener desktop;
    return installedOpener != nullptr ? *installedOpener : desktop;
}

void SystemOpener::set (SystemOpener* opener)
{
    installedOpener = opener;
}
} // namespace kx
