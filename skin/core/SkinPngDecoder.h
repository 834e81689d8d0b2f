#pragma once

#include <juce_graphics/juce_graphics.h>

namespace kx
{
/** Decodes a PNG image held in memory; an invalid image for damaged or oversized data.

    The framework's own PNG reader, built against the system's PNG library, jumps into a
    stack frame that has already returned when the library reports an error, so a single
    damaged PNG entry would crash the program. This reader uses the library's simplified
    interface, which handles its errors itself, and gives the same image as the framework's
    (ARGB, premultiplied, when the picture has transparency; RGB otherwise). */
juce::Image decodePng (const void* data, size_t size);
} // namespace kx
