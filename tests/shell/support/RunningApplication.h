#pragma once

#include "shell/Standalone_main.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TempHome.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <memory>

namespace kx::test
{
/** The standalone application object, made the running one without the framework's entry and
    started as the program starts it (window shown), in a home of its own. */
class RunningApplication
{
public:
    RunningApplication()
    {
        ::setenv ("XDG_RUNTIME_DIR", home.path().getChildFile ("run").getFullPathName().toRawUTF8(), 1);
        ::setenv ("XDG_DATA_HOME", home.path().getChildFile ("data").getFullPathName().toRawUTF8(), 1);
        // Marks this process as the standalone program, as the program's entry does.
        juce::JUCEApplicationBase::createInstance = [] () -> juce::JUCEApplicationBase* { return nullptr; };
        app = std::make_unique<Standalone_main>();
        app->initialise ({});
    }

    ~RunningApplication()
    {
        juce::PopupMenu::dismissAllActiveMenus();
        pumpMessages (50);
        app->shutdown();
        app = nullptr;
        juce::JUCEApplicationBase::createInstance = nullptr;
    }

    TempHome home;
    std::unique_ptr<Standalone_main> app;
};
} // namespace kx::test
