#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kx
{
class SkinManager;

/** The main editor component. */
class KestrixDialog : public juce::Component
{
public:
    /** The expected engine version of the built-in skin's layout. */
    static constexpr double skinEngineVersion = 4.0;

    explicit KestrixDialog (SkinManager* skinStore = nullptr);

    /** Loads the built-in skin into the skin store, once, before any panel is built. On
        failure it warns the user and returns false; panels then find no layout. Without a
        skin store there is nothing to load, which counts as success. */
    bool loadApplicationResources();

    /** The same for a skin archive given as bytes. */
    bool loadApplicationResources (const void* archiveData, size_t archiveSize);

private:
    SkinManager* skinManager;
};
} // namespace kx
