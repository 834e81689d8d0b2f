#include "engine/SystemOpener.h"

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
    return launch ({ "xdg-open", target });
}

bool SystemOpener::launch (const juce::StringArray& arguments)
{
    // The child is left running on its own; the opener exits once it has handed over.
    juce::ChildProcess process;
    return process.start (arguments, 0);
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
