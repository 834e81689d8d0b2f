#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

namespace kx
{
/** Keeps the standalone program to one running instance per user. The first instance holds a
    lock in a private folder (mode 0700, owned by the user) and listens on a local socket
    there; a later instance hands its command line over that socket and ends. Only peers of
    the same user are heard, and only messages up to `maxMessageBytes` of valid UTF-8. */
class SingleInstanceGuard
{
public:
    enum class Role
    {
        first,      // this process runs; hand-overs arrive through the handler
        handedOver, // another instance runs and has the command line; this process ends
        unguarded   // the folder or lock is unusable: run anyway, without hand-over
    };

    static constexpr size_t maxMessageBytes = 64 * 1024;
    static constexpr int acknowledgeTimeoutMs = 2000;

    using Handler = std::function<void (const juce::String& commandLine)>;

    /** `folder` is where the lock and socket live; it is made private if it is new. */
    explicit SingleInstanceGuard (juce::File folder = defaultFolder());
    ~SingleInstanceGuard();

    /** Becomes the first instance (the handler then runs on the message thread for each
        hand-over) or hands `commandLine` to the one that runs. */
    Role start (const juce::String& commandLine, Handler handler);

    /** `$XDG_RUNTIME_DIR/kestrix-4`, or a per-user folder in /tmp without one. */
    static juce::File defaultFolder();

    /** Sends one hand-over message; true once the running instance acknowledged it. */
    static bool sendToRunningInstance (const juce::File& socketFile, const juce::String& commandLine);

private:
    class Listener;

    juce::File folder;
    int lockFd = -1;
    std::unique_ptr<Listener> listener;

    JUCE_DECLARE_NON_COPYABLE (SingleInstanceGuard)
};
} // namespace kx
