#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kx
{
/** The command target of the application's command table: the application context makes it
    the first target of its command manager and registers whatever commands it lists. The
    table itself (menus, key bindings, the pause toggle) arrives with the application shell;
    until then it lists no command and performs none. */
class KXCommandTarget : public juce::ApplicationCommandTarget
{
public:
    KXCommandTarget();
    ~KXCommandTarget() override;

    juce::ApplicationCommandTarget* getNextCommandTarget() override;
    void getAllCommands (juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result) override;
    bool perform (const InvocationInfo& info) override;

private:
    JUCE_DECLARE_NON_COPYABLE (KXCommandTarget)
};
} // namespace kx
