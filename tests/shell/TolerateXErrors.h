#pragma once

#include <dlfcn.h>

namespace kx::test
{
/** Without a window manager some window properties are refused; a real application installs
    an X error handler for that, a test program that opens windows must do it itself. */
inline void tolerateXErrors()
{
    using Handler = int (*) (void* display, void* event);
    using SetHandler = Handler (*) (Handler);
    if (auto* x11 = dlopen ("libX11.so.6", RTLD_NOW))
        if (auto setHandler = reinterpret_cast<SetHandler> (dlsym (x11, "XSetErrorHandler")))
            setHandler ([] (void*, void*) { return 0; });
}
} // namespace kx::test
