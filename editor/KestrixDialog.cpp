/*
 * Builds the main editor: it picks or makes an application context, loads the built-in skin if
 * that context's skin store is still empty, creates the four slot strips, and starts the mix
 * thread over the session model and the tick timer. Each tick refreshes the strips. Once a
 * processor is set, each tick also hands it a newly taken mixed IR and mutes it unless a mix
 * exists and audition is on. Teardown runs in reverse order: timer, mix thread, strips, then any
 * owned context. This way nothing still running can reach a destroyed context.
 */
#include "editor/KestrixDialog.h"

#include "KestrixSkinData.h"
#include "editor/IRSlotComponent.h"
#include "engine/PromptService.h"
#include "engine/context/AppContext.h"
#include "engine/mix/IRMixThread.h"
#include "engine/processor/Kestrix4AudioProcessor.h"
#include "skin/core/SkinManager.h"

namespace kx
{
namespace
{
    // How long the destructor waits for the mix thread to finish, in milliseconds.
    constexpr int mixThreadStopTimeOutMs = 5000;
}

KestrixDialog::KestrixDialog()
    : isStandalone (juce::JUCEApplicationBase::isStandaloneApp())
{
    // Only a standalone application is asked for an existing context; in a plug-in appContext
    // stays null here and a context is always made below.
    if (isStandalone)
        appContext = AppContext::findApplicationContext();

    // A plug-in, or a standalone application that keeps no context of its own.
    if (appContext == nullptr)
    {
        ownedContext = std::make_unique<AppContext> (isStandalone);
        appContext = ownedContext.get();
    }
    start();
}

KestrixDialog::KestrixDialog (AppContext& sharedContext)
    : isStandalone (sharedContext.isStandalone),
      appContext (&sharedContext)
{
    start();
}

void KestrixDialog::start()
{
    setSize (designWidth, designHeight);
    // A shared context whose skin is already loaded skips this, so the skin is loaded at most once
    // per context and before any strip is made.
    if (! appContext->skinManager->isLoaded())
        loadApplicationResources();

    for (int i = 0; i < numSlotStrips; ++i)
    {
        auto& strip = slotStrips[(size_t) i];
        strip = std::make_unique<IRSlotComponent> (i, appContext, "IRSlotComponent");
        // Strips sit side by side from x 309 at y 46; for example, slot 2 starts at 309 + 2 *
        // stripWidth.
        strip->setBounds (309 + IRSlotComponent::stripWidth * i, 46, IRSlotComponent::stripWidth,
                          IRSlotComponent::stripHeight);
        addAndMakeVisible (*strip);
        strip->rebuildPackMenus();
        strip->restoreFromSession();
    }

    // The mix thread starts after every strip has restored its slot from the session, and the
    // timer starts after the thread, so the first tick always finds a thread to query.
    mixThread = std::make_unique<IRMixThread> (*appContext->sessionModel);
    mixThread->startThread();
    startTimer (tickIntervalMs);
}

KestrixDialog::~KestrixDialog()
{
    stopTimer();
    // The thread is stopped and joined before it is destroyed, so no mix work runs against the
    // session during the resets below.
    mixThread->stopThread (mixThreadStopTimeOutMs);
    mixThread.reset();
    for (auto& strip : slotStrips)
        strip.reset(); // before the context whose manager they listen to
    ownedContext.reset();
}

void KestrixDialog::tick()
{
    for (auto& strip : slotStrips)
        strip->refreshControls();

    if (processor == nullptr)
        return;

    // The audition state is read on every tick, even when the mix check below finds the thread's
    // locks busy.
    const auto audition = mixThread->getAuditionState();
    bool busy = false;
    const bool valid = mixThread->isMixValid (busy);
    // While the thread is busy, mixExists keeps its previous answer instead of waiting.
    if (! busy)
        mixExists = valid;

    juce::MemoryBlock output;
    // An output is taken only while a mix exists; its bytes are doubles, so 16384 bytes give 2048
    // samples.
    if (mixExists && mixThread->takeOutputIR (output))
        processor->loadMixedIR (static_cast<const double*> (output.getData()), (int) (output.getSize() / sizeof (double)));

    // A valid mix with audition off still leaves the processor muted; only both together unmute
    // it.
    processor->setMuted (! (mixExists && audition.auditionOn));
}

IRSlotComponent* KestrixDialog::getSlotStrip (int slot) const
{
    // Negative or too-large slot numbers give null instead of indexing past the array.
    return juce::isPositiveAndBelow (slot, numSlotStrips) ? slotStrips[(size_t) slot].get() : nullptr;
}

bool KestrixDialog::loadApplicationResources()
{
    return loadApplicationResources (KestrixSkinData::KestrixSkin_zip, (size_t) KestrixSkinData::KestrixSkin_zipSize);
}

bool KestrixDialog::loadApplicationResources (const void* archiveData, size_t archiveSize)
{
    // An empty message means the skin loaded; any text is the reason it failed.
    const auto message = loadSkinFromArchiveData (*appContext->skinManager, archiveData, archiveSize, skinEngineVersion);
    if (message.isEmpty())
        return true;

    // The reason stays in the log; the user only needs to know the look is missing.
    DBG ("Built-in skin: " << message);
    PromptService::get().showAlert (PromptService::Icon::warning, "Kestrix 4",
                                    "Unable to load application resources.");
    return false;
}
} // namespace kx
