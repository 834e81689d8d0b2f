// Feeds arbitrary bytes to the skin loader twice: as layout text, and as a skin archive
// whose entries are decoded as images, drawables and fonts.
#include "skin/core/SkinManager.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
juce::ScopedJuceInitialiser_GUI* runtime = nullptr;

/** Starts the framework (the image cache needs its timers) and tears it down at exit, before
    the framework's own statics go: they are all made here, before the exit hook is set. */
void startFramework()
{
    runtime = new juce::ScopedJuceInitialiser_GUI();
    juce::Image warmUp (juce::Image::ARGB, 1, 1, true);
    juce::ImageCache::addImageToCache (warmUp, 1);
    juce::ImageCache::releaseUnusedImages();
    std::atexit ([] { delete runtime; });
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (runtime == nullptr)
        startFramework();

    kx::SkinManager skin;
    skin.loadFromXmlText (juce::MemoryBlock (data, size), 4.0);

    juce::MemoryInputStream stream (data, size, false);
    juce::ZipFile archive (&stream, false);
    skin.loadArchiveEntries (archive);

    kx::SkinManager whole;
    kx::loadSkinFromArchiveData (whole, data, size, 4.0);
    return 0;
}
