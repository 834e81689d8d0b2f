#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class Kestrix4AudioProcessor;

namespace kx
{
class AppContext;
class IRMixThread;
class IRSlotComponent;

/** The main editor component. The audio processor creates and owns it; it lives as long as
    the processor, while the host's editor window only shows it. It runs the mix thread over
    the session and, every 50 ms, hands the processor each newly published mix and its mute
    state. */
class KestrixDialog : public juce::Component, private juce::Timer
{
public:
    /** The expected engine version of the built-in skin's layout. */
    static constexpr double skinEngineVersion = 4.0;
    /** The size the panels are laid out for; the editor window scales it. */
    static constexpr int designWidth = 1536;
    static constexpr int designHeight = 923;
    static constexpr int tickIntervalMs = 50;

    /** Uses the standalone application's context when the application keeps one, otherwise
        (in a plug-in) makes a context of its own that lives as long as this dialog. */
    KestrixDialog();

    /** Borrows a context that its owner keeps alive for longer than this dialog. */
    explicit KestrixDialog (AppContext& sharedContext);

    /** Stops the timer and the mix thread before the context goes. */
    ~KestrixDialog() override;

    /** Loads the built-in skin into the context's skin store, once, before any panel is
        built. On failure it warns the user and returns false; panels then find no layout. */
    bool loadApplicationResources();

    /** The same for a skin archive given as bytes. */
    bool loadApplicationResources (const void* archiveData, size_t archiveSize);

    AppContext* getAppContext() const noexcept { return appContext; }
    IRMixThread& getMixThread() noexcept { return *mixThread; }

    static constexpr int numSlotStrips = 4;
    /** The strip of mixing slot 0..3. */
    IRSlotComponent* getSlotStrip (int slot) const;

    /** The processor fed by the timer; set by the processor right after creating the dialog. */
    void setProcessor (Kestrix4AudioProcessor* owner) noexcept { processor = owner; }
    Kestrix4AudioProcessor* getProcessor() const noexcept { return processor; }

    /** Whether this runs in the standalone program rather than in a plug-in. */
    const bool isStandalone;

    /** One timer tick: a newly published mix goes to the processor, and the processor stays
        muted unless a mix exists and the user auditions it live. Never waits for the mix
        thread: while its locks are busy, the last answer holds. */
    void tick();

private:
    void timerCallback() override { tick(); }
    void start();

    std::unique_ptr<AppContext> ownedContext; // only in a plug-in
    AppContext* appContext = nullptr;
    std::unique_ptr<IRMixThread> mixThread;
    std::array<std::unique_ptr<IRSlotComponent>, numSlotStrips> slotStrips;
    Kestrix4AudioProcessor* processor = nullptr;
    bool mixExists = false;

    JUCE_DECLARE_NON_COPYABLE (KestrixDialog)
};
} // namespace kx
