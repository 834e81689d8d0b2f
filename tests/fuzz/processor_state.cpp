// Feeds arbitrary text to the plug-in's state restore, as a host would hand back a project's
// state block: it must be taken or ignored without harm, and whatever it leaves must save and
// restore to the same bytes.
#include "engine/processor/Kestrix4AudioProcessor.h"
#include "tests/support/TempHome.h"

#include <cstdint>
#include <cstdlib>

namespace
{
struct Plugin
{
    juce::ScopedJuceInitialiser_GUI runtime;
    kx::test::TempHome home; // the settings file is written under it
    Kestrix4AudioProcessor processor;
};

Plugin* plugin = nullptr;

/** The framework's state layout: magic number, text length, text. */
juce::MemoryBlock stateBlock (const uint8_t* text, size_t size)
{
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt ((int) size);
    out.write (text, size);
    return out.getMemoryBlock();
}

juce::MemoryBlock saved (Kestrix4AudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (plugin == nullptr)
    {
        plugin = new Plugin();
        std::atexit ([] { delete plugin; });
    }
    auto& processor = plugin->processor;

    const auto state = stateBlock (data, size);
    processor.setStateInformation (state.getData(), (int) state.getSize());

    const auto first = saved (processor);
    processor.setStateInformation (first.getData(), (int) first.getSize());
    if (saved (processor) != first)
        std::abort();
    return 0;
}
