#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace FluxaCapture
{
class Manager;
}

namespace kx
{
class GlobalSettings;
class KXCommandTarget;
class KXLookAndFeel;
class MidiProcessing;
class SessionModel;
class SkinManager;

/** The shared record of one application instance: the services every window and panel
    needs, created, owned and deleted here. Children never create these themselves; they
    reach them through the context their dialog hands down.

    The standalone program has one context, owned by its application object; in a plug-in
    every editor dialog creates and owns its own. Every member is set after construction
    except `midiProcessing`, which only a standalone context holds (and only the first one in
    a process run: the transport is created once and never again after its deletion).

    Construction and destruction run on the message thread. */
class AppContext
{
public:
    explicit AppContext (bool isStandalone);

    /** A context on a transport of the caller's own (not owned; may be null), which must
        outlive it: a standalone context without the process's transport. */
    AppContext (bool isStandalone, MidiProcessing* transport);

    /** Saves the settings, then deletes the services, each one before whatever it uses: the
        transport first, the Voxset manager (whose worker writes into the session) before
        the session, the skin store last. */
    ~AppContext();

    /** The context of the application object, when the running application keeps one
        (see AppContextOwner); null in a plug-in. */
    static AppContext* findApplicationContext();

    std::unique_ptr<SkinManager> skinManager;
    std::unique_ptr<GlobalSettings> settings;
    std::unique_ptr<KXLookAndFeel> lookAndFeel;
    juce::ApplicationCommandManager commandManager;
    std::unique_ptr<KXCommandTarget> commandTarget;
    std::unique_ptr<FluxaCapture::Manager> fluxaManager;
    MidiProcessing* midiProcessing = nullptr; // the process-wide transport; null in a plug-in
    std::unique_ptr<SessionModel> sessionModel;
    const bool isStandalone;

private:
    bool ownsMidiProcessing = false; // the process's transport, deleted with the context

    JUCE_DECLARE_NON_COPYABLE (AppContext)
};

/** Implemented by the standalone program's application object, which owns the one context
    of the process; the editor finds it there instead of making its own. */
class AppContextOwner
{
public:
    virtual ~AppContextOwner() = default;
    virtual AppContext* getAppContext() = 0;
};
} // namespace kx
