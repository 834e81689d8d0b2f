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
        handedOver, // another instance runs and acknowledged the command line; this process ends
        unanswered, // another instance holds the lock but took no hand-over: this process ends
                    // without having passed its command line on
        unguarded   // the folder or lock is unusable: run anyway, without hand-over
    };

    static constexpr size_t maxMessageBytes = 64 * 1024;
    static constexpr int acknowledgeTimeoutMs = 2000;

    using Handler = std::function<void (const juce::String& commandLine)>;

    /** `folder` is where the lock and socket live; it is made private if it is new. */
    explicit SingleInstanceGuard (juce::File folder = defaultFolder());
    ~SingleInstanceGuard();

    /** Becomes the first instance (the handler then runs on the message thread for each
        hand-over) or hands `commandLine` to the one that runs. While the running instance
        does not answer, this tries again for a while, and becomes the first instance if the
        other one ends meanwhile. */
    Role start (const juce::String& commandLine, Handler handler);

    /** `$XDG_RUNTIME_DIR/kestrix-4`, or a per-user folder in /tmp without one. */
    static juce::File defaultFolder();

    enum class Delivery
    {
        acknowledged, // the running instance took the message and said so
        notHeard,     // nothing listens (an instance that starts or ends): the message went nowhere
        unanswered    // the message went out, but no acknowledgement came: it may still be acted on
    };

    /** Sends one hand-over message. */
    static Delivery sendToRunningInstance (const juce::File& socketFile, const juce::String& commandLine);

private:
    class Listener;

    juce::File folder;
    int lockFd = -1;
    std::unique_ptr<Listener> listener;

    JUCE_DECLARE_NON_COPYABLE (SingleInstanceGuard)
};
} // namespace kx
