#pragma once

#include <dlfcn.h>

namespace kx::test
{
/** Installs an X error handler that ignores the errors, as hosts and applications do. Without
    one Xlib ends the process at the first error, and a display without a window manager
    refuses some of the properties a new window gets. */
inline void tolerateXErrors()
{
    using Handler = int (*) (void* display, void* event);
    using SetHandler = Handler (*) (Handler);
    if (auto* x11 = dlopen ("libX11.so.6", RTLD_NOW))
        if (auto setHandler = reinterpret_cast<SetHandler> (dlsym (x11, "XSetErrorHandler")))
            setHandler ([] (void*, void*) { return 0; });
}
} // namespace kx::test
