// The framework keeps its X11 window system behind this switch; the file stays out of the batched
// compiles (CMakeLists.txt), where the X11 macros would reach other files.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "skin/core/QueuedWindowEvents.h"

namespace kx
{
namespace
{
    // Often enough that an uncovered area is painted before anyone sees what covered it; the
    // look at the queue takes no request.
    constexpr int checkIntervalMs = 15;
} // namespace

#if JUCE_LINUX || JUCE_BSD
/** An input-only window of our own on the framework's connection, never mapped: messages sent
    to it wake the reader and belong to no window the framework knows, so it drops them. */
struct QueuedWindowEvents::Connection
{
    Connection()
    {
        auto* windowSystem = juce::XWindowSystem::getInstance();
        display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
        if (display == nullptr)
            return;

        auto& x = *juce::X11Symbols::getInstance();
        juce::XWindowSystemUtilities::ScopedXLock lock;
        XSetWindowAttributes attributes {};
        window = x.xCreateWindow (display, x.xRootWindow (display, x.xDefaultScreen (display)),
                                  -1, -1, 1, 1, 0, 0, InputOnly, nullptr, 0, &attributes);
        wakeMessage = x.xInternAtom (display, "KX_HANDLE_QUEUED_EVENTS", False);
    }

    ~Connection()
    {
        if (window == 0)
            return;
        juce::XWindowSystemUtilities::ScopedXLock lock;
        juce::X11Symbols::getInstance()->xDestroyWindow (display, window);
    }

    bool wakeReaderIfEventsWait()
    {
        if (window == 0)
            return false;

        auto& x = *juce::X11Symbols::getInstance();
        juce::XWindowSystemUtilities::ScopedXLock lock;
        if (x.xEventsQueued (display, QueuedAlready) == 0)
            return false;

        XEvent message {};
        message.xclient.type = ClientMessage;
        message.xclient.display = display;
        message.xclient.window = window;
        message.xclient.message_type = wakeMessage;
        message.xclient.format = 32;
        x.xSendEvent (display, window, False, NoEventMask, &message);
        x.xFlush (display);
        return true;
    }

    ::Display* display = nullptr;
    ::Window window = 0;
    Atom wakeMessage = 0;
};
#else
struct QueuedWindowEvents::Connection
{
    bool wakeReaderIfEventsWait() { return false; }
};
#endif

QueuedWindowEvents::QueuedWindowEvents()
    : connection (std::make_unique<Connection>())
{
    startTimer (checkIntervalMs);
}

QueuedWindowEvents::~QueuedWindowEvents()
{
    stopTimer();
}

bool QueuedWindowEvents::wakeReaderIfEventsWait()
{
    return connection->wakeReaderIfEventsWait();
}

void QueuedWindowEvents::timerCallback()
{
    wakeReaderIfEventsWait();
}
} // namespace kx
