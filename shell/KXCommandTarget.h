#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kx
{
class AppContext;

/** The command target of the application's command table: the application context makes it
    the first target of its command manager and registers whatever commands it lists. The
    table itself (menus, key bindings, the pause toggle) arrives with the application shell;
    until then it lists no command and performs none. */
class KXCommandTarget : public juce::ApplicationCommandTarget
{
public:
    KXCommandTarget();
    /** The context whose command manager and settings the target reaches; not owned. */
    explicit KXCommandTarget (AppContext* context);
    ~KXCommandTarget() override;

    juce::ApplicationCommandTarget* getNextCommandTarget() override;
    void getAllCommands (juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result) override;
    bool perform (const InvocationInfo& info) override;

    /** Shows the help text of the id (0 saving sessions, 1 save and export, 2 favourites,
        3 level controls, 4 alignment) in an information alert. */
    void showHelp (int helpId);

    /** "[key]" for each key the context's command manager maps to the command, in mapping
        order; empty without a key or a context. */
    void getKeyPressText (int commandId, juce::String& out) const;

    /** The text showHelp shows for an id. */
    static juce::String getHelpText (int helpId);

private:
    AppContext* appContext = nullptr;

    JUCE_DECLARE_NON_COPYABLE (KXCommandTarget)
};
} // namespace kx
