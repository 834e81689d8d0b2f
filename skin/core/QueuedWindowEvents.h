#pragma once

#include <juce_events/juce_events.h>

#include <memory>

namespace kx
{
/** Keeps window-system events from waiting unseen on Linux.

    The framework reads X events when their connection has data to read. A request that waits
    for its reply outside that reader (asking whether a window is minimised, as every
    isShowing() of a timer does) reads the events that came before the reply into the client
    library's own queue, where they stay until the next event arrives on the connection. An
    Expose left there keeps a closed menu, chooser or dialog painted on the window below until
    the mouse moves over it.

    While one of these lives, a timer looks at that queue; when events wait in it, it sends the
    connection a message of its own, so the reader runs and handles them all. Does nothing on
    other systems and without a display. Hold it through juce::SharedResourcePointer: one per
    process is enough. */
class QueuedWindowEvents final : private juce::Timer
{
public:
    QueuedWindowEvents();
    ~QueuedWindowEvents() override;

    /** Looks at the queue now; true when events waited there and the reader was woken. */
    bool wakeReaderIfEventsWait();

private:
    void timerCallback() override;

    struct Connection;
    std::unique_ptr<Connection> connection;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QueuedWindowEvents)
};
} // namespace kx
