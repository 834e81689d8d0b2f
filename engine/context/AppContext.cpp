/*
 * Builds and tears down the services of one application instance in a fixed order. The
 * one-argument constructor first delegates with no transport. Then, in a standalone context, it
 * takes the process-wide transport and records that it must delete it. The delegated body makes
 * every service and gives the command target this context. Only after that does it load the
 * settings and register the target's commands.
 */
#include "engine/context/AppContext.h"

#include "device/link/MidiProcessing.h"
#include "dynamic_cabinets/Manager.h"
#include "engine/session/SessionModel.h"
#include "engine/settings/GlobalSettings.h"
#include "shell/KXCommandTarget.h"
#include "skin/lookandfeel/KXLookAndFeel.h"
#include "skin/core/SkinManager.h"

namespace kx
{
// A member that throws while being made unwinds the ones made before it (they are owned
// through unique pointers), so no half-built context survives.
AppContext::AppContext (bool standalone)
    : AppContext (standalone, nullptr)
{
    if (isStandalone)
    {
        // getInstance can give null. Ownership is recorded only when a transport came back, so
        // otherwise the destructor deletes nothing.
        midiProcessing = MidiProcessing::getInstance();
        ownsMidiProcessing = midiProcessing != nullptr;
    }
}

AppContext::AppContext (bool standalone, MidiProcessing* transport)
    : midiProcessing (transport),
      isStandalone (standalone)
{
    settings = std::make_unique<GlobalSettings> (isStandalone);
    skinManager = std::make_unique<SkinManager>();
    lookAndFeel = std::make_unique<KXLookAndFeel>();
    commandTarget = std::make_unique<KXCommandTarget>();
    commandTarget->setAppContext (this);
    sessionModel = std::make_unique<SessionModel>();
    fluxaManager = std::make_unique<FluxaCapture::Manager>();

    settings->load();

    commandManager.setFirstCommandTarget (commandTarget.get());
    commandManager.registerAllCommandsForTarget (commandTarget.get());
}

AppContext::~AppContext()
{
    settings->save();

    if (ownsMidiProcessing)
        MidiProcessing::deleteInstance();
    midiProcessing = nullptr;

    fluxaManager.reset();
    sessionModel.reset();

    // Clears the manager's hold on the target before the target is deleted, so no command is
    // routed to a freed object.
    commandManager.setFirstCommandTarget (nullptr);
    commandManager.clearCommands();
    commandTarget.reset();

    lookAndFeel.reset();
    settings.reset(); // writes the settings file when it has unsaved changes
    skinManager.reset();
}

AppContext* AppContext::findApplicationContext()
{
    // Null when there is no application object or it does not implement AppContextOwner, as in a
    // plug-in.
    if (auto* owner = dynamic_cast<AppContextOwner*> (juce::JUCEApplicationBase::getInstance()))
        return owner->getAppContext();
    return nullptr;
}
} // namespace kx
