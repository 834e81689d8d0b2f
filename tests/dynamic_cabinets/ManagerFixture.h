#pragma once

// A Voxset root folder in a temporary place, filled with fixture packs, and a way to wait for
// the manager's job to end.

#include "dynamic_cabinets/Manager.h"
#include "tests/dynamic_cabinets/GridFixture.h"

namespace FluxaCapture::test
{
class VoxsetRoot
{
public:
    ~VoxsetRoot() { folder.deleteRecursively(); }

    juce::File write (const juce::String& relativePath, const FixturePack& pack) const
    {
        return writePackFile (folder.getChildFile (relativePath), pack);
    }

    juce::String path() const { return folder.getFullPathName(); }

    // A unique name: test processes run side by side, each with roots of its own.
    const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                  .getChildFile ("kx-voxsets-" + juce::Uuid().toString());
};

/** A pack named name with one speaker and the given microphones, each with a grid of
    captured IRs in its own folder. */
inline FixturePack gridPack (const juce::String& name, const juce::StringArray& mics, const GridSpec& spec = {},
                             const juce::String& speaker = "V30")
{
    FixturePack pack;
    pack.name = name;
    pack.id = juce::Uuid().toDashedString();
    FixtureSpeaker s { speaker, {} };
    for (const auto& mic : mics)
    {
        const auto folder = "mics/" + juce::String (s.mics.size());
        s.mics.push_back ({ juce::Uuid().toDashedString(), mic, folder });
        for (auto& entry : makeGrid (spec, folder).entries)
            pack.entries.push_back (entry);
    }
    pack.speakers.push_back (s);
    return pack;
}

inline bool waitUntilIdle (const Manager& manager, int timeoutMs = 10000)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (manager.isThreadRunning())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;
        juce::Thread::sleep (1);
    }
    return true;
}
} // namespace FluxaCapture::test
